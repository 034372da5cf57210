#include "ui/controls/local_popup_menu.h"

namespace {

/// A window answers this nonzero when it is an in-place view; no window of the module is one.
UINT InPlaceViewQuery()
{
    static const UINT message = RegisterWindowMessageA("Corvant.IsInPlaceView");
    return message;
}

} // namespace

int CMFCLocalPopupMenu::CreateForView(HWND parent, int x, int y, HMENU menu)
{
    if (parent && SendMessageA(parent, InPlaceViewQuery(), 0, 0))
        m_bInPlaceView = true;
    return Create(parent, x, y, menu) ? 1 : 0;
}

bool CMFCLocalPopupMenu::OnInitMenuBar()
{
    if (m_bInPlaceView && s_open && s_open != this)
        s_open->Close();
    if (!CMFCPopupMenu::OnInitMenuBar() || !FillMenu())
        return false;
    InsertItem(std::make_unique<CMFCToolBarMenuButton>(LocalMenuCommand::MultiLineCells, nullptr, -1,
                                                       "Многострочный текст в ячейке"));
    InsertItem(std::make_unique<CMFCToolBarMenuButton>(LocalMenuCommand::WheelChangesRow, nullptr, -1,
                                                       "Смена записи колесом мыши"));
    if (s_open && s_open != this)
        s_open->Close();
    s_open = this;
    return true;
}

void CMFCLocalPopupMenu::PostNcDestroy()
{
    if (s_open == this)
        s_open = nullptr;
    CMFCPopupMenu::PostNcDestroy();
}
