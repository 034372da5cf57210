#include "master/jobkinds/coeff_toolbar.h"

#include "common/expense_factors.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/property_page.h"
#include "common/resource_proxy.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "host/line_kinds.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/jobkinds/coeff_page_launcher.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/lines/rate_line_groups.h"
#include "platform/resource_handle.h"
#include "ui/pages/page_wrapper.h"

namespace {

ICoeffPageLauncher* g_launcher = nullptr;

bool IsUserKind(int type)
{
    return IsFactorTypeApplicable(type, 0, 0) != 0;
}

bool IsUserOrWinterKind(int type)
{
    return IsFactorTypeApplicable(type, 1, 0) != 0;
}

/// Rates and lines of coefficients.
bool HasFactorListRow(CExpenseMaster& master, IFormLine* line)
{
    return LineKindRowOf(master, line).inFactorGroup;
}

/// Those and the lines priced by their own record: material, machine, transport and loading lines.
bool IsPricedRow(CExpenseMaster& master, IFormLine* line)
{
    const LineKindRow& row = LineKindRowOf(master, line);
    return row.inFactorGroup || IsPricedByItsOwnRecord(row);
}

std::vector<EXPENSE_FACTOR> FactorsOf(UINT count, const EXPENSE_FACTOR* factors)
{
    return factors && count ? std::vector<EXPENSE_FACTOR>(factors, factors + count)
                            : std::vector<EXPENSE_FACTOR>();
}

std::vector<_FACTORKZCALC> CorrectionsOf(const CountedArray<_FACTORKZCALC>* corrections)
{
    return corrections ? corrections->ToVector() : std::vector<_FACTORKZCALC>();
}

} // namespace

ICoeffPageLauncher* SetCoeffPageLauncher(ICoeffPageLauncher* launcher)
{
    return std::exchange(g_launcher, launcher);
}

ICoeffPageLauncher* GetCoeffPageLauncher()
{
    return g_launcher;
}

bool ChooseFactorsFromDatabase(std::vector<EXPENSE_FACTOR>& result,
                               const std::vector<EXPENSE_FACTOR>& initial,
                               const std::vector<EXPENSE_FACTOR>* techParts, const std::wstring& fileName)
{
    ICoeffPageLauncher* launcher = GetCoeffPageLauncher();
    if (!launcher)
        return false;
    const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
    // The browser offers technical parts alone when it is given theirs.
    std::vector<EXPENSE_FACTOR> chosen;
    if (!launcher->BrowseFactorDatabase(chosen, initial, techParts, fileName))
        return false;
    result = std::move(chosen);
    return true;
}

CDlgPropBase* CreateCoeffPage(CExpenseMaster& master, int count, const int* lineIds, int value)
{
    if (!g_launcher || count <= 0 || !lineIds)
        return nullptr;
    return g_launcher->CreateLinesPage(master, count, lineIds, value);
}

bool CJobKindHooks::OpenFactorLineDesigner(IFormLine* line, IFormLine* totalLine)
{
    CExpenseMaster& master = MasterOf(*this);
    // The designer is that of a line of coefficients, but not of the tightness coefficient's (variant 1).
    if (DispatchKindOf(master, line) != LT_FACTOR || LineKeyOf(line).iKey == 1)
        return true;
    const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
    int id = line->GetLineID();
    // The page comes without a reference; this one lets it go with the designer.
    const ComPtr<IDlgPropBase> page(static_cast<IDlgPropBase*>(CreateCoeffPage(master, 1, &id, 1)));
    if (!page)
        return true;
    CDlgPropBaseWrapper designer("Конструктор строки коэффициентов", page.Get());
    if (designer.DoModal() == IDOK)
        return true;
    // The total made with the line goes with it.
    if (totalLine && DispatchKindOf(master, totalLine) == LT_TOTAL) {
        int32_t total = totalLine->GetLineID();
        master.NotifyForm(1, &total, 0);
    }
    return false;
}

ComPtr<IFormLine> CCoeffToolbar::Line(int lineId) const
{
    ComPtr<IFormLine> line;
    if (FAILED(m_master.GetLine(lineId, line.Put())))
        return nullptr;
    return line;
}

bool CCoeffToolbar::HasFactorList(IFormLine* line) const
{
    return HasFactorListRow(m_master, line);
}

ComPtr<ICoefficient> CCoeffToolbar::FactorListOf(IFormLine* line) const
{
    return line && HasFactorList(line) ? QueryAs<ICoefficient>(line) : nullptr;
}

bool CCoeffToolbar::IsPriced(IFormLine* line) const
{
    return IsPricedRow(m_master, line);
}

