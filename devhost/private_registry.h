#pragma once

// An HKEY_CURRENT_USER of the process's own, so that programs can run side by side in one Wine prefix.

#include <string>

namespace devhost {

/// While it lives, HKEY_CURRENT_USER of this process is an empty key below `parent` in HKEY_LOCAL_MACHINE,
/// named by the process id, and removed again at the end. Make it before any other static object: those
/// of the product may read settings.
class PrivateUserRegistry
{
public:
    explicit PrivateUserRegistry(const std::string& parent);
    PrivateUserRegistry(const PrivateUserRegistry&) = delete;
    PrivateUserRegistry& operator=(const PrivateUserRegistry&) = delete;
    ~PrivateUserRegistry();

private:
    std::string m_path;
};

} // namespace devhost
