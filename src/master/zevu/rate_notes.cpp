#include "master/zevu/rate_notes.h"

#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/jobkind_record.h"
#include "master/expense/expense_options.h"
#include "master/zevu/expense_master_pi.h"
#include "master/zevu/line_fields.h"

namespace {

/// Bits of the master's compatibility word of version 3.6.
constexpr int32_t kNotesNeedDocument36 = 0x800;
constexpr int32_t kNotesNameJobKinds36 = 0x200000;

int32_t CalcCode(CExpenseMasterPI& master)
{
    return master.DocumentLink().Flags();
}

void AppendJobKindName(std::string& text, const JOBKIND_RECORD& jobKind)
{
    const std::string name = ToAnsi(TextOf(jobKind.wcName));
    text = text.empty() ? name : text + ";" + name;
}

} // namespace

void FormatVolumeNote(CExpenseMasterPI& master, IFormLine* line, int32_t field, std::string& note)
{
    if ((master.Compatibility36() & kNotesNeedDocument36) && !(CalcCode(master) & DocumentFlag::BaseFactors))
        return;
    if (GetMasterPropertyInt(&master, Property::ExplainQuantity) == 0)
        return;
    std::string text;
    if (!GetCellText(master, line, field, text))
        return;
    note = note.empty() ? StrFormat("V=%s", text) : StrFormat("V=%s; %s", text, note);
}

void FormatBaseNote(CExpenseMasterPI& master, std::string& note, IFormLine* line)
{
    if (!line)
        return;
    const int32_t opts = CalcCode(master);
    if (!(opts & DocumentFlag::BaseFactors) || !(opts & DocumentFlag::BaseNameNotes))
        return;
    const std::string name = GetLineItemBaseName(line);
    if (name.empty())
        return;
    const std::string part = StrFormat("База: %s", name);
    note = note.empty() ? part : part + "; " + note;
}

std::string FormatPriceNote(CExpenseMasterPI& master, IFormLine* line, int32_t volumeField,
                            int32_t priceField)
{
    std::string note;
    if (!line)
        return note;
    const int32_t opts = CalcCode(master);
    if ((opts & DocumentFlag::BaseFactors) || !(master.Compatibility36() & kNotesNeedDocument36)) {
        std::string text;
        if (GetMasterPropertyInt(&master, Property::ExplainQuantity) != 0 &&
            GetCellText(master, line, volumeField, text))
            note = StrFormat("V=%s; ", text);
        if (GetCellText(master, line, priceField, text))
            note += StrFormat("Цед=%s", text);
        note.erase(note.find_last_not_of(" \t\r\n") + 1);
        TrimTrailingSemicolon(note);
        if (master.Compatibility36() & kNotesNameJobKinds36)
            GetLineJobKindText(master, &note, line);
    }
    FormatBaseNote(master, note, line);
    return note;
}

void BuildLineNote(CExpenseMasterPI& master, IFormLine* line, int32_t fieldA, int32_t fieldB)
{
    for (const int32_t field : {fieldA, fieldB}) {
        std::string text;
        GetCellText(master, line, field, text);
        master.AppendNote(line, field, text);
    }
}

bool GetLineJobKindText(CExpenseMasterPI& master, std::string* text, IFormLine* line)
{
    if (!text || !line)
        return false;
    const uint32_t opts = master.Options().jobKindOptions;
    if (!(opts & (SHOW_NAME_INDICIAL | SHOW_NAME_INDIRECT)))
        return false;
    const auto jobKinds = QueryAs<IJobKindData>(line);
    if (!jobKinds)
        return false;
    if (opts & SHOW_NAME_INDICIAL) {
        JOBKIND_RECORD jobKind = NoJobKind();
        jobKinds->GetIndexingJobKind(&jobKind);
        AppendJobKindName(*text, jobKind);
    }
    if (opts & SHOW_NAME_INDIRECT) {
        JOBKIND_RECORD jobKind = NoJobKind();
        jobKinds->GetIndirectJobKind(&jobKind);
        AppendJobKindName(*text, jobKind);
    }
    return true;
}

void TrimTrailingSemicolon(std::string& text)
{
    if (!text.empty() && text.back() == ';')
        text.pop_back();
}
