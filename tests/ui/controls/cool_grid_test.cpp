#include "tests/support/grid_fit.h"
#include "tests/ui/controls/control_host.h"
#include "common/text.h"
#include "ui/controls/cool_grid.h"

#include <gmock/gmock.h>

#include <cstring>

using testing::ElementsAre;

namespace {

COOLGRID_COLUMN_DEF Column(const char* caption, int width, int kind = 0)
{
    COOLGRID_COLUMN_DEF column{};
    std::strncpy(column.szCaption, caption, sizeof(column.szCaption) - 1);
    column.nFormat = 2;
    column.nWidth = width;
    column.nKind = kind;
    return column;
}

/// The columns of the technical-part pane.
const COOLGRID_COLUMN_DEF kColumns[] = {
    Column("", 10, GridColumnKind::Check),
    Column("Шифр", 30),
    Column("Категория", 30),
    Column("Наименование", 90),
    Column("Значения", 25),
    Column("Обоснование", 35),
};

class GridTest : public testing::Test
{
protected:
    GridTest() { grid.AddColumns(kColumns, 6, 660); }

    /// Adds a row of a check state, a code and a value.
    int Add(const std::string& state, const std::string& code, const std::string& value = "")
    {
        return grid.AddRow(std::vector<std::string>{state, code, "", "", value, ""});
    }

    std::string Text(int row, int column) const
    {
        std::string text;
        EXPECT_TRUE(grid.GetCellText(row, column, text));
        return text;
    }

    std::vector<std::string> Column(int column) const
    {
        std::vector<std::string> texts;
        for (int row = 0; row < grid.GetRowCount(); ++row)
            texts.push_back(Text(row, column));
        return texts;
    }

