#pragma once

// A traced block of the test log: "Вход в блок." with the block's name when it begins and "Выход из
// блока." when it ends, also when an exception leaves it. Silent without a log or with the trace off.

#include "host/test_log.h"
#include "platform/com_ptr.h"

#include <string>
#include <utility>

class CBlockTrace
{
public:
    CBlockTrace(bool trace, ITestLog* log, std::wstring name)
        : m_log(trace ? log : nullptr), m_name(std::move(name))
    {
        Begin();
    }
    CBlockTrace(const CBlockTrace&) = delete;
    CBlockTrace& operator=(const CBlockTrace&) = delete;
    ~CBlockTrace() { End(); }

    void Begin() { Write(L"Вход в блок. "); }
    /// Ends the block once; the destructor then writes nothing more.
    void End()
    {
        Write(L"Выход из блока. ");
        m_log = nullptr;
    }

private:
    void Write(const wchar_t* what)
    {
        if (m_log)
            m_log->WriteText((what + m_name + L"\r\n").c_str());
    }

    ComPtr<ITestLog> m_log;
    std::wstring m_name;
};
