#pragma once

#include "platform/popup_menu.h"

#include <map>
#include <optional>

/// The commands that every local popup menu offers for the grid it is opened on.
namespace LocalMenuCommand {
inline constexpr UINT MultiLineCells = 35002;
inline constexpr UINT WheelChangesRow = 35003;
} // namespace LocalMenuCommand

/// The context menu of a grid: the items of the derived menu (FillMenu), then the two grid options. One is
/// open at a time in the process: opening one closes the one that is open.
class CMFCLocalPopupMenu : public CMFCPopupMenu
{
public:
    CMFCLocalPopupMenu() = default;

    /// Shows the menu for `parent` at (x, y) with the items of `menu` (may be null), the pointer brought up
    /// into it when it is below it; nonzero when it was shown. Returns when it has closed, and the menu then
    /// deletes itself.
    int CreateForView(HWND parent, int x, int y, HMENU menu);

    /// The local popup menu open now, null for none.
    static CMFCLocalPopupMenu* OpenMenu() { return s_open; }

protected:
    /// Where a derived menu adds its items; false shows no menu.
    virtual bool FillMenu() { return true; }

    bool OnInitMenuBar() override;
    void PostNcDestroy() override;

    /// Set when the menu is opened over an in-place view, whose open menu it closes first.
    bool m_bInPlaceView = false;

private:
    static inline CMFCLocalPopupMenu* s_open = nullptr;
};

/// A menu item that carries a submenu, such as the list of a grid's columns.
class CColumnsToolBarMenuButton : public CMFCToolBarMenuButton
{
public:
    CColumnsToolBarMenuButton(UINT commandId, HMENU menu, int image, std::string text)
        : CMFCToolBarMenuButton(commandId, menu, image, std::move(text), /*userButton=*/false)
    {
    }
};

/// The images of the menu items: for each bitmap of the resource library, its index among the images that
/// every menu of the process shares. Made on first use.
std::map<UINT, int>& GetPopupImageIndex();

/// The index of the bitmap's image among the shared images, added on its first use (-1 when it cannot be
/// loaded, which is kept too): each bitmap is loaded once. `size` is the size the image is shown in.
int LookupPopupImage(std::map<UINT, int>& index, UINT bitmapId, std::optional<SIZE> size = {});

/// Loads the bitmap from the resource library (else from the module) and adds it to `images`, black as the
/// transparent colour; the new image's index, or -1 when there are no images or no such bitmap.
int AddBitmapToToolBarImages(UINT bitmapId, CMFCToolBarImages* images, std::optional<SIZE> size = {});
