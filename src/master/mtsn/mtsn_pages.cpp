#include "master/mtsn/mtsn_pages.h"

#include "common/form_dates.h"
#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/resource_proxy.h"
#include "host/coefficient_interfaces.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "master/pages/line_page_steps.h"
#include "master/jobkinds/coeff_page_launcher.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "platform/com_error.h"
#include "platform/resource_handle.h"

namespace {

/// The price period that the editor of a line of coefficients asks the price base at when the form names
/// none.
constexpr MonthYear kDefaultListPeriod{1, 1984};

/// Puts the list editor of the line's coefficients into the sheet, with the host's `value`: a rate's as the
/// master keeps them, a line of coefficients' own list. False for a line of another kind.
bool AddListEditor(CExpenseMasterMTSNNew& master, IHostPropertySheet* sheet, IFormLine* line, int32_t value)
{
    const ComPtr<IExpenseMaster> model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&master));
    if (!line || !model)
        return false;
    ICoeffPageLauncher* launcher = GetCoeffPageLauncher();
    const int type = GetLineType(line);
    if (model->IsExpenseLine(type)) {
        std::vector<EXPENSE_FACTOR> records;
        master.GetLineFactors(line, &records);
        const ComPtr<IExpenseMasterMTSN> spread =
            QueryAs<IExpenseMasterMTSN>(static_cast<CQVKMaster*>(&master));
        master.AddPropertyPage(
            sheet,
            launcher ? launcher->CreateMasterListEditor(spread.Get(), line, &records, master.Document())
                     : nullptr,
            value);
        return true;
    }
    const ComPtr<ICoefficient> list = model->IsFactorLine(type) ? QueryAs<ICoefficient>(line) : nullptr;
    if (!list)
        return false;
    const MonthYear period =
        GetFormPropertyMonthYearOr(master.GetFormA(), FormProperty::PriceDate, kDefaultListPeriod);
    master.AddPropertyPage(sheet,
                           launcher ? launcher->CreateListEditor(list.Get(), master.Document(),
                                                                 master.GetFormPropertyText224(),
                                                                 period.month, period.year)
                                    : nullptr,
                           value);
    return true;
}

ComPtr<IFormLine> FirstLine(CExpenseMaster& master, const std::vector<int>& ids)
{
    ComPtr<IFormLine> line;
    if (ids.empty() || FAILED(master.GetLine(ids.front(), line.Put())))
        return nullptr;
    return line;
}

} // namespace

namespace MtsnPages {

void Rate(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids)
{
    LinePages::RateOwnPages(master, sheet, ids);
    AddListEditor(static_cast<CExpenseMasterMTSNNew&>(master), sheet, FirstLine(master, ids).Get(),
                  AddPageFlag::None);
}

void Factor(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids)
{
    AddListEditor(static_cast<CExpenseMasterMTSNNew&>(master), sheet, FirstLine(master, ids).Get(),
                  AddPageFlag::None);
}

} // namespace MtsnPages

HRESULT CExpenseMasterMTSNNew::EditToolbarLineFactors(IHostPropertySheet* sheet, UINT count,
                                                      const int* lineIds, int)
{
    if (!sheet || count == 0 || !lineIds)
        return E_INVALIDARG;
    ComPtr<IFormLine> first;
    if (FAILED(GetLine(lineIds[0], first.Put())) || !first)
        return E_INVALIDARG;
    return ComBoundary([&]() -> HRESULT {
        const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
        return AddListEditor(*this, sheet, first.Get(), AddPageFlag::OpenHere) ? S_OK : E_FAIL;
    });
}
