#include "master/mtsn/mtsn_rows.h"

#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/mtsn/expense_master_mtsn.h"

#include "host/expense_factor.h"
#include "host/line_records.h"

IFormLine* MtsnRows::RateLineOfId(CExpenseMaster& master, int32_t rateId)
{
    const auto entry = master.Lines().Find(rateId);
    if (entry == master.Lines().end() || !GetLineExpenseRecord(entry->line.Get()))
        return nullptr;
    return entry->line.Get();
}

SINGLE_EXPENSE* MtsnRows::RateOfId(CExpenseMaster& master, int32_t rateId)
{
    return GetLineExpenseRecord(RateLineOfId(master, rateId));
}

double* MtsnRows::RateFieldOfComponent(SINGLE_EXPENSE& rate, int32_t variant)
{
    switch (variant) {
    case ComponentVariant::Salary:
        return &rate.dblSalary;
    case ComponentVariant::Machines:
        return &rate.dblMachines;
    case ComponentVariant::MachinistSalary:
        return &rate.dblMachSalary;
    case ComponentVariant::Materials:
        return &rate.dblMaterials;
    default:
        return nullptr;
    }
}

double* MtsnRows::MultiplierOfComponent(EXPENSE_FACTOR& factor, int32_t variant)
{
    switch (variant) {
    case ComponentVariant::Salary:
        return &factor.dblSal;
    case ComponentVariant::Machines:
        return &factor.dblMach;
    case ComponentVariant::MachinistSalary:
        return &factor.dblMachSal;
    case ComponentVariant::Materials:
        return &factor.dblMat;
    default:
        return nullptr;
    }
}

int32_t* MtsnRows::RateIdFieldOf(IFormLine* line, RateLink link)
{
    switch (link) {
    case RateLink::None:
        return nullptr;
    case RateLink::MaterialRecord:
        if (EXP_MATERIAL* material = FindExpMaterial(line))
            return &material->liExpenceLineID;
        [[fallthrough]];
    case RateLink::SpecialBlock: {
        COST_PROFIT_DATA* block = FindSpecialLineData(line);
        return block ? &block->iExpenseLineID : nullptr;
    }
    case RateLink::LabourOwner: {
        void* owner = LineBlockOfSize(line, 2, BlockSize::CostProfit);
        return owner ? &static_cast<COST_PROFIT_DATA*>(owner)->iExpenseLineID : nullptr;
    }
    }
    return nullptr;
}

bool MtsnRows::HasRows(CExpenseMasterMTSNNew& master, IFormLine* rateLine)
{
    bool found = false;
    MtsnRows::ForEachLineAfter(master, rateLine, [&](IFormLine* line, int32_t kind, int32_t) {
        const COST_PROFIT_DATA* block =
            master.LineKinds().Row(kind).rateRow.closesRows ? master.GetSpecialLineData(line) : nullptr;
        found = block && block->iExpenseLineID == rateLine->GetLineID();
        return !found && !IsRateKind(kind);
    });
    return found;
}
