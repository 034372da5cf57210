#include "devhost/reference/reference_server.h"

#include "common/numbers.h"
#include "common/text.h"
#include "host/reference_server.h"
#include "platform/automation.h"
#include "platform/class_factory.h"
#include "platform/com_enumerator.h"
#include "platform/task_memory.h"

#include <cmath>
#include <stdexcept>

namespace devhost {

namespace {

ReferenceServer* g_running = nullptr;

/// What the server's enumerators answer at their end.
constexpr HRESULT kEnd = static_cast<HRESULT>(0x00040EC6);

ReferenceServer& Installation()
{
    if (!g_running)
        throw std::logic_error("no reference server is running");
    return *g_running;
}

std::string Narrow(const char* text)
{
    return text ? std::string(text) : std::string("<null>");
}

HRESULT Publish(HRESULT code, const std::wstring& text)
{
    ComPtr<ICreateErrorInfo> info;
    if (SUCCEEDED(CreateErrorInfo(info.Put()))) {
        info->SetDescription(const_cast<LPOLESTR>(text.c_str()));
        info->SetSource(const_cast<LPOLESTR>(L"QVExp"));
        if (const auto error = QueryAs<IErrorInfo>(info))
            SetErrorInfo(0, error.Get());
    }
    return code;
}

/// The server's own enumerator: like the module's, it ends with kEnd.
class ServerEnum : public ComObject<IEnumUnknown>
{
public:
    explicit ServerEnum(std::vector<ComPtr<IUnknown>> items) : m_items(std::move(items)) {}

    HRESULT STDMETHODCALLTYPE Next(ULONG count, IUnknown** items, ULONG* fetched) override
    {
        if (!items)
            return E_POINTER;
        ULONG given = 0;
        while (given < count && m_position < m_items.size())
            items[given++] = ComPtr<IUnknown>(m_items[m_position++]).Detach();
        if (fetched)
            *fetched = given;
        return given == count ? S_OK : kEnd;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override
    {
        m_position = std::min<size_t>(m_items.size(), m_position + count);
        return m_position < m_items.size() ? S_OK : kEnd;
    }
    HRESULT STDMETHODCALLTYPE Reset() override
    {
        m_position = 0;
        // Not recorded: every walk over the server's lists resets its enumerator.
        const auto failure = Installation().script.failures.find(kEnumResetCall);
        return failure == Installation().script.failures.end() ? S_OK : failure->second;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumUnknown** copy) override
    {
        if (!copy)
            return E_POINTER;
        *copy = MakeCom<ServerEnum>(m_items).Detach();
        return S_OK;
    }

private:
    std::vector<ComPtr<IUnknown>> m_items;
    size_t m_position = 0;
};

class TaskText
{
public:
    explicit TaskText(std::wstring text) : m_text(std::move(text)) {}
    wchar_t* Detach() const { return CopyToTaskString(m_text).Detach(); }

private:
    std::wstring m_text;
};

ComPtr<IEnumString> StringEnum(const std::vector<std::wstring>& texts)
{
    std::vector<TaskText> items;
    for (const std::wstring& text : texts)
        items.emplace_back(text);
    return MakeCom<ComEnumerator<IEnumString, LPOLESTR, TaskText>>(std::move(items));
}

HRESULT HandOut(std::vector<ComPtr<IUnknown>> items, IEnumUnknown** out)
{
    if (!out)
        return E_POINTER;
    *out = MakeCom<ServerEnum>(std::move(items)).Detach();
    return S_OK;
}

enum class Nature
{
    Rate,
    Resource,
    JobKind,
    Coefficient,
};

ComPtr<IUnknown> MakeBaseObject(int baseId);

/// A rate, resource, job kind or coefficient as the server hands it out.
using ItemBase = ComObject<IQVExpExpense, IQVExpResource, IQVExpJobkind, IQVExpCoeff, ErrorInfoFor<>>;

class ServerItem : public ItemBase
{
public:
    ServerItem(Nature nature, RefItem item, int baseId, ComPtr<IUnknown> parent = nullptr)
        : m_nature(nature), m_item(std::move(item)), m_baseId(baseId), m_parent(std::move(parent))
    {
    }

    IUnknown* FindInterface(REFIID iid) override
    {
        const bool object = iid == __uuidof(IQVExpObject);
        if (iid == __uuidof(IQVExpExpense) || (object && m_nature == Nature::Rate))
            return m_nature == Nature::Rate ? static_cast<IQVExpExpense*>(this) : nullptr;
        if (iid == __uuidof(IQVExpResource) || (object && m_nature == Nature::Resource))
            return m_nature == Nature::Resource ? static_cast<IQVExpResource*>(this) : nullptr;
        if (iid == __uuidof(IQVExpJobkind) || (object && m_nature == Nature::JobKind))
            return m_nature == Nature::JobKind ? static_cast<IQVExpJobkind*>(this) : nullptr;
        if (iid == __uuidof(IQVExpCoeff) || object)
            return m_nature == Nature::Coefficient ? static_cast<IQVExpCoeff*>(this) : nullptr;
        return ItemBase::FindInterface(iid);
    }

