#include "refdb/exchange_objects.h"

#include "common/text.h"
#include "host/reference_server.h"
#include "platform/automation.h"
#include "platform/com_enumerator.h"
#include "platform/task_memory.h"
#include "refdb/cost_fields.h"
#include "refdb/server_access.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace QVEXP {

namespace {

template <class Map>
HRESULT WriteIds(const Map& values, ID_LIST* ids)
{
    if (!ids)
        return E_POINTER;
    return ComBoundary([&] {
        TaskPtr<int> list = MakeTaskMemory<int>(values.size());
        int index = 0;
        for (const auto& [id, value] : values)
            list[index++] = id;
        ids->iCount = static_cast<int>(values.size());
        ids->pIds = list.Detach();
    });
}

template <class Interface>
std::vector<ComPtr<Interface>> Collect(IEnumUnknown* items)
{
    std::vector<ComPtr<Interface>> result;
    CollectEnumItems(items, result);
    return result;
}

std::string Ansi(const wchar_t* text)
{
    return ToAnsi(WideView(text));
}

/// The number 23 that tells the server how a material counts in its rate.
int StatusClassOf(std::uint8_t usage)
{
    switch (usage) {
    case 0:
    case 2:
        return 1;
    case 3:
    case 10:
        return 2;
    case 4:
    case 5:
        return 3;
    case 11:
        return 4;
    case 12:
        return 5;
    case 13:
        return 6;
    default:
        return 0;
    }
}

} // namespace

std::wstring RateSecondText(const SINGLE_EXPENSE& rate)
{
    // A short text that the reference bases keep in the reserved bytes of a rate, up to its marker.
    constexpr size_t kOffset = 40;
    constexpr size_t kWidth = (sizeof rate.bReserved - kOffset) / sizeof(wchar_t);
    wchar_t text[kWidth];
    std::memcpy(text, rate.bReserved + kOffset, sizeof text);
    return std::wstring(text, std::find(text, text + kWidth, L'\0'));
}

double CExchangeValues::Number(int id) const
{
    const auto found = m_numbers.find(id);
    return found == m_numbers.end() ? 0.0 : found->second;
}

HRESULT CExchangeValues::GetText(int id, BSTR* text) const
{
    if (!text)
        return E_POINTER;
    *text = nullptr;
    const auto found = m_texts.find(id);
    if (found == m_texts.end())
        return E_INVALIDARG;
    return ComBoundary([&] { *text = Bstr(ToWide(found->second)).Detach(); });
}

HRESULT CExchangeValues::GetNumberIds(ID_LIST* ids) const
{
    return WriteIds(m_numbers, ids);
}

HRESULT CExchangeValues::GetTextIds(ID_LIST* ids) const
{
    return WriteIds(m_texts, ids);
}

template <class I>
HRESULT CQVExpObject<I>::SetText(int id, BSTR* text)
{
    if (!text)
        return E_POINTER;
    return ComBoundary([&] { m_values.SetText(id, ToAnsi(WideView(*text))); });
}

template <class I>
HRESULT CQVExpObject<I>::GetOwner(IUnknown** owner)
{
    if (!owner)
        return E_POINTER;
    *owner = ComPtr<IUnknown>(m_owner).Detach();
    return S_OK;
}

template class CQVExpObject<IQVExpExpense>;
template class CQVExpObject<IQVExpResource>;
template class CQVExpObject<IQVExpJobkind>;
template class CQVExpObject<IQVExpCoeff>;

HRESULT CInputResource::GetParent(IUnknown** parent)
{
    if (!parent)
        return E_POINTER;
    *parent = m_parent ? ComPtr<IUnknown>(static_cast<IQVExpExpense*>(m_parent.Get())).Detach() : nullptr;
    return S_OK;
}

