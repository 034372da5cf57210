#pragma once

// Texts for what went wrong: the system's text for an error code, and a message box that shows it.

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
