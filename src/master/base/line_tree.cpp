#include "master/base/line_tree.h"

#include <set>

namespace {

/// A line that does not answer has type id 0.
std::int32_t TypeIdOf(IFormLine* line)
{
    LINE_TYPE_KEY key{};
    if (!line || FAILED(line->GetLineType(&key)))
        return 0;
    return key.iTypeID;
}

} // namespace

CLineTree::iterator CLineTree::Find(std::int32_t id) const
{
    const auto& byId = m_entries.get<ById>();
    const auto found = byId.find(id);
    return found == byId.end() ? end() : m_entries.project<0>(found);
}

CLineTree::iterator CLineTree::FirstOfType(std::int32_t typeId) const
{
    if (m_first.known && m_first.typeId == typeId &&
        (m_first.entry == end() || TypeIdOf(m_first.entry->line.Get()) == typeId))
        return m_first.entry;
    iterator entry = begin();
    while (entry != end() && TypeIdOf(entry->line.Get()) != typeId)
        ++entry;
    m_first.known = true;
    m_first.typeId = typeId;
    m_first.entry = entry;
    return entry;
}

std::pair<CLineTree::iterator, bool> CLineTree::Insert(iterator before, ComPtr<IFormLine> line,
                                                       std::int32_t id)
{
    const auto placed = m_entries.insert(before, LineEntry{std::move(line), id});
    // A line placed after the remembered one, or not of its type, leaves it the first.
    if (!placed.second || !m_first.known || (m_first.entry != end() && before == end()) ||
        TypeIdOf(placed.first->line.Get()) != m_first.typeId)
        return placed;
    // One of the type just before the remembered one, or the only one, is the first; elsewhere, which
    // comes first is not known without a walk.
    if (m_first.entry == end() || m_first.entry == before)
        m_first.entry = placed.first;
    else
        Forget();
    return placed;
}

void CLineTree::Erase(iterator entry)
{
    if (m_first.known && m_first.entry == entry)
        Forget();
    m_entries.erase(entry);
}

void CLineTree::Clear()
{
    Forget();
    m_entries.clear();
}

void CLineTree::Move(iterator entry, iterator before)
{
    Forget();
    m_entries.relocate(before, entry);
}

std::vector<std::int32_t> CLineTree::Ids() const
{
    std::vector<std::int32_t> ids;
    ids.reserve(size());
    for (const LineEntry& entry : m_entries)
        ids.push_back(entry.id);
    return ids;
}

bool CLineTree::ChangeId(iterator entry, std::int32_t id)
{
    const std::int32_t old = entry->id;
    return m_entries.modify(
        entry, [&](LineEntry& e) { e.id = id; }, [&](LineEntry& e) { e.id = old; });
}

void CLineTree::PutFirst(const std::vector<std::int32_t>& ids)
{
    Forget();
    std::set<std::int32_t> placed;
    iterator next = begin();
    for (const std::int32_t id : ids) {
        const iterator entry = Find(id);
        if (entry == end() || !placed.insert(id).second)
            continue;
        if (entry == next)
            ++next;
        else
            m_entries.relocate(next, entry);
    }
}
