#include "master/base/counted_arrays.h"
#include "master/base/line_enumerator.h"

ComPtr<IEnumLines> CEnumLines::Create(const CLineTree& tree)
{
    ComPtr<CEnumLines> enumerator = MakeCom<CEnumLines>();
    ThrowIfFailedWithErrorInfoRelease<IEnumLines>(enumerator->SetTree(tree), enumerator);
    return enumerator;
}

HRESULT CEnumLines::SetTree(const CLineTree& tree)
{
    return ComBoundary([&] { m_tree = tree; });
}

HRESULT CEnumLines::GetLineIds(LineIdArray* ids)
{
    return ComBoundary([&] { MakeCountedArrayFromVector(Deref(ids), m_tree.Ids()); });
}

HRESULT CEnumLines::GetLineById(int32_t id, IFormLine** line, LinePosition* position)
{
    if (!line && !position)
        return E_POINTER;
    const CLineTree::iterator entry = id == -1 ? m_tree.end() : m_tree.Find(id);
    return entry == m_tree.end() ? E_INVALIDARG : HandOut(entry, line, position);
}

HRESULT CEnumLines::First(IFormLine** line, LinePosition* position)
{
    if (!line && !position)
        return E_POINTER;
    return m_tree.empty() ? E_FAIL : HandOut(m_tree.begin(), line, position);
}

HRESULT CEnumLines::Last(IFormLine** line, LinePosition* position)
{
    if (!line && !position)
        return E_POINTER;
    return m_tree.empty() ? E_FAIL : HandOut(std::prev(m_tree.end()), line, position);
}

HRESULT CEnumLines::Next(LinePosition position, IFormLine** line, LinePosition* next)
{
    if (!position)
        return E_INVALIDARG;
    if (!line && !next)
        return E_POINTER;
    if (m_tree.empty())
        return E_FAIL;
    const CLineTree::iterator following = std::next(EntryAt(position));
    return following == m_tree.end() ? E_FAIL : HandOut(following, line, next);
}

HRESULT CEnumLines::Prev(LinePosition position, IFormLine** line, LinePosition* previous)
{
    if (!position)
        return E_INVALIDARG;
    if (!line && !previous)
        return E_POINTER;
    if (m_tree.empty())
        return E_FAIL;
    const CLineTree::iterator entry = EntryAt(position);
    return entry == m_tree.begin() ? E_FAIL : HandOut(std::prev(entry), line, previous);
}

HRESULT CEnumLines::Clone(IEnumLines** copy)
{
    return ComBoundary([&] {
        Deref(copy) = nullptr;
        *copy = Create(m_tree).Detach();
    });
}

HRESULT CEnumLines::HandOut(CLineTree::iterator entry, IFormLine** line, LinePosition* position) const
{
    if (line)
        *line = ComPtr<IFormLine>(entry->line).Detach();
    if (position)
        *position = reinterpret_cast<LinePosition>(const_cast<LineEntry*>(&*entry));
    return S_OK;
}

CLineTree::iterator CEnumLines::EntryAt(LinePosition position) const
{
    return m_tree.IteratorTo(*reinterpret_cast<const LineEntry*>(position));
}
