#include "ui/coefficients/report_list.h"

#include <commctrl.h>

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
