// The entry points of the DLL.

#include "module/corvant_app.h"
#include "module/registration.h"
#include "common/quellmark_client.h"

#include <olectl.h>

namespace {

CCorvantApp g_app;

// Once switched to the user, it stays so for as long as the DLL is loaded.
RegistrationScope g_scope = RegistrationScope::Machine;

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*)
{
    return SUCCEEDED(ComBoundary([&] {
        if (reason == DLL_PROCESS_ATTACH)
            g_app.InitInstance(instance);
        else if (reason == DLL_PROCESS_DETACH)
            g_app.ExitInstance();
    }));
}

STDAPI DllGetClassObject(REFCLSID classId, REFIID iid, void** result)
{
    return ComBoundary([&] { return g_app.GetClassObject(classId, iid, result); });
}

STDAPI DllCanUnloadNow()
{
    if (ModuleLockCount() != 0)
        return S_FALSE;
    // The host frees the module after this answer: the settings library goes now, since nothing may be let go
    // while the module unloads.
    CQuellmarkClient::Instance().Release();
    return S_OK;
}

STDAPI DllRegisterServer()
{
    return ComBoundary([] { RegisterModule(g_app.Instance(), g_scope); });
}

STDAPI DllUnregisterServer()
{
    return ComBoundary([] { UnregisterModule(g_app.Instance(), g_scope); });
}

STDAPI DllInstall(BOOL install, const wchar_t* commandLine)
{
    if (commandLine && _wcsicmp(commandLine, L"user") == 0)
        g_scope = RegistrationScope::User;
    if (!install)
        return DllUnregisterServer();

    const HRESULT result = DllRegisterServer();
    if (FAILED(result))
        DllUnregisterServer();
    return result;
}
