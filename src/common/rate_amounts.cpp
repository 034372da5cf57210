#include "common/rate_amounts.h"

#include "common/host_values.h"
#include "common/line_items.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/price_index.h"
#include "platform/task_memory.h"

#include <cwchar>

namespace {

/// Moves the amount into (sign 1) or out of (sign -1) the rate's materials and direct cost.
void ChangePositionAmounts(CQVKMaster* master, IExpenseLineData* line, double rate, double price, int sign)
{
    SINGLE_EXPENSE* expense = master && line ? line->GetExpense() : nullptr;
    if (!expense)
        return;
    const double amount =
        sign * RoundByMaster(master, rate * price, GetMasterPropertyInt(master, Property::SingleMoneyDigits));
    if (const auto priceIndex = QueryAs<IExpenseMasterPI>(master)) {
        SINGLE_EXPENSE shown{};
        priceIndex->GetLineValues(QueryAs<IFormLine>(line).Get(), &shown);
        const double materials = shown.dblMaterials + amount;
        if (IsNearlyEqual(materials, shown.dblMaterials))
            return;
        expense->dblMaterials = materials;
    } else {
        expense->dblMaterials += amount;
    }
    expense->dblDirectCost += amount;
}

} // namespace

bool GetNamedValue(const SINGLE_EXPENSE* rate, const wchar_t* name, double& value)
{
    if (!rate || WideView(name).empty())
        return false;
    const CountedArray<_EXTENDED_DATA> labour{rate->iLabourCount, rate->pLabourCosts};
    for (const _EXTENDED_DATA& entry : labour) {
        if (std::wcscoll(std::wstring(TextOf(entry.Labour.wcCode)).c_str(), name) == 0) {
            value = entry.Labour.dblCost;
            return true;
        }
    }
    return false;
}

void ReducePositionAmounts(CQVKMaster* master, IExpenseLineData* line, double rate, double price)
{
    ChangePositionAmounts(master, line, rate, price, -1);
}

void IncreasePositionAmounts(CQVKMaster* master, IExpenseLineData* line, double rate, double price)
{
    ChangePositionAmounts(master, line, rate, price, 1);
}
