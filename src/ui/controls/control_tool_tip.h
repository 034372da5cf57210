#pragma once

#include "platform/window.h"
#include "ui/controls/tracking_tip.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

/// Tips of the controls of a window, shown at once when the pointer comes onto a control and hidden when it
/// leaves: the owner hands every mouse move to TrackMouse, usually from its PreTranslateMessage. The control
/// whose tip shows is sent WM_MOUSELEAVE when the pointer leaves it, on which the owner may call Hide.
class CControlToolTip
{
public:
    /// The window whose child controls get tips.
    void AttachToWindow(CWindowRef owner);
    /// 1, or 0 when there are no lines. A second tip of the same control replaces the first.
    int AddControlTip(int controlId, const std::vector<std::string>& lines, COLORREF background,
                      COLORREF text);
    /// Tips whose text the control gives for where the pointer is on it, such as the whole text of a cell
    /// too small for it: `tipAt` takes the point in the control's client coordinates and answers the text,
    /// empty for none. They show in the system's colours of tips.
    void AddControlTips(int controlId, std::function<std::wstring(POINT)> tipAt);
    /// `point` in the owner's client coordinates.
    void TrackMouse(POINT point);
    /// Hides the tip shown; the next move shows one again.
    void Hide();

    /// The control whose tip shows now, 0 for none.
    int ShownControl() const { return m_shown; }
    /// The text of the tip shown now, empty for none.
    const std::wstring& ShownText() const { return m_shownText; }
    /// The window of the tips, for the tests of what it shows.
    CWindowRef TipWindow() const { return m_tip.Window(); }

private:
    struct Tip
    {
        std::wstring text;
        COLORREF background;
        COLORREF colour;
    };

    HWND m_owner = nullptr;
    CTrackingTip m_tip;
    std::map<int, Tip> m_tips;
    std::map<int, std::function<std::wstring(POINT)>> m_sources;
    int m_shown = 0;
    std::wstring m_shownText;
};
