// The property pages of the lines of a regional table: those of the kind of the first selected line, with
// the coefficients page after those of resources and stand-alone materials and machines.

#include "common/resource_proxy.h"
#include "master/expense/line_kinds.h"
#include "master/jobkinds/coeff_page_launcher.h"
#include "master/regional/expense_master_msk.h"
#include "platform/resource_handle.h"
#include "ui/pages/line_pages.h"

namespace {

/// The coefficients page of the selected lines.
void AddCoefficientsPage(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids)
{
    master.AddPropertyPage(sheet, CreateCoeffPage(master, static_cast<int32_t>(ids.size()), ids.data(), 1),
                           AddPageFlag::None);
}

} // namespace

void CExpenseMasterMsk::AddLinePropertyPages(IHostPropertySheet* sheet, int32_t count, const int32_t* lineIds)
{
    const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
    CExpenseMasterMTSNNew::AddLinePropertyPages(sheet, count, lineIds);
}

namespace RegionalPages {

void Material(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids)
{
    master.AddPropertyPage(sheet, new CMaterialPropDlg(&master, ids, master.GetJobKindModuleValue()),
                           AddPageFlag::None);
    AddCoefficientsPage(master, sheet, ids);
}

void Machine(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids)
{
    master.AddPropertyPage(sheet, new CUnusedMachinePage(&master, ids[0], master.GetJobKindModuleValue()),
                           AddPageFlag::None);
    AddCoefficientsPage(master, sheet, ids);
}

} // namespace RegionalPages

HRESULT CExpenseMasterMsk::EditToolbarLineFactors(IHostPropertySheet* sheet, UINT count, const int* lineIds,
                                                  int value)
{
    if (!sheet || count == 0 || !lineIds)
        return E_INVALIDARG;
    ComPtr<IFormLine> first;
    if (FAILED(GetLine(lineIds[0], first.Put())) || !first)
        return E_INVALIDARG;
    if (!IsRateLine(*this, first.Get()))
        return E_FAIL;
    return CInterfaceHooks::EditToolbarLineFactors(sheet, count, lineIds, value);
}
