#include "master/zevu/expense_tabrelon.h"

#include "host/exchange_interfaces.h"
#include "host/module_class.h"
#include "master/expense/master_object.h"
#include "master/zevu/create_master.h"
#include "master/zevu/zevu_markers.h"

namespace {

constexpr char kObjectName[] = "ExpenseTabrelon";

} // namespace

CExpenseTabrelon::CExpenseTabrelon() : CExpenseMasterPI(kObjectName)
{
    MutableLineTypes().base = kLineTypeBase;
    SetIdentity(L"Expenses2B", GetSettingsSection());
}

HRESULT CExpenseTabrelon::GetClassID(CLSID* classId)
{
    if (classId)
        *classId = CLSID_ExpenseTabrelon;
    return S_OK;
}

void CExpenseTabrelon::GetStorageInfo(GUID* info)
{
    // The registered class belongs to no category of interchangeable cost tables.
    if (info)
        *info = GUID_NULL;
}

void CExpenseTabrelon::AddInterfaces(ComRoot& identity)
{
    CExpenseMasterPI::AddInterfaces(identity);
    m_interfaces.Add<CZevuMarkers>(identity);
}

HRESULT CExpenseTabrelon::InterfaceSupportsErrorInfo(REFIID iid)
{
    return iid == __uuidof(IPelitExchange) ? S_OK : S_FALSE;
}

HRESULT CExpenseTabrelon::MapLineType(int32_t category, int32_t* field)
{
    if (!field)
        return E_POINTER;
    *field = -1;
    switch (category) {
    case 1:
    case 3:
    case 7:
        *field = 4;
        return S_OK;
    case 2:
    case 4:
    case 5:
    case 6:
    case 9:
        *field = 7;
        return S_OK;
    default:
        return E_FAIL;
    }
}

HRESULT CExpenseTabrelon::MapLineTypeEx(int32_t category, int32_t* field, int32_t, int32_t variant)
{
    if (!field)
        return E_POINTER;
    *field = -1;
    if (variant == 0 && (category == 2 || category == 4 || category == 7))
        *field = 5;
    else if (variant == 1 && category == 7)
        *field = 6;
    return *field != -1 ? S_OK : E_NOTIMPL;
}

HRESULT CreateExpenseTabrelonInstance(IUnknown* outer, REFIID iid, void** result)
{
    return CreateComInstance<CMasterObject<CExpenseTabrelon>>(outer, iid, result);
}
