#pragma once

#include <windows.h>

#include <string>

/// The image that this code is linked into.
HINSTANCE GetOwnResourceInstance();

/// The module in which dialog templates and strings are looked up; at first the own image.
HINSTANCE GetCurrentResourceHandle();
void SetCurrentResourceHandle(HINSTANCE module);

/// A text of the current module's string table; empty when there is none.
std::string LoadResourceString(UINT id);

/// Makes a module the current one for resources for as long as it lives.
class CResourceHandleSwitch
{
public:
    explicit CResourceHandleSwitch(HINSTANCE module);
    ~CResourceHandleSwitch();

    CResourceHandleSwitch(const CResourceHandleSwitch&) = delete;
    CResourceHandleSwitch& operator=(const CResourceHandleSwitch&) = delete;

private:
    HINSTANCE m_saved;
};
