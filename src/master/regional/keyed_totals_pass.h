#pragma once

// What one pass over the special lines of the regional masters carries from line to line: the values of
// the rate last calculated and the keyed totals and amounts since and as of the last total line; and the
// holder of a line's coefficients sorted into groups.

#include "host/expense_factor.h"
#include "master/expense/keyed_totals.h"

#include <array>
#include <cstdint>
#include <vector>

struct CKeyedTotals
{
    /// The values of the rate last calculated, which the special lines after it read and update.
    double rateValues[14];
    /// Since the last total line, and as of it.
    KeyedTotalValues openTotals;
    KeyedTotalValues closedTotals;
    /// Type-45 amounts before the common multiplier, since and as of the last total line.
    KeyedAmounts openAmounts;
    KeyedAmounts closedAmounts;
    /// Value 255 of the form: material resource lines take their rate's materials correction.
    int32_t formValue255;
    /// The document's options: unaccounted materials and machines in the direct cost, rounding each step.
    bool unusedMaterialsInDirect;
    bool unusedMachinesInDirect;
    bool roundEachStep;
    /// Digits of the current and of the base overhead and profit coefficients.
    int32_t indirectDigits;
    int32_t baseIndirectDigits;

    CKeyedTotals() { Clear(); }
    /// Zeroes the rate values and the options and empties the four maps.
    void Clear();
};

class CLineFactorGroups
{
public:
    static constexpr std::size_t kGroupCount = 14;

    CLineFactorGroups() { Clear(); }

    /// Empties every group and makes the template a fresh coefficient.
    void Clear();

    std::vector<EXPENSE_FACTOR>& Group(std::size_t index) { return m_groups.at(index); }
    EXPENSE_FACTOR& Template() { return m_template; }

private:
    std::array<std::vector<EXPENSE_FACTOR>, kGroupCount> m_groups;
    EXPENSE_FACTOR m_template;
};
