#include "master/base/counted_arrays.h"
#include "master/base/standard_master.h"

#include "common/host_text.h"
#include "common/property_page.h"
#include "common/quellmark_client.h"
#include "common/text.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/line_objects.h"

int32_t CProxiQVKForm::GetFormID() const
{
    if (!m_form)
        throw Exception();
    return m_form->GetFormID();
}

std::string CProxiQVKForm::GetFormName() const
{
    return m_form ? std::string(m_form->GetName()) : std::string();
}

HRESULT CProxiQVKForm::GetProperty(int32_t id, IQVCellData** value) const
{
    return m_form ? m_form->GetProperty(id, value) : E_FAIL;
}

HRESULT CProxiQVKForm::FormCall47(LineIdArray* ids, int32_t reserved) const
{
    return m_form ? m_form->GetSectionIds(ids, reserved) : E_FAIL;
}

HRESULT CProxiQVKForm::FormCall48(int32_t id, IHostSection** section) const
{
    return m_form ? m_form->GetFormSection(id, section) : E_FAIL;
}

HRESULT CProxiQVKForm::FormCall49(const wchar_t* name) const
{
    return m_form ? m_form->AddSection(name) : E_FAIL;
}

HRESULT CProxiQVKForm::FormCall60(int32_t id, IQVCellData* value) const
{
    return m_form ? m_form->SetProperty(id, value) : E_FAIL;
}

void CDocumentLink::Notify(int32_t code, IUnknown* object, int32_t value, IUnknown* extra) const
{
    if (document && form && !suppressed)
        document->NotifyChange(code, form, master, object, value, extra);
}

int32_t CDocumentLink::Flags(int32_t withoutDocument) const
{
    return document ? document->GetCalcCode() : withoutDocument;
}

int32_t CDocumentLink::SecondValue() const
{
    return document ? document->GetCalcVariant() : 0;
}

std::wstring CDocumentLink::GetDocumentItemText() const
{
    ComPtr<IHostText> item;
    if (!document || FAILED(document->GetDocumentItem(item.Put())) || !item)
        return {};
    return HostTextW(item.Get());
}

HRESULT CDocumentLink::GetDocumentObject(IUnknown** object) const
{
    if (object)
        *object = nullptr;
    if (!document)
        return E_FAIL;
    ComPtr<IUnknown> found;
    const HRESULT result = document->GetDocumentObject(found.Put());
    if (FAILED(result))
        return result;
    if (!object)
        return E_POINTER;
    *object = found.Detach();
    return S_OK;
}

CStandardMaster::CStandardMaster()
    : m_emptyLineTypes(std::make_shared<CEmptyLineTypesList>(&m_lineTypes.base))
{
    SYSTEMTIME today{};
    GetLocalTime(&today);
    m_month = today.wMonth;
    m_year = today.wYear;
    // Without the host's source of rounding services the master rounds nothing until it has a document.
    if (auto source = CreateHostObject<IRoundingServiceSource>(CLSID_RoundingServiceSource))
        source->GetRoundingService(6, m_rounder.Put());
}

CStandardMaster::~CStandardMaster() = default;

HRESULT CStandardMaster::GetRounder(IRoundingService** rounder)
{
    if (!rounder)
        return E_POINTER;
    *rounder = ComPtr(m_rounder).Detach();
    return S_OK;
}

double CStandardMaster::RoundValue(double value, int32_t digits)
{
    return m_rounder ? m_rounder->Round(value, digits) : value;
}

void CStandardMaster::SetForm(IHostForm* form)
{
    m_form = form;
    m_documentLink.form = form;
    m_documentLink.master = this;
}

void CStandardMaster::SetSite(IHostSite* site)
{
    m_site = site;
    ComPtr<IHostDocument> document;
    if (site)
        site->GetDocument(document.Put());
    m_documentLink.document = document.Get();
    if (!document)
        return;
    ComPtr<IRoundingService> rounder;
    document->GetRoundingService(0, rounder.Put());
    if (rounder != m_rounder)
        m_rounder = rounder;
}

uint32_t CStandardMaster::DocumentVersion() const
{
    IHostDocument* document = m_documentLink.document;
    if (!document)
        return 0;
    int32_t target = 0;
    return static_cast<uint32_t>(SUCCEEDED(document->GetTargetVersion(&target)) ? target
                                                                                : document->GetVersion());
}

std::wstring CStandardMaster::FormatIdentity()
{
    return StrFormat(L"MasterID = %d, FormID = %d.", GetMasterID(), m_formProxy.GetFormID());
}

HRESULT CStandardMaster::GetPrecision(int32_t* numberDigits, int32_t* moneyDigits)
{
    if (numberDigits)
        *numberDigits = m_numberDigits;
    if (moneyDigits)
        *moneyDigits = m_moneyDigits;
    return S_OK;
}

HRESULT CStandardMaster::SetPrecision(int32_t numberDigits, int32_t moneyDigits)
{
    return ComBoundary([&] {
        bool changed = false;
        const auto change = [&](int32_t& held, int32_t digits, int32_t property) {
            if (digits < 0 || digits == held)
                return;
            held = digits;
            changed = true;
            NotifyDocument(Notice::PropertyChanged, nullptr, property);
        };
        change(m_numberDigits, numberDigits, Property::NumberDigits);
        change(m_moneyDigits, moneyDigits, Property::MoneyDigits);
        if (changed && m_form)
            Recalculate();
    });
}

