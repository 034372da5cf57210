#include "master/jobkinds/factor_records.h"

#include "common/expense_factors.h"
#include "common/numbers.h"
#include "common/text.h"
#include "refdb/factor_records.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

using Multiplier = double EXPENSE_FACTOR::*;

bool AllEqual(const EXPENSE_FACTOR& factor, std::initializer_list<Multiplier> fields, double value)
{
    return std::all_of(fields.begin(), fields.end(),
                       [&](Multiplier field) { return IsNearlyEqual(factor.*field, value); });
}

// Every per-component multiplier, and the same without materials, which cramped conditions leave alone.
constexpr std::initializer_list<Multiplier> kComponents = {
    &EXPENSE_FACTOR::dblLC,      &EXPENSE_FACTOR::dblMach, &EXPENSE_FACTOR::dblMachLC,
    &EXPENSE_FACTOR::dblMachSal, &EXPENSE_FACTOR::dblMat2, &EXPENSE_FACTOR::dblMat,
    &EXPENSE_FACTOR::dblSal};
constexpr std::initializer_list<Multiplier> kComponentsButMaterials = {
    &EXPENSE_FACTOR::dblLC,      &EXPENSE_FACTOR::dblMach, &EXPENSE_FACTOR::dblMachLC,
    &EXPENSE_FACTOR::dblMachSal, &EXPENSE_FACTOR::dblMat2, &EXPENSE_FACTOR::dblSal};
// An index leaves the labour hours alone.
constexpr std::initializer_list<Multiplier> kIndexComponents = {
    &EXPENSE_FACTOR::dblMach, &EXPENSE_FACTOR::dblMachSal, &EXPENSE_FACTOR::dblMat2, &EXPENSE_FACTOR::dblMat,
    &EXPENSE_FACTOR::dblSal};

void MakeIndirectFactor(EXPENSE_FACTOR& factor, int type, const wchar_t* name, bool zero)
{
    std::memset(&factor, 0, sizeof factor);
    factor.cbSize = sizeof(EXPENSE_FACTOR);
    SetFactorMultipliersToOne(&factor);
    factor.dwFlags = LF_FOT;
    factor.iType = type;
    CopyText(factor.wcName, name);
    if (zero)
        ResetFactorMultipliers(&factor);
}

/// The multiplier that an imported component sets; null for a component that sets none.
Multiplier ImportedMultiplier(int component)
{
    switch (component) {
    case 0:
        return &EXPENSE_FACTOR::dblSal;
    case 1:
        return &EXPENSE_FACTOR::dblMach;
    case 2:
        return &EXPENSE_FACTOR::dblMat;
    case 3:
        return &EXPENSE_FACTOR::dblMachSal;
    case 4:
        return &EXPENSE_FACTOR::dblLC;
    case 5:
        return &EXPENSE_FACTOR::dblMachLC;
    case 10:
        return &EXPENSE_FACTOR::dblDir;
    default:
        return nullptr;
    }
}

int ImportedFactorType(int group, int component, int type)
{
    switch (group) {
    case 0:
        return component == 4 || component == 5 ? SI_NONE : SI_INDEXING;
    case 2:
        return SI_OVERHEAD;
    case 3:
        return SI_PROFIT;
    case 4:
        return SI_TIGHTNESS;
    default:
        return type;
    }
}

bool SameText(const wchar_t* field, const wchar_t* text)
{
    return std::wcscmp(field, text ? text : L"") == 0;
}

} // namespace

EXPENSE_FACTOR MakeFactorReadDefaults()
{
    EXPENSE_FACTOR factor;
    std::memset(&factor, 0, sizeof factor);
    factor.cbSize = sizeof(EXPENSE_FACTOR);
    SetFactorMultipliersToOne(&factor);
    factor.dwFlags = LF_COMPONENT;
    return factor;
}

bool IsNeutralFactor(const EXPENSE_FACTOR& factor, double value)
{
    const bool component = (factor.dwFlags & LF_COMPONENT) != 0;
    switch (factor.iType) {
    case SI_NONE:
        return component ? AllEqual(factor, kComponents, value) : IsNearlyEqual(factor.dblDir, value);
    case SI_TIGHTNESS:
        return component ? AllEqual(factor, kComponentsButMaterials, value)
                         : IsNearlyEqual(factor.dblDir, value);
    case SI_REGIONAL:
        return IsNearlyEqual(factor.dblDir, value);
    case SI_WINTER:
    case SI_WINTER_MATERIAL:
    case SI_USER_DEFINED:
    case SI_TECH_UNIT:
        return component ? AllEqual(factor, kComponents, 1.0) : IsNearlyEqual(factor.dblDir, 1.0);
    case SI_INDEXING:
        return component ? AllEqual(factor, kIndexComponents, 1.0) : IsNearlyEqual(factor.dblDir, 1.0);
    case SI_OVERHEAD:
    case SI_PROFIT:
    case SI_MACH_SALARY_OVERHEAD:
    case SI_MACH_SALARY_PROFIT:
    case SI_OVERHEAD_BASE:
    case SI_PROFIT_BASE:
    case SI_MACH_SALARY_OVERHEAD_BASE:
    case SI_MACH_SALARY_PROFIT_BASE:
        return IsNearlyEqual(factor.dblDir, 0.0);
    default:
        if (factor.iType >= SI_PROFIT_CORRECTION && factor.iType <= SI_MACH_SALARY_PROFIT_BASE_CORRECTION)
            return IsNearlyEqual(factor.dblDir, 1.0);
        return true;
    }
}

