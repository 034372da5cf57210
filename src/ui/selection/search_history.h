#pragma once

// The last searches of a pane, newest first, kept per user in the settings.

#include <string>
#include <vector>

class CSearchHistory
{
public:
    /// At most this many texts are kept.
    static constexpr size_t kLength = 15;

    /// The settings key (below the application's section) and the prefix of its value names; each entry
    /// is stored as the prefix and its position in two digits.
    CSearchHistory(std::string key, std::string prefix) : m_key(std::move(key)), m_prefix(std::move(prefix))
    {
    }

    const std::vector<std::string>& Entries() const { return m_entries; }
    /// Puts the text first; an entry that differs only in case goes. Nothing for an empty text.
    void Add(const std::string& text);

    /// Reads the entries whose names begin with the prefix, in the settings' order, up to kLength.
    void Load();
    /// Writes the entries; values of a longer history stay.
    void Save() const;

private:
    std::string m_key;
    std::string m_prefix;
    std::vector<std::string> m_entries;
};
