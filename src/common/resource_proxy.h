#pragma once

#include "platform/resource_handle.h"

#include <string>

namespace RESOURSEPROXY {

/// Holds a resource library from the host's "System" folder, or else from the host's own folder; the search
/// path is never used. When it is in neither, the user is told so and nothing is held.
class CResourceProxy
{
public:
    explicit CResourceProxy(const std::string& fileName);
    virtual ~CResourceProxy();

    CResourceProxy(const CResourceProxy&) = delete;
    CResourceProxy& operator=(const CResourceProxy&) = delete;

    HMODULE GetHandle() const { return m_library; }
    bool IsLoaded() const { return m_library != nullptr; }
    /// The library, or the module itself when the library is not loaded.
    HINSTANCE GetResourceHandle() const { return m_library ? m_library : GetOwnResourceInstance(); }

private:
    HMODULE m_library = nullptr;
};

} // namespace RESOURSEPROXY

/// "Tamsorel.dll", loaded on the first call. Whatever shows a dialog starts with
///     const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
RESOURSEPROXY::CResourceProxy& GetResourceProxy();
