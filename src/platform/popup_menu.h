#pragma once

#include "platform/window.h"

#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/// The images that menu items show, shared by every menu of the process.
class CMFCToolBarImages
{
public:
    CMFCToolBarImages() = default;
    ~CMFCToolBarImages();
    CMFCToolBarImages(const CMFCToolBarImages&) = delete;
    CMFCToolBarImages& operator=(const CMFCToolBarImages&) = delete;

    /// Takes copies of the images of the list, which stays the caller's.
    bool CreateFromImageList(HIMAGELIST list);
    /// The size in which the images are shown; at first that of the first images taken.
    void SetImageSize(SIZE size) { m_size = size; }
    SIZE GetImageSize() const { return m_size; }
    int GetCount() const { return m_images ? ImageList_GetImageCount(m_images) : 0; }

    /// Appends image `index` of `source`; answers its index here, -1 when there is no such image.
    int AddImage(const CMFCToolBarImages& source, int index);
    /// A bitmap of image `index` on the menu's colour, for a menu item; null for none. Owned by the caller.
    HBITMAP MenuBitmap(int index) const;

private:
    HIMAGELIST m_images = nullptr;
    SIZE m_size{16, 16};
};

/// The images of the menus of the process.
CMFCToolBarImages& GetSharedToolBarImages();

/// An item of a popup menu: a command with its text and image, or a submenu.
class CMFCToolBarMenuButton
{
public:
    /// `menu`, when given, becomes the item's submenu and the button's. `image` indexes the shared images;
    /// -1 for none. A user button is one that the user made; no menu of the module has any.
    CMFCToolBarMenuButton(UINT commandId, HMENU menu, int image, std::string text, bool userButton = false);
    virtual ~CMFCToolBarMenuButton();
    CMFCToolBarMenuButton(const CMFCToolBarMenuButton&) = delete;
    CMFCToolBarMenuButton& operator=(const CMFCToolBarMenuButton&) = delete;

    UINT CommandId() const { return m_commandId; }
    const std::string& Text() const { return m_text; }
    int Image() const { return m_image; }
    /// Null when the item has no submenu.
    HMENU SubMenu() const { return m_menu; }
    /// Replaces the submenu, which the button then owns.
    void SetSubMenu(HMENU menu);
    /// Hands the submenu over to the menu that shows it.
    HMENU TakeSubMenu() { return std::exchange(m_menu, nullptr); }

private:
    UINT m_commandId;
    HMENU m_menu;
    int m_image;
    std::string m_text;
};

/// What an update of a menu item may do to it: the owner's update handlers get one per command.
class CCmdUI
{
public:
    CCmdUI(HMENU menu, UINT id) : m_menu(menu), m_nID(id) {}

    void Enable(bool enable = true);
    void SetCheck(int check = 1);
    bool IsEnabled() const;
    bool IsChecked() const;

private:
    HMENU m_menu;

public:
    UINT m_nID;
};

/// Runs `update` for every command item of the menu and its submenus.
void UpdateMenuCommands(HMENU menu, const std::function<void(CCmdUI&)>& update);

/// A context menu made of items, shown at a point of the screen until the user chooses or leaves it; the
/// chosen command goes to the owner as WM_COMMAND. A menu made with new deletes itself when it closes
/// (PostNcDestroy); the caller keeps no pointer to it.
class CMFCPopupMenu
{
public:
    CMFCPopupMenu() = default;
    virtual ~CMFCPopupMenu() = default;
    CMFCPopupMenu(const CMFCPopupMenu&) = delete;
    CMFCPopupMenu& operator=(const CMFCPopupMenu&) = delete;

    /// Appends the item, or inserts it before `index`.
    void InsertItem(std::unique_ptr<CMFCToolBarMenuButton> item, int index = -1);
    const std::vector<std::unique_ptr<CMFCToolBarMenuButton>>& Items() const { return m_items; }

    /// Shows the menu at (x, y) for `owner`, with the items of `menu` (may be null) and its own, and returns
    /// when it has closed; false when it could not be shown. Then runs PostNcDestroy.
    bool Create(HWND owner, int x, int y, HMENU menu);
    /// Closes the menu while it is shown.
    void Close();
    bool IsShown() const { return m_shown; }

protected:
    /// Fills the items before the menu shows; false shows none.
    virtual bool OnInitMenuBar() { return true; }
    /// The menu has closed: deletes the object.
    virtual void PostNcDestroy() { delete this; }

private:
    HMENU BuildMenu(HMENU from);

    std::vector<std::unique_ptr<CMFCToolBarMenuButton>> m_items;
    std::vector<HBITMAP> m_bitmaps;
    bool m_shown = false;
};
