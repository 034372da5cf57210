#include "ui/controls/control_tool_tip.h"

#include <commctrl.h>

namespace {

// One tool of the tip window, whose text changes with the control under the pointer.
constexpr UINT_PTR kToolId = 1;
constexpr int kWidestTip = 400;
constexpr int kBelowPointer = 20;

TTTOOLINFOA ToolInfo(HWND owner)
{
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = owner;
    tool.uId = kToolId;
    return tool;
}

} // namespace

CControlToolTip::~CControlToolTip()
{
    if (m_window)
        DestroyWindow(m_window);
}

void CControlToolTip::AttachToWindow(CWindowRef owner)
{
    if (m_window)
        DestroyWindow(m_window);
    m_owner = owner.Handle();
    m_shown = 0;
    m_window = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, "", WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0,
                               0, 0, 0, m_owner, nullptr, nullptr, nullptr);
    TTTOOLINFOA tool = ToolInfo(m_owner);
    tool.lpszText = const_cast<char*>("");
    SendMessageA(m_window, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageA(m_window, TTM_SETMAXTIPWIDTH, 0, kWidestTip);
}

int CControlToolTip::AddControlTip(int controlId, const std::vector<std::string>& lines, COLORREF background,
                                   COLORREF text)
{
    if (lines.empty())
        return 0;
    std::string joined;
    for (const std::string& line : lines)
        joined += (joined.empty() ? "" : "\r\n") + line;
    m_tips[controlId] = {joined, background, text};
    return 1;
}

void CControlToolTip::TrackMouse(POINT point)
{
    if (!m_owner || !m_window)
        return;
    const HWND child = ChildWindowFromPointEx(m_owner, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    const int controlId = child && child != m_owner ? GetDlgCtrlID(child) : 0;
    if (controlId == m_shown)
        return;
    Hide();
    const auto found = m_tips.find(controlId);
    if (found != m_tips.end())
        Show(controlId, found->second);
}

void CControlToolTip::Show(int controlId, const Tip& tip)
{
    TTTOOLINFOA tool = ToolInfo(m_owner);
    tool.lpszText = const_cast<char*>(tip.text.c_str());
    SendMessageA(m_window, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageA(m_window, TTM_SETTIPBKCOLOR, tip.background, 0);
    SendMessageA(m_window, TTM_SETTIPTEXTCOLOR, tip.colour, 0);
    POINT cursor{};
    GetCursorPos(&cursor);
    SendMessageA(m_window, TTM_TRACKPOSITION, 0, MAKELPARAM(cursor.x, cursor.y + kBelowPointer));
    SendMessageA(m_window, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    m_shown = controlId;
}

void CControlToolTip::Hide()
{
    if (m_shown) {
        TTTOOLINFOA tool = ToolInfo(m_owner);
        SendMessageA(m_window, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    }
    m_shown = 0;
}
