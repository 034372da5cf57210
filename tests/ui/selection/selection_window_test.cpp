#include "tests/support/dialog_driver.h"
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
#include "ui/selection/selection_ids.h"
#include "ui/selection/selection_settings.h"
#include "ui/selection/selection_window.h"

#include "ui/coefficients/coefficient_files.h"

#include <commctrl.h>

#include <filesystem>

namespace {

using namespace devhost::sample;
using testing::ElementsAre;
using testing::IsEmpty;

/// The facade's choices through the real window, which the user drives.
class SelectionWindowTest : public HostTest
{
protected:
    SelectionWindowTest()
    {
        InstallSelectionWindow();
        // A technical part of the excavation that the window offers.
        server.data.BaseByCode(kRates2020)->rates.at(kExcavation).factors.push_back(ProtectedZonePart());
        std::filesystem::create_directories(m_folder);
        CUniRegistryKey(kHostSettingsKey, KeyMode::Write)
            .WriteString("TemplateFolder", ToAnsi(m_folder.wstring()));
    }
    ~SelectionWindowTest() override
    {
        SetSelectionLauncher(nullptr);
        std::filesystem::remove_all(m_folder);
    }

    std::string UserBaseFile() const { return UserBasePath(ToAnsi(m_folder.wstring()), false); }

    devhost::ReferenceServer server;
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();

private:
    std::filesystem::path m_folder = std::filesystem::temp_directory_path() /
                                     (L"corvant_selection_" + std::to_wstring(GetCurrentProcessId()));
};

TEST_F(SelectionWindowTest, IndexingJobKindFoundBySearch)
{
    JOBKIND_RECORD jobKind{};
    jobKind.iID = -1;
    int option = -1;
    ModalUser user([](DialogDriver window) {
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
    ASSERT_EQ(facade.ChooseIndexingJobKind("", nullptr, nullptr, "01-01-001-01", "Разработка грунта",
                                           &jobKind, kIndices2020, &option),
              1);
    EXPECT_EQ(jobKind.iID, 52);
    EXPECT_EQ(std::wstring(TextOf(jobKind.wcName)), L"Бетонные работы");
    EXPECT_EQ(option, 0);

    // The search is remembered for the next opening.
    CUniRegistryKey history(MakeRegSectionPath("QVExp\\Views\\JobkindSelectDialog"));
    EXPECT_EQ(history.GetString("searchIndexes00"), "бетон");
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
        CCoolGrid& grid = TechpartGrid(window);
        ASSERT_EQ(grid.GetRowCount(), 1);
        grid.ClickRow(0, 0, true);
        EXPECT_EQ(count.Text(), "Выбрано коэффициентов: 1");
        EXPECT_THAT(CutTexts(window.Handle()), IsEmpty());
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
    ASSERT_EQ(WriteFactorFile(UserBaseFile(), {Factor(SI_USER_DEFINED, L"У-1", L"Удаляемый", 1.1),
                                               Factor(SI_USER_DEFINED, L"У-2", L"Остающийся", 1.2)}),
              FactorFileStatus::Ok);
    JOBKIND_SELECT_REQUEST request{};
    request.fFactors = 1;
    CopyText(request.wcRateBaseCode, WideView(kRates2020));
    CopyText(request.wcRateCode, WideView(kExcavation));
    ModalUser user([](DialogDriver window) {
        ChooseCategory(window, "Пользовательские");
        CCoolGrid& grid = TechpartGrid(window);
        ASSERT_EQ(grid.GetRowCount(), 2);
        grid.ClickRow(0, 1, false);
        MessageBoxUser answers({IDYES});
        Pane(window, IDC_SELECTION_TECHPART_PANE).Send(WM_COMMAND, IDM_TECHPART_DELETE, LPARAM{0});
        EXPECT_EQ(grid.GetRowCount(), 1);
        window.Screenshot("selection_user_base");
        window.Click(IDCANCEL);
    });
    TaskPtr<BASE_FACTOR> factors;
    EXPECT_EQ(facade.GetCurrentBaseFactors(&request, nullptr, nullptr, factors.Put()), 0);
    std::vector<EXPENSE_FACTOR> stored;
    ASSERT_EQ(ReadFactorFile(UserBaseFile(), stored), FactorFileStatus::Ok);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(std::wstring(TextOf(stored[0].wcCode)), L"У-2");
}

TEST_F(SelectionWindowTest, SizeAndColumnsSurviveOkButNotCancel)
{
    JOBKIND_SELECT_REQUEST request{};
    request.fFactors = 1;
    CopyText(request.wcRateBaseCode, WideView(kRates2020));
    CopyText(request.wcRateCode, WideView(kExcavation));
    const auto open = [&](const std::function<void(DialogDriver)>& script) {
        ModalUser user(script);
        TaskPtr<BASE_FACTOR> factors;
        facade.GetCurrentBaseFactors(&request, nullptr, nullptr, factors.Put());
    };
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