bool CCoeffToolbar::IsLocked() const
{
    return AreLinesLockedByDerivedLists(m_master);
}

HRESULT CCoeffToolbar::HasLineFactors(int lineId)
{
    if (IsLocked())
        return S_FALSE;
    const ComPtr<ICoefficient> list = FactorListOf(Line(lineId).Get());
    return list && list->GetCount() > 0 ? S_OK : S_FALSE;
}

HRESULT CCoeffToolbar::CanLineHaveFactors(int lineId)
{
    if (IsLocked())
        return HasLineFactors(lineId);
    const ComPtr<IFormLine> line = Line(lineId);
    if (line && IsPriced(line.Get()))
        return S_OK;
    return HasLineFactors(lineId);
}

HRESULT CCoeffToolbar::GetLineUserFactor(int lineId, EXPENSE_FACTOR* factor)
{
    if (!factor)
        return E_INVALIDARG;
    const ComPtr<ICoefficient> list = FactorListOf(Line(lineId).Get());
    if (!list)
        return S_FALSE;
    for (const EXPENSE_FACTOR& present : ReadLineFactors(*list.Get()))
        if (IsUserKind(present.iType)) {
            *factor = present;
            return S_OK;
        }
    return S_FALSE;
}

HRESULT CCoeffToolbar::SetLineUserFactor(int lineId, const EXPENSE_FACTOR* factor)
{
    return ComBoundary([&] {
        if (!factor)
            return E_INVALIDARG;
        const ComPtr<IFormLine> line = Line(lineId);
        const ComPtr<ICoefficient> list = FactorListOf(line.Get());
        if (!list)
            return S_OK;
        std::vector<EXPENSE_FACTOR> factors{*factor};
        for (int32_t index = 0; index < list->GetCount(); ++index) {
            EXPENSE_FACTOR present = MakeFactorReadDefaults();
            const bool read = SUCCEEDED(list->GetFactor(index, &present));
            if (read && IsUserKind(present.iType)) {
                list->SetFactor(index, factor);
                return S_OK;
            }
            factors.push_back(present);
        }
        RewriteLineFactors(*list.Get(), factors);
        return S_OK;
    });
}

HRESULT CCoeffToolbar::GetLineTag(int lineId, int* tag)
{
    if (!tag)
        return E_INVALIDARG;
    const ComPtr<IFormLine> line = Line(lineId);
    if (!line || !m_master.HasToolbarDefiner(line.Get()))
        return S_FALSE;
    // The tag is the line's definer, which new resource lines take from their rate.
    int32_t value = 0;
    line->GetDefiner(&value);
    *tag = value;
    return S_OK;
}

HRESULT CCoeffToolbar::SetLineTag(int lineId, int tag)
{
    if (const ComPtr<IFormLine> line = Line(lineId); line && m_master.HasToolbarDefiner(line.Get()))
        line->SetDefiner(tag);
    return S_OK;
}

HRESULT CCoeffToolbar::IsFactorListLine(int lineId)
{
    if (IsLocked())
        return S_FALSE;
    const ComPtr<IFormLine> line = Line(lineId);
    return line && m_master.IsToolbarFactorListLine(line.Get()) ? S_OK : S_FALSE;
}

HRESULT CCoeffToolbar::EditLineFactors(IHostPropertySheet* sheet, UINT count, const int* lineIds, int value)
{
    return m_master.EditToolbarLineFactors(sheet, count, lineIds, value);
}

HRESULT CInterfaceHooks::EditToolbarLineFactors(IHostPropertySheet* sheet, UINT count, const int* lineIds,
                                                int value)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!sheet || count == 0 || !lineIds)
        return E_INVALIDARG;
    const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
    ComPtr<IFormLine> first;
    if (FAILED(master.GetLine(lineIds[0], first.Put())) || !first)
        return E_INVALIDARG;
    if (!HasFactorListRow(master, first.Get()))
        return E_FAIL;
    return ComBoundary([&] {
        master.AddPropertyPage(sheet, CreateCoeffPage(master, static_cast<int>(count), lineIds, value),
                               AddPageFlag::OpenHere);
    });
}

