#include "ui/controls/control_tool_tip.h"

#include "common/text.h"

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

void CControlToolTip::TrackMouse(POINT point)
{
    if (!m_owner)
        return;
    const HWND child = ChildWindowFromPointEx(m_owner, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    const int controlId = child && child != m_owner ? GetDlgCtrlID(child) : 0;
    if (controlId == m_shown)
        return;
    m_tip.Hide();
    m_shown = 0;
    const auto found = m_tips.find(controlId);
    if (found == m_tips.end())
        return;
    POINT pointer{};
    GetCursorPos(&pointer);
    m_tip.SetColours(found->second.background, found->second.colour);
    m_tip.Show(found->second.text, pointer);
    m_shown = controlId;
}
