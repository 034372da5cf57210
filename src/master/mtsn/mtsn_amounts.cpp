// The amounts that the MTSN master reports otherwise than the expense master: some it gives as nothing.

#include "common/host_values.h"
#include "master/mtsn/expense_master_mtsn.h"

namespace {

/// Whether the table reports nothing of an amount of the type.
bool IsAmountLeftOut(CExpenseMasterMTSNNew& master, int32_t type)
{
    // The amounts of the indirect costs' corrections, and the unaccounted materials where they are part of
    // the direct cost.
    constexpr int32_t kUnaccountedMaterials = 8;
    return (type >= 30 && type <= 33) || (type == kUnaccountedMaterials &&
                                          GetMasterPropertyInt(&master, Property::SumUnusedMaterials) != 0);
}

} // namespace

double CExpenseMasterMTSNNew::GetAmount(const AMOUNT_KEY* key)
{
    return key && IsAmountLeftOut(*this, key->iType) ? 0.0 : CExpenseMasterPI::GetAmount(key);
}

double CExpenseMasterMTSNNew::GetAmountOfType(int32_t type, int32_t definer)
{
    return IsAmountLeftOut(*this, type) ? 0.0 : CExpenseMasterPI::GetAmountOfType(type, definer);
}
