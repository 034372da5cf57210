#include "master/regional/enum_property_wrapper.h"

#include "common/host_text.h"

#include <cwchar>

namespace {

/// A call to the wrapped object, or `missing` while there is none.
template <class Interface, class Call>
HRESULT PassOn(const ComPtr<Interface>& wrapped, HRESULT missing, Call&& call)
{
    return wrapped ? call(*wrapped.Get()) : missing;
}

bool SameText(IHostText* text, IHostText* other)
{
    return std::wcscmp(text->GetTextW(), other->GetTextW()) == 0;
}

} // namespace

const CELL_ASSOCIATION* CMskEnumPropertyWrapper::AssociationOf(int32_t key) const
{
    const auto found = m_associations.find(key);
    return found == m_associations.end() ? nullptr : &found->second;
}

HRESULT CMskEnumPropertyWrapper::SetWrappedObject(IQVCellData* value)
{
    if (!value)
        return E_INVALIDARG;
    m_value = value;
    m_persist = QueryAs<IPersistStream>(value);
    m_list = QueryAs<IQVEnumCellAssociation>(value);
    return S_OK;
}

HRESULT CMskEnumPropertyWrapper::SetCellAssociation(int32_t key, const CELL_ASSOCIATION* association)
{
    if (!association || !association->text)
        return E_INVALIDARG;
    return ComBoundary([&] { m_associations[key] = *association; });
}

HRESULT CMskEnumPropertyWrapper::SetInt(int32_t value)
{
    return PassOn(m_value, E_POINTER, [&](IQVCellData& wrapped) { return wrapped.SetInt(value); });
}

HRESULT CMskEnumPropertyWrapper::SetDouble(double value)
{
    return PassOn(m_value, E_POINTER, [&](IQVCellData& wrapped) { return wrapped.SetDouble(value); });
}

HRESULT CMskEnumPropertyWrapper::SetText(const wchar_t* text)
{
    const ComPtr<IHostText> made = MakeHostText(text ? text : L"");
    return made ? SetFromText(made.Get()) : E_OUTOFMEMORY;
}

HRESULT CMskEnumPropertyWrapper::SetStringAlt(const wchar_t* text)
{
    return SetText(text);
}

HRESULT CMskEnumPropertyWrapper::SetFromText(IHostText* text)
{
    if (!text)
        return E_INVALIDARG;
    const ComPtr<IHostText> held(text);
    for (const auto& [key, association] : m_associations) {
        if (SameText(held.Get(), association.text.Get()))
            return SetInt(key);
    }
    return PassOn(m_value, E_POINTER, [&](IQVCellData& wrapped) { return wrapped.SetFromText(held.Get()); });
}

int32_t CMskEnumPropertyWrapper::GetInt()
{
    return m_value ? m_value->GetInt() : 0;
}

double CMskEnumPropertyWrapper::GetDouble()
{
    return m_value ? m_value->GetDouble() : 0.0;
}

double CMskEnumPropertyWrapper::GetDoubleAt(int32_t index)
{
    return m_value ? m_value->GetDoubleAt(index) : 0.0;
}

HRESULT CMskEnumPropertyWrapper::GetText(IHostText** text)
{
    if (!text)
        return E_POINTER;
    *text = nullptr;
    ComPtr<IHostText> shown;
    const HRESULT result =
        PassOn(m_value, E_POINTER, [&](IQVCellData& wrapped) { return wrapped.GetText(shown.Put()); });
    if (FAILED(result))
        return result;
    if (const CELL_ASSOCIATION* association = AssociationOf(GetInt()))
        shown = association->text;
    *text = shown.Detach();
    return S_OK;
}

HRESULT CMskEnumPropertyWrapper::GetTextString(BSTR* text)
{
    if (!text)
        return E_POINTER;
    *text = nullptr;
    ComPtr<IHostText> shown;
    const HRESULT result = GetText(shown.Put());
    if (FAILED(result))
        return result;
    const wchar_t* characters = shown ? shown->GetTextW() : nullptr;
    if (characters && !(*text = SysAllocString(characters)))
        return E_OUTOFMEMORY;
    return S_OK;
}

int32_t CMskEnumPropertyWrapper::GetKind()
{
    return m_value ? m_value->GetKind() : 0;
}

