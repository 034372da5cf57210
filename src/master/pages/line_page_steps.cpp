#include "common/resource_proxy.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/pages/line_page_steps.h"
#include "master/jobkinds/coeff_page_launcher.h"
#include "platform/resource_handle.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "common/text.h"
#include "host/job_kind_data.h"
#include "master/jobkinds/job_kind_enumerator.h"
#include "master/jobkinds/job_kind_loaders.h"
#include "ui/pages/expenses_prop_page.h"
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

/// The rate page of one line, as the master hands it to the sheet.
CExpensesPropDlg* NewRatePage(CExpenseMaster& master, int32_t count, const int32_t* lineIds)
{
    CExpensesPropDlg* page = master.CreateExpensesPropPage(count, lineIds);
    page->m_firstLineId = lineIds[0];
    page->m_lineIds.assign(lineIds, lineIds + count);
    page->m_lineTypeBase = master.LineTypes().base;
    return page;
}

} // namespace

CExpensesPropDlg* CPageHooks::CreateExpensesPropPage(int32_t count, const int32_t* lineIds)
{
    CExpenseMaster& master = MasterOf(*this);
    ComPtr<IFormLine> line;
    if (count > 0 && lineIds)
        master.GetLine(lineIds[0], line.Put());
    const SINGLE_EXPENSE* rate = line ? GetLineExpenseRecord(line.Get()) : nullptr;
    JOBKIND_RECORD indexing = NoJobKind();
    JOBKIND_RECORD indirect = NoJobKind();
    if (const auto jobKinds = QueryAs<IJobKindData>(line)) {
        jobKinds->GetIndexingJobKind(&indexing);
        jobKinds->GetIndirectJobKind(&indirect);
    }
    std::vector<JOBKIND_RECORD> indexingCandidates;
    std::vector<JOBKIND_RECORD> indirectCandidates;
    int indexingPreferred = -1;
    int indirectPreferred = -1;
    const uint32_t options = master.Options().jobKindOptions;
    IHostForm* form = master.GetFormA();
    if (rate && (options & SELECT_EXPENSE_INDICIAL))
        FindIndexingJobKindsForRate(ToWide(master.GetFormPropertyText218()), master.Year(), master.Month(),
                                    std::wstring(TextOf(rate->wcCode)), indexingCandidates,
                                    &indexingPreferred,
                                    ToWide(GetFormPropertyText(form, FormProperty::IndexBase)));
    if (rate && (options & SELECT_EXPENSE_INDIRECT))
        FindIndirectJobKindsForRate(master.GetFormPropertyText269(), master.GetDefaultCapacity(),
                                    std::wstring(TextOf(rate->wcCode)), indirectCandidates,
                                    &indirectPreferred,
                                    ToWide(GetFormPropertyText(form, FormProperty::IndirectCostBase)));
    return new CExpensesPropDlg(
        &master, indexing, CreateJobKindEnumerator(indexingCandidates).Get(), indexingPreferred, indirect,
        CreateJobKindEnumerator(indirectCandidates).Get(), indirectPreferred, options);
}

void CPageHooks::CreateMasterPropPage(IHostPropertySheet* sheet, int32_t, const int32_t*)
{
    CExpenseMaster& master = MasterOf(*this);
    const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
    IHostForm* form = master.GetFormA();
    if (!form)
        return;
    if (master.Reserved941())
        master.AddPropertyPage(
            sheet,
            new CMasterPropDlg(&master, QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&master)).Get()),
            AddPageFlag::None);
    else
        master.AddPropertyPage(sheet, new CMasterPropPage(&master, form), AddPageFlag::None);
}

HRESULT CExpenseMaster::FillPropertySheet(IHostPropertySheet* sheet, int32_t count, const int32_t* lineIds)
{
    return ComBoundary([&] {
        const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
        CreateMasterPropPage(sheet, count, lineIds);
        if (count == 0 || (GetMasterPropertyInt(this, Property::ByDefectList) == 0 &&
                           GetMasterPropertyInt(this, Property::ByWorkComplexes) == 0))
            AddPropertyPage(sheet, new CWorkTypePage(this), AddPageFlag::None);
        AddLinePropertyPages(sheet, count, lineIds);
    });
}

