#include "master/base/line_tree.h"

#include <set>

CLineTree::iterator CLineTree::Find(std::int32_t id) const
{
    const auto& byId = m_entries.get<ById>();
    const auto found = byId.find(id);
    return found == byId.end() ? end() : m_entries.project<0>(found);
}

std::pair<CLineTree::iterator, bool> CLineTree::Insert(iterator before, ComPtr<IFormLine> line,
                                                       std::int32_t id)
{
    return m_entries.insert(before, LineEntry{std::move(line), id});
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
