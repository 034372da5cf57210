// A job kind chosen in a rate's cell, and the job kinds of lines stored by versions before 4.0.0.

#include "common/form_dates.h"
#include "common/host_records.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/host_values.h"
#include "host/job_kind_data.h"
#include "master/expense/expense_master.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/factor_sets.h"
#include "master/jobkinds/job_kind_assignment.h"
#include "master/jobkinds/job_kind_loaders.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/job_kind_sides.h"
#include "master/jobkinds/line_job_kind_updates.h"

namespace {

/// The job kind the value holds and whether it acts per component.
HRESULT ReadCell(IJobKindCellData& value, JOBKIND_RECORD& jobKind, bool& byComponents)
{
    jobKind = NoJobKind();
    HRESULT result = value.GetJobKindID(&jobKind.iID);
    if (SUCCEEDED(result))
        result = value.GetJobKindType(&jobKind.iType);
    ComPtr<IHostText> name;
    if (SUCCEEDED(result))
        result = value.GetJobKindName(name.Put());
    if (SUCCEEDED(result) && name)
        CopyText(jobKind.wcName, WideView(HostTextW(name.Get())));
    int32_t components = 0;
    if (SUCCEEDED(result))
        result = value.GetByComponents(&components);
    byComponents = components != 0;
    return result;
}

} // namespace

HRESULT CJobKindHooks::UpdateLineIndexingFactors(IFormLine* line, IJobKindCellData* value)
{
    if (!line || !value)
        return E_FAIL;
    JOBKIND_RECORD jobKind;
    bool byComponents = true;
    if (const HRESULT read = ReadCell(*value, jobKind, byComponents); FAILED(read))
        return read;
    ApplyLineIndexingJobKind(MasterOf(*this), *line, jobKind, byComponents);
    return S_OK;
}

void ApplyLineIndexingJobKind(CExpenseMaster& master, IFormLine& line, const JOBKIND_RECORD& jobKind,
                              bool byComponents)
{
    const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(&line);
    const ComPtr<ICoefficient> list = QueryAs<ICoefficient>(&line);
    if (!data || !list)
        return;
    data->SetIndexingJobKind(&jobKind);
    FactorList others;
    FactorList own;
    for (const EXPENSE_FACTOR& factor : ReadLineFactors(*list.Get()))
        if (factor.iType != SI_INDEXING)
            others.push_back(factor);
        else if (!(factor.dwFlags & LF_JOBKIND_INDICIAL))
            own.push_back(factor);
    data->ClearIndexingFactors();
    const auto [month, year] =
        GetFormPropertyMonthYearOr(master.GetFormA(), FormProperty::PriceDate, kDefaultPriceDate);
    const JobKindSources sources = JobKindSourcesOf(master);
    FactorList loaded;
    FactorList supplied;
    if (LoadJobKindIndexingFactors(sources.priceZone, year, month, jobKind, loaded, sources.indexBase)) {
        data->ClearIndexingFactors();
        for (EXPENSE_FACTOR factor : loaded)
            if (factor.iType == SI_INDEXING) {
                SetApplication(factor, byComponents, LF_COMPONENT);
                factor.dwFlags |= LF_JOBKIND_INDICIAL;
                data->AddIndexingFactor(&factor);
                supplied.push_back(factor);
                break;
            }
    }
    const bool use = (master.Options().jobKindOptions & USE_INDICIAL) != 0;
    if (use)
        AppendFactors(others, supplied);
    if (supplied.empty() || !use)
        AppendFactors(others, own);
    RewriteLineFactors(*list.Get(), others);
}

HRESULT CJobKindHooks::UpdateLineIndirectFactors(IFormLine* line, IJobKindCellData* value)
{
    if (!line || !value)
        return E_FAIL;
    JOBKIND_RECORD jobKind;
    bool byComponents = true;
    if (const HRESULT read = ReadCell(*value, jobKind, byComponents); FAILED(read))
        return read;
    ApplyLineIndirectJobKind(MasterOf(*this), *line, jobKind, byComponents);
    return S_OK;
}

