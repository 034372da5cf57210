// Putting job kinds on lines and on the master: assigning one with its coefficients, the user's choice for a
// rate's cell, copying both from one owner to another, the option word for the other masters of the form,
// and the job kinds that the section's name gives.

#include "master/jobkinds/job_kind_assignment.h"

#include "common/host_log.h"
#include "common/host_records.h"
#include "common/host_text.h"
#include "common/line_items.h"
#include "common/host_values.h"
#include "common/server_calls.h"
#include "common/text.h"
#include "host/expense_master.h"
#include "host/host_document.h"
#include "host/host_ids.h"
#include "host/host_values.h"
#include "host/job_kind_data.h"
#include "host/jobkind_interfaces.h"
#include "master/sections/section_title.h"
#include "master/jobkinds/base_lookups.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/job_kind_loaders.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/job_kind_sides.h"
#include "refdb/facade.h"
#include "refdb/base_records.h"

namespace {

HRESULT AssignJobKind(CExpenseMaster& master, const JobKindSide& side, IFormLine* line,
                      const JOBKIND_RECORD& jobKind, IJobKindData* source, bool withFactors)
{
    const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line);
    if (!data)
        return E_INVALIDARG;
    side.Set(*data.Get(), &jobKind);
    side.Clear(*data.Get());
    if (!withFactors)
        return S_OK;
    std::vector<EXPENSE_FACTOR> factors;
    if (source)
        factors = ReadJobKindFactors(*source, side);
    else if (!LoadSideFactors(master, side, jobKind, factors))
        factors.clear();
    if (&side == &kIndirectSide) {
        for (const EXPENSE_FACTOR& factor : factors)
            side.Add(*data.Get(), &factor);
        return S_OK;
    }
    // Indexation takes its indices first, then the overhead and profit it brings; nothing else.
    for (EXPENSE_FACTOR factor : factors)
        if (factor.iType == SI_INDEXING) {
            if (!source)
                factor.dwFlags = (factor.dwFlags & ~LF_DIRECT) | LF_COMPONENT;
            side.Add(*data.Get(), &factor);
        }
    for (const EXPENSE_FACTOR& factor : factors)
        if (factor.iType == SI_OVERHEAD || factor.iType == SI_PROFIT)
            side.Add(*data.Get(), &factor);
    return S_OK;
}

/// The job kind a cell shows.
JOBKIND_RECORD CellJobKind(IJobKindCellData& cell)
{
    JOBKIND_RECORD jobKind = NoJobKind();
    cell.GetJobKindID(&jobKind.iID);
    cell.GetJobKindType(&jobKind.iType);
    ComPtr<IHostText> name;
    if (SUCCEEDED(cell.GetJobKindName(name.Put())) && name)
        CopyText(jobKind.wcName, WideView(HostTextW(name.Get())));
    return jobKind;
}

void WriteCell(IJobKindCellData& cell, const JOBKIND_RECORD& jobKind, int byComponents)
{
    ThrowIfFailedCellData(cell.SetJobKindID(jobKind.iID), &cell);
    ThrowIfFailedCellData(cell.SetJobKindType(jobKind.iType), &cell);
    ThrowIfFailedCellData(cell.SetJobKindName(MakeHostText(WideView(TextOf(jobKind.wcName))).Get()), &cell);
    ThrowIfFailedCellData(cell.SetByComponents(byComponents), &cell);
}

std::string AnsiOf(IHostText* text)
{
    return text ? ToAnsi(HostTextW(text)) : std::string();
}

/// Makes the section's job kind of one side the one `name` names, with its coefficients; "no job kind"
/// and a word in the log when the base knows no such name.
void ApplySectionJobKind(CExpenseMaster& master, const JobKindSide& side, const std::wstring& name)
{
    const ComPtr<IJobKindData> own = QueryAs<IJobKindData>(static_cast<CQVKMaster*>(&master));
    if (!own)
        return;
    side.Clear(*own.Get());
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    const JobKindSources sources = JobKindSourcesOf(master);
    JOBKIND_RECORD found = NoJobKind();
    bool known = false;
    if (!name.empty()) {
        const std::string ansi = ToAnsi(name);
        try {
            if (&side == &kIndexingSide)
                known = facade.FindJobKindByName && !sources.indexBase.empty() &&
                        facade.FindJobKindByName(sources.priceZone.c_str(), master.Year(), master.Month(),
                                                 ansi.c_str(), sources.indexBase.c_str(), &found) != 0;
            else
                known = FindJobKindByName(name, ToWide(sources.normSet), sources.normYear, found,
                                          ToAnsi(sources.indirectBase), false);
        } catch (...) {
            known = false;
        }
    }
    if (!known) {
        const JOBKIND_RECORD none = NoJobKind();
        side.Set(*own.Get(), &none);
        constexpr wchar_t kMessage[] =
            L"Текущее название раздела не может быть использовано в качестве вида работ.";
        ReportToHostLog(kMessage, 0);
        ReportToHostLogEx(kMessage, 8);
        return;
    }
    TerminateText(found.wcName);
    side.Set(*own.Get(), &found);
    std::vector<EXPENSE_FACTOR> factors;
    LoadSideFactors(master, side, found, factors);
    for (const EXPENSE_FACTOR& factor : factors)
        side.Add(*own.Get(), &factor);
}

} // namespace

