#include "ui/selection/search_history.h"

#include "common/numbers.h"
#include "common/registry_key.h"
#include "common/text.h"

#include <algorithm>

void CSearchHistory::Add(const std::string& text)
{
    if (text.empty())
        return;
    const auto same = std::find_if(m_entries.begin(), m_entries.end(),
                                   [&](const std::string& entry) { return EqualsNoCase(entry, text); });
    if (same != m_entries.end())
        m_entries.erase(same);
    m_entries.insert(m_entries.begin(), text);
    if (m_entries.size() > kLength)
        m_entries.resize(kLength);
}

void CSearchHistory::Load()
{
    m_entries.clear();
    if (m_prefix.empty())
        return;
    CUniRegistryKey key(MakeRegSectionPath(m_key), KeyMode::Write);
    if (key.IsClosed())
        return;
    key.ResetEnum();
    std::string name;
    while (m_entries.size() < kLength && key.EnumValue(name))
        if (name.compare(0, m_prefix.size(), m_prefix) == 0)
            m_entries.push_back(key.GetString(name.c_str()));
}

void CSearchHistory::Save() const
{
    if (m_prefix.empty())
        return;
    CUniRegistryKey key(MakeRegSectionPath(m_key), KeyMode::Write);
    if (key.IsClosed())
        return;
    for (size_t i = 0; i < m_entries.size(); ++i)
        key.WriteString((m_prefix + FormatIntZeroPadded(static_cast<long>(i), 2)).c_str(), m_entries[i]);
}
