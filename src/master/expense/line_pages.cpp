#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "master/jobkinds/coeff_page_launcher.h"

void CPageHooks::AddLinePropertyPages(IHostPropertySheet* sheet, int32_t count, const int32_t* lineIds)
{
    CExpenseMaster& master = MasterOf(*this);
    if (count <= 0 || !lineIds)
        return;
    ComPtr<IFormLine> first;
    if (FAILED(master.GetLine(lineIds[0], first.Put())) || !first)
        return;
    switch (DispatchKindOf(master, first.Get())) {
    case LT_EXPENSE:
    case LT_FACTOR:
        master.AddPropertyPage(sheet, CreateCoeffPage(master, count, lineIds, 1), 0);
        break;
    default:
        break;
    }
}