JobKindSources JobKindSourcesOf(CExpenseMaster& master)
{
    IHostForm* form = master.GetFormA();
    return {master.GetFormPropertyText224(),
            master.GetFormPropertyText283(),
            master.GetDefaultCapacity(),
            ToWide(GetFormPropertyText(form, FormProperty::IndexBase)),
            ToWide(GetFormPropertyText(form, FormProperty::IndirectCostBase)),
            master.FactorsKZListReserved5() == 0,
            master.Year(),
            master.Month()};
}

std::vector<EXPENSE_FACTOR> LoadUsedJobKindCorrections(CExpenseMaster& master, const JobKindSources& sources,
                                                       const JOBKIND_RECORD& jobKind)
{
    std::vector<EXPENSE_FACTOR> corrections;
    const CJobKindUsedFactors used(master.JobKindState().m_lstFactorsKZ);
    LoadJobKindIndirectCorrections(sources.normSet, sources.normYear, jobKind, corrections,
                                   used.Empty() ? nullptr : &used, false, sources.indirectBase);
    if (sources.basePrices) {
        const CJobKindUsedFactors baseUsed(master.JobKindState().m_lstBaseFactorsKZ);
        LoadJobKindIndirectCorrections(sources.normSet, sources.normYear, jobKind, corrections,
                                       baseUsed.Empty() ? nullptr : &baseUsed, true, sources.indirectBase);
    }
    return corrections;
}

bool LoadSideFactors(CExpenseMaster& master, const JobKindSide& side, const JOBKIND_RECORD& jobKind,
                     std::vector<EXPENSE_FACTOR>& factors)
{
    return LoadSideFactors(JobKindSourcesOf(master), side, jobKind, factors);
}

bool LoadSideFactors(const JobKindSources& sources, const JobKindSide& side, const JOBKIND_RECORD& jobKind,
                     std::vector<EXPENSE_FACTOR>& factors)
{
    if (&side == &kIndexingSide)
        return LoadJobKindIndexingFactors(sources.priceZone, sources.year, sources.month, jobKind, factors,
                                          sources.indexBase);
    return LoadJobKindIndirectNorms(sources.normSet, sources.normYear, jobKind, factors, sources.basePrices,
                                    sources.indirectBase);
}

HRESULT CJobKindHooks::AssignIndexingJobKind(IFormLine* line, JOBKIND_RECORD jobKind, IJobKindData* source,
                                             bool withFactors)
{
    return AssignJobKind(MasterOf(*this), kIndexingSide, line, jobKind, source, withFactors);
}

HRESULT CJobKindHooks::AssignIndirectJobKind(IFormLine* line, JOBKIND_RECORD jobKind, IJobKindData* source,
                                             bool withFactors)
{
    return AssignJobKind(MasterOf(*this), kIndirectSide, line, jobKind, source, withFactors);
}

HRESULT CJobKindHooks::ChooseIndexingJobKind(IJobKindCellData* cell, IHostText* name, IHostText* code)
{
    CExpenseMaster& master = MasterOf(*this);
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!facade.ChooseIndexingJobKind || !master.GetFormA() || !cell)
        return E_POINTER;
    if (!(master.Options().jobKindOptions & SELECT_EXPENSE_INDICIAL))
        return S_FALSE;
    JOBKIND_RECORD jobKind = CellJobKind(*cell);
    const JOBKIND_RECORD kept = jobKind;
    int month = 0;
    int year = 0;
    // Without the price date the choice is asked for no period.
    if (!GetFormPropertyMonthYear(master.GetFormA(), FormProperty::PriceDate, &month, &year))
        month = year = 0;
    const JobKindSources sources = JobKindSourcesOf(master);
    const std::string rateCode = AnsiOf(code);
    const std::string rateName = AnsiOf(name);
    int flag = 0;
    if (!facade.ChooseIndexingJobKind(sources.priceZone.c_str(), &year, &month, rateCode.c_str(),
                                      rateName.c_str(), &jobKind, sources.indexBase.c_str(), &flag))
        return S_FALSE;
    TerminateText(jobKind.wcName);
    if (SameJobKind(jobKind, kept))
        return S_FALSE;
    WriteCell(*cell, jobKind, !flag);
    return S_OK;
}

