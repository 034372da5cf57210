#pragma once

// Lookups of the same coefficient in long lists. Two coefficients can be the same only when they share
// their kind, code and name, so each list is bucketed by those, and only a bucket is compared one by one:
// opening the window on a thousand positions stays linear.

#include "ui/selection/coefficient_identity.h"
#include "ui/selection/selection_context.h"

#include <optional>
#include <unordered_map>
#include <vector>

/// The positions in a list of the coefficients of each key, ascending.
class CCoeffIndex
{
public:
    void Clear() { m_buckets.clear(); }
    /// Positions must come in ascending order.
    void Add(size_t position, const CCoeffView& view) { m_buckets[KeyOf(view)].push_back(position); }
    /// The positions that may hold a coefficient equal to the view; empty when none.
    const std::vector<size_t>& Candidates(const CCoeffView& view) const;

private:
    std::unordered_map<CCoeffKey, std::vector<size_t>, CCoeffKeyHash> m_buckets;
};

/// The views of exchange objects, each object read once. Holds a reference to every object it read.
class CCoeffViews
{
public:
    const CCoeffView& Of(IQVExpCoeff& object);

private:
    struct Entry
    {
        ComPtr<IQVExpCoeff> object;
        CCoeffView view;
    };
    std::unordered_map<IQVExpCoeff*, Entry> m_views;
};

/// A list of exchange objects, as the categories hold them.
using CoeffList = std::vector<ComPtr<IQVExpCoeff>>;

/// The objects of a list with the index of their keys. The list must outlive the index and not change.
class CCoeffListIndex
{
public:
    CCoeffListIndex(const CoeffList& list, CCoeffViews& views);

    /// The first object equal to the view, or null.
    IQVExpCoeff* FirstEqual(const CCoeffView& view, bool mtsn) const;
    /// Every object equal to the view, in the list's order.
    std::vector<IQVExpCoeff*> AllEqual(const CCoeffView& view, bool mtsn) const;
    /// The positions in the list of the objects equal to the view, ascending.
    std::vector<size_t> PositionsOf(const CCoeffView& view, bool mtsn) const;
    bool Any(const CCoeffView& view, bool mtsn) const { return FirstEqual(view, mtsn) != nullptr; }

private:
    const CoeffList& m_list;
    CCoeffViews& m_views;
    CCoeffIndex m_index;
};

/// Records with their views and index, for lists that change only by appending.
class CRecordList
{
public:
    CRecordList() = default;
    explicit CRecordList(const std::vector<EXPENSE_FACTOR>& records) { Assign(records); }

    void Assign(const std::vector<EXPENSE_FACTOR>& records);
    void Append(const EXPENSE_FACTOR& record);
    const std::vector<EXPENSE_FACTOR>& Records() const { return m_records; }
    const CCoeffView& View(size_t position) const { return m_views[position]; }
    size_t Size() const { return m_records.size(); }
    bool Empty() const { return m_records.empty(); }

    /// The first record equal to the view, or none.
    std::optional<size_t> FirstEqual(const CCoeffView& view, bool mtsn) const;
    bool Contains(const CCoeffView& view, bool mtsn) const { return FirstEqual(view, mtsn).has_value(); }
    const CCoeffIndex& Index() const { return m_index; }

private:
    std::vector<EXPENSE_FACTOR> m_records;
    std::vector<CCoeffView> m_views;
    CCoeffIndex m_index;
};

/// A list of marked records of the coefficients page, with its index. The list stays the page's; when it
/// changes behind the index's back, Refresh makes the index follow.
class CMarkedList
{
public:
    CMarkedList() = default;
    explicit CMarkedList(std::vector<MARKED_FACTOR>* list) : m_list(list) { Refresh(); }

    bool Present() const { return m_list && !m_list->empty(); }
    std::vector<MARKED_FACTOR>* List() const { return m_list; }

    /// The first entry equal to the view: with `mark`, the first of those with that mark.
    MARKED_FACTOR* FirstEqual(const CCoeffView& view, bool mtsn, std::optional<int> mark = {});
    /// Appends the record with the mark unless an equal entry is there; nothing without a list.
    void AddUnlessPresent(const EXPENSE_FACTOR& record, int mark, bool mtsn);
    void Append(const MARKED_FACTOR& entry);
    /// The entries that share a key with one of the records, ascending: the only ones that can equal one.
    std::vector<size_t> CandidatesFor(const CRecordList& records);
    /// The view of entry `position`.
    const CCoeffView& View(size_t position);
    void Refresh();

private:
    std::vector<MARKED_FACTOR>* m_list = nullptr;
    std::vector<CCoeffView> m_views;
    CCoeffIndex m_index;
    const MARKED_FACTOR* m_data = nullptr;
};
