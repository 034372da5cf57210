#pragma once

#include "platform/com_error.h"
#include "platform/com_object.h"
#include "platform/task_memory.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

/// An enumerator (Next, Skip, Reset, Clone) over a snapshot, which its clones share.
///
/// `Item` is what Next hands out and `Stored` what the snapshot holds. A Stored that owns something (ComPtr,
/// Variant) is copied and the copy detached to the caller; any other is assigned.
///
///     MakeCom<ComEnumerator<IEnumUnknown, IUnknown*, ComPtr<IUnknown>>>(std::move(objects))
template <class Interface, class Item, class Stored = Item>
class ComEnumerator : public ComObject<Interface>
{
public:
    /// `owner` is kept alive as long as the enumerator, for items that point into it.
    explicit ComEnumerator(std::vector<Stored> items, IUnknown* owner = nullptr)
        : m_items(std::make_shared<const std::vector<Stored>>(std::move(items))), m_owner(owner)
    {
    }

    HRESULT STDMETHODCALLTYPE Next(ULONG count, Item* items, ULONG* fetched) override
    {
        if (fetched)
            *fetched = 0;
        if (!items || (count != 1 && !fetched))
            return E_POINTER;
        return ComBoundary([&] {
            const ULONG taken = Available(count);
            HandOut(m_items->data() + m_position, taken, items);
            m_position += taken;
            if (fetched)
                *fetched = taken;
            return taken == count ? S_OK : S_FALSE;
        });
    }

    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override
    {
        const ULONG skipped = Available(count);
        m_position += skipped;
        return skipped == count ? S_OK : S_FALSE;
    }

    HRESULT STDMETHODCALLTYPE Reset() override
    {
        m_position = 0;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Clone(Interface** result) override
    {
        return ComBoundary([&] {
            Deref(result) = nullptr;
            *result = MakeCom<ComEnumerator>(*this).Detach();
        });
    }

private:
    ULONG Available(ULONG wanted) const
    {
        return static_cast<ULONG>(std::min<size_t>(wanted, m_items->size() - m_position));
    }

    static void HandOut(const Stored* first, ULONG count, Item* items)
    {
        if constexpr (requires(Stored owner) { owner.Detach(); }) {
            // All are copied before any is handed out, so that a failure leaves the caller owning nothing.
            for (Stored& copy : std::vector<Stored>(first, first + count))
                *items++ = copy.Detach();
        } else {
            std::copy_n(first, count, items);
        }
    }

    std::shared_ptr<const std::vector<Stored>> m_items;
    ComPtr<IUnknown> m_owner;
    size_t m_position = 0;
};

/// The usual enumerator of objects.
using UnknownEnumerator = ComEnumerator<IEnumUnknown, IUnknown*, ComPtr<IUnknown>>;

/// A text that a string enumerator hands out as a new task-memory copy, which the caller frees.
class TaskText
{
public:
    explicit TaskText(std::wstring text) : m_text(std::move(text)) {}
    wchar_t* Detach() const { return CopyToTaskString(m_text).Detach(); }

private:
    std::wstring m_text;
};

/// An enumerator of the texts, each handed out as a task-memory copy.
inline ComPtr<IEnumString> MakeTaskStringEnum(const std::vector<std::wstring>& texts)
{
    std::vector<TaskText> items;
    items.reserve(texts.size());
    for (const std::wstring& text : texts)
        items.emplace_back(text);
    return MakeCom<ComEnumerator<IEnumString, LPOLESTR, TaskText>>(std::move(items));
}

/// The check of an enumerator's answer: the exception carries the enumerator's own error text.
inline HRESULT CheckEnumHr(HRESULT code, IEnumUnknown* enumerator)
{
    return CheckResultWithErrorInfo(code, enumerator);
}

/// Takes the enumerator's next item into `item` (a ComPtr or TaskPtr, which then owns it). True when the
/// enumerator answered S_OK with an item: one counted, or one not null. False at the end, on a failure, and
/// for a peer that answers S_OK and hands out nothing, so that a walk over such a peer ends.
///
/// What a success answer hands out is the caller's even where that answer is not S_OK; what a failure leaves
/// in the out place is not, for a callee that fails leaves its outs null.
template <class Enumerator, class Owner>
bool FetchNextItem(Enumerator& enumerator, Owner& item)
{
    auto* const place = item.Put();
    std::remove_pointer_t<decltype(place)> handedOut{};
    ULONG fetched = 0;
    const HRESULT code = enumerator.Next(1, &handedOut, &fetched);
    if (FAILED(code))
        return false;
    *place = handedOut;
    return code == S_OK && (fetched == 1 || handedOut);
}

/// Every item of the enumerator (may be null) from its start, null ones included.
/// Throws ECOMError when the enumerator cannot be reset.
inline std::vector<ComPtr<IUnknown>> ReadEnumItems(IEnumUnknown* enumerator)
{
    std::vector<ComPtr<IUnknown>> items;
    if (!enumerator)
        return items;
    CheckEnumHr(enumerator->Reset(), enumerator);
    for (ComPtr<IUnknown> item; FetchNextItem(*enumerator, item);)
        items.push_back(std::move(item));
    return items;
}

/// Replaces `items` with those items of the enumerator (may be null) that have `Interface`, from its start.
/// Throws ECOMError when the enumerator cannot be reset.
template <class Interface>
void CollectEnumItems(IEnumUnknown* enumerator, std::vector<ComPtr<Interface>>& items)
{
    items.clear();
    if (!enumerator)
        return;
    CheckEnumHr(enumerator->Reset(), enumerator);
    for (ComPtr<IUnknown> item; FetchNextItem(*enumerator, item);) {
        if (auto wanted = QueryAs<Interface>(item))
            items.push_back(std::move(wanted));
    }
}
