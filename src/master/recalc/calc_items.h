#pragma once

// The items of one recalculation, one per gathered line, contiguous and in line order as the engine takes
// them. The sequence owns what its items hold: the reference to each line and the texts. The storage of a
// large table's items spans many pages, which the system hands out cleared on first use: a sequence may take
// its storage over from the one before and leave it, emptied, for the next.

#include "host/calc_engine.h"
#include "master/expense/recalc_state.h"

#include <vector>

/// A fresh item: 1.0 and 0.0 in turn in the first results, both factors 1.0, no parent, both job kinds
/// none of type 1.
LINE_CALC_ITEM MakeCalcItem();

class CCalcItems
{
public:
    CCalcItems() = default;
    /// Takes over the storage that `spare` holds (an empty sequence), and leaves its own there, emptied,
    /// when it ends. A sequence made while another holds the storage finds none and allocates its own.
    explicit CCalcItems(CalcItemStorage& spare);
    CCalcItems(const CCalcItems&) = delete;
    CCalcItems& operator=(const CCalcItems&) = delete;
    ~CCalcItems();

    /// Takes over the item with its line reference and texts.
    void Append(const LINE_CALC_ITEM& item) { m_items.push_back(item); }
    /// Room for that many items, so that a large table's items are not moved while they are gathered. Storage
    /// taken over that is more than twice as large is given back.
    void Reserve(std::size_t count);
    std::size_t size() const { return m_items.size(); }
    LINE_CALC_ITEM& operator[](std::size_t index) { return m_items[index]; }
    /// Releases what the items before `end` hold, once the engine is done with them: the walk that applies
    /// them lets each go while it is at hand, and the sequence does not visit it again.
    void ReleaseUpTo(std::size_t end);

    /// The block that the engine receives; it stays the sequence's.
    CountedArray<LINE_CALC_ITEM> Block()
    {
        return {static_cast<int32_t>(m_items.size()), m_items.empty() ? nullptr : m_items.data()};
    }

private:
    CalcItemStorage m_items;
    /// Where the storage goes when the sequence ends; none: it is freed.
    CalcItemStorage* m_spare = nullptr;
    /// The items before this one hold nothing any more.
    std::size_t m_released = 0;
};

/// Releases the line and frees the texts of an item that no sequence took.
void ReleaseCalcItem(LINE_CALC_ITEM& item);
