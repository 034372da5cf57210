#pragma once

#include "platform/window.h"
#include "ui/controls/tracking_tip.h"

#include <map>
#include <string>
#include <vector>

/// Tips of the controls of a window, shown at once when the pointer comes onto a control and hidden when it
/// leaves: the owner hands every mouse move to TrackMouse, usually from its PreTranslateMessage.
class CControlToolTip
{
public:
    /// The window whose child controls get tips.
    void AttachToWindow(CWindowRef owner);
    /// 1, or 0 when there are no lines. A second tip of the same control replaces the first.
    int AddControlTip(int controlId, const std::vector<std::string>& lines, COLORREF background,
                      COLORREF text);
    /// `point` in the owner's client coordinates.
    void TrackMouse(POINT point);

    /// The control whose tip shows now, 0 for none.
    int ShownControl() const { return m_shown; }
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
    int m_shown = 0;
};
