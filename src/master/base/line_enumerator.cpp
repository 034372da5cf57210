#include "master/base/line_enumerator.h"

#include "master/base/counted_arrays.h"

#include <algorithm>
#include <cstdint>

ComPtr<IEnumLines> CEnumLines::Create(const CLineTree& tree)
{
    ComPtr<CEnumLines> enumerator = MakeCom<CEnumLines>();
    ThrowIfFailedWithErrorInfoRelease<IEnumLines>(enumerator->SetTree(tree), enumerator);
    return enumerator;
}

HRESULT CEnumLines::SetTree(const CLineTree& tree)
{
    return ComBoundary([&] {
        Entries entries(tree.begin(), tree.end());
        m_byId.clear();
        m_entries = std::move(entries);
    });
}

HRESULT CEnumLines::GetLineIds(LineIdArray* ids)
{
    return ComBoundary([&] {
        std::vector<int32_t> inOrder;
        inOrder.reserve(m_entries.size());
        for (const LineEntry& entry : m_entries)
            inOrder.push_back(entry.id);
        MakeCountedArrayFromVector(Deref(ids), inOrder);
    });
}

HRESULT CEnumLines::GetLineById(int32_t id, IFormLine** line, LinePosition* position)
{
    if (!line && !position)
        return E_POINTER;
    return ComBoundary([&] {
        const Entries::const_iterator entry = id == -1 ? m_entries.end() : Find(id);
        return entry == m_entries.end() ? E_INVALIDARG : HandOut(entry, line, position);
    });
}

HRESULT CEnumLines::First(IFormLine** line, LinePosition* position)
{
    if (!line && !position)
        return E_POINTER;
    return m_entries.empty() ? E_FAIL : HandOut(m_entries.begin(), line, position);
}

HRESULT CEnumLines::Last(IFormLine** line, LinePosition* position)
{
    if (!line && !position)
        return E_POINTER;
    return m_entries.empty() ? E_FAIL : HandOut(std::prev(m_entries.end()), line, position);
}

HRESULT CEnumLines::Next(LinePosition position, IFormLine** line, LinePosition* next)
{
    return HandOutNeighbour(position, /*forward=*/true, line, next);
}

HRESULT CEnumLines::Prev(LinePosition position, IFormLine** line, LinePosition* previous)
{
    return HandOutNeighbour(position, /*forward=*/false, line, previous);
}

HRESULT CEnumLines::HandOutNeighbour(LinePosition position, bool forward, IFormLine** line,
                                     LinePosition* neighbour) const
{
    if (!position)
        return E_INVALIDARG;
    if (!line && !neighbour)
        return E_POINTER;
    if (m_entries.empty())
        return E_FAIL;
    const Entries::const_iterator entry = EntryAt(position);
    if (entry == m_entries.end())
        return E_INVALIDARG;
    if (forward) {
        const Entries::const_iterator following = std::next(entry);
        return following == m_entries.end() ? E_FAIL : HandOut(following, line, neighbour);
    }
    return entry == m_entries.begin() ? E_FAIL : HandOut(std::prev(entry), line, neighbour);
}

HRESULT CEnumLines::Clone(IEnumLines** copy)
{
    return ComBoundary([&] {
        Deref(copy) = nullptr;
        ComPtr<CEnumLines> clone = MakeCom<CEnumLines>();
        clone->m_entries = m_entries;
        *copy = clone.Detach();
    });
}

HRESULT CEnumLines::HandOut(Entries::const_iterator entry, IFormLine** line, LinePosition* position) const
{
    if (line)
        *line = ComPtr<IFormLine>(entry->line).Detach();
    if (position)
        *position = reinterpret_cast<LinePosition>(const_cast<LineEntry*>(&*entry));
    return S_OK;
}

CEnumLines::Entries::const_iterator CEnumLines::EntryAt(LinePosition position) const
{
    // A position of another enumerator, or of this one's earlier snapshot, is none of these entries: the end.
    const auto address = reinterpret_cast<std::uintptr_t>(position);
    const auto first = reinterpret_cast<std::uintptr_t>(m_entries.data());
    if (address < first || (address - first) % sizeof(LineEntry) != 0)
        return m_entries.end();
    const std::size_t place = (address - first) / sizeof(LineEntry);
    return place < m_entries.size() ? m_entries.begin() + static_cast<std::ptrdiff_t>(place)
                                    : m_entries.end();
}

CEnumLines::Entries::const_iterator CEnumLines::Find(int32_t id)
{
    if (m_byId.empty() && !m_entries.empty()) {
        m_byId.reserve(m_entries.size());
        for (std::size_t place = 0; place < m_entries.size(); ++place)
            m_byId.emplace_back(m_entries[place].id, place);
        std::ranges::sort(m_byId);
    }
    const auto found = std::ranges::lower_bound(m_byId, id, {}, &std::pair<int32_t, std::size_t>::first);
    return found == m_byId.end() || found->first != id ? m_entries.end() : m_entries.begin() + found->second;
}
