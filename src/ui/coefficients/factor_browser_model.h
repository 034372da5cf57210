#pragma once

// What the coefficient database browser shows and returns, without its window: the coefficients handed in
// by the caller (read only) and those of a coefficient file (deletable), which of them the user marked,
// which the filter lets through, and the texts and pictures of the items.

#include "host/expense_factor.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

/// One listed coefficient.
struct FACTOR_BROWSER_ENTRY
{
    EXPENSE_FACTOR record;
    bool marked = false;
    /// Read from the coefficient file, so the user may delete it.
    bool deletable = false;
    /// False once the user deleted it.
    bool present = true;
};

/// What the caller hands the browser. Every pointer may be null.
struct FACTOR_BROWSER_INPUT
{
    /// The coefficients that the line holds already: single-instance kinds among them are not offered again.
    const std::vector<EXPENSE_FACTOR>* applied = nullptr;
    /// Lists shown read only, in this order, before the records of the file.
    const std::vector<EXPENSE_FACTOR>* readOnly[4] = {};
    const std::set<int>* excludedKinds = nullptr;
    /// Only kinds in this set are listed; a missing set lists none.
    const std::set<int>* allowedKinds = nullptr;
};

class CFactorBrowserModel
{
public:
    /// The entries of the input's lists, then one for each record of `fileRecords`, pre-marked.
    CFactorBrowserModel(const FACTOR_BROWSER_INPUT& input, const std::vector<EXPENSE_FACTOR>& fileRecords);

    const std::vector<FACTOR_BROWSER_ENTRY>& Entries() const { return m_entries; }
    const FACTOR_BROWSER_ENTRY& Entry(size_t index) const { return m_entries.at(index); }
    bool IsEntryIndex(long long index) const
    {
        return index >= 0 && static_cast<size_t>(index) < m_entries.size();
    }

    /// The text of an entry's item as a window shows it.
    using EntryText = std::function<std::string(size_t index)>;

    /// The present entries that the filter lets through, in entry order; with `markedOnly` the marked ones.
    /// The filter reads each item's text as `text` gives it, `FormatFactorInfo` when it is empty.
    std::vector<size_t> ListedEntries(const std::string& filter, bool markedOnly,
                                      const EntryText& text = {}) const;
    bool IsEntryAllowed(size_t index) const;

    /// The item's text: the name, a line of values, the reason. A `suffix` follows the general value.
    std::string FormatFactorInfo(size_t index, const std::string& suffix = {}) const;

    void SetMarked(size_t index, bool marked) { m_entries.at(index).marked = marked; }
    bool AnyMarked() const;
    bool CanDelete(size_t index) const;
    /// Takes a file entry out; false for an entry that was handed in, which stays.
    bool Delete(size_t index);
    /// True once an entry of the file was deleted.
    bool BaseChanged() const { return m_baseChanged; }

    /// The marked and present records, in entry order: what OK hands back.
    std::vector<EXPENSE_FACTOR> MarkedRecords() const;
    /// The records that the file is to keep.
    std::vector<EXPENSE_FACTOR> UserRecords() const;

private:
    void PreMark();

    std::vector<FACTOR_BROWSER_ENTRY> m_entries;
    /// The kinds of the coefficients that the line holds already.
    std::set<int> m_appliedKinds;
    std::set<int> m_excluded;
    std::set<int> m_allowed;
    bool m_baseChanged = false;
};

/// The picture of a coefficient kind in the browser's strip of kind pictures; -1 for none.
int GetFactorImageIndex(int type);

/// The text shown for a coefficient without a name.
inline constexpr char kNoFactorName[] = "<Нет наименования>";

/// The filter history: the newest first, at most kFilterHistorySize texts, no two equal but for case.
class CFilterHistory
{
public:
    static constexpr size_t kFilterHistorySize = 15;

    explicit CFilterHistory(std::vector<std::string> items = {});

    /// Puts the filter first, in the case it was typed; an empty one changes nothing.
    void Add(const std::string& filter);
    const std::vector<std::string>& Items() const { return m_items; }

private:
    std::vector<std::string> m_items;
};
