#pragma once

// A trace of lines and blocks sent to a window that collects texts.

#include "common/text.h"

#include <windows.h>

#include <string>

/// Sends the line, after the time of day with milliseconds, to a window that collects texts by
/// WM_COPYDATA. Nothing is sent to a null window or for an empty line.
void SendTraceToWindow(HWND window, AnsiView line);

/// Marks the start and the end of a block in such a window's trace.
class CWindowBlockTrace
{
public:
    /// A null window traces nothing.
    CWindowBlockTrace(HWND window, AnsiView block);
    ~CWindowBlockTrace();

    CWindowBlockTrace(const CWindowBlockTrace&) = delete;
    CWindowBlockTrace& operator=(const CWindowBlockTrace&) = delete;

private:
    HWND m_window;
    std::string m_block;
};