    CCoolGrid grid;
};

TEST(GridRulesTest, ClickOnARowsCheckBoxCyclesItsState)
{
    struct Case
    {
        const char* before;
        bool mixedClickChecks;
        const char* after;
    };
    for (const Case& c : {Case{"0", false, "1"}, Case{"1", false, "0"}, Case{"2", false, "0"},
                          Case{"2", true, "1"}, Case{"3", false, "3"}, Case{"4", true, "4"},
                          Case{"5", false, "5"}, Case{"", false, "1"}, Case{"x", true, "1"}})
        EXPECT_EQ(CoolGridRules::ClickedCheckText(c.before, c.mixedClickChecks), c.after)
            << c.before << " " << c.mixedClickChecks;
}

TEST(GridRulesTest, HeaderCheckBoxActsByItsMode)
{
    struct Case
    {
        int mode;
        bool anyChecked;
        const char* rows;
    };
    for (const Case& c :
         {Case{HeaderClickMode::CheckAll, true, "1"}, Case{HeaderClickMode::CheckAll, false, "1"},
          Case{HeaderClickMode::UncheckAll, true, "0"}, Case{HeaderClickMode::UncheckAll, false, "0"},
          Case{HeaderClickMode::Toggle, false, "1"}, Case{HeaderClickMode::Toggle, true, "0"}})
        EXPECT_EQ(CoolGridRules::HeaderCheckText(c.mode, c.anyChecked), c.rows)
            << c.mode << " " << c.anyChecked;
}

TEST_F(GridTest, CreationScalesTheWeightsToTheWidth)
{
    std::vector<int> widths;
    for (int column = 0; column < grid.Header().GetColumnCount(); ++column)
        widths.push_back(grid.Header().GetColumn(column)->GetWidth());

    // 660 pixels for the weights 10, 30, 30, 90, 25 and 35 (220 in all), rounded.
    EXPECT_THAT(widths, ElementsAre(30, 90, 90, 270, 75, 105));
    EXPECT_TRUE(grid.GetGridFlags() & GridFlag::NoCacheRefill);
    EXPECT_EQ(grid.Header().GetColumn(6), nullptr);
    EXPECT_FALSE(grid.Header().SetColumnWidth(6, 10, 15));
    grid.Header().SetColumnWidth(1, 7, 15);
    EXPECT_EQ(grid.Header().GetColumn(1)->GetWidth(), 15);
}

TEST_F(GridTest, ClickOnTheCheckBoxRewritesTheStateAndMakesTheRowCurrent)
{
    Add("0", "A");
    Add("2", "B");
    Add("4", "C");

    grid.ClickRow(0, 0, /*onCheckBox=*/true);
    grid.ClickRow(1, 0, /*onCheckBox=*/true);
    grid.ClickRow(2, 0, /*onCheckBox=*/true);
    EXPECT_THAT(Column(0), ElementsAre("1", "0", "4"));

    grid.ClickRow(0, 1, /*onCheckBox=*/false);
    EXPECT_THAT(Column(0), ElementsAre("1", "0", "4")) << "a click beside the box changes no state";
    EXPECT_EQ(grid.GetCurRow(), 0);
    EXPECT_THAT(grid.GetSelectedRows(), ElementsAre(0));
}

TEST_F(GridTest, HeaderCheckBoxLeavesBlockedAndLockedRows)
{
    for (const char* state : {"1", "0", "3", "5", "2"})
        Add(state, "");
    grid.m_nHeaderClickMode = HeaderClickMode::UncheckAll;

    grid.ClickHeaderCheckBox();

    EXPECT_THAT(Column(0), ElementsAre("0", "0", "3", "5", "0"));
}

TEST_F(GridTest, SortsByNumberWhenEveryValueIsOne)
{
    Add("", "10", "1,5");
    Add("", "9", "12");
    Add("", "100", "1.25");
    Add("", "Б-2", "0,5");

    grid.Header().SetSortColumn(4);
    EXPECT_THAT(Column(4), ElementsAre("0,5", "1.25", "1,5", "12"));
    grid.Header().m_bSortAscending = false;
    grid.Header().SortRows(4);
    EXPECT_THAT(Column(4), ElementsAre("12", "1,5", "1.25", "0,5"));

    // One code is no number, so the codes sort as texts.
    grid.Header().m_bSortAscending = true;
    grid.Header().SetSortColumn(1);
    EXPECT_THAT(Column(1), ElementsAre("10", "100", "9", "Б-2"));
    EXPECT_EQ(grid.Header().m_nSortColumn, 1);
}

TEST_F(GridTest, SortingKeepsTheCurrentRowAndCanBeSwitchedOff)
{
    const int row = Add("", "В");
    grid.SetRowData(row, 30);
    grid.SetRowData(Add("", "а"), 10);
    grid.SetRowData(Add("", "Б"), 20);
    grid.SetCurRow(0, true);

    grid.Header().SetSortColumn(1);
    EXPECT_THAT(Column(1), ElementsAre("а", "Б", "В")) << "text order ignores case";
    EXPECT_EQ(grid.GetRowData(grid.GetCurRow()), 30);

    grid.Header().m_bSortEnabled = false;
    grid.Header().m_bSortAscending = false;
    grid.Header().SortRows(1);
    EXPECT_THAT(Column(1), ElementsAre("а", "Б", "В"));
}

TEST_F(GridTest, DeletingARowRenumbersTheRowsAfterIt)
{
    for (const char* code : {"A", "B", "C"})
        grid.SetRowData(Add("", code), code[0]);
    grid.SetCurRow(2, true);

    grid.DeleteRow(1);

    EXPECT_THAT(Column(1), ElementsAre("A", "C"));
    EXPECT_EQ(grid.GetRowData(1), 'C');
    EXPECT_EQ(grid.GetCurRow(), 1);
    grid.SetCurRow(7, true);
    EXPECT_EQ(grid.GetCurRow(), 1) << "clamped to the rows";
    grid.DeleteAllRows();
    EXPECT_EQ(grid.GetCurRow(), -1);
    EXPECT_EQ(grid.GetRowData(0), 0);
}

TEST_F(GridTest, MovedColumnsKeepTheirTexts)
{
    Add("1", "01-01", "1,2");

    grid.MoveColumn(4, 1);

    EXPECT_EQ(grid.Header().GetColumn(1)->GetCaption(), "Значения");
    EXPECT_EQ(Text(0, 1), "1,2");
    EXPECT_EQ(Text(0, 2), "01-01");
    // A row added after the move takes its texts in the new order.
    grid.AddRow(std::vector<std::string>{"0", "2,5", "02-02"});
    EXPECT_EQ(Text(1, 2), "02-02");
    std::string missing;
    EXPECT_FALSE(grid.GetCellText(5, 0, missing));
}

TEST_F(GridTest, KeepsWideTexts)
{
    const std::wstring use = L"Расход на 1 м³";
    grid.AddRow(std::vector<std::wstring>{L"", L"", L"", use});
    std::wstring text;
    ASSERT_TRUE(grid.GetCellText(0, 3, text));
    EXPECT_EQ(text, use);
}

/// The grid made in a dialog, and what it told the dialog.
class GridWindowTest : public testing::Test
{
protected:
    GridWindowTest()
    {
        host.HandleNotify(IDC_TIP_LIST, NM_CLICK, [this](NMHDR& header) { return Record(header); });
        host.HandleNotify(IDC_TIP_LIST, NM_DBLCLK, [this](NMHDR& header) { return Record(header); });
        grid.m_bHeaderCheckBox = true;
        grid.m_nHeaderClickMode = HeaderClickMode::UncheckAll;
        grid.SetCheckBoxSize(16);
        placeholder = host.Item(IDC_TIP_LIST).Bounds();
        EXPECT_TRUE(grid.CreateFromControl(kColumns, 6, host, "Коэфф.тех. частей", IDC_TIP_LIST));
        // As the technical-part pane sizes them.
        const int width = placeholder.right - placeholder.left - 30;
        const double shares[] = {0, 0.2, 0.15, 0.4, 0.15, 0.2};
        for (int column = 0; column < 6; ++column)
            grid.Header().SetColumnWidth(column, column ? static_cast<int>(width * shares[column]) : 30, 15);
    }

