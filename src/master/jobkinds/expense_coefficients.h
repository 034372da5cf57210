#pragma once

// IExpCoeff: every coefficient of the table split into its cost components, and taking away the components
// the user unticked.

#include "host/coefficient_interfaces.h"
#include "host/factor_list_item.h"
#include "master/expense/expense_master.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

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

/// What GetAllFactors hands the list step of each line's kind: the items listed so far, what every item of
/// the table carries, and where the overhead and profit marks go.
struct CoefficientListing
{
    std::vector<FACTOR_LIST_ITEM>& items;
    int masterId;
    /// The section's caption, numbered when the host gave a number.
    const std::wstring& section;
    int* hasOverhead;
    int* hasProfit;
};

/// What ChangeFactors hands the change step of each line's kind.
struct CoefficientChange
{
    const CFactorStates& given;
    int masterId;
    bool keepUsedMaterialPrices;
    bool reduceMaterials;
};

/// The coefficient steps of the rows of the kinds whose coefficients IExpCoeff shows the host. Each line
/// handed to them answers ICoefficient.
namespace ListedCoefficients {

/// A rate's coefficients multiply its costs: a multiplier acts when it differs from 1. The items carry the
/// rate's code and name; an overhead or profit coefficient only marks that the table has one.
void ListRate(CExpenseMaster& master, CoefficientListing& listing, const LineEntry& entry,
              ICoefficient& coefficients);
/// Unless the materials in use keep their prices, they lose them first.
void ChangeRate(CExpenseMaster& master, const CoefficientChange& change, const LineEntry& entry,
                ICoefficient& coefficients);
/// A coefficient line's coefficients add to the costs above it: a multiplier acts when it differs from 0.
/// Its items are marked as a coefficient line's.
void ListFactorLine(CExpenseMaster& master, CoefficientListing& listing, const LineEntry& entry,
                    ICoefficient& coefficients);
void ChangeFactorLine(CExpenseMaster& master, const CoefficientChange& change, const LineEntry& entry,
                      ICoefficient& coefficients);

} // namespace ListedCoefficients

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
