#pragma once

// The coefficients of a regional rate by kind: the named records that stand for a kind when the base gives
// none, the sets of them that a lookup fills, and a rate's list sorted into the groups of its kinds.

#include "host/expense_factor.h"

#include <cstddef>
#include <vector>

struct IFormLine;
struct LINE_FACTOR_SET;
class CLineFactorGroups;

/// The base coefficients of overhead and profit, on workers' and on machinists' wages.
struct BASE_COST_PROFIT_SET
{
    EXPENSE_FACTOR overhead;
    EXPENSE_FACTOR profit;
    EXPENSE_FACTOR machinistsOverhead;
    EXPENSE_FACTOR machinistsProfit;
};

// The named records of each kind: size 801, the type, name and flags of the kind, the eight multipliers 1.0
// (0.0 for overhead and profit), no code or reason.
void InitCorrectionFactor(EXPENSE_FACTOR& factor);
void InitRecalcFactor(EXPENSE_FACTOR& factor);
void InitWinterFactor(EXPENSE_FACTOR& factor);
void InitWinterMaterialsFactor(EXPENSE_FACTOR& factor);
void InitCurrentOverheadFactor(EXPENSE_FACTOR& factor);
void InitCurrentProfitFactor(EXPENSE_FACTOR& factor);
void InitCurrentMachSalaryOverheadFactor(EXPENSE_FACTOR& factor);
void InitCurrentMachSalaryProfitFactor(EXPENSE_FACTOR& factor);
void InitOtherCostsIndexFactor(EXPENSE_FACTOR& factor);
void InitBaseOverheadFactor(EXPENSE_FACTOR& factor);
void InitBaseProfitFactor(EXPENSE_FACTOR& factor);
void InitBaseMachSalaryOverheadFactor(EXPENSE_FACTOR& factor);
void InitBaseMachSalaryProfitFactor(EXPENSE_FACTOR& factor);
/// The named record of a type, for the types that have one; false for another.
bool InitNamedFactor(int32_t type, EXPENSE_FACTOR& factor);

/// Every record of the set with its kind's type, size 801, flags LF_COMPONENT, and the eight multipliers
/// 1.0, or 0.0 with `zero`; no code or name.
void InitLineFactorSet(LINE_FACTOR_SET& set, bool zero);
void InitBaseCostProfitSet(BASE_COST_PROFIT_SET& set, bool zero);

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
