#include "devhost/bde_standin.h"

#include "platform/com_error.h"

namespace devhost {

BdeStandIn::BdeStandIn() : m_module(Load()) {}

BdeStandIn::~BdeStandIn()
{
    FreeLibrary(m_module);
}

HMODULE BdeStandIn::Load() const
{
    const HMODULE module = LoadLibraryW(kFileName);
    if (!module)
        throw ECOMError(HRESULT_FROM_WIN32(GetLastError()));
    return module;
}

template <class Function>
Function BdeStandIn::Control(const char* name) const
{
    const FARPROC address = GetProcAddress(m_module, name);
    if (!address)
        throw ECOMError(HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND));
    return reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

BdeStandInState BdeStandIn::State() const
{
    BdeStandInState state{};
    Control<decltype(&BdeStandInGetState)>("BdeStandInGetState")(&state);
    return state;
}

void BdeStandIn::Fail(const char* entry, DBIResult status, int passes, const DBI_ERROR_INFO* info,
                      const char* statusText) const
{
    Control<decltype(&BdeStandInFail)>("BdeStandInFail")(entry, status, passes, info, statusText);
}

int BdeStandIn::Calls(const char* entry) const
{
    return Control<decltype(&BdeStandInCalls)>("BdeStandInCalls")(entry);
}

} // namespace devhost