    LRESULT Record(NMHDR& header)
    {
        const auto& notice = reinterpret_cast<const NMCOOLGRID&>(header);
        notices.push_back({static_cast<UINT>(notice.hdr.code), static_cast<WPARAM>(notice.iRow)});
        return 0;
    }

    /// The centre of a cell of the grid, or with row -1 of a column's header.
    POINT CellCentre(int row, int column) const
    {
        const RECT cell = grid.CellRect(row, column);
        return {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    }

    std::string State(int row) const
    {
        std::string text;
        grid.GetCellText(row, 0, text);
        return text;
    }

    struct GridHost : ControlHost
    {
        using CWindow::HandleCommand;
        using CWindow::HandleNotify;
    } host;
    RECT placeholder{};
    CCoolGrid grid;
    std::vector<Notice> notices;
};

TEST_F(GridWindowTest, TakesThePlaceOfItsPlaceholder)
{
    const RECT bounds = grid.Bounds();
    EXPECT_EQ(bounds.left, placeholder.left);
    EXPECT_EQ(bounds.right, placeholder.right);
    EXPECT_EQ(host.Item(IDC_TIP_LIST).Handle(), grid.Handle());
    EXPECT_EQ(grid.Style() & 0x50200000, 0x50200000u) << "a visible child with its vertical scroll bar";
    EXPECT_EQ(grid.GetTitle(), "Коэфф.тех. частей");
    EXPECT_FALSE(CCoolGrid().CreateFromControl(kColumns, 6, host, "", IDC_TIP_LIST + 1000));
    EXPECT_FALSE(CCoolGrid().CreateFromControl(kColumns, 0, host, "", IDC_EDIT));
}

TEST_F(GridWindowTest, TellsTheParentOfClicksWithTheirRows)
{
    grid.AddRow(std::vector<std::string>{"0", "01-01", "", "Стесненность"});
    grid.AddRow(std::vector<std::string>{"2", "01-02", "", "Зимнее удорожание"});

    ClickAt(grid, CellCentre(0, 0));
    ClickAt(grid, CellCentre(1, 3));
    ClickAt(grid, CellCentre(1, 0), /*twice=*/true);
    POINT below = CellCentre(1, 3);
    below.y += 200;
    ClickAt(grid, below, /*twice=*/true);

    EXPECT_THAT(notices,
                ElementsAre(Notice{static_cast<UINT>(NM_CLICK), 0}, Notice{static_cast<UINT>(NM_CLICK), 1},
                            Notice{static_cast<UINT>(NM_CLICK), 1}, Notice{static_cast<UINT>(NM_DBLCLK), 1},
                            Notice{static_cast<UINT>(NM_DBLCLK), static_cast<WPARAM>(-1)}));
    EXPECT_EQ(State(0), "1");
    EXPECT_EQ(State(1), "0") << "a mixed row's click clears it, and the double click is no second click";
    EXPECT_EQ(grid.GetCurRow(), 1);
}

TEST_F(GridWindowTest, HeaderClicksUncheckAllOrSort)
{
    grid.AddRow(std::vector<std::string>{"1", "02-01"});
    grid.AddRow(std::vector<std::string>{"1", "01-01"});
    grid.AddRow(std::vector<std::string>{"4", "03-01"});
    grid.SetCurRow(2, true);

    // The current row is locked: the notice names no row, so that the change of the others is not taken
    // for a click on it.
    ClickAt(grid, CellCentre(-1, 0));
    EXPECT_EQ(State(0), "0");
    EXPECT_EQ(State(1), "0");
    EXPECT_EQ(State(2), "4");
    EXPECT_THAT(notices, ElementsAre(Notice{static_cast<UINT>(NM_CLICK), static_cast<WPARAM>(-1)}));

    ClickAt(grid, CellCentre(-1, 1));
    EXPECT_EQ(grid.Header().m_nSortColumn, 1);
    std::string code;
    grid.GetCellText(0, 1, code);
    EXPECT_EQ(code, "01-01");
    ClickAt(grid, CellCentre(-1, 1));
    EXPECT_FALSE(grid.Header().m_bSortAscending) << "a second click turns the order round";
}

TEST_F(GridWindowTest, KeysAndTheWheelMoveTheCurrentRow)
{
    for (const char* code : {"01", "02", "03", "04"})
        grid.AddRow(std::vector<std::string>{"0", code});
    struct Case
    {
        UINT message;
        WPARAM key;
        DWORD flags;
        int row;
    };
    const WPARAM wheelDown = MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA));
    for (const Case& c :
         {Case{WM_KEYDOWN, VK_DOWN, 0, 0}, Case{WM_KEYDOWN, VK_END, 0, 3}, Case{WM_KEYDOWN, VK_DOWN, 0, 3},
          Case{WM_KEYDOWN, VK_UP, 0, 2}, Case{WM_KEYDOWN, VK_HOME, 0, 0},
          Case{WM_MOUSEWHEEL, wheelDown, 0, 0}, Case{WM_MOUSEWHEEL, wheelDown, GridFlag::WheelChangesRow, 1},
          Case{WM_KEYDOWN, VK_SPACE, 0, 1}}) {
        grid.SetGridFlags(c.flags);
        grid.Send(c.message, c.key);
        EXPECT_EQ(grid.GetCurRow(), c.row) << c.message << " " << c.key;
    }
    EXPECT_TRUE(notices.empty()) << "moving is no click";
    EXPECT_EQ(State(1), "0") << "Space has no meaning of its own";
}

