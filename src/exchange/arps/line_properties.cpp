#include "exchange/arps/line_properties.h"

#include "common/numbers.h"
#include "host/host_line.h"
#include "platform/com_error.h"

#include <array>
#include <cstdlib>
#include <span>

#include <objbase.h>

namespace {

constexpr int kNumberDigits = 6;
/// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and its terminator.
constexpr int kGuidTextLength = 39;

constexpr char kTypeKey[] = "TYPE";
constexpr char kPrintKey[] = "PRINT";
constexpr char kIncludeKey[] = "INCLUDEINTOTAL";
constexpr char kBuyPriceKey[] = "BUYPRICE";
constexpr char kKindKey[] = "KIND";
constexpr char kResultKey[] = "RESULT";

/// The keyword, coefficient kind and caption of each kind of coefficient in the lists.
struct FactorKeyword
{
    const char* keyword;
    int summaryItem;
    const char* caption;
};

constexpr FactorKeyword kFactorKeywords[] = {
    {"INDEXING", SI_INDEXING, "Коэффициент индексации"},
    {"OVERHEAD", SI_OVERHEAD, "Коэффициент накладных расходов"},
    {"PROFIT", SI_PROFIT, "Коэффициент сметной прибыли"},
    {"TIGHTNESS", SI_TIGHTNESS, "Коэффициент на стесненные условия труда"},
    {"USERDEFINED", SI_USER_DEFINED, "Коэффициент, тип которого не указан"},
    {"TECHPART", SI_TECH_UNIT, "Коэффициент технической части к сборнику расценок"},
    {"REGIONAL", SI_REGIONAL, "Региональный коэффициент к зарплате"},
};

/// An unknown kind reads as a coefficient whose type is not given.
constexpr const FactorKeyword& kUnknownKeyword = kFactorKeywords[4];
static_assert(kUnknownKeyword.summaryItem == SI_USER_DEFINED);

const FactorKeyword& KeywordOf(int summaryItem)
{
    for (const FactorKeyword& entry : kFactorKeywords)
        if (entry.summaryItem == summaryItem)
            return entry;
    return kUnknownKeyword;
}

/// The component codes of the writer's rows.
namespace Component {
constexpr int Salary = 0;
constexpr int Machines = 1;
constexpr int Materials = 2;
constexpr int MachSalary = 3;
constexpr int LabourHours = 4;
constexpr int MachLabourHours = 5;
constexpr int Direct = 10;
} // namespace Component

struct ComponentMultiplier
{
    int component;
    double EXPENSE_FACTOR::*multiplier;
};

constexpr ComponentMultiplier kSalary = {Component::Salary, &EXPENSE_FACTOR::dblSal};
constexpr ComponentMultiplier kMachines = {Component::Machines, &EXPENSE_FACTOR::dblMach};
constexpr ComponentMultiplier kMaterials = {Component::Materials, &EXPENSE_FACTOR::dblMat};
constexpr ComponentMultiplier kMachSalary = {Component::MachSalary, &EXPENSE_FACTOR::dblMachSal};
constexpr ComponentMultiplier kLabourHours = {Component::LabourHours, &EXPENSE_FACTOR::dblLC};
constexpr ComponentMultiplier kMachLabourHours = {Component::MachLabourHours, &EXPENSE_FACTOR::dblMachLC};
// Overhead, profit and regional coefficients carry their one multiplier to the wage components.
constexpr ComponentMultiplier kGeneralOnSalary = {Component::Salary, &EXPENSE_FACTOR::dblDir};
constexpr ComponentMultiplier kGeneralOnMachSalary = {Component::MachSalary, &EXPENSE_FACTOR::dblDir};

constexpr ComponentMultiplier kIndexingRows[] = {kSalary, kMachines, kMaterials};
constexpr ComponentMultiplier kWageFundRows[] = {kGeneralOnSalary};
constexpr ComponentMultiplier kTightnessRows[] = {kSalary, kMachines, kMachSalary, kLabourHours,
                                                  kMachLabourHours};
constexpr ComponentMultiplier kEveryRow[] = {kSalary,     kMachines,    kMaterials,
                                             kMachSalary, kLabourHours, kMachLabourHours};
constexpr ComponentMultiplier kRegionalRows[] = {kGeneralOnSalary, kGeneralOnMachSalary};

/// What one rule sends when the coefficient does not apply to the direct cost as a whole.
struct FactorRuleEntry
{
    FactorRule rule;
    int keywordItem; ///< Of the list; overhead and profit choose by the record.
    uint32_t condition;
    std::span<const ComponentMultiplier> rows;
};

constexpr uint32_t kOverheadCondition = 0x4 | LF_FOT;

constexpr FactorRuleEntry kFactorRules[] = {
    {FactorRule::Indexing, SI_INDEXING, LF_COMPONENT, kIndexingRows},
    {FactorRule::OverheadOrProfit, SI_OVERHEAD, kOverheadCondition, kWageFundRows},
    {FactorRule::Tightness, SI_TIGHTNESS, LF_COMPONENT, kTightnessRows},
    {FactorRule::UserDefined, SI_USER_DEFINED, LF_COMPONENT, kEveryRow},
    {FactorRule::TechPart, SI_TECH_UNIT, LF_COMPONENT, kEveryRow},
    {FactorRule::Regional, SI_REGIONAL, LF_FOT, kRegionalRows},
};

/// A rule that is not in the list applies as that of a coefficient whose type is not given.
constexpr const FactorRuleEntry& kUnknownRule = kFactorRules[3];
static_assert(kUnknownRule.rule == FactorRule::UserDefined);

const FactorRuleEntry& RuleEntry(FactorRule rule)
{
    for (const FactorRuleEntry& entry : kFactorRules)
        if (entry.rule == rule)
            return entry;
    return kUnknownRule;
}

void BuildFactorProperties(ArpsPropertyList& out, int summaryItem, bool applyToDirect)
{
    const FactorKeyword& keyword = KeywordOf(summaryItem);
    MakePropertyList(out,
                     {keyword.caption, MakePropertyKeyText(PropertyGroup::Factor, kTypeKey, keyword.keyword),
                      MakePropertyKeyInt(PropertyGroup::Factor, "APPLYTO", applyToDirect ? 1 : 0)});
}

std::string LineFlagItem(const char* key, bool on)
{
    return MakePropertyKeyInt(PropertyGroup::Line, key, on ? 1 : 0);
}

std::string LineTypeItem(const char* type)
{
    return MakePropertyKeyText(PropertyGroup::Line, kTypeKey, type);
}

std::string ListTypeOf(const ArpsPropertyList& list)
{
    return FindLinePropertyValue(PropertyGroup::Line, kTypeKey, list);
}

/// Takes a number of the list into `target` when the key has a value.
void ReadNumber(const ArpsPropertyList& list, const char* group, const char* key, double& target)
{
    const std::string value = FindLinePropertyValue(group, key, list);
    if (!value.empty())
        ParseLocaleDouble(&target, value.c_str());
}

template <class Integer>
void ReadInteger(const ArpsPropertyList& list, const char* group, const char* key, Integer& target)
{
    const std::string value = FindLinePropertyValue(group, key, list);
    if (!value.empty())
        target = static_cast<Integer>(std::atoi(value.c_str()));
}

/// The RESULT of a transport or loading line stands for its whole state word.
void ReadResultFlags(const ArpsPropertyList& list, const char* group, IFormLine* line)
{
    const std::string value = FindLinePropertyValue(group, kResultKey, list);
    if (value.empty() || !line)
        return;
    const auto flags = static_cast<uint32_t>(std::atoi(value.c_str()));
    line->SetCalcFlags(~flags, flags);
}

} // namespace