void CPageHooks::AddLinePropertyPages(IHostPropertySheet* sheet, int32_t count, const int32_t* lineIds)
{
    CExpenseMaster& master = MasterOf(*this);
    if (count <= 0 || !lineIds)
        return;
    const std::optional<int32_t> kind = KindOfId(master, lineIds[0]);
    if (!kind)
        return;
    if (const LinePagesStep pages = master.LineKinds().Row(*kind).pages)
        pages(master, sheet, std::vector<int>(lineIds, lineIds + count));
}

namespace LinePages {

void RateOwnPages(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids)
{
    if (ids.size() != 1)
        return;
    master.AddPropertyPage(sheet, NewRatePage(master, 1, ids.data()), AddPageFlag::None);
    master.AddPropertyPage(sheet, new CExpensePropPage(&master, ids[0]), AddPageFlag::None);
}

void Rate(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids)
{
    RateOwnPages(master, sheet, ids);
    master.AddPropertyPage(sheet, CreateCoeffPage(master, static_cast<int32_t>(ids.size()), ids.data(), 1),
                           AddPageFlag::None);
}

void Total(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids)
{
    if (master.MasterKind() != 4)
        master.AddPropertyPage(sheet, new CTotalsPropDlg(&master, ids[0]), AddPageFlag::None);
}

void AdditionalSum(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids)
{
    master.AddPropertyPage(sheet, new CAddSumDlg(&master, ids, master.Options().jobKindOptions),
                           AddPageFlag::None);
}

void Factor(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids)
{
    master.AddPropertyPage(sheet, CreateCoeffPage(master, static_cast<int32_t>(ids.size()), ids.data(), 1),
                           AddPageFlag::None);
}

void Material(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids)
{
    master.AddPropertyPage(sheet, new CMaterialPropDlg(&master, ids, master.Options().jobKindOptions),
                           AddPageFlag::None);
}

void MachineResource(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids)
{
    master.AddPropertyPage(sheet, new CMachinePage(&master, ids[0]), AddPageFlag::None);
}

void Transport(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids)
{
    if (ids.size() == 1)
        master.AddPropertyPage(sheet,
                               new CTransportPage(ids[0], &master, master.Options().jobKindOptions,
                                                  &master.Options().transportDefault),
                               AddPageFlag::None);
}

void LoadUnload(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids)
{
    if (AllOfKind(master, ids, KindOfId(master, ids[0]).value_or(kUnknownKind)))
        master.AddPropertyPage(sheet,
                               new CLoadUnloadPage(&master, ids, master.Options().jobKindOptions,
                                                   &master.Options().loadUnloadDefault),
                               AddPageFlag::None);
}

void Machine(CExpenseMaster& master, IHostPropertySheet* sheet, const std::vector<int>& ids)
{
    master.AddPropertyPage(sheet, new CUnusedMachinePage(&master, ids[0], master.Options().jobKindOptions),
                           AddPageFlag::None);
}

} // namespace LinePages

HRESULT CExpenseMaster::AddLinePropPages(IHostPropertySheet* sheet, int32_t lineId, int32_t query)
{
    // The host asks for the pages of a rate, which only a rate line has.
    const std::optional<int32_t> kind = KindOfId(*this, lineId);
    const bool rate = kind && IsRateKind(*kind);
    if (query)
        return rate ? S_OK : S_FALSE;
    if (!sheet)
        return E_INVALIDARG;
    if (!rate)
        return E_FAIL;
    return ComBoundary([&] {
        const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
        const int32_t ids[] = {lineId};
        AddPropertyPage(sheet, NewRatePage(*this, 1, ids), AddPageFlag::None);
        AddPropertyPage(sheet, new CExpensePropPage(this, lineId), AddPageFlag::OpenHere);
        AddPropertyPage(sheet, CreateCoeffPage(*this, 1, ids, 1), AddPageFlag::None);
    });
}