TEST_F(GridWindowTest, KeepsTheCurrentRowInViewAmongRowsOfManyLines)
{
    // Rows of one, two and three lines, many more than the grid shows.
    grid.SetGridFlags(GridFlag::MultiLineText);
    const std::wstring lines[] = {
        L"Песок", L"Расход песка на 1 м³ при разработке грунта",
        L"Расход песка на 1 м³ при разработке грунта вручную в стеснённых условиях"};
    constexpr int kRows = 3000;
    for (int row = 0; row < kRows; ++row)
        grid.AddRow(std::vector<std::wstring>{L"0", std::to_wstring(row), L"", lines[row % 3]});

    for (const int row : {kRows - 1, 0, kRows / 2, kRows / 2 + 1, kRows / 2 - 1}) {
        grid.SetCurRow(row, true);
        const RECT cell = grid.CellRect(row, 3);
        EXPECT_FALSE(IsRectEmpty(&cell)) << "row " << row << " is out of view";
        EXPECT_LE(cell.bottom, grid.ClientSize().cy) << "row " << row << " is cut";
    }
    grid.SetCurRow(kRows - 1, true);
    const RECT earlier = grid.CellRect(kRows - 31, 3);
    EXPECT_TRUE(IsRectEmpty(&earlier)) << "the grid scrolled to the last row";
}