void CInputResource::SetDescription(int kind, const char* code, const char* name, const char* rateCode,
                                    const char* rateName, const char* unit)
{
    m_kind = kind;
    if (code)
        m_values.SetText(ExpText::CODE, code);
    if (name)
        m_values.SetText(ExpText::NAME, name);
    if (unit)
        m_values.SetText(ExpText::Unit, unit);
    if (!rateCode && !rateName)
        return;
    ComPtr<CInputExpense> parent = MakeCom<CInputExpense>();
    if (rateCode)
        parent->Values().SetText(ExpText::CODE, rateCode);
    if (rateName)
        parent->Values().SetText(ExpText::NAME, rateName);
    m_parent = std::move(parent);
}

CQVExpExpense::~CQVExpExpense()
{
    // A resource handed out may outlive its rate; it must not point at it then.
    for (auto& [kind, resources] : m_resources)
        for (const ComPtr<CQVExpResource>& resource : resources)
            resource->m_holder = nullptr;
}

HRESULT CQVExpExpense::GetText(int id, BSTR* text)
{
    return m_values.GetText(id, text);
}

HRESULT CQVExpExpense::GetOwner(IUnknown** owner)
{
    if (!owner)
        return E_POINTER;
    *owner = ComPtr<IUnknown>(m_owner).Detach();
    return S_OK;
}

HRESULT CQVExpExpense::GetResources(IEnumUnknown** resources, int kind, int)
{
    if (!resources)
        return E_POINTER;
    *resources = nullptr;
    return ComBoundary([&] {
        std::vector<ComPtr<IUnknown>> items;
        if (const auto found = m_resources.find(kind); found != m_resources.end())
            for (const ComPtr<CQVExpResource>& resource : found->second)
                items.emplace_back(static_cast<IQVExpResource*>(resource.Get()));
        *resources = MakeResourceEnum(items).Detach();
    });
}

void CQVExpExpense::LoadExpense(const _EXTENDED_DATA* record, IQVExpServer* server, const char* text,
                                int value)
{
    if (!record || record->iType != RecordType::Expense)
        return;
    const SINGLE_EXPENSE& rate = record->Expense;
    m_values.SetNumber(ExpNumber::DirectCost, rate.dblDirectCost);
    m_values.SetNumber(ExpNumber::Salary, rate.dblSalary);
    m_values.SetNumber(ExpNumber::Machines, rate.dblMachines);
    m_values.SetNumber(ExpNumber::MachSalary, rate.dblMachSalary);
    m_values.SetNumber(ExpNumber::Materials, rate.dblMaterials);
    m_values.SetNumber(ExpNumber::Garbage, rate.dblGarbage);
    m_values.SetNumber(ExpNumber::RateId, value);
    m_values.SetText(ExpText::CODE, ToAnsi(rate.wcCode));
    m_values.SetText(ExpText::NAME, ToAnsi(rate.wcName));
    m_values.SetText(ExpText::Unit, ToAnsi(rate.wcUnit));
    m_values.SetText(ExpText::WorkType, text ? text : "");
    m_values.SetText(ExpText::ShortName, ToAnsi(rate.wcText));
    m_values.SetText(ExpText::Text5, ToAnsi(RateSecondText(rate)));

    m_owner = nullptr;
    if (server)
        server->GetCurrentBase(BaseKind::Rates, m_owner.Put());

    using Entry = const _EXTENDED_DATA&;
    struct Loaders
    {
        static void Material(CQVExpResource& r, Entry e, IUnknown* p) { r.LoadMaterial(&e.Material, p); }
        static void Machine(CQVExpResource& r, Entry e, IUnknown* p) { r.LoadMachine(&e.Machine, p); }
        static void Labour(CQVExpResource& r, Entry e, IUnknown* p) { r.LoadLabour(&e.Labour, p); }
    };
    const auto each = [&](int kind, int count, const _EXTENDED_DATA* entries,
                          void (*loader)(CQVExpResource&, Entry, IUnknown*)) {
        for (int i = 0; entries && i < count; ++i) {
            ComPtr<CQVExpResource> resource = MakeCom<CQVExpResource>();
            loader(*resource.Get(), entries[i], static_cast<IQVExpExpense*>(this));
            // The rate holds its resources; a counted reference back would keep both alive for ever.
            resource->m_parent = nullptr;
            resource->m_holder = this;
            m_resources[kind].push_back(std::move(resource));
        }
    };
    each(ResourceKind::Material, rate.iMaterialCount, rate.pMaterials, &Loaders::Material);
    each(ResourceKind::Machine, rate.iMachineCount, rate.pMachines, &Loaders::Machine);
    each(ResourceKind::Labour, rate.iLabourCount, rate.pLabourCosts, &Loaders::Labour);
}

