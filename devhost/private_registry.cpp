#include "devhost/private_registry.h"

#include <windows.h>

namespace devhost {

PrivateUserRegistry::PrivateUserRegistry(const std::string& parent)
    : m_path(parent + "\\" + std::to_string(GetCurrentProcessId()))
{
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, m_path.c_str());
    HKEY key = nullptr;
    RegCreateKeyA(HKEY_LOCAL_MACHINE, m_path.c_str(), &key);
    RegOverridePredefKey(HKEY_CURRENT_USER, key);
    RegCloseKey(key);
}

PrivateUserRegistry::~PrivateUserRegistry()
{
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, m_path.c_str());
}

} // namespace devhost
