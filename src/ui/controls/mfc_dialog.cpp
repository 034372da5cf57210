#include "ui/controls/mfc_dialog.h"

#include "common/dialog_help.h"
#include "common/resource_proxy.h"

namespace {

bool IsReadOnlyEdit(HWND control)
{
    const CWindowRef window(control);
    return window.IsOfClass("Edit") && (window.Style() & ES_READONLY);
}

} // namespace

CMFCDialog::CMFCDialog(UINT templateId, HWND parent) : CDialog(templateId, parent) {}

bool CMFCDialog::OnInitDialog()
{
    bool defaultFocus = true;
    {
        const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
        defaultFocus = CDialog::OnInitDialog();
    }
    SetHostIcon(*this);
    return defaultFocus;
}

bool CMFCDialog::PreTranslateMessage(MSG& message)
{
    const bool pane = (Style() & WS_CHILD) && (Style() & DS_CONTROL);
    const bool enterOrEscape =
        message.message == WM_KEYDOWN && (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE);
    if (!pane || !enterOrEscape || !IsChild(m_hWnd, message.hwnd))
        return CDialog::PreTranslateMessage(message);
    // A control that takes the key itself, such as an open drop-down list, keeps it.
    const auto code =
        SendMessageA(message.hwnd, WM_GETDLGCODE, message.wParam, reinterpret_cast<LPARAM>(&message));
    if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))
        return CDialog::PreTranslateMessage(message);
    if (message.wParam == VK_ESCAPE)
        OnCancel();
    else if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
        SendMessageA(message.hwnd, BM_CLICK, 0, 0);
    else
        OnOK();
    return true;
}

LRESULT CMFCDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsControlColourMessage(message))
        return OnCtlColor(message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG:
        return HandleInitDialog(wParam, lParam);
    case WM_ERASEBKGND:
        return OnEraseBkgnd(reinterpret_cast<HDC>(wParam));
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}

LRESULT CMFCDialog::HandleInitDialog(WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    {
        const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
        result = CDialog::WindowProc(WM_INITDIALOG, wParam, lParam);
    }
    for (HWND child = GetTopWindow(m_hWnd); m_hWnd && child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (CWindowRef(child).IsOfClass("ComboBox"))
            FitComboDropWidth(child);
    }
    return result;
}

LRESULT CMFCDialog::OnEraseBkgnd(HDC dc)
{
    DrawBackground(dc);
    if (!m_themedBackground)
        return CDialog::WindowProc(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    const SIZE size = ClientSize();
    const RECT client{0, 0, size.cx, size.cy};
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    return TRUE;
}

LRESULT CMFCDialog::OnCtlColor(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT brush = CDialog::WindowProc(message, wParam, lParam);
    if (!m_themedBackground || message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX)
        return brush;
    const HDC dc = reinterpret_cast<HDC>(wParam);
    // A read-only edit asks as a static, but its text must stay readable over its own face.
    if (message == WM_CTLCOLORSTATIC && IsReadOnlyEdit(reinterpret_cast<HWND>(lParam))) {
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
}