HRESULT CCoeffToolbar::OpenFactorsDialog(
    IHostPropertySheet* sheet, UINT providerCount, IUnknown** providers, UINT factorCount,
    const EXPENSE_FACTOR* factors, UINT count1, const EXPENSE_FACTOR* group1, UINT count2,
    const EXPENSE_FACTOR* group2, UINT count3, const EXPENSE_FACTOR* group3, UINT count4,
    const EXPENSE_FACTOR* group4, int value14, LPCWSTR text1, int value16, int value17, LPCWSTR text2,
    int value19, LPCWSTR text3, const CountedArray<_FACTORKZCALC>* currentFactorsKZ,
    const CountedArray<_FACTORKZCALC>* baseFactorsKZ, int quickApply, void* owner)
{
    if (const HRESULT offered = m_master.ToolbarFactorsDialog(); offered != S_OK)
        return offered;
    if (!text2 || !text3)
        return E_INVALIDARG;
    return ComBoundary([&] {
        COEFF_PAGE_REQUEST request;
        request.owner = owner;
        std::vector<ComPtr<IUnknown>> held;
        for (UINT index = 0; providers && index < providerCount; ++index)
            if (providers[index]) {
                held.emplace_back(providers[index]);
                request.providers.push_back(providers[index]);
            }
        request.factors = FactorsOf(factorCount, factors);
        request.groups[0] = FactorsOf(count1, group1);
        request.groups[1] = FactorsOf(count2, group2);
        request.groups[2] = FactorsOf(count3, group3);
        request.groups[3] = FactorsOf(count4, group4);
        request.currentFactorsKZ = CorrectionsOf(currentFactorsKZ);
        request.baseFactorsKZ = CorrectionsOf(baseFactorsKZ);
        request.value14 = value14;
        request.text1 = text1 ? text1 : L"";
        request.text2 = text2;
        request.text3 = text3;
        request.value16 = value16;
        request.value17 = value17;
        request.value19 = value19;
        request.quickApply = quickApply;
        request.mtsnMaster = m_master.FactorsPageMtsnMaster();
        request.indexing = NoJobKind();
        request.indirect = NoJobKind();
        if (!held.empty())
            if (const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(held.front().Get())) {
                if (FAILED(data->GetIndexingJobKind(&request.indexing)))
                    request.indexing = NoJobKind();
                if (FAILED(data->GetIndirectJobKind(&request.indirect)))
                    request.indirect = NoJobKind();
            }
        IHostForm* form = m_master.GetFormA();
        request.indexSelector = GetFormPropertyInt(form, FormProperty::IndexSelector);
        request.indirectBase = GetFormPropertyText(form, FormProperty::IndirectCostBase);
        request.indexBase = GetFormPropertyText(form, FormProperty::IndexBase);
        const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
        CDlgPropBase* page = g_launcher ? g_launcher->CreateFactorsPage(request) : nullptr;
        m_master.AddPropertyPage(sheet, page, AddPageFlag::OpenHere);
    });
}

HRESULT CCoeffToolbar::GetNewFactorTemplate(int lineId, EXPENSE_FACTOR* factor)
{
    if (!factor)
        return E_INVALIDARG;
    const ComPtr<IFormLine> line = Line(lineId);
    if (!line)
        return E_INVALIDARG;
    // A rate's coefficients multiply, those of a line of coefficients add.
    const int32_t kind = DispatchKindOf(m_master, line.Get());
    if (IsRateKind(kind))
        SetFactorMultipliersToOne(factor);
    else if (kind == LT_FACTOR)
        ResetFactorMultipliers(factor);
    else
        return E_FAIL;
    if (!m_master.ToolbarTemplateKeepsTexts() && factor->iType != SI_WINTER &&
        factor->iType != SI_WINTER_MATERIAL) {
        factor->iType = SI_NONE;
        factor->wcName[0] = 0;
        factor->wcReason[0] = 0;
    }
    return S_OK;
}

HRESULT CCoeffToolbar::GetLineFactorList(int lineId, ICoefficient** list)
{
    const ComPtr<IFormLine> line = Line(lineId);
    if (!line)
        return E_INVALIDARG;
    if (!list)
        return E_POINTER;
    if (!HasFactorList(line.Get()))
        return E_FAIL;
    ComPtr<ICoefficient> found = QueryAs<ICoefficient>(line.Get());
    if (!found)
        return E_NOINTERFACE;
    *list = found.Detach();
    return S_OK;
}

int CCoeffToolbar::GetLineFactorCount(int lineId)
{
    const ComPtr<ICoefficient> list = FactorListOf(Line(lineId).Get());
    return list ? list->GetCount() : 0;
}