HRESULT CQVExpResource::GetOwner(IUnknown** owner)
{
    if (!owner)
        return E_POINTER;
    *owner = ComPtr<IUnknown>(m_owner).Detach();
    return S_OK;
}

HRESULT CQVExpResource::SetVariant(int variant)
{
    m_variant = variant;
    return S_OK;
}

HRESULT CQVExpResource::GetParent(IUnknown** parent)
{
    if (!parent)
        return E_POINTER;
    if (m_holder)
        *parent = ComPtr<IUnknown>(static_cast<IQVExpExpense*>(m_holder)).Detach();
    else
        *parent = ComPtr<IUnknown>(m_parent).Detach();
    return S_OK;
}

void CQVExpResource::TakeParent(IUnknown* parent)
{
    m_owner = nullptr;
    if (!parent)
        return;
    m_parent = parent;
    m_holder = nullptr;
    if (const auto object = QueryAs<IQVExpObject>(parent))
        object->GetOwner(m_owner.Put());
}

void CQVExpResource::LoadMaterial(const EXPENSE_MATERIAL* material, IUnknown* parent)
{
    if (!material)
        return;
    m_kind = ResourceKind::Material;
    m_values.SetNumber(ExpNumber::Price, material->dblPrice);
    m_values.SetNumber(ExpNumber::BuyPrice, material->dblBuyPrice);
    m_values.SetNumber(ExpNumber::Prop25, 0.0);
    m_values.SetNumber(ExpNumber::Consumption, material->dblRate);
    m_values.SetNumber(ExpNumber::StatusClass, StatusClassOf(material->fUsed));
    m_values.SetText(ExpText::CODE, ToAnsi(material->wcCode));
    m_values.SetText(ExpText::NAME, ToAnsi(material->wcName));
    m_values.SetText(ExpText::Unit, ToAnsi(material->wcUnit));
    TakeParent(parent);
}

void CQVExpResource::LoadMachine(const EXPENSE_MACHINE* machine, IUnknown* parent)
{
    if (!machine)
        return;
    m_kind = ResourceKind::Machine;
    m_values.SetNumber(ExpNumber::Price, machine->dblPrice);
    m_values.SetNumber(ExpNumber::MachinistSalary, 0.0);
    m_values.SetNumber(ExpNumber::Prop12, 0.0);
    m_values.SetNumber(ExpNumber::Consumption, machine->dblRate);
    m_values.SetText(ExpText::CODE, ToAnsi(machine->wcCode));
    m_values.SetText(ExpText::NAME, ToAnsi(machine->wcName));
    m_values.SetText(ExpText::Unit, ToAnsi(machine->wcUnit));
    TakeParent(parent);
}

void CQVExpResource::LoadLabour(const LabourCost* labour, IUnknown* parent)
{
    if (!labour)
        return;
    m_kind = ResourceKind::Labour;
    m_values.SetNumber(ExpNumber::Grade, labour->dblAverageGrade);
    m_values.SetNumber(ExpNumber::Price, labour->dblPrice);
    m_values.SetNumber(ExpNumber::LabourHours, labour->dblCost);
    m_values.SetText(ExpText::CODE, ToAnsi(labour->wcCode));
    m_values.SetText(ExpText::NAME, ToAnsi(labour->wcName));
    m_values.SetText(ExpText::Unit, ToAnsi(labour->wcUnit));
    TakeParent(parent);
}

