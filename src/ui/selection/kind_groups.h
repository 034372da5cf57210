#pragma once

// The groups of coefficient kinds that the rules of the selection panes name, and the correction
// coefficient, which is known by its kind and its name.

#include "host/expense_factor.h"

#include <algorithm>
#include <initializer_list>
#include <span>

/// The name that makes a technical-part coefficient a correction coefficient.
inline constexpr wchar_t kCorrectionName[] = L"Поправочный коэффициент";

/// The overhead and profit kinds, of the wages and of the machinists' wages, current and base.
inline constexpr int kIndirectKinds[] = {
    SI_OVERHEAD,      SI_PROFIT,      SI_MACH_SALARY_OVERHEAD,      SI_MACH_SALARY_PROFIT,
    SI_OVERHEAD_BASE, SI_PROFIT_BASE, SI_MACH_SALARY_OVERHEAD_BASE, SI_MACH_SALARY_PROFIT_BASE};

/// The kinds that have a kind set in the technical-part pane: the indirect kinds, indexing and the winter
/// price rises.
inline constexpr int kExclusiveKinds[] = {SI_OVERHEAD,
                                          SI_PROFIT,
                                          SI_WINTER,
                                          SI_WINTER_MATERIAL,
                                          SI_INDEXING,
                                          SI_MACH_SALARY_OVERHEAD,
                                          SI_MACH_SALARY_PROFIT,
                                          SI_OVERHEAD_BASE,
                                          SI_PROFIT_BASE,
                                          SI_MACH_SALARY_OVERHEAD_BASE,
                                          SI_MACH_SALARY_PROFIT_BASE};

inline bool IsKindIn(int type, std::span<const int> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

inline bool IsKindIn(int type, std::initializer_list<int> types)
{
    return IsKindIn(type, std::span<const int>(types.begin(), types.size()));
}

inline bool IsKindBetween(int type, int first, int last)
{
    return type >= first && type <= last;
}

/// The kinds that cannot be applied to only some of the selected positions: indexing, overhead and profit
/// of the wages, those of the machinists' wages and every correction of overhead and profit.
inline bool IsPositionWideKind(int type)
{
    return IsKindIn(type, {SI_INDEXING, SI_PROFIT, SI_OVERHEAD}) ||
           IsKindBetween(type, SI_MACH_SALARY_OVERHEAD, SI_MACH_SALARY_PROFIT_BASE) ||
           IsKindBetween(type, SI_PROFIT_CORRECTION, SI_MACH_SALARY_PROFIT_BASE_CORRECTION);
}
