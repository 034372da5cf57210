// What the regional master reports of its calculation otherwise than the masters it derives from: the amounts
// it gives as nothing, the quantity of a resource under its rate, and the formulas it empties.

#include "common/host_records.h"
#include "common/host_values.h"
#include "host/amount_types.h"
#include "lineobjects/line_objects.h"
#include "master/recalc/act_correction.h"
#include "master/expense/line_kinds.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/regional/expense_master_msk.h"

namespace {

/// The calculation option under which a resource's quantity takes its component's correction.
constexpr uint32_t kQuantityWithCorrection = 0x8;

} // namespace

bool CExpenseMasterMsk::IsAmountReportedAsNothing(int32_t type)
{
    if (type == AT_JOBKIND_BUILD || type == AT_JOBKIND_MONTAGE)
        return true;
    return type == AT_UNUSED_MATERIALS && GetMasterPropertyInt(this, Property::SumUnusedMaterials) != 0;
}

double CExpenseMasterMsk::GetAmount(const AMOUNT_KEY* key)
{
    if (key && IsAmountReportedAsNothing(key->iType))
        return 0.0;
    return CExpenseMasterPI::GetAmount(key);
}

double CExpenseMasterMsk::GetAmountOfType(int32_t type, int32_t definer)
{
    if (IsAmountReportedAsNothing(type))
        return 0.0;
    return CExpenseMasterPI::GetAmountOfType(type, definer);
}

HRESULT CExpenseMasterMsk::GetMappedTypeValue(double* quantity, IFormLine* line)
{
    if (!quantity || !QueryExpenseLine(line))
        return E_POINTER;
    const EXP_MATERIAL* material = GetExpMaterial(line);
    ComPtr<IFormLine> rateLine;
    if (!material || FAILED(GetLine(material->liExpenceLineID, rateLine.Put())) || !rateLine)
        return E_FAIL;
    const SINGLE_EXPENSE* rate = GetLineExpenseRecord(rateLine.Get());
    if (!rate)
        return E_FAIL;
    if (!CompatibilitySwitches().IsActive(kQuantityWithCorrection))
        return lineobjects::CalcReturnableMaterialQuantity(quantity, this, rateLine.Get(), rate, material);
    const COMPONENT_DATA* component = GetComponentData(line);
    if (!component)
        return E_FAIL;
    *quantity = rate->dblQuantity * material->dblRate * component->dblCorrection;
    return S_OK;
}

HRESULT CExpenseMasterMsk::ClearFormulaFields()
{
    // Only the field that the mapping names loses its formula: a line keeps all of them when none is named.
    return EmptyFormulaFields(*this, UnmappedFormulas::Keep) ? S_OK : E_FAIL;
}
