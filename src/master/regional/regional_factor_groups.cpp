// A regional rate's coefficients sorted into the groups of their kinds.

#include "master/regional/regional_factor_groups.h"

#include "common/expense_factors.h"
#include "common/host_objects.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/host_line.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/regional/msk_factor_sets.h"

#include <cstring>
#include <optional>
#include <utility>

namespace {

using NamedRecord = void (*)(EXPENSE_FACTOR*);

constexpr std::pair<int32_t, NamedRecord> kNamedRecords[] = {
    {SI_TECH_UNIT, &InitCorrectionFactor},
    {SI_INDEXING, &InitRecalcFactor},
    {SI_WINTER, &InitWinterFactor},
    {SI_WINTER_MATERIAL, &InitWinterMaterialsFactor},
    {SI_OVERHEAD, &InitCurrentOverheadFactor},
    {SI_PROFIT, &InitCurrentProfitFactor},
    {SI_MACH_SALARY_OVERHEAD, &InitCurrentMachSalaryOverheadFactor},
    {SI_MACH_SALARY_PROFIT, &InitCurrentMachSalaryProfitFactor},
    {SI_OTHERS, &InitOtherCostsIndexFactor},
    {SI_OVERHEAD_BASE, &InitBaseOverheadFactor},
    {SI_PROFIT_BASE, &InitBaseProfitFactor},
    {SI_MACH_SALARY_OVERHEAD_BASE, &InitBaseMachSalaryOverheadFactor},
    {SI_MACH_SALARY_PROFIT_BASE, &InitBaseMachSalaryProfitFactor},
};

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

void CLineFactorGroups::Clear()
{
    for (std::vector<EXPENSE_FACTOR>& group : m_groups)
        group.clear();
    std::memset(&m_template, 0, sizeof(m_template));
    m_template.cbSize = sizeof(EXPENSE_FACTOR);
    m_template.dwFlags = 1;
    SetFactorMultipliersToOne(&m_template);
}

bool InitNamedFactor(int32_t type, EXPENSE_FACTOR& factor)
{
    for (const auto& [named, init] : kNamedRecords)
        if (named == type) {
            init(&factor);
            return true;
        }
    return false;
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