std::string MakePropertyKeyInt(const char* group, const char* key, int value)
{
    return StrFormat("%s$%s$%d", group, key, value);
}

std::string MakePropertyKeyDouble(const char* group, const char* key, double value)
{
    return MakePropertyKeyText(group, key, FormatNumberTrimmed(value, kNumberDigits));
}

std::string MakePropertyKeyText(const char* group, const char* key, AnsiView value)
{
    return std::string(group) + "$" + key + "$" + std::string(value);
}

std::string MakePropertyKeyGuid(const char* group, const char* key, REFGUID value)
{
    wchar_t text[kGuidTextLength] = {};
    StringFromGUID2(value, text, kGuidTextLength);
    return MakePropertyKeyText(group, key, ToAnsi(text));
}

void MakePropertyList(ArpsPropertyList& out, std::initializer_list<std::string> items)
{
    FreeBstrArray(out);
    out = {};
    ArpsPropertyList made{};
    AllocCountedPtrArray(made, static_cast<uint32_t>(items.size()));
    size_t index = 0;
    for (const std::string& item : items) {
        const std::wstring wide = ToWide(item);
        made.items[index] = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
        if (!made.items[index]) {
            FreeBstrArray(made);
            throw EMemory();
        }
        ++index;
    }
    out = made;
}

