#include "ui/controls/local_popup_menu.h"

#include "common/resource_proxy.h"
#include "platform/resource_handle.h"

#include <commctrl.h>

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

std::map<UINT, int>& GetPopupImageIndex()
{
    static std::map<UINT, int> index;
    return index;
}

int LookupPopupImage(std::map<UINT, int>& index, UINT bitmapId, std::optional<SIZE> size)
{
    if (const auto found = index.find(bitmapId); found != index.end())
        return found->second;
    const int image = AddBitmapToToolBarImages(bitmapId, &GetSharedToolBarImages(), size);
    index.emplace(bitmapId, image);
    return image;
}

namespace {

HBITMAP LoadBitmapResource(UINT bitmapId)
{
    const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
    if (const auto bitmap = static_cast<HBITMAP>(LoadImageA(
            GetCurrentResourceHandle(), MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)))
        return bitmap;
    for (const HINSTANCE module : {GetCurrentResourceHandle(), GetOwnResourceInstance()})
        if (FindResourceA(module, MAKEINTRESOURCEA(bitmapId), MAKEINTRESOURCEA(2)))
            return LoadBitmapA(module, MAKEINTRESOURCEA(bitmapId));
    return nullptr;
}

UINT ColourFlag(int bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 4:
        return ILC_COLOR4;
    case 8:
        return ILC_COLOR8;
    case 16:
        return ILC_COLOR16;
    case 24:
        return ILC_COLOR24;
    case 32:
        return ILC_COLOR32;
    default:
        return ILC_COLOR;
    }
}

} // namespace

int AddBitmapToToolBarImages(UINT bitmapId, CMFCToolBarImages* images, std::optional<SIZE> size)
{
    if (!images)
        return -1;
    const HBITMAP bitmap = LoadBitmapResource(bitmapId);
    if (!bitmap)
        return -1;
    BITMAP shape{};
    GetObjectA(bitmap, sizeof shape, &shape);
    const HIMAGELIST list =
        ImageList_Create(shape.bmWidth, shape.bmHeight, ColourFlag(shape.bmBitsPixel) | ILC_MASK, 1, 1);
    ImageList_AddMasked(list, bitmap, RGB(0, 0, 0));
    DeleteObject(bitmap);
    CMFCToolBarImages picture;
    picture.CreateFromImageList(list);
    ImageList_Destroy(list);
    if (size)
        picture.SetImageSize(*size);
    return images->AddImage(picture, 0);
}
