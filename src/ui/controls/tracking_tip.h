#pragma once

#include <windows.h>

#include <string>

/// A tool tip that shows at once where it is told and stays until it is hidden, for the controls that decide
/// themselves when a tip is due.
class CTrackingTip
{
public:
    CTrackingTip() = default;
    ~CTrackingTip();
    CTrackingTip(const CTrackingTip&) = delete;
    CTrackingTip& operator=(const CTrackingTip&) = delete;

    /// Makes the tip's window for `owner`, whose windows it belongs with; a second call makes it anew.
    void Create(HWND owner);
    /// Shows the text, of several lines when it holds "\r\n", below and right of the point on the screen.
    void Show(const std::wstring& text, POINT screen);
    /// The colours of the tips shown from now on.
    void SetColours(COLORREF background, COLORREF text);
    void Hide();

    bool IsShown() const { return m_shown; }
    HWND Window() const { return m_window; }

private:
    HWND m_owner = nullptr;
    HWND m_window = nullptr;
    std::wstring m_text;
    bool m_shown = false;
};
