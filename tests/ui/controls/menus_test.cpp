#include "tests/ui/controls/control_host.h"
#include "tests/ui/controls/control_test_ids.h"
#include "ui/controls/columns_menu.h"
#include "ui/controls/cool_grid.h"
#include "platform/com_error.h"
#include "ui/controls/local_popup_menu.h"

#include <gmock/gmock.h>

#include <cstring>

using testing::ElementsAre;
using testing::Pair;

namespace {

constexpr UINT kFirstColumnCommand = 4562;

COOLGRID_COLUMN_DEF Column(const char* caption, int kind = 0)
{
    COOLGRID_COLUMN_DEF column{};
    std::strncpy(column.szCaption, caption, sizeof(column.szCaption) - 1);
    column.nWidth = 10;
    column.nKind = kind;
    return column;
}

const COOLGRID_COLUMN_DEF kColumns[] = {Column("", GridColumnKind::Check), Column("Шифр"),
                                        Column("Наименование"), Column("Значения"), Column("Без ключа")};

class ColumnsMenuTest : public testing::Test
{
protected:
    ColumnsMenuTest()
    {
        grid.AddColumns(kColumns, 5, 500);
        const char* keys[] = {"check", "code", "name", "val"};
        for (int column = 0; column < 4; ++column)
            grid.Header().GetColumn(column)->AddListItem(keys[column], "", 0, 0);
    }

    CCoolGrid grid;
};

std::vector<std::pair<UINT, std::string>> ItemsOf(HMENU menu)
{
    std::vector<std::pair<UINT, std::string>> items;
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
        char text[256] = {};
        GetMenuStringA(menu, position, text, sizeof(text), MF_BYPOSITION);
        items.emplace_back(GetMenuItemID(menu, position), text);
    }
    return items;
}

TEST_F(ColumnsMenuTest, OffersTheColumnsThatAreNotExcluded)
{
    CColumnsToolBarMenuButton button(35001, nullptr, -1, "Столбцы");

    BuildColumnsMenu(button, grid, kFirstColumnCommand, "check, name");

    const HMENU menu = button.SubMenu();
    ASSERT_TRUE(menu);
    EXPECT_THAT(ItemsOf(menu),
                ElementsAre(Pair(kFirstColumnCommand + 1, "Шифр"), Pair(kFirstColumnCommand + 3, "Значения"),
                            Pair(kFirstColumnCommand + 4, "Без ключа")));
    EXPECT_TRUE(GetMenuState(menu, kFirstColumnCommand + 3, MF_BYCOMMAND) & MF_CHECKED);
}

TEST_F(ColumnsMenuTest, TogglesAndUpdatesTheColumnsItems)
{
    ToggleColumnFromMenu(3, grid, kColumns);
    EXPECT_FALSE(grid.Header().GetColumn(3)->IsVisible());
    ToggleColumnFromMenu(1, grid, nullptr);
    EXPECT_TRUE(grid.Header().GetColumn(1)->IsVisible()) << "nothing without the table of columns";

    const HMENU menu = CreatePopupMenu();
    for (const UINT id : {kFirstColumnCommand + 1, kFirstColumnCommand + 3, kFirstColumnCommand + 9})
        AppendMenuA(menu, MF_STRING | MF_CHECKED, id, "столбец");
    std::vector<std::pair<bool, bool>> states;
    UpdateMenuCommands(menu, [&](CCmdUI& item) {
        UpdateColumnMenuItem(item, kFirstColumnCommand, grid);
        states.emplace_back(item.IsEnabled(), item.IsChecked());
    });
    DestroyMenu(menu);

    EXPECT_THAT(states, ElementsAre(Pair(true, true), Pair(true, false), Pair(false, false)));
}

/// A menu of the tests: one item of its own, and it tells when it is gone.
class TestMenu : public CMFCLocalPopupMenu
{
public:
    explicit TestMenu(bool& gone) : m_gone(gone) {}

protected:
    bool FillMenu() override
    {
        auto item = std::make_unique<CColumnsToolBarMenuButton>(35001, nullptr, -1, "Столбцы");
        item->SetSubMenu(CreatePopupMenu());
        AppendMenuA(item->SubMenu(), MF_STRING, kFirstColumnCommand, "Шифр");
        InsertItem(std::move(item));
        InsertItem(std::make_unique<CColumnsToolBarMenuButton>(35000, nullptr, 0, "Удалить коэффициент"));
        return true;
    }

