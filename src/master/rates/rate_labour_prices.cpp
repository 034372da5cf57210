#include "master/rates/rate_labour_prices.h"

#include "host/line_records.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"

void ApplyLineResourceMarks(CExpenseMaster& master, IFormLine* line)
{
    if (!IsRateLine(master, line))
        return;
    const SINGLE_EXPENSE* rate = GetLineExpenseRecord(line);
    if (!rate || !rate->pLabourCosts)
        return;
    CPriceCache& cache = master.PriceCache();
    for (int32_t i = 0; i < rate->iLabourCount; ++i) {
        const _EXTENDED_DATA& entry = rate->pLabourCosts[i];
        double price = 0.0;
        if (entry.iType == RecordType::Labour && !cache.FindCost(&entry.Labour, &price))
            cache.StoreCost(&entry.Labour);
    }
}