HRESULT CMskEnumPropertyWrapper::Clone(IQVCellData** copy)
{
    if (!copy)
        return E_POINTER;
    *copy = nullptr;
    return ComBoundary([&]() -> HRESULT {
        ComPtr<IQVCellData> wrappedCopy;
        const HRESULT cloned = PassOn(m_value, E_POINTER,
                                      [&](IQVCellData& wrapped) { return wrapped.Clone(wrappedCopy.Put()); });
        if (FAILED(cloned))
            return cloned;
        const ComPtr<CMskEnumPropertyWrapper> made = MakeCom<CMskEnumPropertyWrapper>();
        if (const HRESULT bound = made->SetWrappedObject(wrappedCopy.Get()); FAILED(bound))
            return bound;
        for (const auto& [key, association] : m_associations) {
            if (const HRESULT kept = made->SetCellAssociation(key, &association); FAILED(kept))
                return kept;
        }
        *copy = ComPtr<IQVCellData>(made).Detach();
        return S_OK;
    });
}

HRESULT CMskEnumPropertyWrapper::Assign(IQVCellData* source)
{
    return PassOn(m_value, E_POINTER, [&](IQVCellData& wrapped) { return wrapped.Assign(source); });
}

HRESULT CMskEnumPropertyWrapper::UnusedSlot16()
{
    return PassOn(m_value, E_POINTER, [](IQVCellData& wrapped) { return wrapped.UnusedSlot16(); });
}

HRESULT CMskEnumPropertyWrapper::UnusedSlot17()
{
    return PassOn(m_value, E_POINTER, [](IQVCellData& wrapped) { return wrapped.UnusedSlot17(); });
}

HRESULT CMskEnumPropertyWrapper::UnusedSlot18()
{
    return PassOn(m_value, E_POINTER, [](IQVCellData& wrapped) { return wrapped.UnusedSlot18(); });
}

HRESULT CMskEnumPropertyWrapper::SetRounder(IRoundingService*)
{
    return S_OK;
}

HRESULT CMskEnumPropertyWrapper::Clear()
{
    m_associations.clear();
    return PassOn(m_list, E_NOINTERFACE, [](IQVEnumCellAssociation& list) { return list.Clear(); });
}

HRESULT CMskEnumPropertyWrapper::AddItem(int32_t key, IHostText* caption, int32_t value)
{
    return PassOn(m_list, E_NOINTERFACE,
                  [&](IQVEnumCellAssociation& list) { return list.AddItem(key, caption, value); });
}

int32_t CMskEnumPropertyWrapper::GetCount()
{
    return m_list ? m_list->GetCount() : 0;
}

HRESULT CMskEnumPropertyWrapper::GetItem(int32_t index, int32_t* key, IHostText** caption, int32_t* value)
{
    int32_t itemKey = 0;
    int32_t itemValue = 0;
    ComPtr<IHostText> itemCaption;
    const HRESULT result = PassOn(m_list, E_NOINTERFACE, [&](IQVEnumCellAssociation& list) {
        return list.GetItem(index, &itemKey, itemCaption.Put(), &itemValue);
    });
    if (FAILED(result))
        return result;
    if (const CELL_ASSOCIATION* association = AssociationOf(itemKey)) {
        itemCaption = association->text;
        if (association->iKey != -1)
            itemKey = association->iKey;
        if (association->iValue != -1)
            itemValue = association->iValue;
    }
    if (key)
        *key = itemKey;
    if (value)
        *value = itemValue;
    if (!caption)
        return E_POINTER;
    *caption = itemCaption.Detach();
    return S_OK;
}

HRESULT CMskEnumPropertyWrapper::GetClassID(CLSID* classId)
{
    return PassOn(m_persist, E_NOINTERFACE,
                  [&](IPersistStream& persist) { return persist.GetClassID(classId); });
}

HRESULT CMskEnumPropertyWrapper::IsDirty()
{
    return PassOn(m_persist, E_NOINTERFACE, [](IPersistStream& persist) { return persist.IsDirty(); });
}

HRESULT CMskEnumPropertyWrapper::Load(IStream* stream)
{
    return PassOn(m_persist, E_NOINTERFACE, [&](IPersistStream& persist) { return persist.Load(stream); });
}

HRESULT CMskEnumPropertyWrapper::Save(IStream* stream, BOOL clearDirty)
{
    return PassOn(m_persist, E_NOINTERFACE,
                  [&](IPersistStream& persist) { return persist.Save(stream, clearDirty); });
}

HRESULT CMskEnumPropertyWrapper::GetSizeMax(ULARGE_INTEGER* size)
{
    return PassOn(m_persist, E_NOINTERFACE,
                  [&](IPersistStream& persist) { return persist.GetSizeMax(size); });
}

void MakeCellAssociationEntry(CELL_ASSOCIATION& entry, IHostText* text, int32_t key, int32_t value)
{
    entry.iKey = key;
    entry.text = ComPtr<IHostText>(text);
    entry.iValue = value;
}