void BuildExpenseLineProperties(ArpsPropertyList& out, bool recalcDirect, bool print, bool includeInTotal,
                                const JOBKIND_RECORD& jobKind)
{
    MakePropertyList(
        out, {MakePropertyKeyInt(PropertyGroup::Expense, "RECALCDIRECT", recalcDirect ? 1 : 0),
              LineFlagItem(kPrintKey, print), LineFlagItem(kIncludeKey, includeInTotal),
              LineTypeItem(LinePropertyType::Expense),
              MakePropertyKeyInt(PropertyGroup::Expense, "JOBKINDID", jobKind.iID),
              MakePropertyKeyInt(PropertyGroup::Expense, "JOBKINDTYPE", jobKind.iType),
              MakePropertyKeyText(PropertyGroup::Expense, "JOBKINDNAME", ToAnsi(TextOf(jobKind.wcName)))});
}

void BuildAddSumLineProperties(ArpsPropertyList& out, bool print, bool includeInTotal)
{
    MakePropertyList(out,
                     {"Дополнительная сумма/разность", LineFlagItem(kPrintKey, print),
                      LineFlagItem(kIncludeKey, includeInTotal), LineTypeItem(LinePropertyType::AddSum)});
}

void BuildUnusedMaterialLineProperties(ArpsPropertyList& out, const EXPENSE_MATERIAL& material, bool print,
                                       bool includeInTotal)
{
    MakePropertyList(out, {"Строка неучтенного материала",
                           MakePropertyKeyInt(PropertyGroup::Material, kTypeKey, material.fUsed),
                           MakePropertyKeyDouble(PropertyGroup::Material, kBuyPriceKey, material.dblBuyPrice),
                           LineFlagItem(kPrintKey, print), LineFlagItem(kIncludeKey, includeInTotal),
                           LineTypeItem(LinePropertyType::Material)});
}

void BuildUnusedMachineLineProperties(ArpsPropertyList& out, bool print, bool includeInTotal)
{
    MakePropertyList(out,
                     {"Строка неучтенной машины", LineFlagItem(kPrintKey, print),
                      LineFlagItem(kIncludeKey, includeInTotal), LineTypeItem(LinePropertyType::Machine)});
}

void BuildTransportLineProperties(ArpsPropertyList& out, bool print, bool includeInTotal, bool result,
                                  int cargoClass, int work)
{
    MakePropertyList(out, {"Строка перевозки", LineFlagItem(kPrintKey, print),
                           LineFlagItem(kIncludeKey, includeInTotal),
                           MakePropertyKeyInt(PropertyGroup::Transport, kResultKey, result ? 1 : 0),
                           MakePropertyKeyInt(PropertyGroup::Transport, "CARGOCLASS", cargoClass),
                           MakePropertyKeyInt(PropertyGroup::Transport, "WORK", work),
                           LineTypeItem(LinePropertyType::Transport)});
}

void BuildLoadUnloadLineProperties(ArpsPropertyList& out, bool loading, bool print, bool includeInTotal,
                                   bool result, double salary, int position)
{
    MakePropertyList(out, {loading ? "Строка погрузки" : "Строка разгрузки", LineFlagItem(kPrintKey, print),
                           LineFlagItem(kIncludeKey, includeInTotal),
                           MakePropertyKeyInt(PropertyGroup::LoadUnload, kResultKey, result ? 1 : 0),
                           MakePropertyKeyDouble(PropertyGroup::LoadUnload, "SALARY", salary),
                           MakePropertyKeyInt(PropertyGroup::LoadUnload, "POSITION", position),
                           LineTypeItem(LinePropertyType::LoadUnload),
                           MakePropertyKeyInt(PropertyGroup::LoadUnload, kTypeKey, loading ? 0 : 1)});
}

