#pragma once

#include <windows.h>

#include <string>

/// Shows a message over the active window of this thread, under the name of the running application.
/// `style` takes the MB_ flags; when it names no icon, a question gets the question mark and anything else
/// the exclamation mark. Answers the button pressed (IDOK, IDYES...).
int ShowMessageBox(const std::string& text, UINT style = MB_OK);
int ShowMessageBox(const std::wstring& text, UINT style = MB_OK);

/// The same under a caption of the caller's choice, and with exactly the given style.
int ShowMessageBox(const std::string& text, const std::string& caption, UINT style);
int ShowMessageBox(const std::wstring& text, const std::wstring& caption, UINT style);
