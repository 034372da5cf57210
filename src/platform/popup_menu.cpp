#include "platform/popup_menu.h"

CMFCToolBarImages::~CMFCToolBarImages()
{
    if (m_images)
        ImageList_Destroy(m_images);
}

bool CMFCToolBarImages::CreateFromImageList(HIMAGELIST list)
{
    if (!list)
        return false;
    if (m_images)
        ImageList_Destroy(m_images);
    m_images = ImageList_Duplicate(list);
    int width = 0;
    int height = 0;
    ImageList_GetIconSize(list, &width, &height);
    m_size = {width, height};
    return m_images != nullptr;
}

int CMFCToolBarImages::AddImage(const CMFCToolBarImages& source, int index)
{
    if (index < 0 || index >= source.GetCount())
        return -1;
    const HICON icon = ImageList_GetIcon(source.m_images, index, ILD_TRANSPARENT);
    if (!icon)
        return -1;
    if (!m_images) {
        m_size = source.m_size;
        m_images = ImageList_Create(m_size.cx, m_size.cy, ILC_COLOR32 | ILC_MASK, 4, 4);
    }
    const int added = ImageList_AddIcon(m_images, icon);
    DestroyIcon(icon);
    return added;
}

HBITMAP CMFCToolBarImages::MenuBitmap(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, m_size.cx, m_size.cy);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT area{0, 0, m_size.cx, m_size.cy};
    FillRect(dc, &area, GetSysColorBrush(COLOR_MENU));
    ImageList_DrawEx(m_images, index, dc, 0, 0, m_size.cx, m_size.cy, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

CMFCToolBarImages& GetSharedToolBarImages()
{
    static CMFCToolBarImages images;
    return images;
}

CMFCToolBarMenuButton::CMFCToolBarMenuButton(UINT commandId, HMENU menu, int image, std::string text, bool)
    : m_commandId(commandId), m_menu(menu), m_image(image), m_text(std::move(text))
{
}

CMFCToolBarMenuButton::~CMFCToolBarMenuButton()
{
    if (m_menu)
        DestroyMenu(m_menu);
}

void CMFCToolBarMenuButton::SetSubMenu(HMENU menu)
{
    if (m_menu && m_menu != menu)
        DestroyMenu(m_menu);
    m_menu = menu;
}

void CCmdUI::Enable(bool enable)
{
    EnableMenuItem(m_menu, m_nID, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

void CCmdUI::SetCheck(int check)
{
    CheckMenuItem(m_menu, m_nID, MF_BYCOMMAND | (check ? MF_CHECKED : MF_UNCHECKED));
}

bool CCmdUI::IsEnabled() const
{
    return !(GetMenuState(m_menu, m_nID, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
}

bool CCmdUI::IsChecked() const
{
    return GetMenuState(m_menu, m_nID, MF_BYCOMMAND) & MF_CHECKED;
}

void UpdateMenuCommands(HMENU menu, const std::function<void(CCmdUI&)>& update)
{
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
        if (const HMENU sub = GetSubMenu(menu, position)) {
            UpdateMenuCommands(sub, update);
            continue;
        }
        const UINT id = GetMenuItemID(menu, position);
        if (id == 0 || id == static_cast<UINT>(-1))
            continue;
        CCmdUI item(menu, id);
        update(item);
    }
}

void CMFCPopupMenu::InsertItem(std::unique_ptr<CMFCToolBarMenuButton> item, int index)
{
    if (index < 0 || index > static_cast<int>(m_items.size()))
        index = static_cast<int>(m_items.size());
    m_items.insert(m_items.begin() + index, std::move(item));
}

HMENU CMFCPopupMenu::BuildMenu(HMENU from)
{
    const HMENU menu = CreatePopupMenu();
    if (from) {
        for (int position = 0; position < GetMenuItemCount(from); ++position) {
            char text[256] = {};
            GetMenuStringA(from, position, text, sizeof(text), MF_BYPOSITION);
            const UINT id = GetMenuItemID(from, position);
            AppendMenuA(menu, id ? MF_STRING : MF_SEPARATOR, id, text);
        }
    }
    for (const auto& item : m_items) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID | MIIM_STRING;
        info.wID = item->CommandId();
        info.dwTypeData = const_cast<char*>(item->Text().c_str());
        if (item->SubMenu()) {
            // The menu shown owns the submenu from now on and destroys it with itself.
            info.fMask |= MIIM_SUBMENU;
            info.hSubMenu = item->TakeSubMenu();
        }
        if (const HBITMAP bitmap = GetSharedToolBarImages().MenuBitmap(item->Image())) {
            info.fMask |= MIIM_BITMAP;
            info.hbmpItem = bitmap;
            m_bitmaps.push_back(bitmap);
        }
        InsertMenuItemA(menu, GetMenuItemCount(menu), TRUE, &info);
    }
    return menu;
}

bool CMFCPopupMenu::Create(HWND owner, int x, int y, HMENU from)
{
    // However the filling ends, the menu goes as a closed one does.
    struct Ending
    {
        CMFCPopupMenu& menu;
        ~Ending() { menu.PostNcDestroy(); }
    } ending{*this};
    if (!OnInitMenuBar())
        return false;
    const HMENU menu = BuildMenu(from);
    m_shown = true;
    const bool shown =
        TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, x, y, owner, nullptr);
    m_shown = false;
    DestroyMenu(menu);
    for (const HBITMAP bitmap : m_bitmaps)
        DeleteObject(bitmap);
    m_bitmaps.clear();
    return shown;
}

void CMFCPopupMenu::Close()
{
    if (m_shown)
        EndMenu();
}
