#include "master/zevu/expense_master_pi.h"

#include "common/registry_key.h"

CExpenseMasterPI::CExpenseMasterPI(const char* objectName) : CExpenseMasterEx(objectName)
{
    const CUniRegistryKey key(MakeRegSectionPath(GetSettingsSection()));
    m_priceIndex.piMode = !key.IsClosed() && key.GetDword("RoundFormulaCell", 0) != 0;
}
