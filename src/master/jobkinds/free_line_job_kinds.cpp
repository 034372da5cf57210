// The job kinds of free lines and of the section's name.

#include "common/host_records.h"
#include "common/host_text.h"
#include "common/text.h"
#include "host/host_document.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/jobkinds/job_kind_assignment.h"
#include "master/jobkinds/job_kind_lines.h"
#include "master/jobkinds/job_kind_loaders.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/job_kind_sides.h"
#include "refdb/facade.h"

#include <algorithm>

namespace {

/// The job-kind data of the nearest priced line above `line`; null when there is none or the master does
/// not hold the line.
ComPtr<IJobKindData> PrecedingJobKinds(CExpenseMaster& master, IFormLine* line)
{
    const CLineTree& lines = master.Lines();
    auto entry = lines.Find(line->GetLineID());
    if (entry == lines.end())
        return nullptr;
    while (entry != lines.begin()) {
        --entry;
        if (CarriesJobKinds(LineKindRowOf(master, entry->line.Get())))
            if (ComPtr<IJobKindData> data = QueryAs<IJobKindData>(entry->line.Get()))
                return data;
    }
    return nullptr;
}

/// Gives the line the job kind of this side that the options choose, with the coefficients of `groups`: one
/// group after the other, the coefficients of each in the order they came.
void SelectLineJobKind(CExpenseMaster& master, const JobKindSide& side, IFormLine* line,
                       std::initializer_list<std::initializer_list<int>> groups)
{
    const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line);
    if (!data)
        return;
    const uint32_t options = master.Options().jobKindOptions;
    JOBKIND_RECORD jobKind = NoJobKind();
    FactorList factors;
    const auto take = [&](IJobKindData* source) {
        if (!source || FAILED(side.Get(*source, &jobKind)))
            jobKind = NoJobKind();
        else
            factors = ReadJobKindFactors(*source, side);
    };
    const ComPtr<IJobKindData> own = QueryAs<IJobKindData>(static_cast<CQVKMaster*>(&master));
    if (options & side.selectNone) {
    } else if (options & side.selectSection)
        take(own.Get());
    else if (options & side.selectExpense) {
        const ComPtr<IJobKindData> above = PrecedingJobKinds(master, line);
        take(above ? above.Get() : own.Get());
    }
    side.Set(*data.Get(), &jobKind);
    side.Clear(*data.Get());
    for (const std::initializer_list<int>& types : groups)
        for (const EXPENSE_FACTOR& factor : factors)
            if (std::find(types.begin(), types.end(), factor.iType) != types.end())
                side.Add(*data.Get(), &factor);
}

} // namespace

void CJobKindHooks::SelectLineIndexJobKind(IFormLine* line)
{
    SelectLineJobKind(MasterOf(*this), kIndexingSide, line, {{SI_INDEXING}, {SI_OVERHEAD, SI_PROFIT}});
}

void CJobKindHooks::SelectLineIndirectJobKind(IFormLine* line)
{
    CExpenseMaster& master = MasterOf(*this);
    const uint32_t options = master.Options().jobKindOptions;
    if (!(options & SELECT_EXPENSE_INDIRECT) || !(options & kIndirectJobKindByOwnCode) ||
        !LineKindRowOf(master, line).carriage) {
        SelectLineJobKind(master, kIndirectSide, line,
                          {{SI_OVERHEAD, SI_PROFIT, SI_OVERHEAD_BASE, SI_PROFIT_BASE}});
        return;
    }
    // Such a line takes its indirect-cost job kind by its own code.
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    JOBKIND_RECORD jobKind = NoJobKind();
    if (facade.ChooseIndirectJobKind) {
        std::wstring code;
        std::wstring name;
        if (const ComPtr<IExpenseLineData> data = QueryAs<IExpenseLineData>(line);
            data && data->GetRecordSize() == static_cast<int32_t>(sizeof(EXP_MATERIAL2)))
            if (const auto* record = static_cast<const EXP_MATERIAL2*>(data->GetRecord())) {
                code = TextOf(record->wcCode);
                name = TextOf(record->wcName);
            }
        const JobKindSources sources = JobKindSourcesOf(master);
        if (options & USE_DEFAULT_JOBKIND_INDIRECT) {
            std::vector<JOBKIND_RECORD> candidates;
            int preferred = -1;
            FindIndirectJobKindsForRate(sources.normSet, sources.normYear, code, candidates, &preferred,
                                        sources.indirectBase);
            for (const JOBKIND_RECORD& candidate : candidates)
                if (preferred != -1 && candidate.iID == preferred)
                    jobKind = candidate;
        }
        if (jobKind.iID == -1) {
            int year = sources.normYear;
            int flag = 0;
            const std::string ansiCode = ToAnsi(code);
            const std::string ansiName = ToAnsi(name);
            facade.ChooseIndirectJobKind(sources.normSet.c_str(), &year, ansiCode.c_str(), ansiName.c_str(),
                                         &jobKind, &flag, sources.indirectBase.c_str());
            TerminateText(jobKind.wcName);
        }
    }
    master.AssignIndirectJobKind(line, jobKind, nullptr, true);
}

int32_t CJobKindHooks::SetSectionName(const std::string& name)
{
    IHostForm* form = MasterOf(*this).GetFormA();
    if (!form)
        return 0;
    const std::wstring wide = ToWide(name);
    form->AddSection(wide.c_str());
    TaskArray<int32_t> ids;
    if (FAILED(form->GetSectionIds(ids.Put(), 0)))
        return 0;
    for (const int32_t id : ids) {
        ComPtr<IHostSection> section;
        if (SUCCEEDED(form->GetFormSection(id, section.Put())) && section && HostTextW(section.Get()) == wide)
            return id;
    }
    return 0;
}

void CJobKindHooks::ShowJobKindsInSectionName()
{
    CExpenseMaster& master = MasterOf(*this);
    const uint32_t options = master.Options().jobKindOptions;
    if (!(options & (SELECT_SECTION_INDICIAL | SELECT_SECTION_INDIRECT)))
        return;
    std::wstring text;
    if (options & SELECT_SECTION_INDICIAL)
        text = TextOf(master.JobKindState().indexing.jobKind.wcName);
    if (options & SELECT_SECTION_INDIRECT) {
        if (!text.empty())
            text += L"; ";
        text += TextOf(master.JobKindState().indirect.jobKind.wcName);
    }
    master.SetSection(SetSectionName(ToAnsi(text)));
}
