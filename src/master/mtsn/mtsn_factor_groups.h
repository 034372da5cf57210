#pragma once

// The coefficients of an MTSN rate, sorted into six groups by name, and what each row of the rate takes of
// them: the components their correction, winter rise and recalculation, the labour its correction and
// winter rise, the overhead and profit lines their rates.

#include "host/expense_factor.h"

#include <array>
#include <cstdint>
#include <vector>

class CExpenseMaster;
struct IFormLine;

/// The groups, in the order of their names.
enum class FactorGroup
{
    Correction,
    WinterRise,
    Recalculation,
    Overhead,
    Profit,
    WinterRiseOfMaterials,
};
inline constexpr std::size_t kFactorGroupCount = 6;

/// The name that puts a coefficient into a group, compared exactly.
const wchar_t* FactorGroupName(FactorGroup group);

/// One record a group: the last of the list that names it, else a neutral record with the group's name.
struct FACTOR_GROUPS
{
    FACTOR_GROUPS();
    std::array<EXPENSE_FACTOR, kFactorGroupCount> records;

    EXPENSE_FACTOR& operator[](FactorGroup group) { return records[static_cast<std::size_t>(group)]; }
};

/// Whether the list holds a record of the coefficient type; false for no list.
bool HasFactorOfKind(int32_t type, const std::vector<EXPENSE_FACTOR>* factors);

/// The steps of the rows of an MTSN rate (the rows' FactorGroupStep).
namespace MtsnFactorGroups {
void Component(CExpenseMaster& master, FACTOR_GROUPS& groups, IFormLine* line, bool write);
void Labour(CExpenseMaster& master, FACTOR_GROUPS& groups, IFormLine* line, bool write);
void Overhead(CExpenseMaster& master, FACTOR_GROUPS& groups, IFormLine* line, bool write);
void Profit(CExpenseMaster& master, FACTOR_GROUPS& groups, IFormLine* line, bool write);
} // namespace MtsnFactorGroups
