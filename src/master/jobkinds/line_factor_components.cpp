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

void SetLineFactorDirect(CExpenseMaster& master, int32_t lineId, int type, double value)
{
    FACTOR_COMPONENTS values;
    values.direct = &value;
    SetLineFactorComponents(master, lineId, type, values);
}

void SetLineFactorWage(CExpenseMaster& master, int32_t lineId, int type, double value)
{
    FACTOR_COMPONENTS values;
    values.wages = &value;
    SetLineFactorComponents(master, lineId, type, values);
}

void SetLineFactorMachWage(CExpenseMaster& master, int32_t lineId, int type, double value)
{
    FACTOR_COMPONENTS values;
    values.machinistWages = &value;
    SetLineFactorComponents(master, lineId, type, values);
}

void SetLineFactorMachines(CExpenseMaster& master, int32_t lineId, int type, double value)
{
    FACTOR_COMPONENTS values;
    values.machines = &value;
    SetLineFactorComponents(master, lineId, type, values);
}

void SetLineFactorMaterial(CExpenseMaster& master, int32_t lineId, int type, double value)
{
    FACTOR_COMPONENTS values;
    values.materials = &value;
    SetLineFactorComponents(master, lineId, type, values);
}

void SetLineFactorLabour(CExpenseMaster& master, int32_t lineId, int type, double value)
{
    FACTOR_COMPONENTS values;
    values.labour = &value;
    SetLineFactorComponents(master, lineId, type, values);
}

void SetLineFactorMachLabour(CExpenseMaster& master, int32_t lineId, int type, double value)
{
    FACTOR_COMPONENTS values;
    values.machinistLabour = &value;
    SetLineFactorComponents(master, lineId, type, values);
}

void SetLineFactorMaterial2(CExpenseMaster& master, int32_t lineId, int type, double value)
{
    FACTOR_COMPONENTS values;
    values.materials2 = &value;
    SetLineFactorComponents(master, lineId, type, values);
}

void SetLineFactorWageFund(CExpenseMaster& master, int32_t lineId, int type, double value)
{
    FACTOR_COMPONENTS values;
    values.wages = values.machinistWages = &value;
    SetLineFactorComponents(master, lineId, type, values);
}
