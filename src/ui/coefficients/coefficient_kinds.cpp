#include "ui/coefficients/coefficient_kinds.h"

#include "common/numbers.h"
#include "common/text.h"
#include "master/jobkinds/factor_records.h"
#include "ui/coefficients/coefficient_ids.h"

#include <algorithm>
#include <initializer_list>
#include <span>

namespace {

bool g_mtsnComparison = false;

bool Has(const EXPENSE_FACTOR& factor, std::uint32_t flags)
{
    return (factor.dwFlags & flags) != 0;
}

using Multiplier = double EXPENSE_FACTOR::*;

constexpr Multiplier K = &EXPENSE_FACTOR::dblDir;
constexpr Multiplier Kzp = &EXPENSE_FACTOR::dblSal;
constexpr Multiplier Kemm = &EXPENSE_FACTOR::dblMach;
constexpr Multiplier Kzpm = &EXPENSE_FACTOR::dblMachSal;
constexpr Multiplier Kmat = &EXPENSE_FACTOR::dblMat;
constexpr Multiplier Ktzt = &EXPENSE_FACTOR::dblLC;
constexpr Multiplier Ktztm = &EXPENSE_FACTOR::dblMachLC;

/// The multipliers that tell two per-component records of a kind apart.
std::span<const Multiplier> ComponentMultipliersOf(int type)
{
    static constexpr Multiplier kWages[] = {Kzp};
    // The regional kind keeps its value in К with Кзп 1.0, so К tells its records apart as well.
    static constexpr Multiplier kRegional[] = {Kzp, K};
    static constexpr Multiplier kWinter[] = {Kzp, Kemm, Kzpm, Ktzt, Ktztm};
    static constexpr Multiplier kIndexing[] = {Kzp, Kemm, Kmat};
    static constexpr Multiplier kMaterials[] = {Kmat};
    static constexpr Multiplier kMachinists[] = {Kzpm};
    static constexpr Multiplier kGeneral[] = {K};
    static constexpr Multiplier kTerritorial[] = {Kzp, Kemm, Kzpm, Kmat};
    static constexpr Multiplier kAll[] = {Kzp, Kemm, Kzpm, Kmat, Ktzt, Ktztm};
    const auto list = [](const auto& array) { return std::span<const Multiplier>(array); };
    switch (type) {
    case SI_OVERHEAD:
    case SI_PROFIT:
    case SI_OVERHEAD_BASE:
    case SI_PROFIT_BASE:
        return list(kWages);
    case SI_REGIONAL:
        return list(kRegional);
    case SI_TIGHTNESS:
    case SI_WINTER:
        return list(kWinter);
    case SI_INDEXING:
        return list(kIndexing);
    case SI_WINTER_MATERIAL:
        return list(kMaterials);
    case SI_MACH_SALARY_OVERHEAD:
    case SI_MACH_SALARY_PROFIT:
    case SI_MACH_SALARY_OVERHEAD_BASE:
    case SI_MACH_SALARY_PROFIT_BASE:
        return list(kMachinists);
    case SI_PROFIT_CORRECTION:
    case SI_OVERHEAD_CORRECTION:
        return list(kGeneral);
    case SI_TERRITORIAL:
        return list(kTerritorial);
    default:
        return list(kAll);
    }
}

bool SameMultipliers(const EXPENSE_FACTOR& a, const EXPENSE_FACTOR& b, std::span<const Multiplier> which)
{
    return std::all_of(which.begin(), which.end(), [&](Multiplier m) { return IsNearlyEqual(a.*m, b.*m); });
}

/// Whether the multipliers that the kind and the application mode use are equal; false when the mode
/// gives none to compare.
bool SameValues(const EXPENSE_FACTOR& a, const EXPENSE_FACTOR& b)
{
    if (Has(a, LF_DIRECT) && Has(b, LF_DIRECT))
        return IsNearlyEqual(a.dblDir, b.dblDir);
    if (Has(a, LF_COMPONENT | LF_FOT) && Has(b, LF_COMPONENT | LF_FOT))
        return SameMultipliers(a, b, ComponentMultipliersOf(a.iType));
    constexpr std::uint32_t kMtsnModes = LF_COMPONENT | 0x4 | LF_JOBKIND_INDICIAL;
    if (!g_mtsnComparison || !Has(a, kMtsnModes) || !Has(b, kMtsnModes))
        return false;
    return !IsOneOf(a.iType, {SI_OVERHEAD, SI_PROFIT, SI_OVERHEAD_BASE, SI_PROFIT_BASE}) ||
           IsNearlyEqual(a.dblSal, b.dblSal);
}

void AppendValue(std::wstring& line, const wchar_t* label, double value, bool percent, bool separated)
{
    line += label;
    line += L"=";
    line += ToWide(FormatFactorValue(value, percent));
    if (separated)
        line += L"; ";
}

} // namespace

