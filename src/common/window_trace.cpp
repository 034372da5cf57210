#include "common/window_trace.h"

void SendTraceToWindow(HWND window, AnsiView line)
{
    if (!window || line.empty())
        return;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::string text = StrFormat("%u:%u:%u:%u ", now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
    text.append(line).append("\n");
    COPYDATASTRUCT data{};
    data.cbData = static_cast<DWORD>(text.size());
    data.lpData = text.data();
    SendMessageA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

CWindowBlockTrace::CWindowBlockTrace(HWND window, AnsiView block) : m_window(window), m_block(block)
{
    SendTraceToWindow(m_window, "\n\n\nВход в блок. " + m_block + "\n\n");
}

CWindowBlockTrace::~CWindowBlockTrace()
{
    SendTraceToWindow(m_window, "\n\nВыход из блока. " + m_block + "\n\n\n");
}
