#include "common/resource_proxy.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "master/jobkinds/coeff_page_launcher.h"
#include "platform/resource_handle.h"
#include "ui/pages/line_pages.h"

#include <algorithm>

namespace {

/// The kind of the line, or nullopt when it cannot be opened.
std::optional<int32_t> KindOfId(CExpenseMaster& master, int32_t id)
{
    ComPtr<IFormLine> line;
    if (FAILED(master.GetLine(id, line.Put())) || !line)
        return std::nullopt;
    return DispatchKindOf(master, line.Get());
}

/// Whether every selected line that can be opened is of that kind.
bool AllOfKind(CExpenseMaster& master, const std::vector<int>& ids, int32_t kind)
{
    return std::ranges::all_of(ids, [&](int id) {
        const std::optional<int32_t> other = KindOfId(master, id);
        return !other || *other == kind;
    });
}

} // namespace

void CPageHooks::CreateMasterPropPage(IHostPropertySheet* sheet, int32_t, const int32_t*)
{
    CExpenseMaster& master = MasterOf(*this);
    if (IHostForm* form = master.GetFormA())
        master.AddPropertyPage(sheet, new CMasterPropPage(&master, form), 0);
}

void CPageHooks::AddLinePropertyPages(IHostPropertySheet* sheet, int32_t count, const int32_t* lineIds)
{
    CExpenseMaster& master = MasterOf(*this);
    if (count <= 0 || !lineIds)
        return;
    const std::optional<int32_t> kind = KindOfId(master, lineIds[0]);
    if (!kind)
        return;
    const std::vector<int> ids(lineIds, lineIds + count);
    const auto add = [&](CDlgPropBase* page) { master.AddPropertyPage(sheet, page, 0); };
    switch (*kind) {
    case LT_EXPENSE:
        if (count == 1)
            add(new CExpensePropPage(&master, ids[0]));
        add(CreateCoeffPage(master, count, lineIds, 1));
        break;
    case LT_TOTAL:
        if (master.MasterKind() != 4)
            add(new CTotalsPropDlg(&master, ids[0]));
        break;
    case LT_ADDITIONAL_SUM:
        add(new CAddSumDlg(&master, ids));
        break;
    case LT_FACTOR:
        add(CreateCoeffPage(master, count, lineIds, 1));
        break;
    case LT_RESOURCE:
    case LT_MATERIAL:
    case LT_RESOURCE_BACK:
        add(new CMaterialPropDlg(&master, ids));
        break;
    case LT_MACHINE_RESOURCE:
        add(new CMachinePage(&master, ids[0]));
        break;
    case LT_TRANSPORT:
    case LT_TRANSPORT_ALTERNATIVE:
        if (count == 1)
            add(new CTransportPage(ids[0], &master));
        break;
    case LT_LOAD_UNLOAD:
    case LT_LOAD_UNLOAD_ALTERNATIVE:
        if (AllOfKind(master, ids, *kind))
            add(new CLoadUnloadPage(&master, ids));
        break;
    case LT_MACHINE:
        add(new CUnusedMachinePage(&master, ids[0]));
        break;
    default:
        break;
    }
}

HRESULT CExpenseMaster::AddLinePropPages(IHostPropertySheet* sheet, int32_t lineId, int32_t query)
{
    const std::optional<int32_t> kind = KindOfId(*this, lineId);
    const bool rate = kind && *kind == LT_EXPENSE;
    if (query)
        return rate ? S_OK : S_FALSE;
    if (!sheet)
        return E_INVALIDARG;
    if (!rate)
        return E_FAIL;
    return ComBoundary([&] {
        const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
        AddPropertyPage(sheet, new CExpensePropPage(this, lineId), 1);
        const int32_t ids[] = {lineId};
        AddPropertyPage(sheet, CreateCoeffPage(*this, 1, ids, 1), 0);
    });
}
