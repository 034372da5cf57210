#include "common/debug_names.h"

#include <cstddef>

namespace {

// Indexed by the code.
constexpr const wchar_t* kSummaryItemNames[] = {
    L"SI_NONE (0)",
    L"SI_SALARY (1)",
    L"SI_MACHINE (2)",
    L"SI_MATERIAL (3)",
    L"SI_OVERHEAD (4)",
    L"SI_PROFIT (5)",
    L"SI_NDS (6)",
    L"SI_TIGHTNESS (7)",
    L"SI_ROADS (8)",
    L"SI_WINTER (9)",
    L"SI_MACH_SALARY (10)",
    L"SI_DIRECT (11)",
    L"SI_LABOUR_COST (12)",
    L"SI_MACH_LABOUR_COST (13)",
    L"SI_WINTER_MATERIAL (14)",
    L"SI_USER_DEFINED (15)",
    L"SI_TECH_UNIT (16)",
    L"SI_INDEXING (17)",
    L"SI_REGIONAL (18)",
    L"SI_EQUIPMENT (19)",
    L"SI_TEMP_BUILDING (20)",
    L"SI_TEMP_BUILDING_BACK (21)",
    L"SI_FAKE (22)",
    L"SI_MACH_SALARY_OVERHEAD (23)",
    L"SI_MACH_SALARY_PROFIT (24)",
    L"SI_OVERHEAD_BASE (25)",
    L"SI_PROFIT_BASE (26)",
    L"SI_MACH_SALARY_OVERHEAD_BASE (27)",
    L"SI_MACH_SALARY_PROFIT_BASE (28)",
    L"SI_OTHERS (29)",
    L"SI_PROFIT_CORRECTION (30)",
    L"SI_OVERHEAD_CORRECTION (31)",
    L"SI_OVERHEAD_BASE_CORRECTION (32)",
    L"SI_PROFIT_BASE_CORRECTION (33)",
    L"SI_MACH_SALARY_OVERHEAD_CORRECTION (34)",
    L"SI_MACH_SALARY_PROFIT_CORRECTION (35)",
    L"SI_MACH_SALARY_OVERHEAD_BASE_CORRECTION (36)",
    L"SI_MACH_SALARY_PROFIT_BASE_CORRECTION (37)",
};

constexpr const char* kSummaryValueNames[] = {
    "AT_SIMPLE(0)",
    "AT_DIRECT(1)",
    "AT_SALARY(2)",
    "AT_MACHINES(3)",
    "AT_MATERIALS(4)",
    "AT_MACH_SALARY(5)",
    "AT_LABOUR_COST(6)",
    "AT_MACH_LABOUR_COST(7)",
    "AT_UNUSED_MATERIALS(8)",
    "AT_GROUP_BUILD(9)",
    "AT_GROUP_MONTAGE(10)",
    "AT_GROUP_EQUIPMENT(11)",
    "AT_GROUP_OTHER(12)",
    "AT_NDS(13)",
    "AT_RESOURCE_BACK(14)",
    "AT_EQUIPMENT(15)",
    "AT_EQUIPMENT_BASE(16)",
    "AT_TRANSPORT(17)",
    "AT_LOADING(18)",
    "AT_UNLOADING(19)",
    "AT_LOAD_UNLOAD(20)",
    "AT_YEAR(21)",
    "AT_PERIOD(22)",
    "AT_TOTAL(23)",
    "AT_BACK_TOTAL(24)",
    "AT_BACK_YEAR(25)",
    "AT_BACK_PERIOD(26)",
    "AT_UNUSED_MACHINES(27)",
    "AT_UNUSED_MACH_SALARY(28)",
    "AT_UNUSED_MACH_LABOUR_COST(29)",
    "AT_OVERHEAD(30)",
    "AT_PROFIT(31)",
    "AT_JOBKIND_BUILD(32)",
    "AT_JOBKIND_MONTAGE(33)",
    "AT_CUMULATIVE_RATE(34)",
    "AT_JOBKIND_EQUIPMENT(35)",
    "AT_JOBKIND_OTHER(36)",
    "AT_LOADING_SALARY(37)",
    "AT_UNLOADING_SALARY(38)",
    "AT_LOAD_UNLOAD_SALARY(39)",
    "AT_SUM_BACK_BUILD(40)",
    "AT_SUM_BACK_MONTAGE(41)",
    "AT_SUM_BACK_EQUIPMENT(42)",
    "AT_SUM_BACK_OTHER(43)",
    "AT_SUM_BACK_UNATTACHED(44)",
    "AT_TOTAL_VALUE(45)",
};

template <class Char, std::size_t N>
const Char* NameAt(const Char* const (&names)[N], int code)
{
    return code >= 0 && code < static_cast<int>(N) ? names[code] : nullptr;
}

} // namespace

std::wstring GetSummaryItemName(int code)
{
    const wchar_t* name = NameAt(kSummaryItemNames, code);
    return name ? name : L"NO_TYPE";
}

bool GetLineTypeDebugName(std::string* name, int code)
{
    if (!name)
        return false;
    const char* known = NameAt(kSummaryValueNames, code);
    *name = known ? known : "AT_UNKNOWN_TYPE(-1)";
    return true;
}
