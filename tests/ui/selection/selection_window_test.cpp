#include "tests/support/dialog_driver.h"
#include "tests/support/grid_fit.h"
#include "tests/support/host_test.h"
#include "tests/support/message_boxes.h"
#include "tests/support/text_fit.h"
#include "tests/ui/selection/selection_fixture.h"
#include "tests/ui/selection/window_driver.h"

#include "common/registry_key.h"
#include "host/jobkind_record.h"
#include "platform/task_memory.h"
#include "refdb/facade.h"
#include "refdb/facade_results.h"
#include "ui/selection/categories_pane.h"
#include "ui/selection/selection_ids.h"
#include "ui/selection/selection_settings.h"
#include "ui/selection/selection_window.h"
#include "ui/selection/techpart_pane.h"

#include "ui/coefficients/coefficient_files.h"

#include <commctrl.h>

#include <filesystem>

namespace {

using namespace devhost::sample;
using testing::ElementsAre;
using testing::IsEmpty;

/// A request of the excavation's coefficients from the rate base of 2020.
JOBKIND_SELECT_REQUEST CoefficientsOfTheExcavation()
{
    JOBKIND_SELECT_REQUEST request{};
    request.fFactors = 1;
    CopyText(request.wcRateBaseCode, WideView(kRates2020));
    CopyText(request.wcRateCode, WideView(kExcavation));
    return request;
}

/// The facade's choices through the real window, which the user drives.
class SelectionWindowTest : public SelectionWindowFixture
{
protected:
    /// The facade's choice of the excavation's indexation job kind, confirmed by the user at the window.
    JOBKIND_RECORD ChooseTheExcavationsIndexingJobKind(int* option, const ModalUser::Script& script) const
    {
        JOBKIND_RECORD jobKind{};
        jobKind.iID = -1;
        int chosenOption = -1;
        ModalUser user(script);
        EXPECT_EQ(facade.ChooseIndexingJobKind("", nullptr, nullptr, "01-01-001-01", "Разработка грунта",
                                               &jobKind, kIndices2020, &chosenOption),
                  1);
        if (option)
            *option = chosenOption;
        return jobKind;
    }

    /// The facade's choice of the excavation's coefficients, with the user at the window.
    void ChooseTheExcavationsCoefficients(const ModalUser::Script& script) const
    {
        JOBKIND_SELECT_REQUEST request = CoefficientsOfTheExcavation();
        ModalUser user(script);
        TaskPtr<BASE_FACTOR> factors;
        facade.GetCurrentBaseFactors(&request, nullptr, nullptr, factors.Put());
    }

