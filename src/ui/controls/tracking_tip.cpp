#include "ui/controls/tracking_tip.h"

#include <commctrl.h>

namespace {

// The one tool of the window, whose text changes with each tip.
constexpr UINT_PTR kToolId = 1;
constexpr int kWidestTip = 400;
constexpr POINT kOffset{12, 18};

TTTOOLINFOW ToolInfo(HWND owner)
{
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = owner;
    tool.uId = kToolId;
    return tool;
}

} // namespace

CTrackingTip::~CTrackingTip()
{
    if (m_window)
        DestroyWindow(m_window);
}

void CTrackingTip::Create(HWND owner)
{
    if (m_window)
        DestroyWindow(m_window);
    m_owner = owner;
    m_shown = false;
    m_window = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, L"", WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                               0, 0, 0, 0, owner, nullptr, nullptr, nullptr);
    TTTOOLINFOW tool = ToolInfo(owner);
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(m_window, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(m_window, TTM_SETMAXTIPWIDTH, 0, kWidestTip);
}

void CTrackingTip::SetColours(COLORREF background, COLORREF text)
{
    SendMessageW(m_window, TTM_SETTIPBKCOLOR, background, 0);
    SendMessageW(m_window, TTM_SETTIPTEXTCOLOR, text, 0);
}

void CTrackingTip::Show(const std::wstring& text, POINT screen)
{
    if (!m_window)
        return;
    m_text = text;
    TTTOOLINFOW tool = ToolInfo(m_owner);
    tool.lpszText = m_text.data();
    SendMessageW(m_window, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(m_window, TTM_TRACKPOSITION, 0, MAKELPARAM(screen.x + kOffset.x, screen.y + kOffset.y));
    SendMessageW(m_window, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    m_shown = true;
}

void CTrackingTip::Hide()
{
    if (!m_shown)
        return;
    TTTOOLINFOW tool = ToolInfo(m_owner);
    SendMessageW(m_window, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    m_shown = false;
}