void BuildTotalLineProperties(ArpsPropertyList& out, bool print, bool includeInTotal, bool flags, int definer)
{
    MakePropertyList(out, {"Строка \"ИТОГО\"", LineFlagItem(kPrintKey, print),
                           LineFlagItem(kIncludeKey, includeInTotal),
                           MakePropertyKeyInt(PropertyGroup::Total, "FLAGS", flags ? 1 : 0),
                           MakePropertyKeyInt(PropertyGroup::Total, "DEFINER", definer),
                           LineTypeItem(LinePropertyType::Total)});
}

void BuildUnusedResourceProperties(ArpsPropertyList& out, const EXPENSE_MATERIAL& material, bool print,
                                   bool includeInTotal)
{
    MakePropertyList(out, {"Строка неучтенного ресурса расценки",
                           MakePropertyKeyText(PropertyGroup::Resource, kKindKey, "UNUSEDMATERIAL"),
                           MakePropertyKeyInt(PropertyGroup::Resource, kTypeKey, material.fUsed),
                           MakePropertyKeyDouble(PropertyGroup::Resource, kBuyPriceKey, material.dblBuyPrice),
                           LineFlagItem(kPrintKey, print), LineFlagItem(kIncludeKey, includeInTotal),
                           LineTypeItem(LinePropertyType::ExpenseUnusedMaterial)});
}

void BuildLabourResourceProperties(ArpsPropertyList& out, const LabourCost& labour)
{
    MakePropertyList(
        out, {"Строка ресурса трудозатрат расценки",
              MakePropertyKeyText(PropertyGroup::Resource, kKindKey, "LABOUR"),
              MakePropertyKeyText(PropertyGroup::Resource, kTypeKey, ToAnsi(TextOf(labour.wcCode))),
              MakePropertyKeyDouble(PropertyGroup::Resource, "AVERAGEGRADE", labour.dblAverageGrade)});
}

void BuildMachineResourceProperties(ArpsPropertyList& out)
{
    MakePropertyList(out, {"Строка ресурса машин и механизмов расценки",
                           MakePropertyKeyText(PropertyGroup::Resource, kKindKey, "MACHINE")});
}

void BuildMaterialResourceProperties(ArpsPropertyList& out, const EXPENSE_MATERIAL& material)
{
    MakePropertyList(out,
                     {"Строка ресурса учтенного материала расценки",
                      MakePropertyKeyText(PropertyGroup::Resource, kKindKey, "MATERIAL"),
                      MakePropertyKeyDouble(PropertyGroup::Resource, kBuyPriceKey, material.dblBuyPrice)});
}

std::string FindLinePropertyValue(const char* group, const char* key, const ArpsPropertyList& list)
{
    const std::string prefix = std::string(group) + "$";
    for (BSTR item : list) {
        std::string text = ToAnsi(WideView(item));
        if (text.find(prefix) == std::string::npos)
            continue;
        text = ReplaceAll(text, prefix, "");
        const size_t separator = text.find('$');
        if (separator != std::string::npos && text.compare(0, separator, key) == 0 &&
            std::string_view(key).size() == separator)
            return text.substr(separator + 1);
    }
    return {};
}

int FactorKeyToSummaryItem(AnsiView keyword)
{
    for (const FactorKeyword& entry : kFactorKeywords)
        if (keyword == entry.keyword)
            return entry.summaryItem;
    return SI_NONE;
}

HRESULT EmitFactorSummaryValues(FactorRule rule, const EXPENSE_FACTOR& factor, ARPS_FACTOR_ROW& row,
                                IARPSWriter* writer, bool forLines, double neutral)
{
    if (!writer)
        return E_INVALIDARG;
    const FactorRuleEntry& entry = RuleEntry(rule);
    const int keywordItem =
        rule == FactorRule::OverheadOrProfit && factor.iType != SI_OVERHEAD ? SI_PROFIT : entry.keywordItem;
    const bool direct = (factor.dwFlags & LF_DIRECT) != 0;
    if (!direct && (factor.dwFlags & entry.condition) == 0)
        return S_OK;

    PropertyList list;
    BuildFactorProperties(*list.Put(), keywordItem, direct);
    const auto send = [&](int component, double value) {
        if (IsNearlyEqual(value, neutral))
            return S_OK;
        row.iComponent = component;
        row.dblValue = value;
        return forLines ? writer->WriteLineFactor(&row, list.Count(), list.Items())
                        : writer->WritePositionFactor(&row, list.Count(), list.Items());
    };
    if (direct) {
        const HRESULT sent = send(Component::Direct, factor.dblDir);
        return FAILED(sent) ? sent : S_OK;
    }
    for (const ComponentMultiplier& multiplier : entry.rows)
        if (const HRESULT failure = send(multiplier.component, factor.*multiplier.multiplier);
            FAILED(failure))
            return failure;
    return S_OK;
}

