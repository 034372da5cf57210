#include "master/mtsn/expense_master_mtsn.h"
#include "refdb/cost_records.h"

#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/mtsn/mtsn_interface.h"
#include "master/mtsn/mtsn_line_types.h"

#include <cstring>

CExpenseMasterMTSNNew::CExpenseMasterMTSNNew(const char* objectName) : CExpenseMasterPI(objectName)
{
    InstallMtsnLineTypes(MutableLineTypes());
    SetLineKinds(MtsnLineKinds());
    SetIdentity(L"ExpensesMTSN", GetSettingsSection());
    InitProperties();
    SetCompatibility36(static_cast<int32_t>(
        (static_cast<uint32_t>(Compatibility36()) & ~kCompatibility36Cleared) | kCompatibility36Set));
    CreateExternalPartCalculator();
}

HRESULT CExpenseMasterMTSNNew::GetClassID(CLSID* classId)
{
    if (classId)
        *classId = GUID_NULL;
    return S_OK;
}

void CExpenseMasterMTSNNew::GetStorageInfo(GUID* info)
{
    if (info)
        std::memset(info, 0, sizeof *info);
}

void CExpenseMasterMTSNNew::AddInterfaces(ComRoot& identity)
{
    CExpenseMasterPI::AddInterfaces(identity);
    m_interfaces.Add<CMtsnFactorInterface>(identity, *this);
}

void CExpenseMasterMTSNNew::RecalcComponentTotal(IFormLine* line)
{
    if (COMPONENT_DATA* component = GetComponentData(line))
        component->dblTotal = static_cast<double>(ComponentProduct(*component));
}

void CExpenseMasterMTSNNew::UpdateComponentFromResource(IFormLine* line)
{
    const LINE_BLOCKS* blocks = LineBlocksOf(line);
    if (!blocks || !blocks->pBlocks[0] || blocks->cbBlocks[0] < BlockSize::Material ||
        blocks->cbBlocks[1] != BlockSize::Component || !blocks->pBlocks[1])
        return;
    const auto& resource = *static_cast<const EXP_MATERIAL*>(blocks->pBlocks[0]);
    auto& component = *static_cast<COMPONENT_DATA*>(blocks->pBlocks[1]);
    component.dblPrice = resource.dblPrice;
    component.dblTotal = static_cast<double>(ComponentProduct(component) * resource.dblQuantity);
    if (RoundsStepByStep()) {
        const long double step = static_cast<long double>(component.dblWinterRise) *
                                 (static_cast<long double>(component.dblCorrection) * resource.dblPrice) *
                                 resource.dblQuantity;
        const double rounded = RoundMoney(static_cast<double>(step));
        component.dblTotal = RoundMoney(rounded * component.dblCommon);
    }
}

double CExpenseMasterMTSNNew::RoundMoney(double value)
{
    int32_t numberDigits = 0;
    int32_t moneyDigits = 2;
    GetPrecision(&numberDigits, &moneyDigits);
    return RoundValue(value, moneyDigits);
}

namespace {

/// The component of a line takes the price and computes its total again.
void TakeComponentPrice(CExpenseMasterMTSNNew& master, IFormLine* line, double price)
{
    if (COMPONENT_DATA* component = master.GetComponentData(line)) {
        component->dblPrice = price;
        master.RecalcComponentTotal(line);
    }
}

} // namespace

void CExpenseMasterMTSNNew::OnMachineCostApplied(IFormLine* line, const BASE_MACHINE* cost)
{
    if (line && cost)
        TakeComponentPrice(*this, line, cost->dblPrice);
}

void CExpenseMasterMTSNNew::OnMaterialCostApplied(IFormLine* line, const BASE_MATERIAL* cost)
{
    if (line && cost)
        TakeComponentPrice(*this, line, cost->dblPrice);
}