    void PostNcDestroy() override
    {
        m_gone = true;
        CMFCLocalPopupMenu::PostNcDestroy();
    }

private:
    bool& m_gone;
};

TEST(LocalPopupMenuTest, AddsTheGridOptionsAfterItsOwnItemsAndGoesWhenClosed)
{
    struct MenuHost : ControlHost
    {
        using CWindow::HandleMessage;
    } host;
    CMFCToolBarImages picture;
    const HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    ImageList_AddIcon(list, LoadIcon(nullptr, IDI_INFORMATION));
    picture.CreateFromImageList(list);
    ImageList_Destroy(list);
    GetSharedToolBarImages().AddImage(picture, 0);

    std::vector<std::pair<UINT, std::string>> shown;
    bool pictured = false;
    bool openWhileShown = false;
    host.HandleMessage(WM_INITMENUPOPUP, [&](WPARAM menu, LPARAM) {
        if (shown.empty()) {
            shown = ItemsOf(reinterpret_cast<HMENU>(menu));
            MENUITEMINFOA info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_BITMAP;
            GetMenuItemInfoA(reinterpret_cast<HMENU>(menu), 35000, FALSE, &info);
            pictured = info.hbmpItem != nullptr;
        }
        return 0;
    });
    host.HandleMessage(WM_ENTERIDLE, [&](WPARAM, LPARAM) {
        openWhileShown = CMFCLocalPopupMenu::OpenMenu() != nullptr;
        EndMenu();
        return 0;
    });

    bool gone = false;
    const RECT bounds = host.Bounds();
    EXPECT_EQ((new TestMenu(gone))->CreateForView(host.Handle(), bounds.left + 50, bounds.top + 50, nullptr),
              1);

    EXPECT_THAT(shown,
                ElementsAre(Pair(static_cast<UINT>(-1), "Столбцы"), Pair(35000u, "Удалить коэффициент"),
                            Pair(35002u, "Многострочный текст в ячейке"),
                            Pair(35003u, "Смена записи колесом мыши")));
    EXPECT_TRUE(pictured);
    EXPECT_TRUE(openWhileShown);
    EXPECT_TRUE(gone);
    EXPECT_EQ(CMFCLocalPopupMenu::OpenMenu(), nullptr);
}

TEST(PopupImageTest, EachBitmapIsLoadedOnceAndOneThatIsMissingStaysMissing)
{
    std::map<UINT, int> index;
    const int before = GetSharedToolBarImages().GetCount();

    const int image = LookupPopupImage(index, IDB_BUTTON_STRIP, SIZE{17, 17});
    ASSERT_GE(image, 0);
    EXPECT_EQ(GetSharedToolBarImages().GetCount(), before + 1);
    EXPECT_EQ(LookupPopupImage(index, IDB_BUTTON_STRIP), image);
    EXPECT_EQ(GetSharedToolBarImages().GetCount(), before + 1)
        << "asked again, the bitmap is not loaded again";

    constexpr UINT kNoBitmap = 9999;
    EXPECT_EQ(LookupPopupImage(index, kNoBitmap), -1);
    EXPECT_EQ(index.at(kNoBitmap), -1);
    EXPECT_EQ(AddBitmapToToolBarImages(IDB_BUTTON_STRIP, nullptr), -1) << "no images to add to";
    EXPECT_EQ(&GetPopupImageIndex(), &GetPopupImageIndex());
}

TEST(LocalPopupMenuTest, MenuWhoseFillingFailsIsGoneAndShowsNothing)
{
    struct FailingMenu : TestMenu
    {
        using TestMenu::TestMenu;
        bool FillMenu() override { throw EFail(); }
    };
    ControlHost host;
    bool gone = false;

    EXPECT_THROW((new FailingMenu(gone))->CreateForView(host.Handle(), 0, 0, nullptr), ECOMError);

    EXPECT_TRUE(gone);
    EXPECT_EQ(CMFCLocalPopupMenu::OpenMenu(), nullptr);
}

} // namespace
