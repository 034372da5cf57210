#pragma once

// A regional rate's coefficients sorted into the groups of their kinds, and the named record that stands
// for a kind when the base gives none.

#include "host/expense_factor.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct IFormLine;

/// A line's coefficients sorted into the groups of their kinds (FactorGroup below), with a fresh coefficient
/// beside them.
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

/// The named record of a type (msk_factor_sets.h), for the types that have one; false for another.
bool InitNamedFactor(int32_t type, EXPENSE_FACTOR& factor);

/// The groups of a rate's coefficients, in the order the rate's list is made again from them.
namespace FactorGroup {
enum : std::size_t
{
    /// Types 0, 15 and 16 before the first winter coefficient, and after it.
    GeneralBefore = 0,
    Winter,
    GeneralAfter,
    Indexing,
    BaseOverhead,
    BaseProfit,
    WinterMaterials,
    BaseMachinistsOverhead,
    BaseMachinistsProfit,
    Overhead,
    Profit,
    MachinistsOverhead,
    MachinistsProfit,
    Others,
};
} // namespace FactorGroup

/// Reads the line's coefficients into the groups of their types; those of a type that no group holds go to
/// `unheld`, in their order. Overhead and profit that apply per component, or whose general multiplier is
/// neutral while the wages' is not, keep the wages' multiplier (machinists' for those on machinists' wages)
/// as their general one. False for a line without a coefficient list.
bool SplitLineFactorsByKind(IFormLine* line, CLineFactorGroups& groups, std::vector<EXPENSE_FACTOR>* unheld);