void MakeOverheadFactor(EXPENSE_FACTOR& factor, bool zero)
{
    MakeIndirectFactor(factor, SI_OVERHEAD, L"Накладные расходы", zero);
}

void MakeProfitFactor(EXPENSE_FACTOR& factor, bool zero)
{
    MakeIndirectFactor(factor, SI_PROFIT, L"Сметная прибыль", zero);
}

void MakeBaseOverheadFactor(EXPENSE_FACTOR& factor, bool zero)
{
    MakeIndirectFactor(factor, SI_OVERHEAD_BASE, L"Накладные расходы за базисную дату", zero);
}

void MakeBaseProfitFactor(EXPENSE_FACTOR& factor, bool zero)
{
    MakeIndirectFactor(factor, SI_PROFIT_BASE, L"Сметная прибыль за базисную дату", zero);
}

void ConvertFactorRecordFromAnsi(EXPENSE_FACTOR& factor, const BASE_FACTOR& base)
{
    CopyText(factor.wcCode, AnsiView(TextOf(base.szCode)));
    CopyText(factor.wcName, AnsiView(TextOf(base.szName)));
    CopyText(factor.wcReason, AnsiView(TextOf(base.szReason)));
    factor.dblDir = base.dblK;
    factor.dblSal = base.dblKSalary;
    factor.dblMach = base.dblKMachines;
    factor.dblMachSal = base.dblKMachSalary;
    factor.dblMat = base.dblKMaterials;
    factor.dblLC = base.dblKLabour;
    factor.dblMachLC = base.dblKMachLabour;
    factor.dblMat2 = base.dblKMaterials2;
    factor.iType = base.iType;
    factor.dwFlags = static_cast<std::uint32_t>(base.dwFlags);
    factor.fSingle = (factor.dwFlags & LF_COMPONENT) ? 0 : 1;
}

void ConvertIndexFactorRecordFromAnsi(EXPENSE_FACTOR& factor, const BASE_INDEX_FACTOR& base)
{
    CopyText(factor.wcName, AnsiView(TextOf(base.szName)));
    factor.dblDir = base.dblK;
    factor.dblSal = base.dblKSalary;
    factor.dblMach = base.dblKMachines;
    factor.dblMachSal = base.dblKMachSalary;
    factor.dblMat = base.dblKMaterials;
    factor.dblLC = base.dblKLabour;
    factor.dblMachLC = base.dblKMachLabour;
    factor.iType = base.iType;
    factor.dwFlags = static_cast<std::uint32_t>(base.dwFlags);
}

void AddJobKindCaption(EXPENSE_FACTOR& factor, const wchar_t* jobKindName)
{
    const char* format = nullptr;
    switch (factor.iType) {
    case SI_OVERHEAD:
        format = "Накладные расходы : %s";
        break;
    case SI_PROFIT:
        format = "Сметная прибыль : %s";
        break;
    case SI_INDEXING:
        format = "Индексация : %s";
        break;
    case SI_OVERHEAD_BASE:
        format = "Накладные расходы(базовые) : %s";
        break;
    case SI_PROFIT_BASE:
        format = "Сметная прибыль(базовая) : %s";
        break;
    default:
        return;
    }
    // The captions are formed in the ANSI code page, as the names of the base are.
    const std::string name = ToAnsi(jobKindName ? jobKindName : L"");
    CopyText(factor.wcName, WideView(ToWide(StrFormat(format, name))));
}

bool ImportedFactorGroupMatches(int group, int type)
{
    switch (group) {
    case 0:
        return type == SI_INDEXING;
    case 1:
        return type == SI_NONE;
    case 2:
        return type == SI_OVERHEAD;
    case 3:
        return type == SI_PROFIT;
    case 4:
        return type == SI_TIGHTNESS;
    case 10:
        return type == SI_NONE || type == SI_USER_DEFINED || type == SI_TECH_UNIT || type == SI_REGIONAL;
    default:
        return false;
    }
}

