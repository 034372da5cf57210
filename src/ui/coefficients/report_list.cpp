#include "ui/coefficients/report_list.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

namespace {

// What a list view draws of a cell beside its text: a margin at either end.
constexpr int kCellMargin = 12;
// A glyph's ink may reach a pixel or two past the width that the text measures.
constexpr int kInkAllowance = 2;

int TextWidth(CWindowRef list, const wchar_t* text)
{
    return static_cast<int>(list.Send(LVM_GETSTRINGWIDTHW, 0, text));
}

/// The widest of the column's caption and cells, with the margins of a cell.
int NeededWidth(CWindowRef list, int column, int rows)
{
    wchar_t text[512] = {};
    LVCOLUMNW caption{};
    caption.mask = LVCF_TEXT;
    caption.pszText = text;
    caption.cchTextMax = static_cast<int>(std::size(text));
    list.Send(LVM_GETCOLUMNW, column, &caption);
    int widest = TextWidth(list, text);
    for (int row = 0; row < rows; ++row) {
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = static_cast<int>(std::size(text));
        text[0] = L'\0';
        list.Send(LVM_GETITEMTEXTW, row, &item);
        widest = std::max(widest, TextWidth(list, text));
    }
    return widest + kCellMargin + kInkAllowance;
}

} // namespace

void AddReportColumn(CWindowRef list, int index, const char* caption, int width)
{
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.pszText = const_cast<char*>(caption);
    column.cx = width;
    column.iSubItem = index;
    list.Send(LVM_INSERTCOLUMNA, index, &column);
}

void FitReportColumns(CWindowRef list)
{
    const HWND header = reinterpret_cast<HWND>(list.Send(LVM_GETHEADER));
    const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    if (columns == 0)
        return;
    const int rows = static_cast<int>(list.Send(LVM_GETITEMCOUNT));
    int others = 0;
    for (int column = 1; column < columns; ++column) {
        const int width = NeededWidth(list, column, rows);
        list.Send(LVM_SETCOLUMNWIDTH, column, MAKELPARAM(width, 0));
        others += width;
    }
    // The check boxes of the rows stand in the first column, before the texts.
    int checkBox = 0;
    if (list.Send(LVM_GETEXTENDEDLISTVIEWSTYLE) & LVS_EX_CHECKBOXES) {
        int height = 0;
        ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(list.Send(LVM_GETIMAGELIST, LVSIL_STATE)),
                              &checkBox, &height);
    }
    RECT client{};
    GetClientRect(list.Handle(), &client);
    const int first =
        std::max(NeededWidth(list, 0, rows) + checkBox, static_cast<int>(client.right) - others);
    list.Send(LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(first, 0));
}