TEST_F(GridWindowTest, EnterOnTheGridPressesNoButtonOfTheWindow)
{
    int pressed = 0;
    host.HandleCommand(IDOK, [&] { ++pressed; });
    const auto enterOn = [](HWND window) {
        MSG key{window, WM_KEYDOWN, VK_RETURN, 0};
        SetFocus(window);
        RouteMessage(key);
    };

    enterOn(grid.Handle());
    EXPECT_EQ(pressed, 0);
    enterOn(host.Item(IDC_EDIT).Handle());
    EXPECT_EQ(pressed, 1) << "Enter elsewhere in the window still presses its default button";
}

TEST_F(GridWindowTest, TipsTheWholeTextOfACellTooSmallForIt)
{
    const std::wstring category = L"Пользовательский Польз.";
    const std::wstring name = L"Расход песка на 1 м³ при разработке грунта вручную в стеснённых условиях";
    grid.AddRow(std::vector<std::wstring>{L"0", L"У-2", category, name});
    grid.AddRow(std::vector<std::wstring>{L"0", L"У-3", L"Общие", L"Песок"});
    // The category's column as wide as the technical-part pane makes it at first.
    for (const auto& [column, width] : {std::pair{1, 40}, {2, 70}, {3, 120}})
        grid.Header().SetColumnWidth(column, width, 15);
    for (const DWORD flags : {DWORD{0}, GridFlag::MultiLineText}) {
        grid.SetGridFlags(flags);
        SCOPED_TRACE(flags ? "lines wrapped" : "one line a row");
        EXPECT_EQ(grid.TipAt(CellCentre(0, 2)), category) << "a word wider than the column";
        EXPECT_EQ(grid.TipAt(CellCentre(0, 3)), flags ? L"" : name) << "wrapped, the name shows whole";
        for (const int column : {0, 1})
            EXPECT_EQ(grid.TipAt(CellCentre(0, column)), L"") << "column " << column;
        for (const int column : {1, 2, 3})
            EXPECT_EQ(grid.TipAt(CellCentre(1, column)), L"") << "column " << column;
        EXPECT_EQ(grid.TipAt(CellCentre(-1, 2)), L"") << "a whole caption";
        EXPECT_EQ(grid.TipAt(CellCentre(-1, 0)), L"") << "the header's check box";
        EXPECT_EQ(grid.TipAt({10, grid.ClientSize().cy - 2}), L"") << "below the rows";
        EXPECT_THAT(CutGridCells(grid), testing::IsEmpty()) << "each cut cell has its tip";
    }
    grid.Header().SetColumnWidth(1, 25, 15);
    EXPECT_EQ(grid.TipAt(CellCentre(-1, 1)), L"Шифр") << "a caption too wide for its column";
    EXPECT_THAT(CutGridCells(grid), testing::IsEmpty());
    host.Driver().Screenshot("cool_grid_cut_cells");
}

TEST_F(GridWindowTest, ShowsItsRowsAsTheyAreStored)
{
    grid.SetGridFlags(0x100521);
    const char* states[] = {"0", "1", "2", "3", "4", "5"};
    for (const char* state : states)
        grid.AddRow(std::vector<std::wstring>{ToWide(state), L"01-0" + ToWide(state), L"Общие",
                                              L"Расход песка на 1 м³ при разработке грунта вручную",
                                              L"К=1,15", L"МДС 81-35.2004"});
    grid.SetCurRow(1, true);
    grid.Header().SetSortColumn(1);

    host.Driver().Screenshot("cool_grid");

    EXPECT_EQ(grid.GetRowCount(), 6);
}

} // namespace
