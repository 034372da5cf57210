// The named coefficient records of the regional norms and a rate's list sorted into the groups of its kinds.

#include "master/regional/regional_factor_sets.h"

#include "common/host_objects.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/host_line.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/regional/keyed_totals_pass.h"

#include <array>
#include <cstring>

namespace {

/// Flags of the overhead and profit on workers' wages: supplied by the indexation job kind, per component.
constexpr std::uint32_t kIndirectFlags = LF_JOBKIND_INDICIAL | 0x4;

struct NamedFactor
{
    int32_t type;
    const wchar_t* name;
    double multiplier;
    std::uint32_t flags;
};

constexpr std::array kNamedFactors = {
    NamedFactor{SI_TECH_UNIT, L"Поправочный коэффициент", 1.0, LF_COMPONENT},
    NamedFactor{SI_INDEXING, L"Коэффициенты пересчета", 1.0, LF_COMPONENT},
    NamedFactor{SI_WINTER, L"Коэффициенты зимних удорожаний", 1.0, LF_COMPONENT},
    NamedFactor{SI_WINTER_MATERIAL, L"Коэффициенты зимних удорожаний материалов", 1.0, LF_COMPONENT},
    NamedFactor{SI_OVERHEAD, L"Коэффициент НР текущий", 0.0, kIndirectFlags},
    NamedFactor{SI_PROFIT, L"Коэффициент СП текущий", 0.0, kIndirectFlags},
    NamedFactor{SI_MACH_SALARY_OVERHEAD, L"Коэффициент НР ЗПМ текущий", 0.0, LF_COMPONENT},
    NamedFactor{SI_MACH_SALARY_PROFIT, L"Коэффициент СП ЗПМ текущий", 0.0, LF_COMPONENT},
    NamedFactor{SI_OTHERS, L"Индекс на прочие затраты", 1.0, LF_COMPONENT},
    NamedFactor{SI_OVERHEAD_BASE, L"Коэффициент НР базисный", 0.0, kIndirectFlags},
    NamedFactor{SI_PROFIT_BASE, L"Коэффициент СП базисный", 0.0, kIndirectFlags},
    NamedFactor{SI_MACH_SALARY_OVERHEAD_BASE, L"Коэффициент НР ЗПМ базисный", 0.0, LF_COMPONENT},
    NamedFactor{SI_MACH_SALARY_PROFIT_BASE, L"Коэффициент СП ЗПМ базисный", 0.0, LF_COMPONENT},
};

void SetMultipliers(EXPENSE_FACTOR& factor, double value)
{
    for (double* multiplier : {&factor.dblMachLC, &factor.dblDir, &factor.dblSal, &factor.dblMach,
                               &factor.dblMat, &factor.dblLC, &factor.dblMachSal, &factor.dblMat2})
        *multiplier = value;
}

/// A record of the type, with the flags and multipliers given and no texts.
EXPENSE_FACTOR Blank(int32_t type, std::uint32_t flags, double multiplier)
{
    EXPENSE_FACTOR factor;
    std::memset(&factor, 0, sizeof factor);
    factor.cbSize = sizeof factor;
    factor.iType = type;
    factor.dwFlags = flags;
    SetMultipliers(factor, multiplier);
    return factor;
}

void InitNamed(int32_t type, EXPENSE_FACTOR& factor)
{
    InitNamedFactor(type, factor);
}

/// The group of a coefficient's type; none for a type that no group holds.
std::optional<std::size_t> GroupOf(int32_t type, bool afterWinter)
{
    switch (type) {
    case SI_NONE:
    case SI_USER_DEFINED:
    case SI_TECH_UNIT:
        return afterWinter ? FactorGroup::GeneralAfter : FactorGroup::GeneralBefore;
    case SI_WINTER:
        return FactorGroup::Winter;
    case SI_INDEXING:
        return FactorGroup::Indexing;
    case SI_WINTER_MATERIAL:
        return FactorGroup::WinterMaterials;
    case SI_OVERHEAD:
        return FactorGroup::Overhead;
    case SI_PROFIT:
        return FactorGroup::Profit;
    case SI_MACH_SALARY_OVERHEAD:
        return FactorGroup::MachinistsOverhead;
    case SI_MACH_SALARY_PROFIT:
        return FactorGroup::MachinistsProfit;
    case SI_OVERHEAD_BASE:
        return FactorGroup::BaseOverhead;
    case SI_PROFIT_BASE:
        return FactorGroup::BaseProfit;
    case SI_MACH_SALARY_OVERHEAD_BASE:
        return FactorGroup::BaseMachinistsOverhead;
    case SI_MACH_SALARY_PROFIT_BASE:
        return FactorGroup::BaseMachinistsProfit;
    case SI_OTHERS:
        return FactorGroup::Others;
    default:
        return std::nullopt;
    }
}

} // namespace

bool InitNamedFactor(int32_t type, EXPENSE_FACTOR& factor)
{
    for (const NamedFactor& named : kNamedFactors) {
        if (named.type != type)
            continue;
        factor = Blank(type, named.flags, named.multiplier);
        CopyText(factor.wcName, WideView(named.name));
        return true;
    }
    return false;
}