    int STDMETHODCALLTYPE GetId() override { return m_item.id; }
    double STDMETHODCALLTYPE GetNumber(int id) override
    {
        const auto found = m_item.numbers.find(id);
        return found == m_item.numbers.end() ? 0.0 : found->second;
    }
    HRESULT STDMETHODCALLTYPE GetNumberIds(ID_LIST* ids) override { return Ids(m_item.numbers, ids); }
    HRESULT STDMETHODCALLTYPE GetText(int id, BSTR* text) override
    {
        if (!text)
            return E_POINTER;
        *text = nullptr;
        const auto found = m_item.texts.find(id);
        if (found == m_item.texts.end())
            return Publish(E_INVALIDARG, L"Нет текста " + std::to_wstring(id));
        *text = Bstr(found->second).Detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetText(int id, BSTR* text) override
    {
        if (!text)
            return E_POINTER;
        m_item.texts[id] = *text ? *text : L"";
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTextIds(ID_LIST* ids) override { return Ids(m_item.texts, ids); }
    HRESULT STDMETHODCALLTYPE GetOwner(IUnknown** owner) override
    {
        if (!owner)
            return E_POINTER;
        *owner = m_baseId ? MakeBaseObject(m_baseId).Detach() : nullptr;
        return S_OK;
    }
    int STDMETHODCALLTYPE ReservedLast(void*) override { return 0; }

    // A rate.
    HRESULT STDMETHODCALLTYPE GetResources(IEnumUnknown** resources, int kind, int) override;
    int STDMETHODCALLTYPE Reserved11() override { return 0; }
    HRESULT STDMETHODCALLTYPE Reserved12(int*) override { return S_FALSE; }

    // A resource.
    int STDMETHODCALLTYPE GetKind() override { return m_item.kind; }
    int STDMETHODCALLTYPE GetVariant() override { return m_item.variant; }
    HRESULT STDMETHODCALLTYPE SetVariant(int variant) override
    {
        m_item.variant = variant;
        return S_OK;
    }
    int STDMETHODCALLTYPE GetStatus() override { return m_item.status; }
    HRESULT STDMETHODCALLTYPE GetParent(IUnknown** parent) override
    {
        if (!parent)
            return E_POINTER;
        *parent = ComPtr<IUnknown>(m_parent).Detach();
        return S_OK;
    }

    // A job kind or coefficient.
    int STDMETHODCALLTYPE GetType() override { return m_item.kind; }
    HRESULT STDMETHODCALLTYPE GetFactors(int, IEnumUnknown** factors) override;
    HRESULT STDMETHODCALLTYPE Reserved12(void*, void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSubEntries(IEnumString** entries) override;
    int STDMETHODCALLTYPE GetFlags() override { return m_item.flags; }
    HRESULT STDMETHODCALLTYPE GetSource(IUnknown** source) override
    {
        if (!source)
            return E_POINTER;
        *source = nullptr;
        return S_OK;
    }
    int STDMETHODCALLTYPE Reserved13(void*) override { return 0; }
    int STDMETHODCALLTYPE GetOrigin() override { return 1; }
    HRESULT STDMETHODCALLTYPE SetOrigin(int) override { return S_OK; }

private:
    template <class Map>
    static HRESULT Ids(const Map& values, ID_LIST* ids)
    {
        if (!ids)
            return E_POINTER;
        TaskPtr<int> list = MakeTaskMemory<int>(values.size());
        int index = 0;
        for (const auto& [id, value] : values)
            list[index++] = id;
        *ids = {static_cast<int>(values.size()), list.Detach()};
        return S_OK;
    }

    Nature m_nature;
    RefItem m_item;
    int m_baseId;
    ComPtr<IUnknown> m_parent;
};

ComPtr<IUnknown> MakeItem(Nature nature, const RefItem& item, int baseId, ComPtr<IUnknown> parent = nullptr)
{
    ComPtr<ServerItem> object = MakeCom<ServerItem>(nature, item, baseId, std::move(parent));
    return ComPtr<IUnknown>(object->ControllingUnknown());
}

std::vector<ComPtr<IUnknown>> MakeItems(Nature nature, const std::vector<RefItem>& items, int baseId)
{
    std::vector<ComPtr<IUnknown>> objects;
    for (const RefItem& item : items)
        objects.push_back(MakeItem(nature, item, baseId));
    return objects;
}

const RefRate* FindRate(RefBase& base, const RefItem& item)
{
    const auto found = base.rates.find(item.Code());
    return found == base.rates.end() ? nullptr : &found->second;
}

HRESULT ServerItem::GetResources(IEnumUnknown** resources, int kind, int)
{
    if (const HRESULT failure = Installation().Enter("GetResources"); failure != S_OK)
        return failure;
    std::vector<ComPtr<IUnknown>> items;
    RefBase* base = Installation().data.BaseById(m_baseId);
    const RefRate* rate = base ? FindRate(*base, m_item) : nullptr;
    if (rate && kind >= 0 && kind < 3)
        for (const RefItem& resource : rate->resources[kind])
            items.push_back(
                MakeItem(Nature::Resource, resource, m_baseId, static_cast<IQVExpExpense*>(this)));
    return HandOut(std::move(items), resources);
}

const RefJobKind* FindJobKind(int baseId, int id)
{
    RefBase* base = Installation().data.BaseById(baseId);
    if (!base)
        return nullptr;
    const auto found = base->jobKinds.find(id);
    return found == base->jobKinds.end() ? nullptr : &found->second;
}

HRESULT ServerItem::GetFactors(int, IEnumUnknown** factors)
{
    const RefJobKind* jobKind = FindJobKind(m_baseId, m_item.id);
    return HandOut(jobKind ? MakeItems(Nature::Coefficient, jobKind->factors, m_baseId)
                           : std::vector<ComPtr<IUnknown>>(),
                   factors);
}

HRESULT ServerItem::GetSubEntries(IEnumString** entries)
{
    if (!entries)
        return E_POINTER;
    const RefJobKind* jobKind = FindJobKind(m_baseId, m_item.id);
    *entries = StringEnum(jobKind ? jobKind->subEntries : std::vector<std::wstring>()).Detach();
    return S_OK;
}

/// A base of the server; it answers the interface of its kind only.
using BaseBase = ComObject<IQVExpBase, IQVExpRateBase, IQVExpResourceBase, IQVExpJobkindBase,
                           IQVExpJobkindBase2, IQVExpTechPartBase, ErrorInfoFor<>>;

class ServerBase : public BaseBase
{
public:
    explicit ServerBase(int id) : m_id(id) {}

    IUnknown* FindInterface(REFIID iid) override
    {
        const int kind = Base().kind;
        if ((iid == __uuidof(IQVExpRateBase) && kind != BaseKind::Rates) ||
            (iid == __uuidof(IQVExpResourceBase) && kind != BaseKind::Prices) ||
            (iid == __uuidof(IQVExpJobkindBase) && kind != BaseKind::Indices) ||
            (iid == __uuidof(IQVExpJobkindBase2) && kind != BaseKind::Indirect) ||
            (iid == __uuidof(IQVExpTechPartBase) && kind != BaseKind::TechParts))
            return nullptr;
        return BaseBase::FindInterface(iid);
    }

    // Every base.
    HRESULT STDMETHODCALLTYPE GetText(int id, BSTR* text) override
    {
        if (!text)
            return E_POINTER;
        const RefBase& base = Base();
        const std::wstring& value = id == BaseText::Code   ? base.code
                                    : id == BaseText::Name ? base.name
                                                           : base.group;
        *text = Bstr(value).Detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDate(SYSTEMTIME* date) override
    {
        if (!date)
            return E_POINTER;
        *date = Base().date;
        return S_OK;
    }
    int STDMETHODCALLTYPE GetKind() override { return Base().kind; }
    int STDMETHODCALLTYPE GetFlags() override { return Base().flags; }
    int STDMETHODCALLTYPE GetModelClass() override { return Base().modelClass; }
    HRESULT STDMETHODCALLTYPE GetProperty(const char* name, BSTR* value) override
    {
        if (!name || !value)
            return E_POINTER;
        const std::wstring* found = Base().Property(name);
        if (!found)
            return S_FALSE;
        *value = Bstr(*found).Detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyList(IEnumString** properties) override
    {
        if (const HRESULT failure = Installation().Enter("GetPropertyList"); failure != S_OK)
            return failure;
        if (!properties)
            return E_POINTER;
        std::vector<std::wstring> texts;
        for (const auto& [name, value] : Base().properties) {
            texts.push_back(ToWide(name));
            texts.push_back(value);
        }
        *properties = StringEnum(texts).Detach();
        return S_OK;
    }

    // A rate base.
    HRESULT STDMETHODCALLTYPE FindExpense(const char* code, IQVExpExpense** rate) override
    {
        if (const HRESULT failure = Installation().Enter("FindExpense", Narrow(code)); failure != S_OK)
            return failure;
        if (!code || !rate)
            return E_POINTER;
        *rate = nullptr;
        return Give(Base().rates.find(ToWide(code)), rate);
    }
    HRESULT STDMETHODCALLTYPE ChooseExpenses(IEnumUnknown** chosen) override
    {
        if (const HRESULT failure = Installation().Enter("ChooseExpenses"); failure != S_OK)
            return failure;
        std::vector<ComPtr<IUnknown>> items;
        ServerScript& script = Installation().script;
        if (!script.chosenRates.empty()) {
            for (const std::wstring& code : script.chosenRates.front())
                if (const auto found = Base().rates.find(code); found != Base().rates.end())
                    items.push_back(MakeItem(Nature::Rate, found->second.item, m_id));
            script.chosenRates.pop_front();
        }
        return HandOut(std::move(items), chosen);
    }
    HRESULT STDMETHODCALLTYPE GetFactorsByCode(const char* code, IEnumUnknown** factors) override
    {
        if (const HRESULT failure = Installation().Enter("GetFactorsByCode", Narrow(code)); failure != S_OK)
            return failure;
        const auto found = Base().rates.find(ToWide(code ? code : ""));
        return HandOut(found == Base().rates.end()
                           ? std::vector<ComPtr<IUnknown>>()
                           : MakeItems(Nature::Coefficient, found->second.factors, m_id),
                       factors);
    }
    HRESULT STDMETHODCALLTYPE GetFactorsById(int id, IEnumUnknown** factors) override
    {
        if (const HRESULT failure = Installation().Enter("GetFactorsById", std::to_string(id));
            failure != S_OK)
            return failure;
        const RefRate* rate = Base().RateById(id);
        return HandOut(rate ? MakeItems(Nature::Coefficient, rate->factors, m_id)
                            : std::vector<ComPtr<IUnknown>>(),
                       factors);
    }
    HRESULT STDMETHODCALLTYPE ContainsExpense(IQVExpExpense* rate) override
    {
        if (const HRESULT failure = Installation().Enter("ContainsExpense"); failure != S_OK)
            return failure;
        if (!rate)
            return E_POINTER;
        Bstr code;
        rate->GetText(ExpText::CODE, code.Put());
        return Base().rates.contains(code.Text()) ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE GetExpense(int id, IQVExpExpense** rate) override
    {
        if (const HRESULT failure = Installation().Enter("GetExpense", std::to_string(id)); failure != S_OK)
            return failure;
        if (!rate)
            return E_POINTER;
        *rate = nullptr;
        const RefRate* found = Base().RateById(id);
        if (found)
            *rate = QueryAs<IQVExpExpense>(MakeItem(Nature::Rate, found->item, m_id)).Detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetExpenseText(int id, BSTR* text) override
    {
        return RateText(id, ExpText::ShortName, text);
    }
    HRESULT STDMETHODCALLTYPE GetExpenseTextEx(int id, BSTR* text) override
    {
        return RateText(id, ExpText::WorkType, text);
    }

    // A price base.
    HRESULT STDMETHODCALLTYPE FindByGrade(double grade, IQVExpResource** found, int) override
    {
        if (const HRESULT failure = Installation().Enter("FindByGrade", FormatNumberTrimmed(grade, 6));
            failure != S_OK)
            return failure;
        if (!found)
            return E_POINTER;
        *found = nullptr;
        for (const auto& [id, item] : Base().resources)
            if (item.kind == ResourceKind::Labour && item.numbers.count(ExpNumber::Grade) &&
                IsNearlyEqual(item.numbers.at(ExpNumber::Grade), grade))
                return GiveResource(item, found);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QueryPrices(const char* code, double value, int, double* price,
                                          double* secondPrice) override
    {
        if (const HRESULT failure = Installation().Enter("QueryPrices", Narrow(code)); failure != S_OK)
            return failure;
        if (!code || !price || !secondPrice)
            return E_POINTER;
        for (const auto& [id, item] : Base().resources)
            if (item.Code() == ToWide(code)) {
                *price = Number(item, ExpNumber::Price) * value;
                *secondPrice = Number(item, ExpNumber::BuyPrice) * value;
                return S_OK;
            }
        return Publish(E_INVALIDARG, L"Материал не найден");
    }
    HRESULT STDMETHODCALLTYPE ChooseReplacement(int kind, IQVExpResource** picked, const char* key,
                                                const char* description) override
    {
        if (const HRESULT failure = Installation().Enter(
                "ChooseReplacement", std::to_string(kind) + "|" + Narrow(key) + "|" + Narrow(description));
            failure != S_OK)
            return failure;
        if (!picked)
            return E_POINTER;
        *picked = nullptr;
        ServerScript& script = Installation().script;
        if (script.chosenResources.empty())
            return S_OK;
        const int id = script.chosenResources.front();
        script.chosenResources.pop_front();
        const auto found = Base().resources.find(id);
        return found == Base().resources.end() ? S_OK : GiveResource(found->second, picked);
    }
    HRESULT STDMETHODCALLTYPE FindResource(const char* key, int kind, int, int flags, IQVExpResource* input,
                                           IQVExpResource** found, int secondKind, int* count, void*) override
    {
        if (const HRESULT failure = Installation().Enter(
                "FindResource", Narrow(key) + "|" + std::to_string(kind) + "|" + std::to_string(flags) + "|" +
                                    std::to_string(secondKind));
            failure != S_OK)
            return failure;
        if (!key || !input || !found || !count)
            return E_POINTER;
        *found = nullptr;
        const bool byGrade = kind == ResourceKind::Labour && (flags & 0x20);
        return Search(
            [&](const RefItem& item) {
                if (item.kind != kind)
                    return false;
                if (byGrade)
                    return FormatNumberTrimmed(Number(item, ExpNumber::Grade), 6) == key;
                return ToAnsi(item.Code()) == key;
            },
            found, count);
    }
    HRESULT STDMETHODCALLTYPE FindMaterial(IQVExpResource* input, IQVExpResource** found, int flags,
                                           int* count, void*) override
    {
        Bstr code;
        if (input)
            input->GetText(ExpText::CODE, code.Put());
        if (const HRESULT failure =
                Installation().Enter("FindMaterial", ToAnsi(code.View()) + "|" + std::to_string(flags));
            failure != S_OK)
            return failure;
        if (!input || !found || !count)
            return E_POINTER;
        *found = nullptr;
        return Search(
            [&](const RefItem& item) {
                return (item.kind == ResourceKind::Material || item.kind == ResourceKind::Equipment) &&
                       item.Code() == code.Text();
            },
            found, count);
    }
    HRESULT STDMETHODCALLTYPE GetResource(int id, int kind, IQVExpResource** resource) override
    {
        if (const HRESULT failure =
                Installation().Enter("GetResource", std::to_string(id) + "|" + std::to_string(kind));
            failure != S_OK)
            return failure;
        if (!resource)
            return E_POINTER;
        *resource = nullptr;
        const auto found = Base().resources.find(id);
        if (found == Base().resources.end() || found->second.kind != kind)
            return S_OK;
        return GiveResource(found->second, resource);
    }
    HRESULT STDMETHODCALLTYPE PutResources(IEnumUnknown* resources, int mode) override
    {
        if (const HRESULT failure = Installation().Enter("PutResources", std::to_string(mode));
            failure != S_OK)
            return failure;
        if (!resources)
            return E_POINTER;
        resources->Reset();
        for (ComPtr<IUnknown> item; resources->Next(1, item.Put(), nullptr) == S_OK;) {
            const auto resource = QueryAs<IQVExpResource>(item);
            if (!resource)
                continue;
            RefItem stored;
            stored.kind = resource->GetKind();
            stored.variant = resource->GetVariant();
            ID_LIST ids{};
            if (SUCCEEDED(resource->GetNumberIds(&ids))) {
                const TaskPtr<int> list(ids.pIds);
                for (int i = 0; i < ids.iCount; ++i)
                    stored.numbers[list[i]] = resource->GetNumber(list[i]);
            }
            if (SUCCEEDED(resource->GetTextIds(&ids))) {
                const TaskPtr<int> list(ids.pIds);
                for (int i = 0; i < ids.iCount; ++i) {
                    Bstr text;
                    resource->GetText(list[i], text.Put());
                    stored.texts[list[i]] = text.Text();
                }
            }
            stored.id =
                resource->GetId() > 0 ? resource->GetId() : 9000 + static_cast<int>(Base().resources.size());
            Base().resources[stored.id] = stored;
        }
        return S_OK;
    }

    // An index or indirect-cost base.
    HRESULT STDMETHODCALLTYPE EnumJobKinds(IEnumUnknown** jobKinds) override
    {
        if (const HRESULT failure = Installation().Enter("EnumJobKinds"); failure != S_OK)
            return failure;
        return JobKinds([](const RefJobKind&) { return true; }, jobKinds);
    }
    HRESULT STDMETHODCALLTYPE GetJobKind(int id, IUnknown** jobKind) override
    {
        if (const HRESULT failure = Installation().Enter("GetJobKind", std::to_string(id)); failure != S_OK)
            return failure;
        if (!jobKind)
            return E_POINTER;
        const auto found = Base().jobKinds.find(id);
        *jobKind = found == Base().jobKinds.end()
                       ? nullptr
                       : MakeItem(Nature::JobKind, found->second.item, m_id).Detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE FindJobKindsOfExpense(const char* rateCode, IEnumUnknown** jobKinds,
                                                    int* proposedId) override
    {
        if (const HRESULT failure = Installation().Enter("FindJobKindsOfExpense", Narrow(rateCode));
            failure != S_OK)
            return failure;
        const std::wstring code = ToWide(rateCode ? rateCode : "");
        const auto proposes = [&](const RefJobKind& jobKind) {
            return std::find(jobKind.rateCodes.begin(), jobKind.rateCodes.end(), code) !=
                   jobKind.rateCodes.end();
        };
        if (proposedId)
            for (const auto& [id, jobKind] : Base().jobKinds)
                if (proposes(jobKind)) {
                    *proposedId = id;
                    break;
                }
        return JobKinds(proposes, jobKinds);
    }
    HRESULT STDMETHODCALLTYPE FindJobKindsByName(const char* name, IEnumUnknown** jobKinds,
                                                 int partial) override
    {
        if (const HRESULT failure = Installation().Enter("FindJobKindsByName", Narrow(name)); failure != S_OK)
            return failure;
        const std::wstring wanted = ToWide(name ? name : "");
        return JobKinds(
            [&](const RefJobKind& jobKind) {
                const auto text = jobKind.item.texts.find(ExpText::NAME);
                const std::wstring own = text == jobKind.item.texts.end() ? std::wstring() : text->second;
                return partial ? own.find(wanted) != std::wstring::npos : own == wanted;
            },
            jobKinds);
    }
    HRESULT STDMETHODCALLTYPE GetGroupNames(int groupId, IEnumString** names) override
    {
        if (const HRESULT failure = Installation().Enter("GetGroupNames", std::to_string(groupId));
            failure != S_OK)
            return failure;
        if (!names)
            return E_POINTER;
        const auto found = Base().jobKinds.find(groupId);
        *names = StringEnum(found == Base().jobKinds.end() ? std::vector<std::wstring>()
                                                           : found->second.subEntries)
                     .Detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE FindJobKindsOfResources(IEnumString* names, IEnumUnknown** jobKinds) override
    {
        if (const HRESULT failure = Installation().Enter("FindJobKindsOfResources"); failure != S_OK)
            return failure;
        std::vector<std::wstring> wanted;
        if (names) {
            names->Reset();
            for (LPOLESTR text = nullptr; names->Next(1, &text, nullptr) == S_OK; text = nullptr) {
                const TaskPtr<wchar_t> owned(text);
                wanted.emplace_back(owned.Get());
            }
        }
        return JobKindsOfResources(wanted, jobKinds);
    }
    HRESULT STDMETHODCALLTYPE GetResourceFactors(const char* resourceCode, IEnumUnknown** factors,
                                                 int) override
    {
        if (const HRESULT failure = Installation().Enter("GetResourceFactors", Narrow(resourceCode));
            failure != S_OK)
            return failure;
        const auto found = Base().resourceFactors.find(ToWide(resourceCode ? resourceCode : ""));
        return HandOut(found == Base().resourceFactors.end()
                           ? std::vector<ComPtr<IUnknown>>()
                           : MakeItems(Nature::Coefficient, found->second, m_id),
                       factors);
    }
    HRESULT STDMETHODCALLTYPE GetJobKindTexts(const char* code, int mode, IEnumUnknown** factors) override
    {
        if (const HRESULT failure =
                Installation().Enter("GetJobKindTexts", Narrow(code) + "|" + std::to_string(mode));
            failure != S_OK)
            return failure;
        return GetResourceFactors(code, factors, 0);
    }
    HRESULT STDMETHODCALLTYPE FindJobKindsOfResources(const char* codes, IEnumUnknown** jobKinds) override
    {
        if (const HRESULT failure = Installation().Enter("FindJobKindsOfResources", Narrow(codes));
            failure != S_OK)
            return failure;
        std::vector<std::wstring> wanted;
        std::wstring all = ToWide(codes ? codes : "");
        for (size_t start = 0;;) {
            const size_t bar = all.find(L'|', start);
            wanted.push_back(all.substr(start, bar == std::wstring::npos ? bar : bar - start));
            if (bar == std::wstring::npos)
                break;
            start = bar + 1;
        }
        return JobKindsOfResources(wanted, jobKinds);
    }
    HRESULT STDMETHODCALLTYPE GetIndirectNorms(int jobKindId, IEnumUnknown** norms, int, ID_LIST* corrections,
                                               int) override
    {
        std::string ids;
        for (int i = 0; corrections && i < corrections->iCount; ++i)
            ids += (i ? "," : "") + std::to_string(corrections->pIds[i]);
        if (const HRESULT failure =
                Installation().Enter("GetIndirectNorms", std::to_string(jobKindId) + "|" + ids);
            failure != S_OK)
            return failure;
        const auto found = Base().jobKinds.find(jobKindId);
        return HandOut(found == Base().jobKinds.end()
                           ? std::vector<ComPtr<IUnknown>>()
                           : MakeItems(Nature::Coefficient, found->second.norms, m_id),
                       norms);
    }
    HRESULT STDMETHODCALLTYPE EnumCorrectionFactors(IEnumUnknown** factors) override
    {
        if (const HRESULT failure = Installation().Enter("EnumCorrectionFactors"); failure != S_OK)
            return failure;
        return HandOut(MakeItems(Nature::Coefficient, Base().corrections, m_id), factors);
    }
    HRESULT STDMETHODCALLTYPE GetCorrectionFactors(int jobKindId, IEnumUnknown** factors) override
    {
        if (const HRESULT failure = Installation().Enter("GetCorrectionFactors", std::to_string(jobKindId));
            failure != S_OK)
            return failure;
        const auto found = Base().jobKinds.find(jobKindId);
        return HandOut(found == Base().jobKinds.end()
                           ? std::vector<ComPtr<IUnknown>>()
                           : MakeItems(Nature::Coefficient, found->second.corrections, m_id),
                       factors);
    }

    // A base of technical parts.
    int STDMETHODCALLTYPE GetPartType() override { return Base().partType; }

private:
    RefBase& Base() const
    {
        RefBase* base = Installation().data.BaseById(m_id);
        if (!base)
            throw std::logic_error("the base was removed while the module held it");
        return *base;
    }

    static double Number(const RefItem& item, int id)
    {
        const auto found = item.numbers.find(id);
        return found == item.numbers.end() ? 0.0 : found->second;
    }

    HRESULT Give(std::map<std::wstring, RefRate>::const_iterator found, IQVExpExpense** rate) const
    {
        if (found != Base().rates.end())
            *rate = QueryAs<IQVExpExpense>(MakeItem(Nature::Rate, found->second.item, m_id)).Detach();
        return S_OK;
    }

    HRESULT GiveResource(const RefItem& item, IQVExpResource** resource) const
    {
        *resource = QueryAs<IQVExpResource>(MakeItem(Nature::Resource, item, m_id)).Detach();
        return S_OK;
    }

    template <class Match>
    HRESULT Search(Match&& match, IQVExpResource** found, int* count) const
    {
        *count = 0;
        for (const auto& [id, item] : Base().resources)
            if (match(item)) {
                if (++*count == 1)
                    GiveResource(item, found);
            }
        return S_OK;
    }

    HRESULT RateText(int id, int text, BSTR* out)
    {
        if (const HRESULT failure = Installation().Enter("GetExpenseText", std::to_string(id));
            failure != S_OK)
            return failure;
        if (!out)
            return E_POINTER;
        const RefRate* rate = Base().RateById(id);
        if (!rate || !rate->item.texts.count(text))
            return S_FALSE;
        *out = Bstr(rate->item.texts.at(text)).Detach();
        return S_OK;
    }

    template <class Match>
    HRESULT JobKinds(Match&& match, IEnumUnknown** jobKinds) const
    {
        std::vector<ComPtr<IUnknown>> items;
        for (const auto& [id, jobKind] : Base().jobKinds)
            if (match(jobKind))
                items.push_back(MakeItem(Nature::JobKind, jobKind.item, m_id));
        return HandOut(std::move(items), jobKinds);
    }

    HRESULT JobKindsOfResources(const std::vector<std::wstring>& wanted, IEnumUnknown** jobKinds) const
    {
        return JobKinds(
            [&](const RefJobKind& jobKind) {
                for (const std::wstring& name : jobKind.resourceNames)
                    if (std::find(wanted.begin(), wanted.end(), name) != wanted.end())
                        return true;
                return false;
            },
            jobKinds);
    }

    int m_id;
};

ComPtr<IUnknown> MakeBaseObject(int baseId)
{
    ComPtr<ServerBase> base = MakeCom<ServerBase>(baseId);
    return ComPtr<IUnknown>(base->ControllingUnknown());
}

int BaseIdOf(IUnknown* base)
{
    const auto info = QueryAs<IQVExpBase>(base);
    if (!info)
        return 0;
    Bstr code;
    info->GetText(BaseText::Code, code.Put());
    const RefBase* found = Installation().data.BaseByCode(code.Text());
    return found ? found->id : 0;
}

/// A window of the server, shown inside a window of the host.
class ServerView : public ComObject<IQVExpView>
{
public:
    ~ServerView() override
    {
        if (m_window && IsWindow(m_window))
            DestroyWindow(m_window);
    }

    HRESULT STDMETHODCALLTYPE Create(HWND parent, const RECT* place, int mode) override
    {
        Installation().Enter("View.Create", std::to_string(mode));
        const RECT area = place ? *place : RECT{0, 0, 100, 100};
        m_window = CreateWindowExW(0, L"STATIC", L"", parent ? WS_CHILD : WS_POPUP, area.left, area.top,
                                   area.right - area.left, area.bottom - area.top, parent, nullptr, nullptr,
                                   nullptr);
        return m_window ? S_OK : E_FAIL;
    }
    HWND STDMETHODCALLTYPE GetWindow() override { return m_window; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*) override { return S_FALSE; }

private:
    HWND m_window = nullptr;
};

/// The server object that the module creates for each of its operations.
class Server : public ComObject<IQVExpServer, IQVExpBaseInfo, ErrorInfoFor<>>
{
public:
    Server() { Installation().CountCreation(); }

    HRESULT STDMETHODCALLTYPE Method3(int a, IUnknown*) override
    {
        return Installation().Enter("Method3", std::to_string(a));
    }
    HRESULT STDMETHODCALLTYPE Method4(int a, int b, int c) override
    {
        return Installation().Enter("Method4",
                                    std::to_string(a) + "|" + std::to_string(b) + "|" + std::to_string(c));
    }
    HRESULT STDMETHODCALLTYPE Method7() override { return Installation().Enter("Method7"); }
    HRESULT STDMETHODCALLTYPE ShowSelection(int mode, int, int) override
    {
        return Installation().Enter("ShowSelection", std::to_string(mode));
    }
    HRESULT STDMETHODCALLTYPE CreateView(int mode, IUnknown** view) override
    {
        if (const HRESULT failure = Installation().Enter("CreateView", std::to_string(mode)); failure != S_OK)
            return failure;
        if (!view)
            return E_POINTER;
        *view = MakeCom<ServerView>().Detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnumBases(IEnumUnknown** bases) override
    {
        if (const HRESULT failure = Installation().Enter("EnumBases"); failure != S_OK)
            return failure;
        return Bases([](const RefBase&) { return true; }, bases);
    }
    HRESULT STDMETHODCALLTYPE GetCurrentBase(int kind, IUnknown** base) override
    {
        if (const HRESULT failure = Installation().Enter("GetCurrentBase", std::to_string(kind));
            failure != S_OK)
            return failure;
        if (!base)
            return E_POINTER;
        const RefBase* current = Installation().data.CurrentBase(kind);
        *base = current ? MakeBaseObject(current->id).Detach() : nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetCurrentBase(int kind, IUnknown* base) override
    {
        if (const HRESULT failure = Installation().Enter("SetCurrentBase", std::to_string(kind));
            failure != S_OK)
            return failure;
        if (const int id = BaseIdOf(base))
            Installation().data.current[kind] = id;
        else
            Installation().data.current.erase(kind);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE FindBases(const BASE_QUERY* query, IEnumUnknown** bases) override
    {
        if (!query)
            return E_POINTER;
        std::string arguments = std::to_string(query->iFlags);
        if (query->iFlags & BaseQueryField::Kind)
            arguments += "|kind " + std::to_string(query->iKind);
        if (query->iFlags & BaseQueryField::Code)
            arguments += "|" + Narrow(query->szCode);
        if (query->iFlags & BaseQueryField::Id)
            arguments += "|id " + std::to_string(query->iID);
        if (const HRESULT failure = Installation().Enter("FindBases", arguments); failure != S_OK)
            return failure;
        return Bases(
            [&](const RefBase& base) {
                if ((query->iFlags & BaseQueryField::Kind) && base.kind != query->iKind)
                    return false;
                if ((query->iFlags & BaseQueryField::Code) &&
                    (!query->szCode || base.code != ToWide(query->szCode)))
                    return false;
                if ((query->iFlags & BaseQueryField::Text2) && query->szText2 &&
                    base.name != ToWide(query->szText2))
                    return false;
                if ((query->iFlags & BaseQueryField::Id) && base.id != query->iID)
                    return false;
                return true;
            },
            bases);
    }
    HRESULT STDMETHODCALLTYPE SetViewMode(int mode) override
    {
        return Installation().Enter("SetViewMode", std::to_string(mode));
    }
    HRESULT STDMETHODCALLTYPE SetSearchText(const char* text, int) override
    {
        return Installation().Enter("SetSearchText", Narrow(text));
    }
    HRESULT STDMETHODCALLTYPE GetPositions(IEnumUnknown** positions, int, int) override
    {
        if (const HRESULT failure = Installation().Enter("GetPositions"); failure != S_OK)
            return failure;
        std::vector<ComPtr<IUnknown>> items;
        for (const BufferedPosition& position : Installation().data.buffer) {
            RefBase* base = Installation().data.BaseById(position.baseId);
            if (!base)
                continue;
            if (position.isRate) {
                if (const auto found = base->rates.find(position.rateCode); found != base->rates.end())
                    items.push_back(MakeItem(Nature::Rate, found->second.item, base->id));
            } else if (const auto found = base->resources.find(position.resourceId);
                       found != base->resources.end()) {
                RefItem item = found->second;
                if (position.kind >= 0)
                    item.kind = position.kind;
                items.push_back(MakeItem(Nature::Resource, item, base->id));
            }
        }
        return HandOut(std::move(items), positions);
    }
    HRESULT STDMETHODCALLTYPE RemovePositions(int index, int) override
    {
        if (const HRESULT failure = Installation().Enter("RemovePositions", std::to_string(index));
            failure != S_OK)
            return failure;
        std::vector<BufferedPosition>& buffer = Installation().data.buffer;
        if (index == -1)
            buffer.clear();
        else if (index >= 0 && index < static_cast<int>(buffer.size()))
            buffer.erase(buffer.begin() + index);
        return S_OK;
    }
    int STDMETHODCALLTYPE GetPositionCount() override
    {
        Installation().Enter("GetPositionCount");
        return static_cast<int>(Installation().data.buffer.size());
    }
    WORD STDMETHODCALLTYPE GetVersion() override
    {
        Installation().Enter("GetVersion");
        return 0x0312;
    }
    HRESULT STDMETHODCALLTYPE FindExpenses(const wchar_t* baseCodes, const wchar_t* code,
                                           IQVExpExpense** rate, int flags, int* count) override
    {
        if (const HRESULT failure = Installation().Enter("FindExpenses", ToAnsi(WideView(baseCodes)) + "|" +
                                                                             ToAnsi(WideView(code)) + "|" +
                                                                             std::to_string(flags));
            failure != S_OK)
            return failure;
        if (!code || !rate || !count)
            return E_POINTER;
        *rate = nullptr;
        if (Installation().script.declineRateSearch)
            return S_FALSE;
        std::vector<std::wstring> codes;
        const std::wstring list(WideView{baseCodes});
        for (size_t start = 0; !list.empty();) {
            const size_t comma = list.find(L',', start);
            codes.push_back(list.substr(start, comma == std::wstring::npos ? comma : comma - start));
            if (comma == std::wstring::npos)
                break;
            start = comma + 1;
        }
        std::vector<std::pair<int, const RefRate*>> matches;
        for (RefBase& base : Installation().data.bases) {
            if (base.kind != BaseKind::Rates)
                continue;
            if (!codes.empty() && std::find(codes.begin(), codes.end(), base.code) == codes.end())
                continue;
            if (const auto found = base.rates.find(code); found != base.rates.end())
                matches.emplace_back(base.id, &found->second);
        }
        *count = static_cast<int>(matches.size());
        if (matches.empty())
            return QVEXP_E_NOTFOUND;
        if (matches.size() == 1)
            *rate = QueryAs<IQVExpExpense>(
                        MakeItem(Nature::Rate, matches.front().second->item, matches.front().first))
                        .Detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE AskUnitFactor(const char* oldUnit, const char* newUnit, const char* description,
                                            double* factor) override
    {
        if (const HRESULT failure = Installation().Enter(
                "AskUnitFactor", Narrow(oldUnit) + "|" + Narrow(newUnit) + "|" + Narrow(description));
            failure != S_OK)
            return failure;
        if (!factor)
            return E_POINTER;
        ServerScript& script = Installation().script;
        if (script.unitFactors.empty())
            return S_FALSE;
        *factor = script.unitFactors.front();
        script.unitFactors.pop_front();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE GetBaseLists(const BASE_QUERY* query, IEnumString*, IEnumString** first,
                                           IEnumString** second) override
    {
        if (const HRESULT failure = Installation().Enter("GetBaseLists"); failure != S_OK)
            return failure;
        std::vector<std::wstring> codes;
        std::vector<std::wstring> names;
        for (const RefBase& base : Installation().data.bases)
            if (!query || !(query->iFlags & BaseQueryField::Kind) || base.kind == query->iKind) {
                codes.push_back(base.code);
                names.push_back(base.name);
            }
        if (first)
            *first = StringEnum(codes).Detach();
        if (second)
            *second = StringEnum(names).Detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ChooseFromList(const char* prompt, const char* list, int* index) override
    {
        if (const HRESULT failure =
                Installation().Enter("ChooseFromList", Narrow(prompt) + "|" + Narrow(list));
            failure != S_OK)
            return failure;
        if (!index)
            return E_POINTER;
        ServerScript& script = Installation().script;
        if (script.chosenBases.empty() || script.chosenBases.front() < 0) {
            if (!script.chosenBases.empty())
                script.chosenBases.pop_front();
            return S_FALSE;
        }
        *index = script.chosenBases.front();
        script.chosenBases.pop_front();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE FindTechPartBase(const char* text, const char* code, int mode,
                                               IUnknown** base) override
    {
        if (const HRESULT failure = Installation().Enter(
                "FindTechPartBase", Narrow(text) + "|" + Narrow(code) + "|" + std::to_string(mode));
            failure != S_OK)
            return failure;
        if (!base)
            return E_POINTER;
        const RefBase* found = Installation().data.BaseByCode(ToWide(code ? code : ""));
        *base = found && found->kind == BaseKind::TechParts ? MakeBaseObject(found->id).Detach() : nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE MapPosition(BASE_MAP_REQUEST* request) override
    {
        if (!request)
            return E_POINTER;
        if (const HRESULT failure = Installation().Enter(
                "MapPosition", std::to_string(request->iPositionID) + "|" + std::to_string(request->iKind));
            failure != S_OK)
            return failure;
        RefBase* source = Installation().data.BaseById(BaseIdOf(request->pSourceBase));
        RefBase* target = Installation().data.BaseById(BaseIdOf(request->pTargetBase));
        const RefItem* resource =
            source ? source->RateResourceById(request->iPositionID, request->iKind) : nullptr;
        if (!resource || !target)
            return S_FALSE;
        for (const auto& [id, item] : target->resources)
            if (item.kind == request->iKind && item.Code() == resource->Code()) {
                if (request->piTargetID)
                    *request->piTargetID = id;
                return S_OK;
            }
        // A resource that the price base lacks comes as the rate base describes it.
        if (request->ppResource)
            *request->ppResource =
                QueryAs<IQVExpResource>(MakeItem(Nature::Resource, *resource, source->id)).Detach();
        return S_FALSE;
    }

private:
    template <class Match>
    static HRESULT Bases(Match&& match, IEnumUnknown** bases)
    {
        std::vector<ComPtr<IUnknown>> items;
        for (const RefBase& base : Installation().data.bases)
            if (match(base))
                items.push_back(MakeBaseObject(base.id));
        return HandOut(std::move(items), bases);
    }
};

} // namespace

std::wstring ScriptedErrorText(const std::string& name)
{
    return L"Сбой сервера справочников: " + ToWide(name);
}

ReferenceServer::ReferenceServer(ReferenceData data) : data(std::move(data))
{
    if (g_running)
        throw std::logic_error("only one ReferenceServer may live at a time");
    g_running = this;
    const ComPtr<IClassFactory> factory =
        MakeCom<ClassFactory>([](IUnknown* outer, REFIID iid, void** result) {
            if (const HRESULT failure = Installation().CreationFailure(); FAILED(failure)) {
                *result = nullptr;
                return failure;
            }
            return CreateComInstance<Server>(outer, iid, result);
        });
    ThrowIfFailed(CoRegisterClassObject(CLSID_QVExpServer, factory.Get(), CLSCTX_INPROC_SERVER,
                                        REGCLS_MULTIPLEUSE, &m_cookie));
}

ReferenceServer::~ReferenceServer()
{
    Withdraw();
    g_running = nullptr;
}

ReferenceServer* ReferenceServer::Running()
{
    return g_running;
}

void ReferenceServer::Withdraw()
{
    if (m_cookie)
        CoRevokeClassObject(std::exchange(m_cookie, 0));
}

std::vector<std::string> ReferenceServer::CallNames() const
{
    std::vector<std::string> names;
    for (const std::string& call : m_calls)
        names.push_back(call.substr(0, call.find('(')));
    return names;
}

HRESULT ReferenceServer::Enter(const std::string& name, const std::string& arguments)
{
    m_calls.push_back(arguments.empty() ? name : name + "(" + arguments + ")");
    const auto failure = script.failures.find(name);
    if (failure == script.failures.end())
        return S_OK;
    return Publish(failure->second, ScriptedErrorText(name));
}

} // namespace devhost
