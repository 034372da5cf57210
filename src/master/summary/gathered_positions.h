#pragma once

// The positions that a gathering collects from other lines, in the order in which each was first met. Every
// position sits in the bucket of its key (its kind and code, and what else must be equal for two lines to be
// one position), so that finding the equal one of a line looks only at the few of its bucket and a whole
// gathering stays linear in the lines read. A position that a line took is marked, never erased, so the
// order of the rest holds.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

template <class Entry>
class CGatheredPositions
{
public:
    /// The first entry not yet taken in the bucket of `key` that `same` accepts; null when none.
    template <class Same>
    Entry* Find(const std::wstring& key, Same&& same)
    {
        const auto found = m_buckets.find(key);
        if (found == m_buckets.end())
            return nullptr;
        // Entries are mostly taken in the order they were met: the taken ones at the front of a bucket are
        // passed over once, not on every look-up.
        Bucket& bucket = found->second;
        while (bucket.open < bucket.indexes.size() && m_taken[bucket.indexes[bucket.open]])
            ++bucket.open;
        for (std::size_t i = bucket.open; i < bucket.indexes.size(); ++i) {
            const std::size_t index = bucket.indexes[i];
            if (!m_taken[index] && same(m_entries[index]))
                return &m_entries[index];
        }
        return nullptr;
    }

    Entry& Add(const std::wstring& key, Entry entry)
    {
        m_buckets[key].indexes.push_back(m_entries.size());
        m_entries.push_back(std::move(entry));
        m_taken.push_back(false);
        return m_entries.back();
    }

    void Take(const Entry& entry) { m_taken[IndexOf(entry)] = true; }
    bool IsTaken(const Entry& entry) const { return m_taken[IndexOf(entry)]; }

    /// Every entry, taken or not, in the order first met.
    std::vector<Entry>& Entries() { return m_entries; }
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    std::size_t IndexOf(const Entry& entry) const
    {
        return static_cast<std::size_t>(&entry - m_entries.data());
    }

    struct Bucket
    {
        std::vector<std::size_t> indexes;
        /// Every entry before this one is taken.
        std::size_t open = 0;
    };

    std::vector<Entry> m_entries;
    std::vector<bool> m_taken;
    std::unordered_map<std::wstring, Bucket> m_buckets;
};
