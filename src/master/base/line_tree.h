#pragma once

// The lines of a master in table order, each with its id, and an index by id. Finding a line, its
// neighbours and inserting before it cost O(log n) at most; iterators stay valid while other lines come and
// go. Code of the module walks and changes this tree directly: only the host's enumerator takes a copy.
//
// The tree also remembers the first and the last line of one line-type id between calls (FirstOfType,
// LastOfType), so that an import which places its lines one by one before the first total, or a rate placed
// before the last total, does not walk the table for each of them. Every change of the sequence passes
// through this class, so it knows when those lines may have changed. What it cannot see is a line changing
// its type in place: a line's type is set before the host adds it and nothing retypes a line while it is in
// the table. A remembered line is checked for its type at each call all the same, so a host that retypes it
// is not trusted.

#include "host/host_line.h"
#include "platform/com_ptr.h"

#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/sequenced_index.hpp>
#include <boost/multi_index_container.hpp>

#include <cstdint>
#include <optional>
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
    /// The lines in table order, side by side in one array: a walk of the sequence goes from node to node,
    /// each far from the last in a large table, and waits for each. Taken again from the sequence only after
    /// it changed; valid until the tree changes.
    const std::vector<IFormLine*>& Ordered() const;
    /// The iterator of an entry of this tree.
    iterator IteratorTo(const LineEntry& entry) const { return m_entries.iterator_to(entry); }

    /// Finds entries for ids asked in ascending order, as a walk along the index by id: the entry after the
    /// last one found is tried first, so that the ids of a map kept by line id, which mostly follow one
    /// another, cost a step each rather than a search of the tree. An id asked out of order is searched for.
    /// Valid while the tree does not change.
    class AscendingFinder
    {
    public:
        explicit AscendingFinder(const CLineTree& tree)
            : m_tree(tree), m_next(tree.m_entries.get<ById>().begin())
        {
        }
        /// The entry of the id; end() of the tree when there is none.
        iterator Find(std::int32_t id);

    private:
        const CLineTree& m_tree;
        /// The first entry by id past every id asked so far.
        Container::index<ById>::type::const_iterator m_next;
        std::optional<std::int32_t> m_previous;
    };

    /// The first entry whose line has this line-type id (0 for a line that does not answer); end() when
    /// none has. A walk of the table only when the sequence changed in a way that may change the answer.
    iterator FirstOfType(std::int32_t typeId) const;
    /// The same for the last entry of the type, found walking back from the end.
    iterator LastOfType(std::int32_t typeId) const;

    /// Places the line before `before` (end(): at the end). A taken id inserts nothing: the answer is then
    /// false, with the entry that has the id.
    std::pair<iterator, bool> Insert(iterator before, ComPtr<IFormLine> line, std::int32_t id);
    void Erase(iterator entry);
    void Clear();

    /// False, and the id stays, when another entry has the new one.
    bool ChangeId(iterator entry, std::int32_t id);
    /// Moves the entry before `before` (end(): to the end).
    void Move(iterator entry, iterator before);
    /// Puts the entries of these ids first, in this order; an unknown id or a repeated one counts for
    /// nothing. The others follow in their order.
    void PutFirst(const std::vector<std::int32_t>& ids);

    /// Changes with every change of the sequence or of an id: what was read of the tree at one version still
    /// holds while the version is the same.
    std::uint64_t Version() const { return m_version; }

private:
    /// The answer of FirstOfType or LastOfType for one type id while it holds. A copy of the tree starts
    /// without one: its entry would point into the other tree.
    struct TypeMemo
    {
        TypeMemo() = default;
        TypeMemo(const TypeMemo&) {}
        TypeMemo& operator=(const TypeMemo&)
        {
            known = false;
            return *this;
        }

        bool known = false;
        std::int32_t typeId = 0;
        iterator entry;
    };

    void Forget() const
    {
        m_first.known = false;
        m_last.known = false;
    }

    /// The lines of Ordered at the version they were taken at. A copy of the tree starts without them.
    struct OrderMemo
    {
        OrderMemo() = default;
        OrderMemo(const OrderMemo&) {}
        OrderMemo& operator=(const OrderMemo&)
        {
            known = false;
            return *this;
        }

        bool known = false;
        std::uint64_t version = 0;
        std::vector<IFormLine*> lines;
    };

    /// The remembered entry when it is still the answer for this type id; none when a walk must find it.
    std::optional<iterator> Remembered(const TypeMemo& memo, std::int32_t typeId) const;

    Container m_entries;
    std::uint64_t m_version = 0;
    mutable TypeMemo m_first;
    mutable TypeMemo m_last;
    mutable OrderMemo m_ordered;
};
