#pragma once

// Texts for what went wrong, the debug names of the coefficient and summary-value codes, and a trace of
// blocks sent to a window.

#include "common/text.h"

#include <windows.h>

#include <string>

/// The system's text for an error code, else "Ошибка! (code)" in hexadecimal. A shortage of storage memory
/// also tells how much physical memory is free.
std::string GetErrorMessage(DWORD code);

/// A modal box over the active window with that text: an error for a code other than 0, else an
/// information. A null caption takes the kind's own.
void ShowErrorMessageBox(DWORD code, const wchar_t* caption);

/// Appends a line break and the text of `code`, or of the thread's last error when `code` is 0, which then
/// receives it. Nothing happens when both are 0.
void AppendLastErrorText(std::string& text, DWORD& code);

/// "SI_SALARY (1)" and so on; "NO_TYPE" for a code outside the list.
std::wstring GetSummaryItemName(int code);

/// "AT_DIRECT(1)" and so on; "AT_UNKNOWN_TYPE(-1)" for a code outside the list. False only for a null
/// output.
bool GetLineTypeDebugName(std::string* name, int code);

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
