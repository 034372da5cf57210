#include "master/jobkinds/indexing_reset.h"

#include "host/expense_factor.h"
#include "host/job_kind_data.h"
#include "host/jobkind_record.h"
#include "host/line_kinds.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"

#include <cstring>

namespace {

void ResetIndexing(IJobKindData& jobKinds)
{
    jobKinds.SetIndexingJobKind(nullptr);
    jobKinds.ClearIndexingFactors();
}

void ResetLine(IFormLine* line, uint32_t options)
{
    const auto jobKinds = QueryAs<IJobKindData>(line);
    const auto coefficients = QueryAs<ICoefficient>(line);
    if (!jobKinds || !coefficients)
        return;
    if (options & SELECT_NONE_INDICIAL) {
        ResetIndexing(*jobKinds);
        return;
    }
    const bool usesIndexing = (options & USE_INDICIAL) != 0;
    const bool usesIndirect = (options & USE_JOBKIND_INDIRECT) != 0;
    bool sawIndexing = false;
    bool sawIndirect = false;
    const int32_t count = coefficients->GetCount();
    for (int32_t i = 0; i < count; ++i) {
        EXPENSE_FACTOR factor;
        std::memset(&factor, 0, sizeof(factor));
        factor.cbSize = sizeof(factor);
        if (FAILED(coefficients->GetFactor(i, &factor)))
            continue;
        if (factor.iType == SI_INDEXING) {
            sawIndexing = true;
            if (!usesIndexing) {
                ResetIndexing(*jobKinds);
                break;
            }
        } else if (factor.iType == SI_OVERHEAD || factor.iType == SI_PROFIT) {
            sawIndirect = true;
            if (!usesIndirect) {
                ResetIndexing(*jobKinds);
                break;
            }
        }
    }
    if (usesIndexing && !sawIndexing)
        ResetIndexing(*jobKinds);
    if (usesIndirect && !sawIndirect)
        ResetIndexing(*jobKinds);
}

} // namespace

void ResetIndexingJobKindsByOptions(CExpenseMaster& master, uint32_t options)
{
    for (const LineEntry& entry : master.Lines())
        if (IsRateLine(master, entry.line.Get()))
            ResetLine(entry.line.Get(), options);
}
