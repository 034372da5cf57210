#pragma once

// The line order that the resource-line passes walk, and what the first pass of an update learns of each line
// on its way: the passes after it then need not go back to the lines, their rates' resource records and the
// hidden entries, spread far apart in memory, for what nothing has changed since.

#include "host/host_line.h"
#include "master/expense/expense_master.h"
#include "platform/com_ptr.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ResourceLines {

/// What the first pass found of one line.
struct LINE_FACTS
{
    /// CPassFacts' count of possible changes when these were found; 0: nothing found.
    std::uint64_t found = 0;
    std::int32_t kind = 0;
    /// A rate line's id; -1 for another line.
    std::int32_t rateId = -1;
    /// A rate line whose record is there.
    bool rate = false;
    /// A rate with its record whose hidden entries, after the first pass checked them, all have their number
    /// (or that has none).
    bool numbered = false;
    /// A rate with its record that has hidden entries.
    bool hidden = false;
    /// A rate line none of whose resources needs a line (a rate line without its record included).
    bool noLineNeeded = false;
};

/// A rate line whose facts hold, as the sync of the hidden entries asks for it.
struct KNOWN_RATE
{
    std::int32_t id;
    bool numbered;
    bool hidden;
};

/// What the first pass of an update found of the lines, by their place in the order it walked. A line's facts
/// hold only while nothing that may change a line, a rate, its resources or its hidden entries has run since
/// they were found: each step of the passes that may do so calls Disturb first, which forgets every fact
/// found before it. The facts live as long as the update's order, and go with its copy of the lines.
class CPassFacts
{
public:
    void Reset(std::size_t lines) { m_facts.assign(lines, {}); }
    void Disturb() { ++m_changes; }
    void Found(std::size_t index, LINE_FACTS facts)
    {
        facts.found = m_changes;
        if (index < m_facts.size())
            m_facts[index] = facts;
    }
    /// The facts of the line at that place while they hold; null otherwise.
    const LINE_FACTS* Of(std::size_t index) const
    {
        return index < m_facts.size() && m_facts[index].found == m_changes ? &m_facts[index] : nullptr;
    }
    /// The rate lines whose facts hold, by ascending id.
    std::vector<KNOWN_RATE> KnownRates() const;

private:
    std::vector<LINE_FACTS> m_facts;
    std::uint64_t m_changes = 1;
};

/// The lines a pass walks, copied before it starts: the whole table, or the rate and the lines below it.
/// A pass of one rate ends at the first line that does not belong to it. `facts` is there for a pass over the
/// update's shared copy alone.
struct PASS_LINES
{
    std::vector<ComPtr<IFormLine>> lines;
    bool oneRate = false;
    CPassFacts* facts = nullptr;
};

PASS_LINES WholeTable(CExpenseMaster& master);

/// The copy of a master's line order that the passes of one update share. A pass takes it as it is when the
/// order is still the one copied, and a new copy otherwise; a pass that runs while another walks the copy
/// takes one of its own. The facts of the lines go with the copy.
class CSharedOrder
{
public:
    explicit CSharedOrder(CExpenseMaster& master) : m_master(master), m_previous(s_active)
    {
        s_active = this;
    }
    CSharedOrder(const CSharedOrder&) = delete;
    CSharedOrder& operator=(const CSharedOrder&) = delete;
    ~CSharedOrder() { s_active = m_previous; }

    /// Runs `pass` over the whole table's lines.
    template <class Pass>
    static void Walk(CExpenseMaster& master, Pass&& pass)
    {
        CSharedOrder* shared = Active(master);
        if (!shared || shared->m_walking) {
            pass(master, WholeTable(master));
            return;
        }
        if (!shared->Current()) {
            shared->m_lines = WholeTable(master);
            shared->m_version = master.Lines().Version();
            shared->m_copied = true;
            shared->m_facts.Reset(shared->m_lines.lines.size());
            shared->m_lines.facts = &shared->m_facts;
        }
        const CWalking walking(*shared);
        pass(master, shared->m_lines);
    }

    /// The facts of the update of this master that runs, while its copy is the master's order and no pass
    /// walks it; null otherwise.
    static const CPassFacts* FactsOf(CExpenseMaster& master)
    {
        const CSharedOrder* shared = Active(master);
        return shared && !shared->m_walking && shared->Current() ? &shared->m_facts : nullptr;
    }

private:
    /// Marks the copy as walked for the life of a pass, however the pass ends.
    class CWalking
    {
    public:
        explicit CWalking(CSharedOrder& order) : m_order(order) { m_order.m_walking = true; }
        CWalking(const CWalking&) = delete;
        CWalking& operator=(const CWalking&) = delete;
        ~CWalking() { m_order.m_walking = false; }

    private:
        CSharedOrder& m_order;
    };

    static CSharedOrder* Active(CExpenseMaster& master)
    {
        return s_active && &s_active->m_master == &master ? s_active : nullptr;
    }
    bool Current() const { return m_copied && m_version == m_master.Lines().Version(); }

    static inline CSharedOrder* s_active = nullptr;
    CExpenseMaster& m_master;
    CSharedOrder* m_previous;
    PASS_LINES m_lines;
    CPassFacts m_facts;
    std::uint64_t m_version = 0;
    bool m_copied = false;
    bool m_walking = false;
};

} // namespace ResourceLines
