// The items that the stand-in reference server hands out, rates, resources, job kinds and coefficients, and
// the enumerators it hands them out through.

#include "devhost/reference/server_objects.h"

#include "platform/automation.h"
#include "platform/com_object.h"
#include "platform/com_enumerator.h"
#include "platform/task_memory.h"

#include <algorithm>

namespace devhost::refserver {

namespace {

/// What the server's enumerators answer at their end.
constexpr HRESULT kEnd = static_cast<HRESULT>(0x00040EC6);

/// The server's own enumerator: like the module's, it ends with kEnd.
class ServerEnum : public ComObject<IEnumUnknown>
{
public:
    ServerEnum(std::vector<ComPtr<IUnknown>> items, std::string origin)
        : m_items(std::move(items)), m_origin(std::move(origin))
    {
    }

    HRESULT STDMETHODCALLTYPE Next(ULONG count, IUnknown** items, ULONG* fetched) override
    {
        if (!items)
            return E_POINTER;
        ULONG given = 0;
        while (given < count && m_position < m_items.size())
            items[given++] = ComPtr<IUnknown>(m_items[m_position++]).Detach();
        if (fetched)
            *fetched = given;
        if (given < count && Installation().script.answerPastTheEnd &&
            m_answersPastTheEnd < ServerScript::kMaxAnswersPastTheEnd) {
            ++m_answersPastTheEnd;
            return Installation().Enter(kEnumPastEndCall, m_origin);
        }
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
        *copy = MakeCom<ServerEnum>(m_items, m_origin).Detach();
        return S_OK;
    }

private:
    std::vector<ComPtr<IUnknown>> m_items;
    size_t m_position = 0;
    std::string m_origin;
    int m_answersPastTheEnd = 0;
};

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

const RefRate* FindRate(RefBase& base, const RefItem& item)
{
    const auto found = base.rates.find(item.Code());
    return found == base.rates.end() ? nullptr : &found->second;
}

} // namespace

HRESULT HandOut(std::vector<ComPtr<IUnknown>> items, IEnumUnknown** out, std::string origin)
{
    if (!out)
        return E_POINTER;
    *out = MakeCom<ServerEnum>(std::move(items), std::move(origin)).Detach();
    return S_OK;
}

ComPtr<IUnknown> MakeItem(Nature nature, const RefItem& item, int baseId, ComPtr<IUnknown> parent)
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
    *entries = MakeTaskStringEnum(jobKind ? jobKind->subEntries : std::vector<std::wstring>()).Detach();
    return S_OK;
}

} // namespace devhost::refserver