std::string FormatFactorValuesText(const EXPENSE_FACTOR& factor)
{
    const auto set = [](double value) { return !IsNearlyEqual(value, 0.0); };
    if (factor.iType == SI_REGIONAL)
        return set(factor.dblDir) ? StrFormat("Kзпл=%lg; Kзмш=%lg;", factor.dblDir, factor.dblDir) : "";
    if (factor.iType != SI_NONE && factor.iType != SI_TIGHTNESS)
        return {};
    if (factor.fSingle == 1)
        return set(factor.dblDir) ? StrFormat("K=%lg", factor.dblDir) : "";
    struct Part
    {
        const char* format;
        double value;
    };
    const Part parts[] = {
        {"Kзпл=%lg; ", factor.dblSal},     {"Kмаш=%lg; ", factor.dblMach},
        {"Kзмш=%lg; ", factor.dblMachSal}, {"Kмат=%lg; ", factor.iType == SI_TIGHTNESS ? 0.0 : factor.dblMat},
        {"Kтзт=%lg; ", factor.dblLC},      {"Kтзм=%lg; ", factor.dblMachLC},
    };
    std::string text;
    for (const Part& part : parts)
        if (set(part.value))
            text += StrFormat(part.format, part.value);
    return text;
}

void ReadResourceProperties(const ArpsPropertyList& list, EXPENSE_MATERIAL& material)
{
    if (FindLinePropertyValue(PropertyGroup::Resource, kKindKey, list) != "MATERIAL")
        return;
    ReadNumber(list, PropertyGroup::Resource, kBuyPriceKey, material.dblBuyPrice);
    material.fUsed = UM_USED;
}

void ReadUnusedResourceProperties(const ArpsPropertyList& list, EXPENSE_MATERIAL& material)
{
    if (FindLinePropertyValue(PropertyGroup::Resource, kKindKey, list) != "UNUSEDMATERIAL")
        return;
    ReadNumber(list, PropertyGroup::Resource, kBuyPriceKey, material.dblBuyPrice);
    ReadInteger(list, PropertyGroup::Resource, kTypeKey, material.fUsed);
}

void ReadMaterialLineProperties(const ArpsPropertyList& list, EXPENSE_MATERIAL& material)
{
    if (ListTypeOf(list) != LinePropertyType::Material)
        return;
    ReadInteger(list, PropertyGroup::Material, kTypeKey, material.fUsed);
    ReadNumber(list, PropertyGroup::Material, kBuyPriceKey, material.dblBuyPrice);
}

void ReadTransportLineProperties(const ArpsPropertyList& list, IFormLine* line, EXP_MATERIAL& transport)
{
    if (ListTypeOf(list) != LinePropertyType::Transport)
        return;
    ReadResultFlags(list, PropertyGroup::Transport, line);
    ReadInteger(list, PropertyGroup::Transport, "CARGOCLASS", transport.liExpenceLineID);
    ReadInteger(list, PropertyGroup::Transport, "WORK", transport.iPos);
}

void ReadLoadUnloadLineProperties(const ArpsPropertyList& list, IFormLine* line, EXP_MATERIAL& loading)
{
    if (ListTypeOf(list) != LinePropertyType::LoadUnload)
        return;
    ReadResultFlags(list, PropertyGroup::LoadUnload, line);
    ReadNumber(list, PropertyGroup::LoadUnload, "SALARY", loading.dblRate);
    ReadInteger(list, PropertyGroup::LoadUnload, "POSITION", loading.iOldDBID);
}

void FillResourceEntryFromPosition(const ArpsPropertyList& list, const ARPS_RESOURCE& resource,
                                   EXPENSE_MATERIAL& material)
{
    const bool accounted = !IsNearlyEqual(resource.dblCurrentPrice, 0.0);
    material.fUsed = accounted ? UM_USED : UM_UNUSED;
    FillResourceEntryFromResource(resource, material);
    material.dblPrice = accounted ? resource.dblCurrentPrice : resource.dblPrice;
    ReadResourceProperties(list, material);
}
