#include "master/jobkinds/line_factor_components.h"

#include "host/host_line.h"
#include "master/expense/expense_master.h"
#include "master/jobkinds/factor_records.h"

void SetLineFactorComponents(CExpenseMaster& master, int32_t lineId, int type,
                             const FACTOR_COMPONENTS& values)
{
    ComPtr<IFormLine> line;
    if (FAILED(master.GetLine(lineId, line.Put())) || !line)
        return;
    const ComPtr<ICoefficient> list = QueryAs<ICoefficient>(line.Get());
    if (!list)
        return;
    for (int32_t index = 0; index < list->GetCount(); ++index) {
        EXPENSE_FACTOR factor = MakeFactorReadDefaults();
        if (FAILED(list->GetFactor(index, &factor)) || factor.iType != type)
            continue;
        const auto set = [](double& field, const double* value) {
            if (value)
                field = *value;
        };
        set(factor.dblDir, values.direct);
        set(factor.dblSal, values.wages);
        set(factor.dblMachSal, values.machinistWages);
        set(factor.dblMach, values.machines);
        set(factor.dblMat, values.materials);
        set(factor.dblLC, values.labour);
        set(factor.dblMachLC, values.machinistLabour);
        set(factor.dblMat2, values.materials2);
        list->SetFactor(index, &factor);
        return;
    }
}

namespace {

/// One multiplier of the record, the others left as they are.
void SetLineFactorComponent(CExpenseMaster& master, int32_t lineId, int type,
                            const double* FACTOR_COMPONENTS::*component, double value)
{
    FACTOR_COMPONENTS values;
    values.*component = &value;
    SetLineFactorComponents(master, lineId, type, values);
}

} // namespace

void SetLineFactorDirect(CExpenseMaster& master, int32_t lineId, int type, double value)
{
    SetLineFactorComponent(master, lineId, type, &FACTOR_COMPONENTS::direct, value);
}

void SetLineFactorWage(CExpenseMaster& master, int32_t lineId, int type, double value)
{
    SetLineFactorComponent(master, lineId, type, &FACTOR_COMPONENTS::wages, value);
}

void SetLineFactorMachWage(CExpenseMaster& master, int32_t lineId, int type, double value)
{
    SetLineFactorComponent(master, lineId, type, &FACTOR_COMPONENTS::machinistWages, value);
}

void SetLineFactorMachines(CExpenseMaster& master, int32_t lineId, int type, double value)
{
    SetLineFactorComponent(master, lineId, type, &FACTOR_COMPONENTS::machines, value);
}

void SetLineFactorMaterial(CExpenseMaster& master, int32_t lineId, int type, double value)
{
    SetLineFactorComponent(master, lineId, type, &FACTOR_COMPONENTS::materials, value);
}

void SetLineFactorLabour(CExpenseMaster& master, int32_t lineId, int type, double value)
{
    SetLineFactorComponent(master, lineId, type, &FACTOR_COMPONENTS::labour, value);
}

void SetLineFactorMachLabour(CExpenseMaster& master, int32_t lineId, int type, double value)
{
    SetLineFactorComponent(master, lineId, type, &FACTOR_COMPONENTS::machinistLabour, value);
}

void SetLineFactorMaterial2(CExpenseMaster& master, int32_t lineId, int type, double value)
{
    SetLineFactorComponent(master, lineId, type, &FACTOR_COMPONENTS::materials2, value);
}

void SetLineFactorWageFund(CExpenseMaster& master, int32_t lineId, int type, double value)
{
    FACTOR_COMPONENTS values;
    values.wages = values.machinistWages = &value;
    SetLineFactorComponents(master, lineId, type, values);
}