HRESULT CJobKindHooks::ChooseIndirectJobKind(IJobKindCellData* cell, IHostText* name, IHostText* code)
{
    CExpenseMaster& master = MasterOf(*this);
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!facade.ChooseIndirectJobKind || !master.GetFormA() || !cell)
        return E_POINTER;
    if (!(master.Options().jobKindOptions & SELECT_EXPENSE_INDIRECT))
        return S_FALSE;
    JOBKIND_RECORD jobKind = CellJobKind(*cell);
    const JOBKIND_RECORD kept = jobKind;
    const std::string normSet = GetFormPropertyText(master.GetFormA(), FormProperty::IndirectNormSetText);
    int year = GetFormPropertyInt(master.GetFormA(), FormProperty::IndirectNormSet);
    const std::wstring base = ToWide(GetFormPropertyText(master.GetFormA(), FormProperty::IndirectCostBase));
    const std::string rateCode = AnsiOf(code);
    const std::string rateName = AnsiOf(name);
    int flag = 0;
    if (!facade.ChooseIndirectJobKind(normSet.c_str(), &year, rateCode.c_str(), rateName.c_str(), &jobKind,
                                      &flag, base.c_str()))
        return S_FALSE;
    TerminateText(jobKind.wcName);
    if (SameJobKind(jobKind, kept))
        return S_FALSE;
    WriteCell(*cell, jobKind, !flag);
    return S_OK;
}

void CJobKindHooks::CopyJobKindData(IUnknown* source, IUnknown* destination)
{
    const ComPtr<IJobKindData> from = QueryAs<IJobKindData>(source);
    const ComPtr<IJobKindData> to = QueryAs<IJobKindData>(destination);
    if (!from || !to)
        return;
    JOBKIND_RECORD indexing{};
    JOBKIND_RECORD indirect{};
    if (FAILED(from->GetIndexingJobKind(&indexing)) || FAILED(from->GetIndirectJobKind(&indirect)))
        return;
    to->SetIndexingJobKind(&indexing);
    to->SetIndirectJobKind(&indirect);
    for (const JobKindSide* side : {&kIndexingSide, &kIndirectSide})
        for (const EXPENSE_FACTOR& factor : ReadJobKindFactors(*from.Get(), *side))
            side->Add(*to.Get(), &factor);
}

void CJobKindHooks::PropagateJobKindOptions()
{
    CExpenseMaster& master = MasterOf(*this);
    IHostForm* form = master.GetFormA();
    if (!form)
        return;
    const uint32_t options = master.Options().jobKindOptions;
    TaskArray<int32_t> ids;
    if (FAILED(form->GetFormMasterIds(ids.Put())))
        return;
    for (const int32_t id : ids) {
        if (id == master.GetMasterID())
            continue;
        ComPtr<IUnknown> other;
        if (FAILED(form->GetFormMaster(id, other.Put())) || !other)
            continue;
        if (QueryAs<IMasterPropDlgCalcDisabler>(other.Get()) || !QueryAs<IExpenseMaster>(other.Get()))
            continue;
        if (const ComPtr<IJobKindModule> module = QueryAs<IJobKindModule>(other.Get()))
            module->SetOptions(options);
    }
}

void CJobKindHooks::ApplySectionNameAsJobKinds()
{
    CExpenseMaster& master = MasterOf(*this);
    const uint32_t options = master.Options().jobKindOptions;
    const bool indexing = (options & SELECT_SECTION_INDICIAL) != 0;
    const bool indirect = (options & SELECT_SECTION_INDIRECT) != 0;
    if (!indexing && !indirect)
        return;
    std::wstring name = kNoJobKindName;
    ComPtr<IHostSection> section;
    if (SUCCEEDED(master.FormProxy().FormCall48(master.GetSection(), section.Put())) && section)
        name = HostTextW(section.Get());

    // A name that ends in the separator names no indirect-cost job kind.
    std::wstring indexingName = kNoJobKindName;
    std::wstring indirectName = kNoJobKindName;
    if (const std::optional<SectionJobKinds> parts = SplitSectionName(name)) {
        indexingName = parts->indexation;
        indirectName = parts->indirect;
    } else if (indexing != indirect) {
        (indexing ? indexingName : indirectName) = name;
    }
    if (indexing)
        ApplySectionJobKind(master, kIndexingSide, indexingName);
    if (indirect)
        ApplySectionJobKind(master, kIndirectSide, indirectName);
}
