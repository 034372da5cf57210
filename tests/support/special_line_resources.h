#pragma once

// The resources of a regional rate that its eight special lines show. A special line whose rate lacks its
// resource goes at the next recalculation, so a table that keeps them gives its rate these first. Used by
// the tests and the damage program.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/text.h"
#include "host/line_records.h"
#include "master/regional/msk_special_lines.h"

#include <string>

/// A material of a rate's list, of price 1000 a ton.
inline EXPENSE_MATERIAL SpecialLineMaterial(const wchar_t* code, uint8_t usage, double rate)
{
    EXPENSE_MATERIAL material{};
    CopyText(material.wcCode, WideView(code));
    CopyText(material.wcName, WideView(std::wstring(L"Ресурс ") + code));
    CopyText(material.wcUnit, WideView(L"т"));
    material.fUsed = usage;
    material.dblRate = rate;
    material.dblPrice = 1000.0;
    return material;
}

/// Gives the rate the resources that the special lines stand for, at positions 2 to 8 of its lists: a
/// sand, the soil, the debris, a material of code 0000000000, the equipment, the other materials and the
/// other costs, and the machine of other machines. S_OK, or the first failure of the rate's line.
inline HRESULT AddSpecialLineResources(IFormLine* rate)
{
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(AsUnknown(rate));
    if (!data)
        return E_NOINTERFACE;
    int32_t position = 0;
    for (const EXPENSE_MATERIAL& material :
         {SpecialLineMaterial(L"sand", UM_USED, 0.5), SpecialLineMaterial(L"soil", UM_GROUND_SOIL, 1.25),
          SpecialLineMaterial(L"debris", UM_DEBRIS_MASS, 0.75),
          SpecialLineMaterial(L"0000000000", UM_USED, 3.0),
          SpecialLineMaterial(L"pump", SpecialLines::kEquipmentMassUsage, 0.125),
          SpecialLineMaterial(L"0.0-0-0", UM_USED, 4.5), SpecialLineMaterial(L"000000", UM_USED, 9.0)})
        if (const HRESULT added = data->AddMaterial(&material, -1, &position); FAILED(added))
            return added;
    EXPENSE_MACHINE crane{};
    CopyText(crane.wcCode, WideView(L"000000"));
    CopyText(crane.wcName, WideView(L"Прочие машины базы"));
    crane.dblRate = 6.5;
    crane.dblPrice = 300.0;
    return data->AddMachine(&crane, -1, &position);
}
