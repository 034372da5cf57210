#include "ui/controls/self_draw_buttons.h"

#include "common/text.h"
#include "ui/controls/drawing.h"

#include <algorithm>

namespace {

constexpr int kBoxSize = 13;
constexpr int kGap = 4;

bool IsRadioButton(HWND window)
{
    if (dynamic_cast<CSelfDrawRadioButton*>(CWindow::FromHandle(window)))
        return true;
    const DWORD type = CWindowRef(window).Style() & BS_TYPEMASK;
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

} // namespace

void CSelfDrawCheckButton::OnSubclassed()
{
    m_state = static_cast<int>(DefaultProc(BM_GETCHECK, 0, 0)) == BST_CHECKED ? 1 : 0;
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CSelfDrawCheckButton::SetCheckState(int state)
{
    m_state = state ? 1 : 0;
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CSelfDrawCheckButton::OnClicked()
{
    SetCheckState(!m_state);
}

LRESULT CSelfDrawCheckButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case BM_GETCHECK:
        return m_state ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        SetCheckState(wParam == BST_CHECKED);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_BUTTON | (IsRadio() ? DLGC_RADIOBUTTON : 0);
    case WM_LBUTTONDBLCLK:
        // An owner-drawn button takes a second quick click as a double click, which a check box is not.
        return CWindow::WindowProc(WM_LBUTTONDOWN, wParam, lParam);
    case WM_ERASEBKGND:
        return TRUE;
    case WM_SETTEXT:
    case WM_ENABLE: {
        const LRESULT result = CWindow::WindowProc(message, wParam, lParam);
        InvalidateRect(m_hWnd, nullptr, FALSE);
        return result;
    }
    default:
        return CWindow::WindowProc(message, wParam, lParam);
    }
}

bool CSelfDrawCheckButton::OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_DRAWITEM) {
        Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        result = TRUE;
        return true;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
        OnClicked();
    return false;
}

UINT CSelfDrawCheckButton::TextFormat() const
{
    return ((Style() & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER) | DT_LEFT;
}

RECT CSelfDrawCheckButton::TextRect() const
{
    const SIZE size = ClientSize();
    const RECT room{kBoxSize + kGap, 0, size.cx, size.cy};
    RECT text = room;
    const CClientDC dc(m_hWnd);
    DrawWindowText(m_hWnd, dc, ToWide(Text()), text, TextFormat() | DT_CALCRECT);
    // Centred in the height, as it is drawn.
    const LONG height = text.bottom - text.top;
    text.top = std::max<LONG>(0, (room.bottom - height) / 2);
    text.bottom = text.top + height;
    return text;
}

void CSelfDrawCheckButton::Draw(const DRAWITEMSTRUCT& item) const
{
    const HDC dc = item.hDC;
    const RECT area = item.rcItem;
    DrawParentBackground(m_hWnd, dc);
    const bool enabled = !(item.itemState & ODS_DISABLED);

    const int top = (area.top + area.bottom - kBoxSize) / 2;
    const RECT box{area.left, top, area.left + kBoxSize, top + kBoxSize};
    if (IsRadio()) {
        RECT frame = box;
        UINT flags =
            DFCS_BUTTONRADIO | DFCS_FLAT | (m_state ? DFCS_CHECKED : 0) | (enabled ? 0 : DFCS_INACTIVE);
        DrawFrameControl(dc, &frame, DFC_BUTTON, flags);
    } else {
        DrawCheckBox(dc, box, m_state, enabled);
    }

    RECT text = TextRect();
    text.right = std::min(text.right, area.right);
    // The caption is drawn in the whole room right of the box: some last glyphs reach a pixel or two past
    // the width the text measures, and a rectangle of that width would cut them.
    RECT room = text;
    room.right = area.right;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawWindowText(m_hWnd, dc, ToWide(Text()), room, (TextFormat() & ~DT_VCENTER) | DT_END_ELLIPSIS);
    if (item.itemState & ODS_FOCUS) {
        InflateRect(&text, 1, 1);
        DrawFocusRect(dc, &text);
    }
}

void CSelfDrawRadioButton::OnClicked()
{
    SetCheckState(1);
    const HWND dialog = GetParent(m_hWnd);
    for (HWND other = GetNextDlgGroupItem(dialog, m_hWnd, FALSE); other && other != m_hWnd;
         other = GetNextDlgGroupItem(dialog, other, FALSE)) {
        if (IsRadioButton(other))
            SendMessageA(other, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

void CSelfDrawGroupBox::SetCaption(const std::string& caption)
{
    SetText(caption);
}

LRESULT CSelfDrawGroupBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_SETTEXT:
    case WM_ENABLE: {
        // The box's own painting of the new state would cover the frame drawn here.
        const LRESULT result = DefWindowProcA(m_hWnd, message, wParam, lParam);
        RedrawWindow(GetParent(m_hWnd), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        return result;
    }
    default:
        return CWindow::WindowProc(message, wParam, lParam);
    }
}

void CSelfDrawGroupBox::Paint()
{
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(m_hWnd, &paint);
    const SIZE size = ClientSize();
    const std::wstring caption = ToWide(Text());

    RECT measured{0, 0, size.cx, size.cy};
    DrawWindowText(m_hWnd, dc, caption.empty() ? L" " : caption, measured, DT_SINGLELINE | DT_CALCRECT);
    const LONG textHeight = measured.bottom - measured.top;

    RECT frame{0, textHeight / 2, size.cx, size.cy};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!caption.empty()) {
        RECT text{8, 0, std::min<LONG>(size.cx - 8, 8 + measured.right + 2 * kGap), textHeight};
        // The caption breaks the frame: what is behind the box shows there.
        const HRGN clip = CreateRectRgnIndirect(&text);
        SelectClipRgn(dc, clip);
        DrawParentBackground(m_hWnd, dc);
        SelectClipRgn(dc, nullptr);
        DeleteObject(clip);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(IsWindowEnabled(m_hWnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        text.left += kGap;
        DrawWindowText(m_hWnd, dc, caption, text, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    EndPaint(m_hWnd, &paint);
}
