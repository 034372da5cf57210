// The coefficients of a rate spread over the rows that follow it, and taken back from them.

#include "master/mtsn/mtsn_factor_groups.h"

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/mtsn/mtsn_rows.h"

#include <algorithm>
#include <cwchar>

namespace {

constexpr const wchar_t* kGroupNames[kFactorGroupCount] = {
    L"Поправочные коэффициенты",     L"Коэффициенты зимних удорожаний",
    L"Коэффициенты пересчета",       L"Коэффициенты накладных расходов",
    L"Коэффициенты сметной прибыли", L"Коэффициенты зимних удорожаний материалов",
};

/// The line property that keeps the reason of a rate's correction group.
constexpr int kCorrectionReasonProperty = LineField::CorrectionReason;

/// Moves one value between a group's multiplier and a row's field.
void Move(double& multiplier, double& field, bool write)
{
    if (write)
        field = multiplier;
    else
        multiplier = field;
}

/// The overhead or profit line of variant 0 takes the group's multiplier of workers' wages, that of variant
/// 1 the one of machinists' wages; other variants keep their coefficient.
void CostOrProfit(CExpenseMaster& master, EXPENSE_FACTOR& group, IFormLine* line, bool write)
{
    auto& mtsn = static_cast<CExpenseMasterMTSNNew&>(master);
    COST_PROFIT_DATA* block = mtsn.GetSpecialLineData(line);
    if (!block)
        return;
    const int32_t variant = GetLineIndex(line);
    if (variant == CostVariant::Workers)
        Move(group.dblSal, block->dblCoefficient, write);
    else if (variant == CostVariant::Machinists)
        Move(group.dblMachSal, block->dblCoefficient, write);
    if (write)
        mtsn.AfterCostProfitLineChange(line);
}

} // namespace

bool HasFactorOfKind(int32_t type, const std::vector<EXPENSE_FACTOR>* factors)
{
    return factors &&
           std::ranges::any_of(*factors, [&](const EXPENSE_FACTOR& factor) { return factor.iType == type; });
}

const wchar_t* FactorGroupName(FactorGroup group)
{
    return kGroupNames[static_cast<std::size_t>(group)];
}

FACTOR_GROUPS::FACTOR_GROUPS()
{
    for (std::size_t group = 0; group < kFactorGroupCount; ++group) {
        EXPENSE_FACTOR& record = records[group];
        record = MakeNeutralFactor();
        record.dwFlags = LF_COMPONENT;
    }
}

void MtsnFactorGroups::Component(CExpenseMaster& master, FACTOR_GROUPS& groups, IFormLine* line, bool write)
{
    auto& mtsn = static_cast<CExpenseMasterMTSNNew&>(master);
    COMPONENT_DATA* component = mtsn.GetComponentData(line);
    if (!component)
        return;
    const int32_t variant = GetLineIndex(line);
    const FactorGroup winter =
        variant == ComponentVariant::Materials ? FactorGroup::WinterRiseOfMaterials : FactorGroup::WinterRise;
    if (double* rise = MtsnRows::MultiplierOfComponent(groups[winter], variant)) {
        Move(*rise, component->dblWinterRise, write);
        Move(*MtsnRows::MultiplierOfComponent(groups[FactorGroup::Recalculation], variant),
             component->dblCommon, write);
        Move(*MtsnRows::MultiplierOfComponent(groups[FactorGroup::Correction], variant),
             component->dblCorrection, write);
    }
    if (write)
        mtsn.ReadComponentPriceFromRate(line);
}

void MtsnFactorGroups::Labour(CExpenseMaster& master, FACTOR_GROUPS& groups, IFormLine* line, bool write)
{
    auto& mtsn = static_cast<CExpenseMasterMTSNNew&>(master);
    COMPONENT_DATA* component = mtsn.GetComponentData(line);
    if (!component)
        return;
    Move(groups[FactorGroup::WinterRise].dblLC, component->dblWinterRise, write);
    Move(groups[FactorGroup::Correction].dblLC, component->dblCorrection, write);
    if (write)
        mtsn.SetupLabourResourceLine(line);
}

void MtsnFactorGroups::Overhead(CExpenseMaster& master, FACTOR_GROUPS& groups, IFormLine* line, bool write)
{
    CostOrProfit(master, groups[FactorGroup::Overhead], line, write);
}

void MtsnFactorGroups::Profit(CExpenseMaster& master, FACTOR_GROUPS& groups, IFormLine* line, bool write)
{
    CostOrProfit(master, groups[FactorGroup::Profit], line, write);
}

namespace {

/// Hands each row of the rate to its kind's step, up to the rate's total. A rate whose total is gone ends
/// its rows at the next rate, so that its coefficients never reach the rows of the rates below it.
void WalkRowsOfRate(CExpenseMaster& master, FACTOR_GROUPS& groups, IFormLine* rateLine, bool write)
{
    MtsnRows::ForEachLineAfter(master, rateLine, [&](IFormLine* line, int32_t kind, int32_t) {
        const LineKindRow& row = master.LineKinds().Row(kind);
        if (row.rateRow.closesRows || IsRateKind(kind))
            return false;
        if (row.rateRow.factorGroups)
            row.rateRow.factorGroups(master, groups, line, write);
        return true;
    });
}

} // namespace

int32_t CExpenseMasterMTSNNew::ApplyLineFactors(const std::vector<EXPENSE_FACTOR>* factors,
                                                IFormLine* rateLine)
{
    if (!factors || !rateLine)
        return 0;
    FACTOR_GROUPS groups;
    for (const EXPENSE_FACTOR& factor : *factors) {
        for (std::size_t group = 0; group < kFactorGroupCount; ++group) {
            if (TextOf(factor.wcName) == kGroupNames[group])
                groups.records[group] = factor;
        }
    }
    SetLinePropertyTextW(rateLine, kCorrectionReasonProperty,
                         std::wstring(TextOf(groups[FactorGroup::Correction].wcReason)));
    WalkRowsOfRate(*this, groups, rateLine, true);
    return 1;
}

int32_t CExpenseMasterMTSNNew::GetLineFactors(IFormLine* rateLine, std::vector<EXPENSE_FACTOR>* factors)
{
    if (!rateLine || !factors || !IsRateLine(*this, rateLine))
        return 0;
    FACTOR_GROUPS groups;
    for (std::size_t group = 0; group < kFactorGroupCount; ++group)
        CopyText(groups.records[group].wcName, kGroupNames[group]);
    CopyText(groups[FactorGroup::Correction].wcReason,
             WideView(GetLinePropertyText(rateLine, kCorrectionReasonProperty)));
    WalkRowsOfRate(*this, groups, rateLine, false);
    factors->assign(groups.records.begin(), groups.records.end());
    return 1;
}
