#pragma once

// The rate that the tests of saved tables build: a code, its direct cost and wages, one or two materials and
// a coefficient, and the hidden resource and machinist's wage that the master keeps for it.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "devhost/host/document.h"
#include "host/expense_factor.h"
#include "host/expense_master.h"
#include "host/line_kinds.h"
#include "host/machine_aux.h"
#include "host/resource_entry.h"
#include "master/zevu/zevu_line_types.h"

#include <cwchar>

/// A rate "01-01-001-01" of direct cost 100 and the given wages at 2,5, with one or two materials
/// ("101-0782", then "101-1000") at a rate of 1 and a coefficient of 1,2 on the wages, placed before the line
/// `before` (-1: at the end of the table).
inline ComPtr<IFormLine> InsertSampleRate(devhost::Form& on, CQVKMaster& table, int materialCount,
                                          double salary, int32_t before = -1)
{
    const auto rate = on.InsertLine(table, before, {kZevuLineTypeBase + LT_EXPENSE, 0, 0});
    _EXTENDED_DATA materials[2] = {};
    for (int i = 0; i < materialCount; ++i) {
        materials[i].iType = RecordType::Material;
        std::wcscpy(materials[i].Material.wcCode, i == 0 ? L"101-0782" : L"101-1000");
        materials[i].Material.dblRate = 1.0;
        materials[i].Material.iPos = static_cast<int16_t>(i + 1);
    }
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    std::wcscpy(data.Expense.wcCode, L"01-01-001-01");
    data.Expense.dblDirectCost = 100;
    data.Expense.dblSalary = salary;
    data.Expense.dblQuantity = 2.5;
    data.Expense.iMaterialCount = materialCount;
    data.Expense.pMaterials = materials;
    ThrowIfFailed(rate->SetData(&data));
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    factor.dblSal = 1.2;
    QueryCoefficientList(rate.Get())->AddFactor(&factor);
    return rate;
}

/// Lets the master keep for the rate a hidden resource "101-0782" and a machinist's wage of 12,5 on its
/// second resource.
inline void KeepSampleRateResources(CQVKMaster& table, int32_t rateId)
{
    const auto model = QueryAs<IExpenseMaster>(&table);
    RESOURCE_ENTRY hidden{};
    hidden.iID = 1;
    hidden.iKind = 1;
    std::wcscpy(hidden.wcCode, L"101-0782");
    (*model->GetHiddenResourceMap())[rateId] = {hidden};
    EXPRES_ITEM wage{};
    wage.iPos = 2;
    wage.dblMachSalary = 12.5;
    (*model->GetExpResMap())[rateId] = {wage};
}
