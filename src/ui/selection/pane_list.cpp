#include "ui/selection/pane_list.h"

#include "ui/controls/drawing.h"

#include <commctrl.h>

#include <string>

namespace {

/// Draws the caption of a header item in the whole item. The header would draw it in a rectangle exactly as
/// wide as the text measures, which cuts the pixel or two that some last glyphs reach past their width.
LRESULT CALLBACK DrawHeaderCaption(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_DRAWITEM) {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.CtlType == ODT_HEADER) {
            wchar_t text[256] = {};
            HDITEMW caption{};
            caption.mask = HDI_TEXT;
            caption.pszText = text;
            caption.cchTextMax = static_cast<int>(std::size(text));
            SendMessageW(item.hwndItem, HDM_GETITEMW, item.itemID, reinterpret_cast<LPARAM>(&caption));
            // The margin in which the header sets its own captions.
            const int margin = 3 * GetSystemMetrics(SM_CXEDGE);
            RECT area = item.rcItem;
            area.left += margin;
            area.right -= margin;
            SetBkMode(item.hDC, TRANSPARENT);
            SetTextColor(item.hDC, GetSysColor(COLOR_BTNTEXT));
            DrawWindowText(item.hwndItem, item.hDC, text, area,
                           DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
            return TRUE;
        }
    }
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(list, &DrawHeaderCaption, 0);
    return DefSubclassProc(list, message, wParam, lParam);
}

} // namespace

void SetUpPaneList(CWindowRef list, const char* caption)
{
    constexpr int kWidth = 150;
    constexpr int kTipDelay = 30000;
    std::string text = caption;
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    column.cx = kWidth;
    column.pszText = text.data();
    list.Send(LVM_INSERTCOLUMNA, 0, &column);
    list.Send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
              LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
    if (const HWND tips = reinterpret_cast<HWND>(list.Send(LVM_GETTOOLTIPS)))
        SendMessageA(tips, TTM_SETDELAYTIME, TTDT_AUTOPOP, kTipDelay);
    if (const HWND header = reinterpret_cast<HWND>(list.Send(LVM_GETHEADER))) {
        HDITEMA item{};
        item.mask = HDI_FORMAT;
        SendMessageA(header, HDM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        item.fmt |= HDF_OWNERDRAW;
        SendMessageA(header, HDM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        SetWindowSubclass(list.Handle(), &DrawHeaderCaption, 0, 0);
    }
}

void SelectPaneListRow(CWindowRef list, int row)
{
    LVITEMA state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    list.Send(LVM_SETITEMSTATE, static_cast<WPARAM>(row), &state);
    list.Send(LVM_SETSELECTIONMARK, 0, row);
}
