#include "platform/resource_handle.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

HINSTANCE g_resourceHandle = reinterpret_cast<HINSTANCE>(&__ImageBase);

} // namespace

HINSTANCE GetOwnResourceInstance()
{
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

HINSTANCE GetCurrentResourceHandle()
{
    return g_resourceHandle;
}

void SetCurrentResourceHandle(HINSTANCE module)
{
    g_resourceHandle = module;
}

std::string LoadResourceString(UINT id)
{
    constexpr int kLongestString = 4097;
    char text[kLongestString + 1];
    return std::string(text, LoadStringA(g_resourceHandle, id, text, sizeof(text)));
}

CResourceHandleSwitch::CResourceHandleSwitch(HINSTANCE module) : m_saved(GetCurrentResourceHandle())
{
    SetCurrentResourceHandle(module);
}

CResourceHandleSwitch::~CResourceHandleSwitch()
{
    if (m_saved)
        SetCurrentResourceHandle(m_saved);
}