    void WriteUserBase(const std::vector<EXPENSE_FACTOR>& records) const
    {
        ASSERT_EQ(WriteFactorFile(UserBaseFile(), records), FactorFileStatus::Ok);
    }
    /// The codes of the user base as the file holds them.
    std::vector<std::wstring> StoredUserCodes() const
    {
        std::vector<EXPENSE_FACTOR> stored;
        EXPECT_EQ(ReadFactorFile(UserBaseFile(), stored), FactorFileStatus::Ok);
        std::vector<std::wstring> codes;
        for (const EXPENSE_FACTOR& record : stored)
            codes.emplace_back(TextOf(record.wcCode));
        return codes;
    }

    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
};

TEST_F(SelectionWindowTest, IndexingJobKindFoundBySearch)
{
    int option = -1;
    const JOBKIND_RECORD jobKind = ChooseTheExcavationsIndexingJobKind(&option, [](DialogDriver window) {
        DialogDriver pane = Pane(window, IDC_SELECTION_INDEXING_PANE);
        EXPECT_EQ(pane.ListText(IDC_JOBKIND_LIST, 1, 0), "Земляные работы");
        pane.Type(IDC_PANE_SEARCH, "бетон");
        pane.Click(IDC_PANE_SEARCH_BUTTON);
        EXPECT_EQ(ListCount(pane.Item(IDC_JOBKIND_LIST)), 2);
        EXPECT_EQ(pane.ListText(IDC_JOBKIND_LIST, 1, 0), "Бетонные работы");
        EXPECT_THAT(CutTexts(window.Handle()), IsEmpty());
        window.Screenshot("selection_jobkind");
        window.Click(IDOK);
    });
    EXPECT_EQ(jobKind.iID, 52);
    EXPECT_EQ(std::wstring(TextOf(jobKind.wcName)), L"Бетонные работы");
    EXPECT_EQ(option, 0);

    // The search is remembered for the next opening.
    CUniRegistryKey history(MakeRegSectionPath("QVExp\\Views\\JobkindSelectDialog"));
    EXPECT_EQ(history.GetString("searchIndexes00"), "бетон");
}

TEST_F(SelectionWindowTest, EnterInAJobKindPaneSearchesAndEscapeThereDoesNotCloseTheWindow)
{
    const JOBKIND_RECORD jobKind = ChooseTheExcavationsIndexingJobKind(nullptr, [](DialogDriver window) {
        DialogDriver pane = Pane(window, IDC_SELECTION_INDEXING_PANE);
        pane.Type(IDC_PANE_SEARCH, "бетон");
        SetFocus(pane.Item(IDC_PANE_SEARCH).Handle());
        pane.Press(VK_RETURN);
        ASSERT_TRUE(IsWindow(window.Handle()));
        EXPECT_EQ(ListCount(pane.Item(IDC_JOBKIND_LIST)), 2);
        EXPECT_EQ(pane.ListText(IDC_JOBKIND_LIST, 1, 0), "Бетонные работы");
        // "<Нет вида работ>" chosen, then Escape in the pane, then OK: the window must still be open for the
        // OK.
        SelectListRow(pane.Item(IDC_JOBKIND_LIST), 0);
        SetFocus(pane.Item(IDC_JOBKIND_LIST).Handle());
        pane.Press(VK_ESCAPE);
        PostMessageA(window.Handle(), WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(jobKind.iID, -1);
    EXPECT_EQ(std::wstring(TextOf(jobKind.wcName)), L"<Нет вида работ>");
}

TEST_F(SelectionWindowTest, CoefficientsChosenWithTheJobKindsOfARate)
{
    JOBKIND_SELECT_REQUEST request{};
    request.fFactors = 1;
    request.fIndexJobKind = 1;
    request.fIndirectJobKind = 1;
    CopyText(request.wcIndexBaseCode, WideView(kIndices2020));
    CopyText(request.wcIndirectBaseCode, WideView(kIndirect2020));
    CopyText(request.wcRateBaseCode, WideView(kRates2020));
    CopyText(request.wcRateCode, WideView(kExcavation));
    CopyText(request.wcRateName, L"Разработка грунта экскаватором");
    JOBKIND_RECORD indexing{};
    JOBKIND_RECORD indirect{};
    TaskPtr<BASE_FACTOR> factors;
    ModalUser user([](DialogDriver window) {
        const CWindowRef count = window.Item(0xFFFF);
        EXPECT_EQ(count.Text(), "Выбрано коэффициентов: 0");
        DialogDriver categories = Pane(window, IDC_SELECTION_CATEGORIES_PANE);
        EXPECT_EQ(categories.ListText(IDC_CATEGORIES_LIST, 0, 0), "Тех.части");
        const auto* pane = dynamic_cast<CCategoriesSelectDialog*>(CWindow::FromHandle(categories.Handle()));
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->FindCategoryRow("Тех.части"), 0);
        EXPECT_EQ(categories.ListText(IDC_CATEGORIES_LIST, pane->FindCategoryRow("Применённые"), 0),
                  "Применённые");
        EXPECT_EQ(pane->FindCategoryRow("Применённые "), -1) << "the caption is compared whole";
        CCoolGrid& grid = TechpartGrid(window);
        ASSERT_EQ(grid.GetRowCount(), 1);
        grid.ClickRow(0, 0, true);
        EXPECT_EQ(count.Text(), "Выбрано коэффициентов: 1");
        EXPECT_THAT(CutTexts(window.Handle()), IsEmpty());
        EXPECT_THAT(CutGridCells(grid), IsEmpty());
        EXPECT_THAT(CutCells(categories.Item(IDC_CATEGORIES_LIST).Handle()), IsEmpty());
        for (const int pane : {IDC_SELECTION_INDEXING_PANE, IDC_SELECTION_INDIRECT_PANE})
            EXPECT_THAT(CutCells(Pane(window, pane).Item(IDC_JOBKIND_LIST).Handle()), IsEmpty());
        window.Screenshot("selection_window");
        window.Click(IDOK);
    });
    ASSERT_EQ(facade.GetCurrentBaseFactors(&request, &indexing, &indirect, factors.Put()), 1);
    ASSERT_EQ(request.iFactorCount, 1);
    EXPECT_STREQ(factors[0].szName, "Работы в охранной зоне");
    EXPECT_EQ(indexing.iID, kEarthWorksId) << "the job kind proposed for the rate";
}

TEST_F(SelectionWindowTest, CancelStillWritesTheUserBaseWithoutTheDeletedRecord)
{
    WriteUserBase({Factor(SI_USER_DEFINED, L"У-1", L"Удаляемый", 1.1),
                   Factor(SI_USER_DEFINED, L"У-2", L"Остающийся", 1.2)});
    JOBKIND_SELECT_REQUEST request = CoefficientsOfTheExcavation();
    ModalUser user([](DialogDriver window) {
        ChooseCategory(window, "Пользовательские");
        CCoolGrid& grid = TechpartGrid(window);
        ASSERT_EQ(grid.GetRowCount(), 2);
        grid.ClickRow(0, 1, false);
        MessageBoxUser answers({IDYES});
        Pane(window, IDC_SELECTION_TECHPART_PANE).Send(WM_COMMAND, IDM_TECHPART_DELETE, LPARAM{0});
        EXPECT_EQ(grid.GetRowCount(), 1);
        // The category's column, at its first width, cuts the category; the pointer on it shows it whole.
        std::wstring category;
        grid.GetCellText(0, 2, category);
        EXPECT_EQ(category, L"Пользовательский Польз.");
        EXPECT_THAT(CutGridCells(grid), IsEmpty());
        const DialogDriver techpart = Pane(window, IDC_SELECTION_TECHPART_PANE);
        const auto& pane = dynamic_cast<CTechpartSelectDialog&>(*CWindow::FromHandle(techpart.Handle()));
        const auto moveTo = [&](int column) {
            const RECT cell = grid.CellRect(0, column);
            POINT screen{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
            ClientToScreen(grid.Handle(), &screen);
            MSG move{grid.Handle(), WM_MOUSEMOVE, 0, 0, 0, screen};
            ScreenToClient(grid.Handle(), &move.pt);
            move.lParam = MAKELPARAM(move.pt.x, move.pt.y);
            move.pt = screen;
            RouteMessage(move);
        };
        moveTo(2);
        EXPECT_EQ(pane.Tips().ShownText(), category);
        EXPECT_TRUE(IsWindowVisible(pane.Tips().TipWindow().Handle()));
        moveTo(1);
        EXPECT_EQ(pane.Tips().ShownText(), L"") << "the code shows whole";
        EXPECT_FALSE(IsWindowVisible(pane.Tips().TipWindow().Handle()));
        window.Screenshot("selection_user_base");
        window.Click(IDCANCEL);
    });
    TaskPtr<BASE_FACTOR> factors;
    EXPECT_EQ(facade.GetCurrentBaseFactors(&request, nullptr, nullptr, factors.Put()), 0);
    EXPECT_THAT(StoredUserCodes(), ElementsAre(L"У-2"));
}

/// The right button released over the grid of the technical-part pane at that height of the screen.
void RightButtonUp(DialogDriver window, LONG y)
{
    const HWND grid = TechpartGrid(window).Handle();
    RECT bounds{};
    GetWindowRect(grid, &bounds);
    MSG message{grid, WM_RBUTTONUP, 0, 0, 0, {bounds.left + 20, y}};
    RouteMessage(message);
    PumpMessages();
}

std::vector<std::string> TextsOf(const std::vector<MenuUser::Item>& items)
{
    std::vector<std::string> texts;
    for (const MenuUser::Item& item : items)
        texts.push_back(item.text);
    return texts;
}

TEST_F(SelectionWindowTest, TechnicalPartPaneOpensItsMenuBelowTheSearchBox)
{
    WriteUserBase({Factor(SI_USER_DEFINED, L"У-1", L"Удаляемый", 1.1),
                   Factor(SI_USER_DEFINED, L"У-2", L"Остающийся", 1.2)});
    JOBKIND_SELECT_REQUEST request = CoefficientsOfTheExcavation();
    ModalUser user([](DialogDriver window) {
        RECT search{};
        GetWindowRect(Pane(window, IDC_SELECTION_TECHPART_PANE).Item(IDC_PANE_SEARCH).Handle(), &search);
        CCoolGrid& grid = TechpartGrid(window);
        ASSERT_TRUE(grid.GetGridFlags() & GridFlag::MultiLineText);
        {
            MenuUser menus({IDM_GRID_MULTI_LINE, 0});
            RightButtonUp(window, search.bottom + 3);
            EXPECT_THAT(menus.Shown(), IsEmpty()) << "no menu at three pixels below the search box";
            RightButtonUp(window, search.bottom + 4);
            EXPECT_FALSE(grid.GetGridFlags() & GridFlag::MultiLineText);
            RightButtonUp(window, search.bottom + 4);
            ASSERT_EQ(menus.Shown().size(), 2u);
            // The technical parts: no deleting, and the columns that may be hidden.
            const std::vector<MenuUser::Item>& first = menus.Shown()[0];
            EXPECT_THAT(TextsOf(first),
                        ElementsAre("Столбцы", "Многострочный текст в ячейке", "Смена записи колесом мыши"));
            EXPECT_TRUE(first[0].pictured);
            EXPECT_THAT(first[0].submenu, ElementsAre("Шифр", "Категория", "Значения", "Обоснование"));
            EXPECT_TRUE(first[1].checked);
            EXPECT_TRUE(first[2].checked);
            EXPECT_FALSE(menus.Shown()[1][1].checked) << "the option chosen is off";
        }
        ChooseCategory(window, "Пользовательские");
        const int row = RowNamed(grid, "Удаляемый");
        ASSERT_GE(row, 0);
        grid.ClickRow(row, ColumnOf(grid, "Наименование"), false);
        MenuUser menus({IDM_TECHPART_DELETE});
        MessageBoxUser answers({IDYES});
        RightButtonUp(window, search.bottom + 4);
        ASSERT_EQ(menus.Shown().size(), 1u);
        EXPECT_THAT(TextsOf(menus.Shown()[0]),
                    ElementsAre("Удалить коэффициент", "Столбцы", "Многострочный текст в ячейке",
                                "Смена записи колесом мыши"));
        EXPECT_TRUE(menus.Shown()[0][0].pictured);
        ASSERT_EQ(answers.Shown().size(), 1u);
        EXPECT_EQ(grid.GetRowCount(), 1);
        EXPECT_EQ(RowNamed(grid, "Удаляемый"), -1);
        window.Click(IDOK);
    });
    TaskPtr<BASE_FACTOR> factors;
    EXPECT_EQ(facade.GetCurrentBaseFactors(&request, nullptr, nullptr, factors.Put()), 1);
    EXPECT_THAT(StoredUserCodes(), ElementsAre(L"У-2"));
}

TEST_F(SelectionWindowTest, EnterSearchesAndSpaceTogglesTheCurrentRowWithoutClosingTheWindow)
{
    WriteUserBase({Factor(SI_USER_DEFINED, L"У-1", L"Высота помещения", 1.1),
                   Factor(SI_USER_DEFINED, L"У-2", L"Стеснённые условия", 1.2)});
    JOBKIND_SELECT_REQUEST request = CoefficientsOfTheExcavation();
    ModalUser user([](DialogDriver window) {
        const DialogDriver techparts = Pane(window, IDC_SELECTION_TECHPART_PANE);
        const CWindowRef count = window.Item(0xFFFF);
        CCoolGrid& grid = TechpartGrid(window);
        ChooseCategory(window, "Пользовательские");
        ASSERT_EQ(grid.GetRowCount(), 2);

        // Enter in the search box searches; the window stays.
        techparts.Type(IDC_PANE_SEARCH, "стеснён");
        SetFocus(techparts.Item(IDC_PANE_SEARCH).Handle());
        techparts.Press(VK_RETURN);
        ASSERT_TRUE(IsWindow(window.Handle()));
        ASSERT_EQ(grid.GetRowCount(), 1);
        EXPECT_EQ(RowNamed(grid, "Стеснённые условия"), 0);

        // Space on the grid checks its current row and unchecks it again; the count follows.
        grid.SetCurRow(0, true);
        SetFocus(grid.Handle());
        techparts.Press(VK_SPACE);
        EXPECT_EQ(CheckStateOf(grid, 0), "1");
        EXPECT_EQ(count.Text(), "Выбрано коэффициентов: 1");
        EXPECT_EQ(grid.GetCurRow(), 0);
        // Space typed elsewhere toggles nothing.
        SetFocus(techparts.Item(IDC_TECHPART_APPLIED_ONLY).Handle());
        techparts.Press(VK_SPACE);
        EXPECT_EQ(CheckStateOf(grid, 0), "1");
        SetFocus(grid.Handle());
        techparts.Press(VK_SPACE);
        EXPECT_EQ(CheckStateOf(grid, 0), "0");
        EXPECT_EQ(count.Text(), "Выбрано коэффициентов: 0");

        // Enter on the grid is no search and does not close the window: the Cancel after it is what ends it.
        techparts.Type(IDC_PANE_SEARCH, "");
        SetFocus(grid.Handle());
        techparts.Press(VK_RETURN);
        EXPECT_EQ(grid.GetRowCount(), 1);
        PostMessageA(window.Handle(), WM_COMMAND, IDCANCEL, 0);
    });
    TaskPtr<BASE_FACTOR> factors;
    ASSERT_EQ(facade.GetCurrentBaseFactors(&request, nullptr, nullptr, factors.Put()), 0);
    CUniRegistryKey history(MakeRegSectionPath("QVExp\\Views\\TechpartSelectDialog"));
    EXPECT_EQ(history.GetString("search00"), "стеснён");
}

TEST_F(SelectionWindowTest, SizeAndColumnsSurviveOkButNotCancel)
{
    const auto open = [&](const ModalUser::Script& script) { ChooseTheExcavationsCoefficients(script); };
    const auto grid = [](DialogDriver window) { return &TechpartGrid(window); };
    open([&](DialogDriver window) {
        MoveWindow(window.Handle(), 100, 80, 900, 640, TRUE);
        CCoolGrid& columns = *grid(window);
        columns.MoveColumn(3, 1);
        columns.Header().SetColumnWidth(1, 222, 15);
        columns.Header().GetColumn(5)->SetVisible(false);
        window.Click(IDOK);
    });
    open([&](DialogDriver window) {
        RECT rect{};
        GetWindowRect(window.Handle(), &rect);
        EXPECT_EQ(rect.left, 100);
        EXPECT_EQ(rect.right - rect.left, 900);
        CCoolGrid& columns = *grid(window);
        EXPECT_EQ(columns.Header().GetColumn(1)->GetCaption(), "Наименование");
        EXPECT_EQ(columns.Header().GetColumn(1)->GetWidth(), 222);
        EXPECT_FALSE(columns.Header().GetColumn(5)->IsVisible());
        MoveWindow(window.Handle(), 10, 10, 1000, 700, TRUE);
        columns.MoveColumn(1, 4);
        window.Click(IDCANCEL);
    });
    open([&](DialogDriver window) {
        RECT rect{};
        GetWindowRect(window.Handle(), &rect);
        EXPECT_EQ(rect.left, 100);
        EXPECT_EQ(grid(window)->Header().GetColumn(1)->GetCaption(), "Наименование");
        window.Click(IDCANCEL);
    });
}

TEST_F(SelectionWindowTest, TwoJobKindPanesShareTheWindowAboveItsButtons)
{
    JOBKIND_SELECT_REQUEST request{};
    request.fIndexJobKind = 1;
    request.fIndirectJobKind = 1;
    CopyText(request.wcIndexBaseCode, WideView(kIndices2020));
    CopyText(request.wcIndirectBaseCode, WideView(kIndirect2020));
    CopyText(request.wcRateCode, WideView(kExcavation));
    JOBKIND_RECORD indexing{};
    JOBKIND_RECORD indirect{};
    ModalUser user([](DialogDriver window) {
        // Without a rate base: no coefficient panes, one bar between the job kinds, none below them.
        EXPECT_TRUE(IsWindow(window.Item(IDC_SELECTION_JOBKIND_BAR).Handle()));
        for (const int gone : {IDC_SELECTION_MIDDLE_BAR, IDC_SELECTION_CATEGORIES_BAR,
                               IDC_SELECTION_TECHPART_PANE, IDC_SELECTION_CATEGORIES_PANE, 0xFFFF})
            EXPECT_FALSE(IsWindow(window.Item(gone).Handle())) << gone;
        const RECT ok = window.Item(IDOK).Bounds();
        const SIZE client = window.ClientSize();
        const RECT left = window.Item(IDC_SELECTION_INDEXING_PANE).Bounds();
        const RECT right = window.Item(IDC_SELECTION_INDIRECT_PANE).Bounds();
        EXPECT_EQ(left.bottom, ok.top - 2);
        EXPECT_EQ(right.bottom, ok.top - 2);
        EXPECT_EQ(right.right, client.cx - 1);
        EXPECT_EQ(window.Item(IDCANCEL).Bounds().right, client.cx - 4);
        EXPECT_EQ(window.Item(IDC_SELECTION_JOBKIND_BAR).Bounds().bottom, ok.top - 2);

        MINMAXINFO limits{};
        window.Send(WM_GETMINMAXINFO, 0, &limits);
        EXPECT_EQ(limits.ptMinTrackSize.x, 740);
        EXPECT_EQ(limits.ptMinTrackSize.y, 570);
        window.Click(IDOK);
    });
    TaskPtr<BASE_FACTOR> factors;
    ASSERT_EQ(facade.GetCurrentBaseFactors(&request, &indexing, &indirect, factors.Put()), 1);
    EXPECT_EQ(indexing.iID, kEarthWorksId);
}

TEST_F(SelectionWindowTest, WindowClosedMaximizedOpensMaximizedAndRestoresToItsPlace)
{
    const auto open = [&](const ModalUser::Script& script) { ChooseTheExcavationsCoefficients(script); };
    open([](DialogDriver window) {
        MoveWindow(window.Handle(), 120, 90, 800, 600, TRUE);
        window.Click(IDOK);
    });
    open([](DialogDriver window) {
        ShowWindow(window.Handle(), SW_MAXIMIZE);
        window.Click(IDOK);
    });
    CUniRegistryKey settings(MakeRegSectionPath(kSelectionSettingsKey));
    EXPECT_EQ(settings.GetDword("Maximized", 0), 1u);
    EXPECT_EQ(settings.GetDword("JobkindAndTechpartsLeft", 0), 120u) << "a maximized window keeps its place";
    open([](DialogDriver window) {
        EXPECT_TRUE(IsZoomed(window.Handle()));
        ShowWindow(window.Handle(), SW_RESTORE);
        RECT rect{};
        GetWindowRect(window.Handle(), &rect);
        EXPECT_EQ(rect.left, 120);
        EXPECT_EQ(rect.top, 90);
        EXPECT_EQ(rect.right - rect.left, 800);
        EXPECT_EQ(rect.bottom - rect.top, 600);
        window.Click(IDCANCEL);
    });
}

TEST_F(SelectionWindowTest, ShrinkingTheWindowMovesItsBarsBackFromItsEdges)
{
    JOBKIND_SELECT_REQUEST request = CoefficientsOfTheExcavation();
    request.fIndexJobKind = 1;
    CopyText(request.wcIndexBaseCode, WideView(kIndices2020));
    ModalUser user([](DialogDriver window) {
        const CWindowRef middle = window.Item(IDC_SELECTION_MIDDLE_BAR);
        const CWindowRef categories = window.Item(IDC_SELECTION_CATEGORIES_BAR);
        ASSERT_TRUE(IsWindow(middle.Handle()));
        ASSERT_TRUE(IsWindow(categories.Handle()));
        // The user drags the bars near the right and the bottom edge, then makes the window smaller.
        MoveWindow(window.Handle(), 40, 30, 900, 700, TRUE);
        const SIZE client = window.ClientSize();
        const RECT across = categories.Bounds();
        categories.SetBounds(client.cx - 100, across.top, across.right - across.left,
                             across.bottom - across.top);
        const RECT down = middle.Bounds();
        middle.SetBounds(down.left, client.cy - 120, down.right - down.left, down.bottom - down.top);
        MoveWindow(window.Handle(), 40, 30, 880, 680, TRUE);

        const SIZE smaller = window.ClientSize();
        EXPECT_EQ(categories.Bounds().right, smaller.cx - 340);
        EXPECT_EQ(middle.Bounds().bottom, smaller.cy - 150);
        EXPECT_NEAR(window.Item(IDC_SELECTION_TECHPART_PANE).Bounds().left, categories.Bounds().right, 1)
            << "the bar's controls follow it";
        window.Click(IDCANCEL);
    });
    TaskPtr<BASE_FACTOR> factors;
    JOBKIND_RECORD indexing{};
    EXPECT_EQ(facade.GetCurrentBaseFactors(&request, &indexing, nullptr, factors.Put()), 0);
}

TEST(SelectionWindowFailureTest, ServerThatCannotBeMadeEndsTheWindowWithItsMessage)
{
    devhost::ReferenceServer server;
    InstallSelectionWindow();
    std::vector<SELECTION_POSITION> positions = {{ToAnsi(kExcavation), "", {}}};
    SELECTION_CONTEXT context{};
    context.iCategoryOption = 1;
    SELECTION_REQUEST request{};
    server.FailCreation(E_ACCESSDENIED);
    MessageBoxUser user({IDOK});
    EXPECT_EQ(ShowJobKindAndTechPartDialog(&request, &context, &positions, nullptr), S_FALSE);
    EXPECT_EQ(user.Shown().size(), 1u);
    SetSelectionLauncher(nullptr);
}

} // namespace
