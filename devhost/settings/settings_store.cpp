#include "devhost/settings/settings_store.h"

namespace devhost {
namespace {

constexpr int kFirstNamedRoot = 16;

std::vector<std::wstring> NamesOf(const std::wstring& path)
{
    std::vector<std::wstring> names;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find(L'\\', start), path.size());
        if (end > start)
            names.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

} // namespace

bool NoCaseLess::operator()(const std::wstring& a, const std::wstring& b) const
{
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                TRUE) == CSTR_LESS_THAN;
}

SettingsKey* SettingsStore::Find(int root, const std::wstring& path, bool create)
{
    auto found = m_roots.find(root);
    if (found == m_roots.end()) {
        if (!create)
            return nullptr;
        found = m_roots.try_emplace(root).first;
    }
    SettingsKey* key = &found->second;
    for (const std::wstring& name : NamesOf(path)) {
        auto& child = key->subKeys[name];
        if (!child) {
            if (!create) {
                key->subKeys.erase(name);
                return nullptr;
            }
            child = std::make_unique<SettingsKey>();
        }
        key = child.get();
    }
    return key;
}

int SettingsStore::RootNamed(const std::wstring& name)
{
    const auto [found, added] =
        m_namedRoots.try_emplace(name, kFirstNamedRoot + static_cast<int>(m_namedRoots.size()));
    return found->second;
}

void SettingsStore::Clear()
{
    m_roots.clear();
    m_namedRoots.clear();
}

} // namespace devhost
