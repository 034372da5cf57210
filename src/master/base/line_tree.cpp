#include "master/base/line_tree.h"

#include <iterator>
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

CLineTree::iterator CLineTree::AscendingFinder::Find(std::int32_t id)
{
    if (m_previous && id <= *m_previous)
        return m_tree.Find(id);
    m_previous = id;
    const auto& byId = m_tree.m_entries.get<ById>();
    if (m_next != byId.end() && m_next->id < id && (++m_next == byId.end() || m_next->id < id))
        m_next = byId.lower_bound(id);
    if (m_next == byId.end() || m_next->id != id)
        return m_tree.end();
    return m_tree.m_entries.project<0>(m_next++);
}

std::optional<CLineTree::iterator> CLineTree::Remembered(const TypeMemo& memo, std::int32_t typeId) const
{
    if (memo.known && memo.typeId == typeId &&
        (memo.entry == end() || TypeIdOf(memo.entry->line.Get()) == typeId))
        return memo.entry;
    return std::nullopt;
}

CLineTree::iterator CLineTree::FirstOfType(std::int32_t typeId) const
{
    if (const std::optional<iterator> remembered = Remembered(m_first, typeId))
        return *remembered;
    iterator entry = begin();
    while (entry != end() && TypeIdOf(entry->line.Get()) != typeId)
        ++entry;
    m_first.known = true;
    m_first.typeId = typeId;
    m_first.entry = entry;
    return entry;
}

CLineTree::iterator CLineTree::LastOfType(std::int32_t typeId) const
{
    if (const std::optional<iterator> remembered = Remembered(m_last, typeId))
        return *remembered;
    iterator found = end();
    for (iterator entry = end(); entry != begin();)
        if (TypeIdOf((--entry)->line.Get()) == typeId) {
            found = entry;
            break;
        }
    m_last.known = true;
    m_last.typeId = typeId;
    m_last.entry = found;
    return found;
}

std::pair<CLineTree::iterator, bool> CLineTree::Insert(iterator before, ComPtr<IFormLine> line,
                                                       std::int32_t id)
{
    const auto placed = m_entries.insert(before, LineEntry{std::move(line), id});
    if (!placed.second)
        return placed;
    ++m_version;
    if (!m_first.known && !m_last.known)
        return placed;
    const std::int32_t typeId = TypeIdOf(placed.first->line.Get());
    // A line not of the remembered type leaves the first and the last of it as they were.
    if (m_first.known && typeId == m_first.typeId) {
        // Placed after the remembered first, it stays the first. Just before it, or as the only one, the new
        // line is the first; elsewhere, which comes first is not known without a walk.
        if (m_first.entry == end() || m_first.entry == before)
            m_first.entry = placed.first;
        else if (before != end())
            m_first.known = false;
    }
    if (m_last.known && typeId == m_last.typeId) {
        // At the end, just after the remembered last, or as the only one, the new line is the last. Just
        // before it, the last stays; elsewhere, which comes last is not known without a walk.
        if (m_last.entry == end() || before == end() ||
            (placed.first != begin() && std::prev(placed.first) == m_last.entry))
            m_last.entry = placed.first;
        else if (m_last.entry != before)
            m_last.known = false;
    }
    return placed;
}

void CLineTree::Erase(iterator entry)
{
    if (m_first.known && m_first.entry == entry)
        m_first.known = false;
    if (m_last.known && m_last.entry == entry)
        m_last.known = false;
    ++m_version;
    m_entries.erase(entry);
}

void CLineTree::Clear()
{
    Forget();
    ++m_version;
    m_entries.clear();
    m_ordered.known = false;
    std::vector<IFormLine*>().swap(m_ordered.lines);
}

void CLineTree::Move(iterator entry, iterator before)
{
    Forget();
    ++m_version;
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

const std::vector<IFormLine*>& CLineTree::Ordered() const
{
    if (m_ordered.known && m_ordered.version == m_version)
        return m_ordered.lines;
    m_ordered.lines.clear();
    m_ordered.lines.reserve(size());
    for (const LineEntry& entry : m_entries)
        m_ordered.lines.push_back(entry.line.Get());
    m_ordered.known = true;
    m_ordered.version = m_version;
    return m_ordered.lines;
}

bool CLineTree::ChangeId(iterator entry, std::int32_t id)
{
    const std::int32_t old = entry->id;
    ++m_version;
    return m_entries.modify(
        entry, [&](LineEntry& e) { e.id = id; }, [&](LineEntry& e) { e.id = old; });
}

void CLineTree::PutFirst(const std::vector<std::int32_t>& ids)
{
    Forget();
    ++m_version;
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
