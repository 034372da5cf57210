#pragma once

// A correction coefficient: of a rate line, of a line of coefficients, of a job kind or of a coefficient
// file. Stored byte for byte in documents and coefficient files, back to back at a stride of 801.

#include <cstddef>
#include <cstdint>

/// What a coefficient applies to (`iType`).
enum FactorType : int
{
    SI_NONE = 0,
    SI_SALARY = 1,
    SI_MACHINE = 2,
    SI_MATERIAL = 3,
    SI_OVERHEAD = 4,
    SI_PROFIT = 5,
    SI_NDS = 6,
    SI_TIGHTNESS = 7,
    SI_ROADS = 8,
    SI_WINTER = 9,
    SI_MACH_SALARY = 10,
    SI_DIRECT = 11,
    SI_LABOUR_COST = 12,
    SI_MACH_LABOUR_COST = 13,
    SI_WINTER_MATERIAL = 14,
    SI_USER_DEFINED = 15,
    SI_TECH_UNIT = 16,
    SI_INDEXING = 17,
    SI_REGIONAL = 18,
    SI_EQUIPMENT = 19,
    SI_TEMP_BUILDING = 20,
    SI_TEMP_BUILDING_BACK = 21,
    SI_FAKE = 22,
    SI_MACH_SALARY_OVERHEAD = 23,
    SI_MACH_SALARY_PROFIT = 24,
    SI_OVERHEAD_BASE = 25,
    SI_PROFIT_BASE = 26,
    SI_MACH_SALARY_OVERHEAD_BASE = 27,
    SI_MACH_SALARY_PROFIT_BASE = 28,
    SI_OTHERS = 29,
    SI_PROFIT_CORRECTION = 30,
    SI_OVERHEAD_CORRECTION = 31,
    SI_OVERHEAD_BASE_CORRECTION = 32,
    SI_PROFIT_BASE_CORRECTION = 33,
    SI_MACH_SALARY_OVERHEAD_CORRECTION = 34,
    SI_MACH_SALARY_PROFIT_CORRECTION = 35,
    SI_MACH_SALARY_OVERHEAD_BASE_CORRECTION = 36,
    SI_MACH_SALARY_PROFIT_BASE_CORRECTION = 37,
};

/// The type of the coefficients of a rate's external part; it has no name of its own.
constexpr int kExternalPartFactorType = 38;

// How a coefficient applies (`dwFlags`).
constexpr std::uint32_t LF_COMPONENT = 0x1; ///< The multipliers apply per cost component.
constexpr std::uint32_t LF_DIRECT = 0x2;    ///< The general multiplier applies to the direct cost as a whole.
constexpr std::uint32_t LF_FOT = 0x100;     ///< Applies to the wage fund.
constexpr std::uint32_t LF_JOBKIND_INDICIAL = 0x1000000; ///< Supplied by the line's indexation job kind.
constexpr std::uint32_t LF_PERCENT = 0x2000000;          ///< The value is a percentage.
constexpr std::uint32_t LF_MACHINE_WITHOUT_MACHSALARY = 0x4000000;
constexpr std::uint32_t LF_DIVIDE = 0x8000000;
constexpr std::uint32_t LF_JOBKIND_INDIRECT = 0x10000000; ///< Supplied by the line's indirect-cost job kind.

#pragma pack(push, 1)

/// One coefficient. A neutral multiplier is 1.0; the texts are terminated inside their arrays.
struct EXPENSE_FACTOR
{
    int cbSize; ///< Always 801.
    int iDefiner;
    double dblReserved;    ///< Set by nothing here; copied and compared with the record.
    int iType;             ///< A FactorType.
    std::uint32_t dwFlags; ///< LF_ bits.
    wchar_t wcCode[50];
    wchar_t wcName[255];
    wchar_t wcReason[51];
    double dblMachLC;  ///< Machinists' labour hours.
    double dblDir;     ///< The general multiplier, also that of the direct cost.
    double dblSal;     ///< Workers' wages.
    double dblMach;    ///< Machine operation.
    double dblMat;     ///< Materials.
    double dblLC;      ///< Workers' labour hours.
    double dblMachSal; ///< Machinists' wages.
    double dblMat2;    ///< A second materials multiplier.
    /// 1: one general multiplier (`dblDir`) instead of one per component.
    std::uint8_t fSingle;
};

#pragma pack(pop)

static_assert(sizeof(EXPENSE_FACTOR) == 801 && offsetof(EXPENSE_FACTOR, dblReserved) == 8 &&
              offsetof(EXPENSE_FACTOR, iType) == 16 && offsetof(EXPENSE_FACTOR, dwFlags) == 20 &&
              offsetof(EXPENSE_FACTOR, wcCode) == 24 && offsetof(EXPENSE_FACTOR, wcName) == 124 &&
              offsetof(EXPENSE_FACTOR, wcReason) == 634 && offsetof(EXPENSE_FACTOR, dblMachLC) == 736 &&
              offsetof(EXPENSE_FACTOR, dblDir) == 744 && offsetof(EXPENSE_FACTOR, dblMachSal) == 784 &&
              offsetof(EXPENSE_FACTOR, dblMat2) == 792 && offsetof(EXPENSE_FACTOR, fSingle) == 800);
