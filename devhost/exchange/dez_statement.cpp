#include "devhost/exchange/dez_statement.h"

#include "platform/com_error.h"

#include <algorithm>

namespace devhost {

namespace {

HRESULT CopyOut(const std::wstring& text, wchar_t* out)
{
    if (!out)
        return E_POINTER;
    const size_t length = std::min(text.size(), kAvsTextCapacity - 1);
    std::copy_n(text.data(), length, out);
    out[length] = L'\0';
    return S_OK;
}

} // namespace

HRESULT DezStatement::GetSection(int32_t section, AVS_SECTION* record)
{
    if (!record)
        return E_POINTER;
    if (section < 0 || static_cast<size_t>(section) >= sections.size())
        return E_INVALIDARG;
    const DezSection& found = sections[static_cast<size_t>(section)];
    record->bstrName = SysAllocString(found.name.c_str());
    record->iItemCount = static_cast<int32_t>(found.items.size());
    return S_OK;
}

HRESULT DezStatement::GetItem(int32_t section, int32_t index, AVS_ITEM* record)
{
    if (!record)
        return E_POINTER;
    if (section < 0 || static_cast<size_t>(section) >= sections.size())
        return E_INVALIDARG;
    const std::vector<DezItem>& items = sections[static_cast<size_t>(section)].items;
    if (index < 0 || static_cast<size_t>(index) >= items.size())
        return E_INVALIDARG;
    const DezItem& item = items[static_cast<size_t>(index)];
    record->bstrCode = SysAllocString(item.code.c_str());
    record->dblQuantity = item.quantity;
    return S_OK;
}

HRESULT DezStatement::GetSectionName(int32_t section, wchar_t* name)
{
    if (section < 0 || static_cast<size_t>(section) >= sections.size())
        return E_INVALIDARG;
    m_current = static_cast<size_t>(section);
    return CopyOut(sections[m_current].name, name);
}

HRESULT DezStatement::GetItemCount(int32_t section, int32_t* count)
{
    if (!count)
        return E_POINTER;
    if (section < 0 || static_cast<size_t>(section) >= sections.size())
        return E_INVALIDARG;
    m_current = static_cast<size_t>(section);
    *count = static_cast<int32_t>(sections[m_current].items.size());
    return S_OK;
}

HRESULT DezStatement::GetItemKind(int32_t index, int32_t* kind)
{
    const DezItem* item = Item(index);
    if (!item || !kind)
        return E_INVALIDARG;
    *kind = item->kind;
    return S_OK;
}

HRESULT DezStatement::GetItemName(int32_t index, wchar_t* name)
{
    return Text(index, "name", &DezItem::name, name);
}

HRESULT DezStatement::GetItemCode(int32_t index, wchar_t* code)
{
    return Text(index, "code", &DezItem::code, code);
}

HRESULT DezStatement::GetItemNote(int32_t index, wchar_t* note)
{
    return Text(index, "note", &DezItem::note, note);
}

HRESULT DezStatement::GetItemUnit(int32_t index, wchar_t* unit)
{
    return Text(index, "unit", &DezItem::unit, unit);
}

const DezItem* DezStatement::Item(int32_t index) const
{
    if (m_current >= sections.size() || index < 0)
        return nullptr;
    const std::vector<DezItem>& items = sections[m_current].items;
    return static_cast<size_t>(index) < items.size() ? &items[static_cast<size_t>(index)] : nullptr;
}

HRESULT DezStatement::Text(int32_t index, const char* kind, const std::wstring DezItem::*field,
                           wchar_t* out) const
{
    const DezItem* item = Item(index);
    if (!item || missingTexts.contains({index, kind}))
        return E_FAIL;
    return CopyOut(item->*field, out);
}

} // namespace devhost
