#include "master/zevu/line_fields.h"

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/jobkind_record.h"
#include "host/line_kinds.h"
#include "master/expense/expense_options.h"
#include "master/expense/line_kinds.h"
#include "master/zevu/expense_master_pi.h"
#include "master/zevu/pi_mode_guards.h"

#include <vector>

namespace {

/// Bits of the master's compatibility word of version 3.6.
constexpr int32_t kNotesNeedDocument36 = 0x800;
constexpr int32_t kNotesNameJobKinds36 = 0x200000;
/// What a field format that refuses a number leaves in the value it is handed.
constexpr int32_t kRefused = -1;

ComPtr<IQVCellData> FieldObject(IFormLine* line, int32_t field)
{
    ComPtr<IQVCellData> object;
    if (line)
        line->GetProperty(field, object.Put());
    return object;
}

ComPtr<IFieldValue> GetFieldValueInterface(IFormLine* line, int32_t field)
{
    return QueryAs<IFieldValue>(FieldObject(line, field));
}

int32_t CalcCode(CExpenseMasterPI& master)
{
    return master.DocumentLink().Flags();
}

/// The text of a value the field hands out; false when it hands out none.
template <class Get>
bool ValueText(Get&& get, std::string& text)
{
    ComPtr<IHostText> value;
    if (FAILED(get(value.Put())) || !value)
        return false;
    text = HostTextA(value.Get());
    return true;
}

/// Whether GetCellText would answer true, without the text: the field hands out a first value and its first
/// state holds.
bool ShowsFirstValue(CExpenseMasterPI& master, IFormLine* line, int32_t field)
{
    const ComPtr<IFieldValue> value = GetFieldValueInterface(line, field);
    ComPtr<IHostText> first;
    return value && SUCCEEDED(value->GetFirstValue(first.Put())) && first &&
           master.ApplyCompat40Flag(value.Get(), false);
}

void AppendJobKindName(std::string& text, const JOBKIND_RECORD& jobKind)
{
    const std::string name = ToAnsi(TextOf(jobKind.wcName));
    text = text.empty() ? name : text + ";" + name;
}

} // namespace

void SetupAllExpenseLines(CExpenseMasterPI& master)
{
    const CPIModeGuard mode(master.PriceIndexState());
    std::vector<ComPtr<IFormLine>> rates;
    for (const LineEntry& entry : master.Lines()) {
        if (IsRateLine(master, entry.line.Get()))
            rates.push_back(entry.line);
    }
    for (const ComPtr<IFormLine>& rate : rates)
        master.SetupExpenseLine(rate.Get());
}

void SetPriceIndexText(CExpenseMasterPI& master, int32_t lineId, int32_t field, const std::string& text)
{
    master.PriceIndexState().SetOptionalText(lineId, field, ToWide(text));
}

void RefreshCellTextAndNote(CExpenseMasterPI& master, IFormLine* line, int32_t field, const std::string& note)
{
    if (!line)
        return;
    const ComPtr<IFieldValue> value = GetFieldValueInterface(line, field);
    std::string text;
    if (value)
        ValueText([&](IHostText** out) { return value->GetSecondValue(out); }, text);
    if (text.empty())
        text.push_back('0'); // Assigning "0" here trips a false overflow warning of the optimising compiler.
    const auto state = QueryAs<IQVCellState>(value);
    if (state && state->IsStateSet() == S_OK) {
        const CQuietWrite quiet(master);
        value->SetSecondText(MakeHostTextA(text).Get());
    } else {
        master.SetLineTextQuiet(line, field, ToWide(text).c_str());
    }
    master.PriceIndexState().SetOptionalText(line->GetLineID(), field, ToWide(note));
}

void SyncCellNumber(CExpenseMasterPI& master, double& target, IFormLine* line, int32_t field)
{
    double value = GetLinePropertyDouble(line, field);
    if (const ComPtr<IFieldValue> fieldValue = GetFieldValueInterface(line, field))
        fieldValue->GetNumber(&value);
    if (IsNearlyEqual(value, target))
        return;
    target = value;
    master.NotifyDocument(Notice::LineChanged, line, 0);
}

void SyncCellPercent(CExpenseMasterPI& master, double& target, IFormLine* line, int32_t field)
{
    double value = GetLinePropertyDouble(line, field);
    if (const ComPtr<IFieldValue> fieldValue = GetFieldValueInterface(line, field))
        fieldValue->GetNumber(&value);
    value /= 100.0;
    if (IsNearlyEqual(value, target))
        return;
    target = value;
    master.NotifyDocument(Notice::LineChanged, line, 0);
}

