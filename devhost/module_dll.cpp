#include "devhost/module_dll.h"

#include "host/module_class.h"

namespace devhost {

ModuleDll::ModuleDll(const wchar_t* path) : m_module(LoadLibraryW(path))
{
    if (!m_module)
        throw ECOMError(HRESULT_FROM_WIN32(GetLastError()));
}

template <class... Arguments>
HRESULT ModuleDll::Call(const char* name, Arguments... arguments) const
{
    void* entry = reinterpret_cast<void*>(GetProcAddress(m_module, name));
    if (!entry)
        return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    return reinterpret_cast<HRESULT(STDAPICALLTYPE*)(Arguments...)>(entry)(arguments...);
}

HRESULT ModuleDll::GetClassObject(REFCLSID classId, REFIID iid, void** result) const
{
    return Call("DllGetClassObject", &classId, &iid, result);
}

HRESULT ModuleDll::CanUnloadNow() const
{
    return Call("DllCanUnloadNow");
}

HRESULT ModuleDll::RegisterServer() const
{
    return Call("DllRegisterServer");
}

HRESULT ModuleDll::UnregisterServer() const
{
    return Call("DllUnregisterServer");
}

HRESULT ModuleDll::Install(BOOL install, const wchar_t* commandLine) const
{
    return Call("DllInstall", install, commandLine);
}

ComPtr<IClassFactory> ModuleDll::Factory() const
{
    ComPtr<IClassFactory> factory;
    ThrowIfFailed(GetClassObject(CLSID_ExpenseTabrelon, IID_IClassFactory, factory.PutVoid()));
    return factory;
}

ComPtr<IUnknown> ModuleDll::CreateMaster() const
{
    ComPtr<IUnknown> master;
    ThrowIfFailed(Factory()->CreateInstance(nullptr, IID_IUnknown, master.PutVoid()));
    return master;
}

} // namespace devhost