void ApplyLineIndirectJobKind(CExpenseMaster& master, IFormLine& line, const JOBKIND_RECORD& jobKind,
                              bool byComponents)
{
    const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(&line);
    const ComPtr<ICoefficient> list = QueryAs<ICoefficient>(&line);
    if (!data || !list)
        return;
    const bool ownCorrections = (line.GetCalcFlags() & LineFlag::OwnCorrections) != 0;
    data->SetIndirectJobKind(&jobKind);
    FactorList others;
    std::array<FactorList, 4> own;
    std::array<FactorList, 4> supplied;
    FactorList corrections;
    // The corrections that no job kind gave, or all of them for a line that keeps its own.
    FactorList ownCorrectionList;
    for (const EXPENSE_FACTOR& factor : ReadLineFactors(*list.Get())) {
        if (const int norm = NormIndex(factor.iType); norm >= 0) {
            if (!(factor.dwFlags & LF_JOBKIND_INDIRECT))
                own[static_cast<size_t>(norm)].push_back(factor);
        } else if (IsCorrectionType(factor.iType)) {
            if (ownCorrections)
                corrections.push_back(factor);
            if (ownCorrections || !(factor.dwFlags & LF_JOBKIND_INDIRECT))
                ownCorrectionList.push_back(factor);
        } else
            others.push_back(factor);
    }
    data->ClearIndirectFactors();
    const JobKindSources sources = JobKindSourcesOf(master);
    FactorList norms;
    if (LoadJobKindIndirectNorms(sources.normSet, sources.normYear, jobKind, norms, sources.basePrices,
                                 sources.indirectBase)) {
        if (!ownCorrections) {
            const CJobKindUsedFactors used(master.JobKindState().m_lstFactorsKZ);
            LoadJobKindIndirectCorrections(sources.normSet, sources.normYear, jobKind, corrections,
                                           used.Empty() ? nullptr : &used, false, sources.indirectBase);
        }
        for (EXPENSE_FACTOR norm : norms) {
            const int index = NormIndex(norm.iType);
            if (index < 0 || !supplied[static_cast<size_t>(index)].empty())
                continue;
            SetApplication(norm, byComponents, LF_FOT);
            norm.dwFlags |= LF_JOBKIND_INDIRECT;
            supplied[static_cast<size_t>(index)].push_back(norm);
            data->AddIndirectFactor(&norm);
        }
    }
    const bool use = (master.Options().jobKindOptions & USE_JOBKIND_INDIRECT) != 0;
    for (size_t norm = 0; norm < kNormTypes.size(); ++norm) {
        if (use)
            AppendFactors(others, supplied[norm]);
        if (!use || supplied[norm].empty())
            AppendFactors(others, own[norm]);
    }
    if (use) {
        MarkFactorsJobKindIndirect(corrections);
        AppendFactors(others, corrections);
    } else {
        // Options that keep the job kind's corrections out of the list take only those out.
        AppendFactors(others, ownCorrectionList);
    }
    RewriteLineFactors(*list.Get(), others);
}

int32_t CJobKindHooks::MigrateLineJobKinds(IFormLine* line, bool move)
{
    const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line);
    if (!line || !data)
        return 0;
    JOBKIND_RECORD indexing = NoJobKind();
    JOBKIND_RECORD indirect = NoJobKind();
    data->GetIndexingJobKind(&indexing);
    data->GetIndirectJobKind(&indirect);
    if (indirect.iID != indexing.iID)
        data->SetIndirectJobKind(&indexing);
    if (move) {
        const FactorList indices = ReadJobKindFactors(*data.Get(), kIndexingSide);
        const bool indirectEmpty = ReadJobKindFactors(*data.Get(), kIndirectSide).empty();
        data->ClearIndexingFactors();
        for (const EXPENSE_FACTOR& factor : indices)
            if (factor.iType != SI_OVERHEAD && factor.iType != SI_PROFIT)
                data->AddIndexingFactor(&factor);
        if (indirectEmpty) {
            data->ClearIndirectFactors();
            for (const EXPENSE_FACTOR& factor : indices)
                if (factor.iType == SI_OVERHEAD || factor.iType == SI_PROFIT)
                    data->AddIndirectFactor(&factor);
        }
    }
    MigrateLineFactorFlags(line);
    return 1;
}

int32_t CJobKindHooks::MigrateLineFactorFlags(IFormLine* line)
{
    if (!line)
        return 0;
    const ComPtr<ICoefficient> list = QueryAs<ICoefficient>(line);
    if (!list)
        return 1;
    for (int32_t index = 0; index < list->GetCount(); ++index) {
        EXPENSE_FACTOR factor = MakeFactorReadDefaults();
        if (FAILED(list->GetFactor(index, &factor)) ||
            (factor.iType != SI_OVERHEAD && factor.iType != SI_PROFIT) ||
            !(factor.dwFlags & LF_JOBKIND_INDICIAL))
            continue;
        factor.dwFlags = (factor.dwFlags & ~LF_JOBKIND_INDICIAL) | LF_JOBKIND_INDIRECT;
        list->SetFactor(index, &factor);
    }
    return 1;
}

void CJobKindHooks::MigrateMasterJobKinds()
{
    CJobKindState& state = MasterOf(*this).JobKindState();
    if (state.indirect.jobKind.iID != state.indexing.jobKind.iID)
        CopyJobKindRecord(state.indirect.jobKind, state.indexing.jobKind);
    FactorList indices = std::move(state.indexing.factors);
    state.indexing.factors.clear();
    const bool indirectEmpty = state.indirect.factors.empty();
    for (const EXPENSE_FACTOR& factor : indices) {
        if (factor.iType != SI_OVERHEAD && factor.iType != SI_PROFIT)
            state.indexing.factors.push_back(factor);
        else if (indirectEmpty)
            state.indirect.factors.push_back(factor);
    }
}
