#include "ui/controls/tip_list_ctrl.h"

#include "ui/controls/drawing.h"

#include <commctrl.h>

namespace {

// The room that a list view leaves around the text of a cell.
constexpr int kCellMargin = 12;

} // namespace

void CTipListCtrl::OnSubclassed()
{
    m_tip.Create(m_hWnd);
}

int CTipListCtrl::InsertItem(int index, const std::wstring& text, LPARAM data)
{
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = index;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    item.lParam = data;
    return static_cast<int>(DefaultProcW(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

bool CTipListCtrl::SetItemText(int item, int column, const std::wstring& text)
{
    LVITEMW cell{};
    cell.iSubItem = column;
    cell.pszText = const_cast<wchar_t*>(text.c_str());
    return DefaultProcW(LVM_SETITEMTEXTW, item, reinterpret_cast<LPARAM>(&cell)) != 0;
}

std::wstring CTipListCtrl::GetItemTextW(int item, int column) const
{
    constexpr int kLongestCell = 2048;
    std::wstring text(kLongestCell, L'\0');
    LVITEMW cell{};
    cell.iSubItem = column;
    cell.pszText = text.data();
    cell.cchTextMax = kLongestCell;
    text.resize(DefaultProcW(LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&cell)));
    return text;
}

std::wstring CTipListCtrl::TipAt(POINT point) const
{
    LVHITTESTINFO hit{};
    hit.pt = point;
    if (Send(LVM_SUBITEMHITTEST, 0, &hit) < 0 || hit.iItem < 0)
        return {};
    const std::wstring text = GetItemTextW(hit.iItem, hit.iSubItem);
    const LONG room = static_cast<LONG>(Send(LVM_GETCOLUMNWIDTH, hit.iSubItem)) - kCellMargin;
    const CClientDC dc(m_hWnd);
    const CFontSelection font(dc, reinterpret_cast<HFONT>(Send(WM_GETFONT)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx > room ? text : std::wstring();
}

LRESULT CTipListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE:
        Track({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        break;
    case WM_MOUSELEAVE:
        m_tracking = false;
        HideTip();
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_VSCROLL:
    case WM_HSCROLL:
        HideTip();
        break;
    default:
        break;
    }
    return CWindow::WindowProc(message, wParam, lParam);
}

void CTipListCtrl::Track(POINT point)
{
    if (!m_tracking) {
        TRACKMOUSEEVENT leave{sizeof(leave), TME_LEAVE, m_hWnd, 0};
        m_tracking = TrackMouseEvent(&leave);
    }
    const std::wstring tip = TipAt(point);
    if (tip == m_shownTip)
        return;
    HideTip();
    if (tip.empty())
        return;
    m_shownTip = tip;
    POINT screen = point;
    ClientToScreen(m_hWnd, &screen);
    m_tip.Show(m_shownTip, screen);
}

void CTipListCtrl::HideTip()
{
    m_tip.Hide();
    m_shownTip.clear();
}
