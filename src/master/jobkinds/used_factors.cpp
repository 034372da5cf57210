// A line's coefficient list rebuilt from the coefficients its job kinds bring.

#include "common/host_records.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "master/expense/expense_master.h"
#include "master/jobkinds/factor_sets.h"
#include "master/jobkinds/job_kind_assignment.h"
#include "master/jobkinds/job_kind_loaders.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/job_kind_sides.h"

namespace {

bool IsOverhead(int type)
{
    return type == SI_OVERHEAD || type == SI_OVERHEAD_BASE;
}

bool IsProfit(int type)
{
    return type == SI_PROFIT || type == SI_PROFIT_BASE;
}

} // namespace

bool CJobKindHooks::UpdateLineUsedFactors(IFormLine* line)
{
    CExpenseMaster& master = MasterOf(*this);
    const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line);
    if (!data)
        return false;
    const uint32_t options = master.Options().jobKindOptions;
    const bool useIndexing = (options & USE_INDICIAL) != 0;
    const bool useIndirect = (options & USE_JOBKIND_INDIRECT) != 0;
    const ComPtr<ICoefficient> list = QueryAs<ICoefficient>(line);
    if ((!useIndexing && !useIndirect) || !list)
        return false;
    // A line that keeps its own corrections takes none of its job kind's, and loses none of its own.
    const bool ownCorrections = (line->GetCalcFlags() & LineFlag::OwnCorrections) != 0;
    FactorList others, indices, overheads, profits, corrections;
    for (const EXPENSE_FACTOR& factor : ReadLineFactors(*list.Get())) {
        if (factor.iType == SI_INDEXING) {
            if (!useIndexing)
                indices.push_back(factor);
        } else if (IsOverhead(factor.iType) || IsProfit(factor.iType)) {
            if (!useIndirect)
                (IsOverhead(factor.iType) ? overheads : profits).push_back(factor);
        } else if (useIndirect && !ownCorrections && IsCorrectionType(factor.iType) &&
                   (factor.dwFlags & LF_JOBKIND_INDIRECT)) {
            // The job kind's corrections come anew below; kept, they would apply twice.
        } else
            others.push_back(factor);
    }
    list->ClearFactors();
    if (useIndexing)
        AppendFactors(indices, ReadJobKindFactors(*data.Get(), kIndexingSide));
    if (useIndirect) {
        for (const EXPENSE_FACTOR& factor : ReadJobKindFactors(*data.Get(), kIndirectSide))
            if (IsOverhead(factor.iType))
                overheads.push_back(factor);
            else if (IsProfit(factor.iType))
                profits.push_back(factor);
    }
    if (useIndirect && !ownCorrections) {
        JOBKIND_RECORD jobKind = NoJobKind();
        data->GetIndirectJobKind(&jobKind);
        const JobKindSources sources = JobKindSourcesOf(master);
        const std::string normSet = master.GetFormPropertyText269();
        const CJobKindUsedFactors used(master.JobKindState().m_lstFactorsKZ);
        if (!LoadJobKindIndirectCorrections(normSet, sources.normYear, jobKind, corrections,
                                            used.Empty() ? nullptr : &used, false, sources.indirectBase))
            corrections.clear();
        if (sources.basePrices) {
            FactorList base;
            const CJobKindUsedFactors baseUsed(master.JobKindState().m_lstBaseFactorsKZ);
            if (LoadJobKindIndirectCorrections(normSet, sources.normYear, jobKind, base,
                                               baseUsed.Empty() ? nullptr : &baseUsed, true,
                                               sources.indirectBase))
                AppendFactors(corrections, base);
        }
    }
    for (const FactorList* part : {&others, &indices, &overheads, &profits, &corrections})
        WriteFactorsToLine(list.Get(), *part);
    return true;
}