bool IsOneOf(int type, std::initializer_list<int> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

int FactorKindWeight(int type)
{
    return GetFactorKindBit(type);
}

std::map<int, std::string> KindNames(CoeffPageMode mode, bool mtsn, bool baseKinds)
{
    std::map<int, std::string> names;
    switch (mode) {
    case CoeffPageMode::FactorLines:
        names = {{SI_NONE, "нет типа"}, {SI_TIGHTNESS, "на стесненность"}, {SI_REGIONAL, "районный на з/п"}};
        break;
    case CoeffPageMode::Resources:
        names = {{SI_INDEXING, "индексация"}};
        if (mtsn)
            names.insert({{SI_TECH_UNIT, "тех.части"},
                          {SI_WINTER, "зимнее удорожание"},
                          {SI_WINTER_MATERIAL, "зимнее удорожание материалов"}});
        break;
    default:
        names = {{SI_NONE, "нет типа"},
                 {SI_TECH_UNIT, "тех.части"},
                 {SI_INDEXING, "индексация"},
                 {SI_PROFIT, "сметная прибыль"},
                 {SI_OVERHEAD, "накладные расходы"},
                 {SI_TERRITORIAL, "территориальный"}};
        if (baseKinds)
            names.insert({{SI_OVERHEAD_BASE, "накладные расходы (базисные)"},
                          {SI_PROFIT_BASE, "сметная прибыль (базисная)"}});
        if (mtsn) {
            names.insert({{SI_WINTER, "зимнее удорожание"},
                          {SI_WINTER_MATERIAL, "зимнее удорожание материалов"},
                          {SI_MACH_SALARY_PROFIT, "сметная прибыль от ЗПм"},
                          {SI_MACH_SALARY_OVERHEAD, "накладные расходы от ЗПм"},
                          {SI_OTHERS, "индекс на прочие затраты"}});
            if (baseKinds)
                names.insert({{SI_MACH_SALARY_PROFIT_BASE, "сметная прибыль от ЗПм (базисная)"},
                              {SI_MACH_SALARY_OVERHEAD_BASE, "накладные расходы от ЗПм (базисные)"}});
        } else {
            names.insert({{SI_REGIONAL, "районный на з/п"},
                          {SI_USER_DEFINED, "пользовательский"},
                          {SI_PROFIT_CORRECTION, "поправка к сметной прибыли"},
                          {SI_OVERHEAD_CORRECTION, "поправка к накладным расходам"}});
            if (baseKinds)
                names.insert({{SI_OVERHEAD_BASE_CORRECTION, "поправка к накладным расходам (базисным)"},
                              {SI_PROFIT_BASE_CORRECTION, "поправка к сметной прибыли (базисным)"}});
        }
        break;
    }
    return names;
}

bool ShowsLineStateBox(CoeffPageMode mode, bool mtsn)
{
    return mode != CoeffPageMode::FactorLines && mode != CoeffPageMode::Resources && !mtsn;
}

EXPENSE_FACTOR MakeNewEntryFactor()
{
    EXPENSE_FACTOR factor{};
    factor.cbSize = sizeof factor;
    // A new entry has 1.0 in the reserved value; older lists depend on it.
    factor.dblReserved = 1.0;
    factor.iType = SI_NONE;
    factor.dwFlags = LF_COMPONENT;
    CopyText(factor.wcName, WideView(L"<Новый Коэффициент>"));
    for (double* value : {&factor.dblMachLC, &factor.dblDir, &factor.dblSal, &factor.dblMach, &factor.dblMat,
                          &factor.dblLC, &factor.dblMachSal, &factor.dblMat2})
        *value = 1.0;
    return factor;
}

EXPENSE_FACTOR MakeAppliedFactorsEntry()
{
    EXPENSE_FACTOR factor{};
    factor.cbSize = sizeof factor;
    factor.iType = SI_FAKE;
    factor.dwFlags = LF_COMPONENT;
    CopyText(factor.wcName, WideView(L"<Список применённых коэффициентов>"));
    return factor;
}

bool SameFactor(const EXPENSE_FACTOR& a, const EXPENSE_FACTOR& b)
{
    if (a.iType != b.iType || !SameValues(a, b))
        return false;
    if (TextOf(a.wcCode) != TextOf(b.wcCode) || TextOf(a.wcName) != TextOf(b.wcName))
        return false;
    if (g_mtsnComparison && IsOneOf(a.iType, {SI_OVERHEAD, SI_PROFIT, SI_WINTER, SI_WINTER_MATERIAL,
                                              SI_INDEXING, SI_OVERHEAD_BASE, SI_PROFIT_BASE}))
        return true;
    return TextOf(a.wcReason) == TextOf(b.wcReason);
}

void SetMtsnFactorComparison()
{
    g_mtsnComparison = true;
}

bool IsMtsnFactorComparison()
{
    return g_mtsnComparison;
}

std::string FormatFactorValue(double value, bool percent)
{
    const std::string text = FormatUserNumberTrimmed(percent ? value * 100 : value, 6);
    return percent ? text + "%" : text;
}

bool ParseFactorValue(const std::string& text, double* value)
{
    if (!value)
        return false;
    const std::size_t percentAt = text.find('%');
    const bool percent = percentAt != std::string::npos;
    const std::string number = text.substr(0, percentAt);
    double read = 0;
    if (ParseLocaleDouble(&read, Trim(number).c_str()) != S_OK)
        read = percent ? 100.0 : 1.0;
    *value = percent ? read / 100 : read;
    return percent;
}

std::wstring BuildEntryText(const EXPENSE_FACTOR& factor)
{
    const bool percent = Has(factor, LF_PERCENT);
    const bool components = Has(factor, LF_COMPONENT);
    std::wstring text(TextOf(factor.wcName));
    if (text.empty())
        text = L"<Нет наименования>";
    std::wstring values;
    const int type = factor.iType;
    if (factor.fSingle == 1 && type != SI_FAKE) {
        AppendValue(values, L"К", factor.dblDir, percent, false);
    } else if (IsOneOf(type,
                       {SI_OVERHEAD, SI_PROFIT, SI_REGIONAL, SI_MACH_SALARY_OVERHEAD, SI_MACH_SALARY_PROFIT,
                        SI_OVERHEAD_BASE, SI_PROFIT_BASE, SI_MACH_SALARY_OVERHEAD_BASE,
                        SI_MACH_SALARY_PROFIT_BASE, SI_PROFIT_CORRECTION, SI_OVERHEAD_CORRECTION,
                        SI_OVERHEAD_BASE_CORRECTION, SI_PROFIT_BASE_CORRECTION})) {
        AppendValue(values, L"К", factor.dblDir, percent, false);
    } else if (type == SI_FAKE) {
    } else if (!components) {
        // Indices show the general value without the separator that the other kinds put after it.
        AppendValue(values, L"К", factor.dblDir, percent, type != SI_INDEXING && type != SI_OTHERS);
    } else {
        AppendValue(values, L"Кзп", factor.dblSal, percent, true);
        AppendValue(values, L"Кэмм", factor.dblMach, percent, true);
        AppendValue(values, L"Кзпм", factor.dblMachSal, percent, true);
        AppendValue(values, L"Кмат", factor.dblMat, percent, true);
        if (type != SI_INDEXING && type != SI_OTHERS && type != SI_TERRITORIAL) {
            AppendValue(values, L"Ктзт", factor.dblLC, percent, true);
            AppendValue(values, L"Ктзтм", factor.dblMachLC, percent, true);
        }
    }
    if (!values.empty())
        text += L"\n" + values;
    if (const std::wstring_view reason = TextOf(factor.wcReason); !reason.empty())
        text += L"\n" + std::wstring(reason);
    return text;
}

int SubDialogTemplateOf(int type)
{
    if ((type >= SI_NONE && type <= SI_MATERIAL) || (type >= SI_NDS && type <= SI_TECH_UNIT))
        return IDD_COEFF_NONE;
    if (type == SI_OVERHEAD || type == SI_PROFIT || type == SI_REGIONAL ||
        (type >= SI_MACH_SALARY_OVERHEAD && type <= SI_MACH_SALARY_PROFIT_BASE))
        return IDD_COEFF_PROFIT;
    if (type == SI_INDEXING || type == SI_OTHERS)
        return IDD_COEFF_INDEX;
    if (type == SI_FAKE)
        return IDD_COEFF_FAKE;
    if (type >= SI_PROFIT_CORRECTION && type <= SI_MACH_SALARY_PROFIT_BASE_CORRECTION)
        return IDD_COEFF_CORRECTION;
    if (type == SI_TERRITORIAL)
        return IDD_COEFF_TERRITORIAL;
    return 0;
}

bool AreKindsCompatible(int a, int b)
{
    const auto general = [](int type) {
        return (type >= SI_NONE && type <= SI_MATERIAL) || (type >= SI_NDS && type <= SI_TECH_UNIT);
    };
    const std::initializer_list<int> indirect = {SI_OVERHEAD, SI_PROFIT, SI_REGIONAL, SI_OVERHEAD_BASE,
                                                 SI_PROFIT_BASE};
    if (a == SI_INDEXING)
        return b == SI_INDEXING;
    if (IsOneOf(a, indirect))
        return IsOneOf(b, indirect);
    if (a >= SI_PROFIT_CORRECTION && a <= SI_PROFIT_BASE_CORRECTION)
        return true;
    if (general(a))
        return general(b);
    return false;
}
