#pragma once

#include "platform/com_error.h"

namespace devhost {

/// The built Corvant.dll beside the running program, called through its exports. It needs no registration.
/// Once loaded it stays for the life of the process, as it does in the host.
class ModuleDll
{
public:
    static constexpr wchar_t kFileName[] = L"Corvant.dll";

    /// Throws ECOMError when the file cannot be loaded.
    explicit ModuleDll(const wchar_t* path = kFileName);

    HMODULE Handle() const { return m_module; }

    HRESULT GetClassObject(REFCLSID classId, REFIID iid, void** result) const;
    HRESULT CanUnloadNow() const;
    HRESULT RegisterServer() const;
    HRESULT UnregisterServer() const;
    HRESULT Install(BOOL install, const wchar_t* commandLine) const;

    /// The class object of the cost table; throws ECOMError.
    ComPtr<IClassFactory> Factory() const;
    /// A new cost table; throws ECOMError.
    ComPtr<IUnknown> CreateMaster() const;

private:
    template <class... Arguments>
    HRESULT Call(const char* name, Arguments... arguments) const;

    HMODULE m_module;
};

} // namespace devhost
