// The table of the MTSN master's line kinds: the expense master's, with the machine line at kind 13 and the
// rows of a rate at 14 and 20 to 24.

#include "master/expense/line_kind_table.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/mtsn/mtsn_factor_groups.h"

namespace {

using M = CExpenseMaster;
using R = CExpenseMasterMTSNNew;

/// The type codes of the rows of a rate.
namespace MtsnCode {
constexpr int32_t Component = 16;
constexpr int32_t Cost = 17;
constexpr int32_t Profit = 18;
constexpr int32_t ExpTotal = 21;
constexpr int32_t CostProfit = 23;
} // namespace MtsnCode

template <class Step>
InitLineStep Init(Step step)
{
    return static_cast<InitLineStep>(step);
}

CLineKindTable MakeMtsnLineKinds()
{
    const CLineKindTable& expense = ExpenseLineKinds();
    CLineKindTable kinds = expense;

    // The machine line stands at kind 13, where the expense master keeps the machines under a rate: it is
    // the expense master's machine line, but for its synchronisation and its steps of a change of base,
    // which stay those of kind 13.
    LineKindRow machine = expense.Row(LT_MACHINE);
    machine.kind = LT_MACHINE_RESOURCE;
    for (LineVariantSteps& variant : machine.variants)
        variant.sync = &M::SyncMachineResourceLine;
    machine.change = expense.Row(LT_MACHINE_RESOURCE).change;
    kinds.Set(machine);

    // The workers' labour of a rate is a row of it, which the passes over resource lines leave alone.
    LineKindRow& labour = kinds.Edit(LT_LABOUR_RESOURCE);
    labour.resource = ShownResource::None;
    labour.rateRow.factorGroups = &MtsnFactorGroups::Labour;

    kinds.Set({.kind = LT_COMPONENT,
               .inRateBlock = true,
               .typeCode = MtsnCode::Component,
               .calc = {.setup = static_cast<SetupLineStep>(&R::ReadComponentPriceFromRate)},
               .rateRow = {.factorGroups = &MtsnFactorGroups::Component},
               .variantCount = 5,
               .variants = {{{.init = Init(&R::AddSalaryResultRow)},
                             {.init = &M::InitNewMachineResourceLine},
                             {.init = Init(&R::AddIncludedSalaryResultRow)},
                             {.init = Init(&R::AddMaterialsResultRow)},
                             {}}}});
    kinds.Set({.kind = LT_COST,
               .inRateBlock = true,
               .typeCode = MtsnCode::Cost,
               .calc = {.setup = static_cast<SetupLineStep>(&R::AfterCostProfitLineChange)},
               .rateRow = {.factorGroups = &MtsnFactorGroups::Overhead},
               .variantCount = 3,
               .variants = {{{.init = Init(&R::AddWorkerOverheadResultRow)},
                             {.init = Init(&R::AddMachinistOverheadResultRow)},
                             {}}}});
    kinds.Set({.kind = LT_PROFIT,
               .inRateBlock = true,
               .typeCode = MtsnCode::Profit,
               .calc = {.setup = static_cast<SetupLineStep>(&R::AfterCostProfitLineChange)},
               .rateRow = {.factorGroups = &MtsnFactorGroups::Profit},
               .variantCount = 3,
               .variants = {{{.init = Init(&R::AddWorkerProfitResultRow)},
                             {.init = Init(&R::AddMachinistProfitResultRow)},
                             {}}}});
    kinds.Set({.kind = LT_EXP_TOTAL,
               .inRateBlock = true,
               .typeCode = MtsnCode::ExpTotal,
               .calc = {.setup = static_cast<SetupLineStep>(&R::AfterExpTotalLineChange)},
               .rateRow = {.closesRows = true},
               .variants = {{{.init = Init(&R::AddRateTotalResultRow)}}}});
    kinds.Set({.kind = LT_COST_PROFIT,
               .inRateBlock = true,
               .typeCode = MtsnCode::CostProfit,
               .calc = {.setup = static_cast<SetupLineStep>(&R::AfterCostProfitLineChange)}});
    return kinds;
}

} // namespace

const CLineKindTable& MtsnLineKinds()
{
    static const CLineKindTable table = MakeMtsnLineKinds();
    return table;
}