bool GetCellText(CExpenseMasterPI& master, IFormLine* line, int32_t field, std::string& text)
{
    const ComPtr<IFieldValue> value = GetFieldValueInterface(line, field);
    if (!value || !ValueText([&](IHostText** out) { return value->GetFirstValue(out); }, text))
        return false;
    return master.ApplyCompat40Flag(value.Get(), false);
}

void GetCellTextChecked(CExpenseMasterPI& master, IFormLine* line, int32_t field, std::string& text)
{
    const ComPtr<IFieldValue> value = GetFieldValueInterface(line, field);
    if (value && master.ApplyCompat40Flag(value.Get(), true))
        ValueText([&](IHostText** out) { return value->GetSecondValue(out); }, text);
}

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

void SetCellText(IFormLine* line, int32_t field, const std::string& text)
{
    const ComPtr<IFieldValue> value = GetFieldValueInterface(line, field);
    if (!value)
        return;
    value->SetFirstValue(MakeHostTextA(text).Get());
    value->SetSecondText(MakeHostTextA(text).Get());
}

void SetCellValue(CExpenseMasterPI& master, IFormLine* line, int32_t field, double value)
{
    const ComPtr<IFieldValue> fieldValue = GetFieldValueInterface(line, field);
    if (!fieldValue)
        return;
    if (!(master.Compatibility40() & Compatibility40Flag::NumbersAlwaysWritten) && master.PIMode()) {
        if (const auto format = QueryAs<IFieldFormat>(fieldValue)) {
            int32_t digits = kRefused;
            format->ExchangeValue(&digits);
            if (digits == kRefused)
                return;
        }
    }
    double current = 0.0;
    if (SUCCEEDED(fieldValue->GetNumber(&current)) &&
        IsNearlyEqual(master.RoundValue(current, -1), master.RoundValue(value, -1)))
        return;
    fieldValue->SetFirstValue(MakeHostTextA(FormatNumberTrimmed(value, 6)).Get());
    fieldValue->SetSecondText(MakeHostTextA(FormatNumberTrimmed(value, 6)).Get());
}

void CopyCellValue(IFormLine* line, int32_t field)
{
    const ComPtr<IFieldValue> value = GetFieldValueInterface(line, field);
    ComPtr<IHostText> first;
    if (value && SUCCEEDED(value->GetFirstValue(first.Put())) && first)
        value->SetFirstValue(first.Get());
}

void ClearCellText(IFormLine* line, int32_t field)
{
    if (const ComPtr<IFieldValue> value = GetFieldValueInterface(line, field))
        value->SetFirstValue(MakeHostText(L"").Get());
}

int32_t UpdateCells(CExpenseMasterPI& master, IFormLine* line, int32_t field, int32_t digits)
{
    return master.SetLineFieldValue(line, field, GetCellDigits(master, line, field, digits));
}

int32_t GetCellDigits(CExpenseMasterPI& master, IFormLine* line, int32_t field, int32_t digits)
{
    // The field is read only when the mode lets its answer count: the set-up of every line asks.
    return master.PIMode() && ShowsFirstValue(master, line, field) ? digits : -1;
}

void SetLineNumber(CExpenseMasterPI& master, IFormLine* line, int32_t field, double value)
{
    if (!line)
        return;
    const double current = GetLinePropertyDouble(line, field);
    if (IsNearlyEqual(current, value))
        return;
    const ComPtr<IQVCellData> object = FieldObject(line, field);
    const auto format = QueryAs<IFieldFormat>(object);
    const auto flag = QueryAs<IQVCellState>(object);
    const auto formula = QueryAs<ICalcContextReceiver>(object);
    ComPtr<IHostText> shown;
    const bool showsZero = format && flag && formula && QueryCalcContextReceiver(format.Get()) &&
                           IsNearlyEqual(current, 0.0) && SUCCEEDED(format->GetShownValue(shown.Put())) &&
                           shown && HostTextA(shown.Get()) == "0";
    master.SetLineDoubleQuiet(line, field, value);
    if (!showsZero)
        return;
    // A formula field that still shows its initial "0" takes the number as its formula too, with its flag
    // set for the write and left as it was found.
    const bool wasSet = flag->IsStateSet() == S_OK;
    if (!wasSet)
        flag->SetState(1);
    formula->SetText(MakeHostTextA(FormatNumberTrimmed(value, 6)).Get());
    if (!wasSet)
        flag->SetState(0);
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
