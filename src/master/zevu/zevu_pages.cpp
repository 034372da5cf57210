#include "common/resource_proxy.h"
#include "master/expense/line_kinds.h"
#include "master/jobkinds/coeff_page_launcher.h"
#include "master/zevu/expense_tabrelon.h"
#include "platform/resource_handle.h"
#include "ui/pages/zevu_rate_page.h"

HRESULT CExpenseTabrelon::FillPropertySheet(IHostPropertySheet* sheet, int32_t count, const int32_t* lineIds)
{
    return ComBoundary([&] {
        const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
        CreateMasterPropPage(sheet, count, lineIds);
        AddLinePropertyPages(sheet, count, lineIds);
    });
}

void CExpenseTabrelon::AddLinePropertyPages(IHostPropertySheet* sheet, int32_t count, const int32_t* lineIds)
{
    if (count <= 0 || !lineIds)
        return;
    ComPtr<IFormLine> first;
    if (FAILED(GetLine(lineIds[0], first.Put())) || !first)
        return;
    if (!IsRateLine(*this, first.Get())) {
        CExpenseMasterPI::AddLinePropertyPages(sheet, count, lineIds);
        return;
    }
    if (count == 1)
        AddPropertyPage(sheet, new CExpensePageZEVU(*this, count, lineIds), AddPageFlag::None);
    AddPropertyPage(sheet, CreateCoeffPage(*this, count, lineIds, 1), AddPageFlag::None);
}
