#pragma once

// The lines of a master in table order, each with its id, and an index by id. Finding a line, its
// neighbours and inserting before it cost O(log n) at most; iterators stay valid while other lines come and
// go. Code of the module walks and changes this tree directly: only the host's enumerator takes a copy.

#include "host/host_line.h"
#include "platform/com_ptr.h"

#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/sequenced_index.hpp>
#include <boost/multi_index_container.hpp>

#include <cstdint>
#include <vector>

struct LineEntry
{
    ComPtr<IFormLine> line;
    std::int32_t id;
};

class CLineTree
{
    struct ById
    {
    };
    using Container = boost::multi_index_container<
        LineEntry, boost::multi_index::indexed_by<
                       boost::multi_index::sequenced<>,
                       boost::multi_index::ordered_unique<
                           boost::multi_index::tag<ById>,
                           boost::multi_index::member<LineEntry, std::int32_t, &LineEntry::id>>>>;

public:
    using iterator = Container::const_iterator;

    iterator begin() const { return m_entries.begin(); }
    iterator end() const { return m_entries.end(); }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    /// The entry of the id; end() when there is none.
    iterator Find(std::int32_t id) const;
    bool Contains(std::int32_t id) const { return Find(id) != end(); }
    /// The ids in table order.
    std::vector<std::int32_t> Ids() const;
    /// The iterator of an entry of this tree.
    iterator IteratorTo(const LineEntry& entry) const { return m_entries.iterator_to(entry); }

    /// Places the line before `before` (end(): at the end). A taken id inserts nothing: the answer is then
    /// false, with the entry that has the id.
    std::pair<iterator, bool> Insert(iterator before, ComPtr<IFormLine> line, std::int32_t id);
    void Erase(iterator entry) { m_entries.erase(entry); }
    void Clear() { m_entries.clear(); }

    /// False, and the id stays, when another entry has the new one.
    bool ChangeId(iterator entry, std::int32_t id);
    /// Moves the entry before `before` (end(): to the end).
    void Move(iterator entry, iterator before) { m_entries.relocate(before, entry); }
    /// Puts the entries of these ids first, in this order; an unknown id or a repeated one counts for
    /// nothing. The others follow in their order.
    void PutFirst(const std::vector<std::int32_t>& ids);

private:
    Container m_entries;
};
