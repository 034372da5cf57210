#pragma once

// IExpCoeff: every coefficient of the table split into its cost components, and taking away the components
// the user unticked.

#include "host/coefficient_interfaces.h"
#include "host/factor_list_item.h"
#include "master/expense/expense_master.h"

#include <map>
#include <tuple>

/// The states of the items that the host handed back, looked up by their keys: a table of ten thousand
/// rates hands back tens of thousands of items, and each coefficient asks for four of them.
class CFactorStates
{
public:
    /// A null array holds no items.
    CFactorStates(int count, const FACTOR_LIST_ITEM* items);

    /// The state of the first item of (component, index, line, master); 1 when none has them.
    int FindFactorStateByKeys(int component, int index, int lineId, int masterId) const;

private:
    std::map<std::tuple<int, int, int, int>, int> m_states;
};

class CExpenseCoefficients final : public ComPart<IExpCoeff>
{
public:
    CExpenseCoefficients(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    /// `hasOverhead` and `hasProfit` become 1 when a rate has such a coefficient; `number` (may be null)
    /// goes before the section's name.
    HRESULT STDMETHODCALLTYPE GetAllFactors(CountedArray<FACTOR_LIST_ITEM>* list, int* hasOverhead,
                                            int* hasProfit, int* number) override;
    /// Neither recalculates nor tells anybody.
    HRESULT STDMETHODCALLTYPE ChangeFactors(int count, const FACTOR_LIST_ITEM* items,
                                            BOOL keepUsedMaterialPrices, BOOL reduceMaterials) override;
    int STDMETHODCALLTYPE Reserved5() override { return 0; }

private:
    CExpenseMaster& m_master;
};
