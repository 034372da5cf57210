#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devhost {

/// Orders names as the registry compares them: without regard to case.
struct NoCaseLess
{
    bool operator()(const std::wstring& a, const std::wstring& b) const;
};

/// One key of the settings: its values, all texts, and its sub-keys.
struct SettingsKey
{
    std::map<std::wstring, std::wstring, NoCaseLess> values;
    std::map<std::wstring, std::unique_ptr<SettingsKey>, NoCaseLess> subKeys;
};

/// The keys under each root. A path is a row of names separated by backslashes; empty names are skipped.
class SettingsStore
{
public:
    /// Null when a key on the way is missing and `create` is false.
    SettingsKey* Find(int root, const std::wstring& path, bool create = false);

    /// The handle of a named root, made on first use. Handles of named roots never clash with 0 and 1.
    int RootNamed(const std::wstring& name);

    void Clear();

private:
    std::map<int, SettingsKey> m_roots;
    std::map<std::wstring, int, NoCaseLess> m_namedRoots;
};

} // namespace devhost