void CStandardMaster::SetSection(int32_t section)
{
    SetSectionEx(section, false);
}

void CStandardMaster::SetSectionEx(int32_t section, bool quiet)
{
    if (section == m_section)
        return;
    m_section = section;
    if (!quiet && !m_sectionNoticesSuspended)
        NotifyDocument(Notice::SectionChanged, nullptr, section);
}

int32_t CStandardMaster::SuspendNotify(int32_t code, int32_t value, int32_t suspend)
{
    if (code == Notice::SectionChanged) {
        m_sectionNoticesSuspended = suspend != 0;
        return 0;
    }
    if (code == Notice::PropertyChanged && value == Property::JobKindOptions) {
        m_propertyNoticesSuspended = suspend != 0;
        return 0;
    }
    return 1;
}

void CStandardMaster::SetCalcSuspended(bool suspended)
{
    m_calcSuspended = suspended;
    if (!suspended)
        Recalculate();
}

void CStandardMaster::SetAutoRecalc(bool automatic)
{
    if (automatic == m_autoRecalc)
        return;
    m_autoRecalc = automatic;
    if (automatic)
        Recalculate();
}

void CStandardMaster::GetStorageInfo(GUID* info)
{
    if (info)
        *info = GUID_NULL;
}

void CStandardMaster::NotifyForm(int32_t count, int32_t* ids, int32_t value)
{
    if (m_form)
        m_form->NotifyLines(count, ids, value);
}

void CStandardMaster::NotifyDocumentEx(int32_t code, IUnknown* object, int32_t value, IUnknown* extra)
{
    CDocumentLink link = m_documentLink;
    link.form = m_formProxy.Form();
    link.Notify(code, object, value, extra);
}

HRESULT CStandardMaster::AddLinePropPages(IHostPropertySheet*, int32_t lineId, int32_t query)
{
    if (query)
        return S_FALSE;
    return lineId != -1 ? S_OK : E_FAIL;
}

void CStandardMaster::AddPropertyPage(IHostPropertySheet* sheet, CDlgPropBase* page, int32_t value)
{
    if (!page)
        return;
    // A new page has no reference: this one either goes to the sheet or, released, deletes the page.
    const ComPtr<IDlgPropBase> held(page);
    if (sheet)
        sheet->AddPage(held.Get(), value);
}

HRESULT CStandardMaster::Reserved54(int32_t, LineIdArray* items)
{
    if (!items)
        return E_POINTER;
    ClearCountedArray(*items);
    return S_OK;
}

bool CStandardMaster::CompareLines(IFormLine*, const BASE_POSITION*, int32_t, IFormLine** copy)
{
    if (copy)
        *copy = nullptr;
    return false;
}

void CStandardMaster::PublishLineFactors(IFormLine* line)
{
    if (!line || !HasLineFactors(line))
        return;
    double factors[4] = {1.0, 1.0, 1.0, 1.0};
    if (!GetLineIndexFactors(line, &factors[0], &factors[1], &factors[2], &factors[3]))
        return;
    const int32_t jobKind = GetLineIndirectJobKindID(line);
    for (double& factor : factors)
        factor = RoundValue(factor, m_numberDigits);
    line->SetIndirectCostFactors(jobKind, factors[0], factors[1], factors[2], factors[3]);
}

namespace {

template <class Item, class Enumerator>
void WalkToTheEnd(Enumerator* enumerator)
{
    if (!enumerator)
        return;
    enumerator->Reset();
    for (ComPtr<Item> item; enumerator->Next(item.Put()) == S_OK && item;) {
    }
}

} // namespace

void CStandardMaster::WalkResourceEnumerators()
{
    const ComPtr<IExpenseMaster> master = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(this));
    if (!master)
        return;
    ComPtr<IEnumExpMaterials> materials;
    master->EnumMaterials(materials.Put());
    WalkToTheEnd<IExpMaterial>(materials.Get());
    ComPtr<IEnumExpMachines> machines;
    master->EnumMachines(machines.Put());
    WalkToTheEnd<IExpMachine>(machines.Get());
}

int32_t CStandardMaster::CallHeldObjectSlot5(IHostDocument* document, int32_t value)
{
    return document ? document->GetDocumentFormGroup(value) : -1;
}

HRESULT CStandardMaster::GetDocumentMaster(IHostDocument* document, int32_t index, IUnknown** master)
{
    return document ? document->GetDocumentMaster(index, master) : E_FAIL;
}

double CStandardMaster::GetAmount(const AMOUNT_KEY* key)
{
    double value = 0.0;
    if (key)
        m_amounts.GetValue(*key, &value);
    return value;
}

double CStandardMaster::GetAmountIf(const AMOUNT_KEY* key, bool skip, int32_t)
{
    return skip ? 0.0 : GetAmount(key);
}

double CStandardMaster::GetAmountOfType(int32_t type, int32_t definer)
{
    double value = 0.0;
    m_amounts.GetValueOfTypeAndDefiner(type, definer, &value);
    return value;
}

int32_t CStandardMaster::GetFactorAmount(int32_t type, int32_t definer, double* value)
{
    return m_factorAmounts.GetValueOfTypeAndDefiner(type, definer, value);
}

bool CStandardMaster::GetAmountLineIds(LineIdArray* definers)
{
    return m_amounts.GetDefiners(definers);
}

bool CStandardMaster::GetAmountKeys(CountedArray<AMOUNT_TYPE_KEY>* keys)
{
    return m_amounts.GetKeys(keys);
}
