#pragma once

#include "platform/window.h"

#include <string>

/// An edit whose parent takes what was typed when the user leaves it (EN_KILLFOCUS), and which remembers
/// what it held when the user came to it, so that the parent can tell whether the text changed. Its text
/// also goes the wide way, for the characters that the narrow code page lacks.
class CSmartEdit : public CWindow
{
public:
    std::wstring WideText() const;
    void SetWideText(const std::wstring& text);

    /// The text when the edit last got the focus; empty before it ever had it.
    const std::wstring& TextOnFocus() const { return m_textOnFocus; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    /// The edit's own focus handling, then the text is remembered.
    virtual void OnSetFocus(HWND previous);

private:
    std::wstring m_textOnFocus;
};
