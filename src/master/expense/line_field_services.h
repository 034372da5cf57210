#pragma once

// Small services of the master that other parts call: a wide text compared with a narrow one.

#include <string>

/// Whether the wide text, in the thread's ANSI code page, differs from the narrow one.
bool TextDiffersFromAnsi(const std::wstring& wide, const std::string& narrow);
