#pragma once

#include "platform/window.h"

#include <string>

/// An edit whose parent takes what was typed when the user leaves it (EN_KILLFOCUS). Its text also goes the
/// wide way, for the characters that the narrow code page lacks.
class CSmartEdit : public CWindow
{
public:
    std::wstring WideText() const;
    void SetWideText(const std::wstring& text);
};
