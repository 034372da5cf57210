#include "ui/controls/local_popup_menu.h"

#include <utility>

namespace {

/// A window answers this nonzero when it is an in-place view; no window of the module is one.
UINT InPlaceViewQuery()
{
    static const UINT message = RegisterWindowMessageA("Corvant.IsInPlaceView");
    return message;
}

/// While a menu opens, brings the pointer up into it when it is at or below the menu's bottom edge, as when
/// the menu had to be shown higher than asked. The menu's window is known once the menu waits for the user.
class CPointerIntoMenu
{
public:
    CPointerIntoMenu() : m_hook(SetWindowsHookExA(WH_CALLWNDPROC, &Proc, nullptr, GetCurrentThreadId()))
    {
        s_done = false;
    }
    ~CPointerIntoMenu() { UnhookWindowsHookEx(m_hook); }
    CPointerIntoMenu(const CPointerIntoMenu&) = delete;
    CPointerIntoMenu& operator=(const CPointerIntoMenu&) = delete;

private:
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && sent.message == WM_ENTERIDLE && sent.wParam == MSGF_MENU && sent.lParam &&
            !std::exchange(s_done, true)) {
            RECT menu{};
            POINT pointer{};
            if (GetWindowRect(reinterpret_cast<HWND>(sent.lParam), &menu) && GetCursorPos(&pointer) &&
                pointer.y >= menu.bottom)
                SetCursorPos(pointer.x, menu.bottom - 1);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline bool s_done = false;
    HHOOK m_hook;
};

} // namespace

int CMFCLocalPopupMenu::CreateForView(HWND parent, int x, int y, HMENU menu)
{
    if (parent && SendMessageA(parent, InPlaceViewQuery(), 0, 0))
        m_bInPlaceView = true;
    const CPointerIntoMenu pointer;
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
