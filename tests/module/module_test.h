#pragma once

#include <windows.h>

#include <string>

inline std::wstring PathOf(HMODULE module)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH - 1);
    return path;
}

/// Held by a test that registers the module for the machine, whose registry all test programs share.
class MachineRegistryLock
{
public:
    MachineRegistryLock() { WaitForSingleObject(m_mutex, INFINITE); }
    MachineRegistryLock(const MachineRegistryLock&) = delete;

    ~MachineRegistryLock()
    {
        ReleaseMutex(m_mutex);
        CloseHandle(m_mutex);
    }

private:
    const HANDLE m_mutex = CreateMutexA(nullptr, FALSE, "CorvantTests.MachineRegistry");
};
