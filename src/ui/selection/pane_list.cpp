#include "ui/selection/pane_list.h"

#include <commctrl.h>

#include <string>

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
}

void SelectPaneListRow(CWindowRef list, int row)
{
    LVITEMA state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    list.Send(LVM_SETITEMSTATE, static_cast<WPARAM>(row), &state);
    list.Send(LVM_SETSELECTIONMARK, 0, row);
}