void InitCorrectionFactor(EXPENSE_FACTOR& factor)
{
    InitNamed(SI_TECH_UNIT, factor);
}
void InitRecalcFactor(EXPENSE_FACTOR& factor)
{
    InitNamed(SI_INDEXING, factor);
}
void InitWinterFactor(EXPENSE_FACTOR& factor)
{
    InitNamed(SI_WINTER, factor);
}
void InitWinterMaterialsFactor(EXPENSE_FACTOR& factor)
{
    InitNamed(SI_WINTER_MATERIAL, factor);
}
void InitCurrentOverheadFactor(EXPENSE_FACTOR& factor)
{
    InitNamed(SI_OVERHEAD, factor);
}
void InitCurrentProfitFactor(EXPENSE_FACTOR& factor)
{
    InitNamed(SI_PROFIT, factor);
}
void InitCurrentMachSalaryOverheadFactor(EXPENSE_FACTOR& factor)
{
    InitNamed(SI_MACH_SALARY_OVERHEAD, factor);
}
void InitCurrentMachSalaryProfitFactor(EXPENSE_FACTOR& factor)
{
    InitNamed(SI_MACH_SALARY_PROFIT, factor);
}
void InitOtherCostsIndexFactor(EXPENSE_FACTOR& factor)
{
    InitNamed(SI_OTHERS, factor);
}
void InitBaseOverheadFactor(EXPENSE_FACTOR& factor)
{
    InitNamed(SI_OVERHEAD_BASE, factor);
}
void InitBaseProfitFactor(EXPENSE_FACTOR& factor)
{
    InitNamed(SI_PROFIT_BASE, factor);
}
void InitBaseMachSalaryOverheadFactor(EXPENSE_FACTOR& factor)
{
    InitNamed(SI_MACH_SALARY_OVERHEAD_BASE, factor);
}
void InitBaseMachSalaryProfitFactor(EXPENSE_FACTOR& factor)
{
    InitNamed(SI_MACH_SALARY_PROFIT_BASE, factor);
}

void InitLineFactorSet(LINE_FACTOR_SET& set, bool zero)
{
    const double value = zero ? 0.0 : 1.0;
    set.correction = Blank(SI_TECH_UNIT, LF_COMPONENT, value);
    set.index = Blank(SI_INDEXING, LF_COMPONENT, value);
    set.winter = Blank(SI_WINTER, LF_COMPONENT, value);
    set.winterMaterials = Blank(SI_WINTER_MATERIAL, LF_COMPONENT, value);
    set.overhead = Blank(SI_OVERHEAD, LF_COMPONENT, value);
    set.profit = Blank(SI_PROFIT, LF_COMPONENT, value);
    set.machinistsOverhead = Blank(SI_MACH_SALARY_OVERHEAD, LF_COMPONENT, value);
    set.machinistsProfit = Blank(SI_MACH_SALARY_PROFIT, LF_COMPONENT, value);
    set.otherCosts = Blank(SI_OTHERS, LF_COMPONENT, value);
}

void InitBaseCostProfitSet(BASE_COST_PROFIT_SET& set, bool zero)
{
    const double value = zero ? 0.0 : 1.0;
    set.overhead = Blank(SI_OVERHEAD_BASE, LF_COMPONENT, value);
    set.profit = Blank(SI_PROFIT_BASE, LF_COMPONENT, value);
    set.machinistsOverhead = Blank(SI_MACH_SALARY_OVERHEAD_BASE, LF_COMPONENT, value);
    set.machinistsProfit = Blank(SI_MACH_SALARY_PROFIT_BASE, LF_COMPONENT, value);
}

bool SplitLineFactorsByKind(IFormLine* line, CLineFactorGroups& groups, std::vector<EXPENSE_FACTOR>* unheld)
{
    const ComPtr<ICoefficient> list = QueryCoefficientList(line);
    if (!list)
        return false;
    bool afterWinter = false;
    for (EXPENSE_FACTOR factor : ReadLineFactors(*list.Get())) {
        const bool workers = factor.iType == SI_OVERHEAD || factor.iType == SI_PROFIT ||
                             factor.iType == SI_OVERHEAD_BASE || factor.iType == SI_PROFIT_BASE;
        const bool machinists =
            factor.iType == SI_MACH_SALARY_OVERHEAD || factor.iType == SI_MACH_SALARY_PROFIT ||
            factor.iType == SI_MACH_SALARY_OVERHEAD_BASE || factor.iType == SI_MACH_SALARY_PROFIT_BASE;
        if (workers && ((factor.dwFlags & (LF_COMPONENT | 0x4)) != 0 ||
                        (IsNearlyEqual(factor.dblDir, 1.0) && !IsNearlyEqual(factor.dblSal, 1.0))))
            factor.dblDir = factor.dblSal;
        if (machinists && ((factor.dwFlags & LF_COMPONENT) != 0 ||
                           (IsNearlyEqual(factor.dblDir, 1.0) && !IsNearlyEqual(factor.dblMachSal, 1.0))))
            factor.dblDir = factor.dblMachSal;
        const std::optional<std::size_t> group = GroupOf(factor.iType, afterWinter);
        if (factor.iType == SI_WINTER)
            afterWinter = true;
        if (group)
            groups.Group(*group).push_back(factor);
        else if (unheld)
            unheld->push_back(factor);
    }
    return true;
}
