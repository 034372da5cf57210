#include "master/mtsn/mtsn_rows.h"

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