void CQVExpResource::LoadLabourValues(const LABOUR_ITEM* labour, IUnknown* owner)
{
    if (!labour)
        return;
    m_kind = ResourceKind::Labour;
    m_values.SetNumber(ExpNumber::Grade, labour->dblGrade);
    m_values.SetNumber(ExpNumber::Price, labour->dblPrice);
    m_values.SetText(ExpText::CODE, ToAnsi(labour->wcCode));
    m_values.SetText(ExpText::NAME, ToAnsi(labour->wcName));
    m_owner = owner;
}

void CQVExpResource::TakePriceBase(const wchar_t* baseCode, IQVExpServer* server)
{
    m_owner = nullptr;
    if (!server)
        return;
    try {
        const std::string code = Ansi(baseCode);
        m_owner = code.empty() ? FindCurrentBase(*server, BaseKind::Prices)
                               : FindBaseByCode(*server, BaseKind::Prices, code);
    } catch (const ECOMError&) {
        // The object keeps what was filled, without an owner.
    }
}

void CQVExpResource::LoadMaterialCost(const BASE_MATERIAL* material, IQVExpServer* server)
{
    if (!material)
        return;
    m_kind = ResourceKind::Material;
    m_id = material->iID;
    DescribeCostFields(m_values, *material);
    TakePriceBase(material->wcBaseCode, server);
}

void CQVExpResource::LoadMachineCost(const BASE_MACHINE* machine, IQVExpServer* server)
{
    if (!machine)
        return;
    m_kind = ResourceKind::Machine;
    m_id = machine->iID;
    DescribeCostFields(m_values, *machine);
    m_values.SetNumber(ExpNumber::UnitScale, 0.0);
    TakePriceBase(machine->wcBaseCode, server);
}

void CQVExpResource::LoadLoadUnloadCost(const BASE_LOADUNLOAD* loading, IQVExpServer* server)
{
    if (!loading)
        return;
    m_kind = ResourceKind::LoadUnload;
    m_id = loading->iID;
    DescribeCostFields(m_values, *loading);
    m_values.SetNumber(ExpNumber::UnitScale, 0.0);
    m_variant = loading->iVariant;
    TakePriceBase(loading->wcBaseCode, server);
}

void CQVExpResource::LoadTransportCost(const BASE_TRANSPORT* transport, IQVExpServer* server)
{
    if (!transport)
        return;
    m_kind = ResourceKind::Transport;
    m_id = transport->iID;
    DescribeCostFields(m_values, *transport);
    m_values.SetNumber(ExpNumber::UnitScale, 0.0);
    TakePriceBase(transport->wcBaseCode, server);
}

template <class Item>
HRESULT TEnumUnknown<Item>::Next(ULONG count, IUnknown** items, ULONG* fetched)
{
    if (!items)
        return E_POINTER;
    if (fetched)
        *fetched = 0;
    ULONG given = 0;
    HRESULT result = S_OK;
    for (; given < count; ++given) {
        if (m_position >= static_cast<int>(m_items.size())) {
            result = kEndOfItems;
            break;
        }
        items[given] = ComPtr<IUnknown>(m_items[m_position++]).Detach();
    }
    if (fetched)
        *fetched = given;
    return result;
}

template <class Item>
HRESULT TEnumUnknown<Item>::Skip(ULONG count)
{
    // The position stops at the end: a count beyond it must not wrap round to before the first item.
    const std::uint64_t size = m_items.size();
    m_position =
        static_cast<int>(std::min<std::uint64_t>(size, static_cast<std::uint64_t>(m_position) + count));
    return static_cast<std::uint64_t>(m_position) < size ? S_OK : kEndOfItems;
}

template <class Item>
HRESULT TEnumUnknown<Item>::Reset()
{
    m_position = 0;
    return m_items.empty() ? kEndOfItems : S_OK;
}

