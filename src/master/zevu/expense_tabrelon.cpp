#include "master/zevu/expense_tabrelon.h"

#include "host/module_class.h"
#include "master/zevu/create_master.h"

CExpenseTabrelon::CExpenseTabrelon()
{
    MutableLineTypes().base = kLineTypeBase;
}

HRESULT CExpenseTabrelon::GetClassID(CLSID* classId)
{
    if (classId)
        *classId = CLSID_ExpenseTabrelon;
    return S_OK;
}

HRESULT CreateExpenseTabrelonInstance(IUnknown* outer, REFIID iid, void** result)
{
    return CreateComInstance<CExpenseTabrelonObject>(outer, iid, result);
}
