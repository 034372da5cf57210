#pragma once

// A traced block of the test log: "Вход в блок." with the block's name when it begins and "Выход из
// блока." when it ends, also when an exception leaves it. Silent without a log, without a name or with the
// trace off.

#include "host/test_log.h"
#include "platform/com_ptr.h"

#include <string>
#include <utility>

class CBlockTrace
{
public:
    CBlockTrace(bool trace, ITestLog* log, std::wstring name)
        : m_log(trace && !name.empty() ? log : nullptr), m_name(std::move(name))
    {
        Begin();
    }
    CBlockTrace(const CBlockTrace&) = delete;
    CBlockTrace& operator=(const CBlockTrace&) = delete;
    ~CBlockTrace() { End(); }

    void Begin() { Write(L"\n\n\nВход в блок. ", L"\n\n"); }
    /// Ends the block once; the destructor then writes nothing more.
    void End()
    {
        Write(L"\n\nВыход из блока. ", L"\n\n\n");
        m_log = nullptr;
    }

private:
    void Write(const wchar_t* before, const wchar_t* after)
    {
        if (m_log)
            m_log->WriteText((before + m_name + after).c_str());
    }

    ComPtr<ITestLog> m_log;
    std::wstring m_name;
};