template <class Item>
HRESULT TEnumUnknown<Item>::Clone(IEnumUnknown** copy)
{
    if (!copy)
        return E_POINTER;
    return ComBoundary(
        [&] { *copy = MakeCom<TEnumUnknown>(m_items, kClonesFromStart<Item> ? 0 : m_position).Detach(); });
}

template class TEnumUnknown<IQVExpResource>;
template class TEnumUnknown<IQVExpCoeff>;

namespace {

template <class T>
HRESULT Create(ComPtr<T>& object)
{
    return ComBoundary([&] { object = MakeCom<T>(); });
}

} // namespace

HRESULT CreateInputExpense(ComPtr<CInputExpense>& expense)
{
    return Create(expense);
}

HRESULT CreateInputResource(ComPtr<CInputResource>& resource)
{
    return Create(resource);
}

HRESULT CreateQVExpExpense(ComPtr<CQVExpExpense>& expense)
{
    return Create(expense);
}

HRESULT CreateQVExpResource(ComPtr<CQVExpResource>& resource)
{
    return Create(resource);
}

HRESULT CreateResourceEnum(ComPtr<CResourceEnum>& enumerator)
{
    return Create(enumerator);
}

ComPtr<IEnumUnknown> MakeResourceEnum(const std::vector<ComPtr<IUnknown>>& items)
{
    return MakeCom<CResourceEnum>(items);
}

std::vector<ComPtr<IQVExpResource>> CollectResourceEnumItems(IEnumUnknown* items)
{
    return Collect<IQVExpResource>(items);
}

std::vector<ComPtr<IQVExpExpense>> CollectExpenseEnumItems(IEnumUnknown* items)
{
    return Collect<IQVExpExpense>(items);
}

std::vector<ComPtr<IQVExpJobkind>> CollectJobKindEnumItems(IEnumUnknown* items)
{
    return Collect<IQVExpJobkind>(items);
}

std::vector<ComPtr<IQVExpCoeff>> CollectCoeffEnumItems(IEnumUnknown* items)
{
    return Collect<IQVExpCoeff>(items);
}

std::vector<ComPtr<IUnknown>> CollectBaseEnumItems(IEnumUnknown* items)
{
    std::vector<ComPtr<IUnknown>> bases;
    for (ComPtr<IQVExpBase>& base : Collect<IQVExpBase>(items))
        bases.emplace_back(base.Get());
    return bases;
}

std::vector<std::string> ReadEnumStrings(IEnumString* strings)
{
    std::vector<std::string> texts;
    if (!strings)
        return texts;
    CheckResultWithErrorInfo(strings->Reset(), strings);
    for (TaskPtr<wchar_t> text; FetchNextItem(*strings, text);)
        texts.push_back(ToAnsi(WideView(text.Get())));
    return texts;
}

ComPtr<IEnumString> MakeStringEnum(const std::vector<std::string>& texts)
{
    std::vector<std::wstring> wide;
    wide.reserve(texts.size());
    for (const std::string& text : texts)
        wide.push_back(ToWide(text));
    return MakeTaskStringEnum(wide);
}

std::wstring TextOrEmpty(IQVExpObject& object, int id)
{
    Bstr text;
    if (FAILED(object.GetText(id, text.Put())))
        return {};
    return text.Text();
}

std::wstring RequiredText(IQVExpObject& object, int id)
{
    Bstr text;
    CheckResultWithErrorInfo(object.GetText(id, text.Put()), &object);
    return text.Text();
}

int WholeNumber(IQVExpObject& object, int id)
{
    return static_cast<int>(object.GetNumber(id));
}

ComPtr<IUnknown> OwnerOf(IQVExpObject& object)
{
    ComPtr<IUnknown> owner;
    CheckResultWithErrorInfo(object.GetOwner(owner.Put()), &object);
    return owner;
}

} // namespace QVEXP
