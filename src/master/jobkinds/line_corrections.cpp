// What a rate hands the host of its corrections of overhead and profit before it stores itself.

#include "common/host_records.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "host/jobkind_interfaces.h"
#include "host/line_kinds.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "master/jobkinds/job_kind_records.h"

int32_t CExpenseMaster::GetLineIndexFactors(IFormLine* line, double* overhead, double* profit,
                                            double* baseOverhead, double* baseProfit)
{
    // Overhead and profit are a rate's alone: no line of another kind has corrections of them.
    if (!line || !overhead || !profit || !baseOverhead || !baseProfit || !IsRateLine(*this, line))
        return 0;
    const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line);
    if (!data)
        return -2;
    if (line->GetCalcFlags() & LineFlag::OwnCorrections) {
        const ComPtr<ICoefficient> list = QueryAs<ICoefficient>(line);
        if (!list)
            return 0;
        double products[4] = {1.0, 1.0, 1.0, 1.0};
        bool any = false;
        for (const EXPENSE_FACTOR& factor : ReadLineFactors(*list.Get())) {
            const int slot = factor.iType == SI_OVERHEAD_CORRECTION        ? 0
                             : factor.iType == SI_PROFIT_CORRECTION        ? 1
                             : factor.iType == SI_OVERHEAD_BASE_CORRECTION ? 2
                             : factor.iType == SI_PROFIT_BASE_CORRECTION   ? 3
                                                                           : -1;
            if (slot < 0)
                continue;
            products[slot] *= factor.dblDir;
            any = true;
        }
        if (!any)
            return 0;
        *overhead = products[0];
        *profit = products[1];
        *baseOverhead = products[2];
        *baseProfit = products[3];
        return 1;
    }
    JOBKIND_RECORD jobKind = NoJobKind();
    data->GetIndirectJobKind(&jobKind);
    const ComPtr<IFactorsKZList> corrections = QueryAs<IFactorsKZList>(static_cast<CQVKMaster*>(this));
    if (!corrections)
        return 0;
    // Both pairs carry the corrections of the current prices.
    const int current = corrections->GetJobKindCorrections(jobKind.iID, overhead, profit);
    const int base = corrections->GetJobKindCorrections(jobKind.iID, baseOverhead, baseProfit);
    return current > 0 || base > 0 ? 1 : 0;
}

int32_t CExpenseMaster::GetLineIndirectJobKindID(IFormLine* line)
{
    const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line);
    if (!data)
        return -2;
    JOBKIND_RECORD jobKind = NoJobKind();
    data->GetIndirectJobKind(&jobKind);
    return jobKind.iID;
}
