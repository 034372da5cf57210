// The amounts that the MTSN master reports otherwise than the expense master: some it gives as nothing.

#include "common/host_values.h"
#include "master/mtsn/expense_master_mtsn.h"

double CExpenseMasterMTSNNew::GetAmount(const AMOUNT_KEY* key)
{
    return key && IsAmountLeftOut(key->iType) ? 0.0 : CExpenseMasterPI::GetAmount(key);
}

double CExpenseMasterMTSNNew::GetAmountOfType(int32_t type, int32_t definer)
{
    return IsAmountLeftOut(type) ? 0.0 : CExpenseMasterPI::GetAmountOfType(type, definer);
}

bool CExpenseMasterMTSNNew::IsAmountLeftOut(int32_t type)
{
    // The amounts of the indirect costs' corrections, and the unaccounted materials where they are part of
    // the direct cost.
    constexpr int32_t kUnaccountedMaterials = 8;
    return (type >= 30 && type <= 33) ||
           (type == kUnaccountedMaterials && GetMasterPropertyInt(this, Property::SumUnusedMaterials) != 0);
}