bool MergeImportedFactorComponent(std::vector<EXPENSE_FACTOR>& factors,
                                  const IMPORTED_FACTOR_COMPONENT& component, bool direct, int type,
                                  double unset)
{
    const Multiplier multiplier = ImportedMultiplier(component.component);
    if (!factors.empty()) {
        EXPENSE_FACTOR& last = factors.back();
        if (SameText(last.wcName, component.name) && SameText(last.wcReason, component.reason) &&
            ImportedFactorGroupMatches(component.group, last.iType) && multiplier &&
            IsNearlyEqual(last.*multiplier, unset)) {
            last.*multiplier = component.value;
            return true;
        }
    }
    EXPENSE_FACTOR& added = factors.emplace_back(MakeFactorReadDefaults());
    CopyText(added.wcName, WideView(component.name ? component.name : L""));
    CopyText(added.wcReason, WideView(component.reason ? component.reason : L""));
    added.iType = ImportedFactorType(component.group, component.component, type);
    if (multiplier)
        added.*multiplier = component.value;
    switch (added.iType) {
    case SI_INDEXING:
        added.dwFlags = direct ? LF_DIRECT : LF_COMPONENT;
        break;
    case SI_OVERHEAD:
    case SI_PROFIT:
    case SI_REGIONAL:
        added.dwFlags = direct ? LF_DIRECT : LF_FOT;
        added.dblDir = component.value;
        break;
    default:
        // A row of the whole direct cost carries the general multiplier, which only a coefficient on the
        // direct cost applies: by components it would be neutral, and be written again as nothing.
        if (direct)
            added.dwFlags = LF_DIRECT;
        break;
    }
    return false;
}

bool AreFactorRecordsEqual(const EXPENSE_FACTOR& a, const EXPENSE_FACTOR& b)
{
    if (a.iType != b.iType || a.dwFlags != b.dwFlags || std::wcscmp(a.wcCode, b.wcCode) != 0 ||
        std::wcscmp(a.wcName, b.wcName) != 0 || std::wcscmp(a.wcReason, b.wcReason) != 0)
        return false;
    const auto same = [&](Multiplier field) { return IsNearlyEqual(a.*field, b.*field); };
    const auto allSame = [&](std::initializer_list<Multiplier> fields) {
        return std::all_of(fields.begin(), fields.end(), same);
    };
    const bool byComponents = (a.dwFlags & LF_COMPONENT) != 0;
    switch (a.iType) {
    case SI_NONE:
    case SI_WINTER:
    case SI_WINTER_MATERIAL:
    case SI_USER_DEFINED:
    case SI_TECH_UNIT:
        return byComponents ? allSame(kComponents) : same(&EXPENSE_FACTOR::dblDir);
    case SI_TIGHTNESS:
        return byComponents ? allSame(kComponentsButMaterials) : same(&EXPENSE_FACTOR::dblDir);
    case SI_INDEXING:
        return byComponents ? allSame({&EXPENSE_FACTOR::dblMach, &EXPENSE_FACTOR::dblMachSal,
                                       &EXPENSE_FACTOR::dblMat, &EXPENSE_FACTOR::dblSal})
                            : same(&EXPENSE_FACTOR::dblDir);
    default:
        break;
    }
    // The indirect costs, their corrections and the regional coefficient have one multiplier; the other
    // kinds are the same coefficient once their texts agree.
    const bool oneMultiplier =
        a.iType == SI_OVERHEAD || a.iType == SI_PROFIT || a.iType == SI_REGIONAL ||
        (a.iType >= SI_MACH_SALARY_OVERHEAD && a.iType <= SI_MACH_SALARY_PROFIT_BASE) ||
        (a.iType >= SI_PROFIT_CORRECTION && a.iType <= SI_MACH_SALARY_PROFIT_BASE_CORRECTION);
    return !oneMultiplier || same(&EXPENSE_FACTOR::dblDir);
}

int GetFactorKindBit(int type)
{
    switch (type) {
    case kExternalPartFactorType:
        return 2048;
    case SI_NONE:
    case SI_USER_DEFINED:
    case SI_TECH_UNIT:
    case SI_REGIONAL:
        return 1024;
    case SI_INDEXING:
        return 512;
    case SI_OVERHEAD_BASE:
        return 256;
    case SI_PROFIT_BASE:
        return 128;
    case SI_OVERHEAD:
        return 64;
    case SI_PROFIT:
        return 32;
    default:
        return 16;
    }
}

void SortFactorsByKind(std::vector<EXPENSE_FACTOR>& factors)
{
    std::stable_sort(factors.begin(), factors.end(), [](const EXPENSE_FACTOR& a, const EXPENSE_FACTOR& b) {
        return GetFactorKindBit(a.iType) > GetFactorKindBit(b.iType);
    });
}

void SetApplication(EXPENSE_FACTOR& factor, bool byComponent, uint32_t perComponentFlag)
{
    factor.dwFlags &= ~(LF_DIRECT | LF_COMPONENT | perComponentFlag);
    factor.dwFlags |= byComponent ? perComponentFlag : LF_DIRECT;
}