int CCoeffToolbar::InsertLineFactor(int lineId, int position, const EXPENSE_FACTOR* factor, int)
{
    if (!factor || factor->iType == SI_FAKE)
        return -1;
    const ComPtr<IFormLine> line = Line(lineId);
    const ComPtr<ICoefficient> list = line ? QueryAs<ICoefficient>(line.Get()) : nullptr;
    if (!list)
        return -1;
    std::vector<EXPENSE_FACTOR> factors;
    bool inserted = false;
    bool anyRead = false;
    for (int32_t index = 0; index < list->GetCount(); ++index) {
        EXPENSE_FACTOR present = MakeFactorReadDefaults();
        if (FAILED(list->GetFactor(index, &present)))
            continue;
        anyRead = true;
        if (!inserted && (index == position || (index < position && !IsUserKind(present.iType)))) {
            factors.push_back(*factor);
            inserted = true;
        }
        factors.push_back(present);
    }
    if (!anyRead && IsUserKind(factor->iType)) {
        factors.push_back(*factor);
        inserted = true;
    }
    // Nothing inserted is a failure, not the index 0.
    if (!inserted)
        return -1;
    SortFactorsByKind(factors);
    RewriteLineFactors(*list.Get(), factors);
    m_master.OnLineFactorsChanged(line.Get());
    return 0;
}

int CCoeffToolbar::RemoveLineFactor(int lineId, int index)
{
    const ComPtr<IFormLine> line = Line(lineId);
    ComPtr<ICoefficient> list;
    if (!line || FAILED(m_master.ToolbarFactorList(line.Get(), list.Put())) || !list || index < 0 ||
        index >= list->GetCount())
        return -1;
    EXPENSE_FACTOR present = MakeFactorReadDefaults();
    if (FAILED(list->GetFactor(index, &present)) || !IsUserKind(present.iType))
        return -1;
    list->DeleteFactor(index);
    m_master.OnLineFactorsChanged(line.Get());
    return index;
}

HRESULT CCoeffToolbar::GetLineFactor(int lineId, int index, EXPENSE_FACTOR* factor, int* foundIndex)
{
    if (!factor)
        return E_INVALIDARG;
    const ComPtr<ICoefficient> list = FactorListOf(Line(lineId).Get());
    EXPENSE_FACTOR present = MakeFactorReadDefaults();
    if (!list || FAILED(list->GetFactor(index, &present)) || !IsUserOrWinterKind(present.iType))
        return S_FALSE;
    *factor = present;
    if (foundIndex)
        *foundIndex = index;
    return S_OK;
}

HRESULT CCoeffToolbar::ReplaceLineFactor(int lineId, int index, const EXPENSE_FACTOR* factor)
{
    if (!factor || factor->iType == SI_FAKE)
        return S_FALSE;
    const ComPtr<IFormLine> line = Line(lineId);
    const ComPtr<ICoefficient> list = FactorListOf(line.Get());
    if (!list)
        return S_FALSE;
    if (list->GetCount() == 0) {
        if (!IsUserOrWinterKind(factor->iType))
            return S_FALSE;
        list->ClearFactors();
        list->AddFactor(factor);
        m_master.OnLineFactorsChanged(line.Get());
        return S_OK;
    }
    EXPENSE_FACTOR present = MakeFactorReadDefaults();
    if (FAILED(list->GetFactor(index, &present)))
        return S_FALSE;
    if ((factor->iType != present.iType && factor->iType != SI_NONE) || !IsUserOrWinterKind(factor->iType))
        return S_FALSE;
    list->SetFactor(index, factor);
    m_master.OnLineFactorsChanged(line.Get());
    return S_OK;
}

HRESULT CCoeffToolbar::GetLineMasterID(int lineId, int* masterId)
{
    if (IsLocked())
        return S_FALSE;
    const ComPtr<IFormLine> line = Line(lineId);
    if (!line || !HasFactorList(line.Get()))
        return S_FALSE;
    if (masterId)
        *masterId = m_master.GetMasterID();
    return S_OK;
}

HRESULT CCoeffToolbar::IsUserFactorType(const EXPENSE_FACTOR* factor)
{
    return factor && m_master.IsToolbarUserFactor(*factor) ? S_OK : S_FALSE;
}

bool CInterfaceHooks::IsToolbarUserFactor(const EXPENSE_FACTOR& factor)
{
    return IsUserKind(factor.iType);
}

HRESULT CInterfaceHooks::ToolbarFactorList(IFormLine* line, ICoefficient** list)
{
    if (!list)
        return E_POINTER;
    *list = QueryAs<ICoefficient>(line).Detach();
    return *list ? S_OK : E_NOINTERFACE;
}

bool CInterfaceHooks::HasToolbarDefiner(IFormLine* line)
{
    return IsPricedRow(MasterOf(*this), line);
}

bool CInterfaceHooks::IsToolbarFactorListLine(IFormLine* line)
{
    return HasFactorListRow(MasterOf(*this), line);
}
