#include "ui/controls/control_tool_tip.h"

#include "common/text.h"

namespace {

/// The visible child control of `owner` at `point` (the owner's client coordinates), the topmost where they
/// overlap; a group box is only the frame of what lies within it. Null for none.
HWND ControlAt(HWND owner, POINT point)
{
    POINT screen = point;
    ClientToScreen(owner, &screen);
    for (HWND child = GetWindow(owner, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT bounds{};
        GetWindowRect(child, &bounds);
        const CWindowRef control(child);
        if (!IsWindowVisible(child) || !PtInRect(&bounds, screen) ||
            (control.IsOfClass("Button") && (control.Style() & BS_TYPEMASK) == BS_GROUPBOX))
            continue;
        return child;
    }
    return nullptr;
}

} // namespace

void CControlToolTip::AttachToWindow(CWindowRef owner)
{
    m_owner = owner.Handle();
    m_shown = 0;
    m_tip.Create(m_owner);
}

int CControlToolTip::AddControlTip(int controlId, const std::vector<std::string>& lines, COLORREF background,
                                   COLORREF text)
{
    if (lines.empty())
        return 0;
    std::string joined;
    for (const std::string& line : lines)
        joined += (joined.empty() ? "" : "\r\n") + line;
    m_tips[controlId] = {ToWide(joined), background, text};
    return 1;
}

void CControlToolTip::AddControlTips(int controlId, std::function<std::wstring(POINT)> tipAt)
{
    m_sources[controlId] = std::move(tipAt);
}

void CControlToolTip::TrackMouse(POINT point)
{
    if (!m_owner)
        return;
    const HWND child = ControlAt(m_owner, point);
    const int controlId = child ? GetDlgCtrlID(child) : 0;
    std::wstring text;
    COLORREF background = GetSysColor(COLOR_INFOBK);
    COLORREF colour = GetSysColor(COLOR_INFOTEXT);
    if (const auto source = m_sources.find(controlId); source != m_sources.end()) {
        POINT inControl = point;
        MapWindowPoints(m_owner, child, &inControl, 1);
        text = source->second(inControl);
    } else if (const auto found = m_tips.find(controlId); found != m_tips.end()) {
        text = found->second.text;
        background = found->second.background;
        colour = found->second.colour;
    }
    if (controlId == m_shown && text == m_shownText)
        return;
    Hide();
    if (text.empty())
        return;
    POINT pointer{};
    GetCursorPos(&pointer);
    m_tip.SetColours(background, colour);
    m_tip.Show(text, pointer);
    m_shown = controlId;
    m_shownText = std::move(text);
    TRACKMOUSEEVENT leave{sizeof(leave), TME_LEAVE, child, 0};
    TrackMouseEvent(&leave);
}

void CControlToolTip::Hide()
{
    m_tip.Hide();
    m_shown = 0;
    m_shownText.clear();
}
