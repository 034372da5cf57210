// "Добавить из базы" of the coefficients page of Corvant.dll in the host's sheet: the selection window opens
// on the page's lines, and what the user checks there reaches the lines when the sheet applies.

#include "devhost/reference/reference_server.h"
#include "devhost/ui/property_sheet.h"
#include "host/coefficient_interfaces.h"
#include "host/host_line.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/host_test.h"
#include "tests/support/message_boxes.h"
#include "tests/ui/selection/selection_fixture.h"
#include "tests/ui/selection/window_driver.h"
#include "ui/controls/cool_grid.h"
#include "ui/coefficients/coefficient_files.h"
#include "ui/coefficients/coefficient_ids.h"
#include "ui/selection/selection_ids.h"
#include "common/registry_key.h"

#include <filesystem>

namespace {

using namespace devhost::sample;
using testing::Contains;
using testing::IsSupersetOf;
using testing::Pair;

constexpr int kBase = 4900;

class AddFromBaseTest : public HostTest
{
protected:
    AddFromBaseTest()
    {
        // The technical part that the window offers for the excavation, in both rate bases.
        for (const wchar_t* base : {kRates2020, kRates2024})
            server.data.BaseByCode(base)->rates.at(kExcavation).factors.push_back(ProtectedZonePart());
        std::filesystem::create_directories(m_folder);
        CUniRegistryKey(kHostSettingsKey, KeyMode::Write)
            .WriteString("TemplateFolder", ToAnsi(m_folder.wstring()));
    }
    ~AddFromBaseTest() override { std::filesystem::remove_all(m_folder); }

    ComPtr<IFormLine> AddRate(const std::vector<EXPENSE_FACTOR>& factors)
    {
        const ComPtr<IFormLine> line = form.InsertLine(table, -1, {kBase + LT_EXPENSE, 0, 0});
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, WideView(kExcavation));
        data.Expense.dblQuantity = 1;
        data.Expense.dblDirectCost = 100;
        EXPECT_EQ(line->SetData(&data), S_OK);
        for (const EXPENSE_FACTOR& factor : factors)
            QueryAs<ICoefficient>(line)->AddFactor(&factor);
        document->DeliverAllNotices();
        return line;
    }

    /// The page of the lines in the host's sheet, and its command "Добавить из базы" pressed; the window
    /// that opens gets the script.
    void AddFromBase(const std::vector<ComPtr<IFormLine>>& lines, const ModalUser::Script& script)
    {
        const HWND button = OpenPageOf(lines);
        ASSERT_NE(button, nullptr);
        ModalUser user(script);
        SendMessageA(button, BM_CLICK, 0, 0);
        PumpMessages();
    }

    /// The page of the lines in the host's sheet; answers its button "Добавить из базы".
    HWND OpenPageOf(const std::vector<ComPtr<IFormLine>>& lines)
    {
        std::vector<int32_t> ids;
        for (const ComPtr<IFormLine>& line : lines)
            ids.push_back(line->GetLineID());
        ThrowIfFailed(QueryAs<IQVCoeffToolbarData>(&table)->EditLineFactors(
            sheet.Get(), static_cast<UINT>(ids.size()), ids.data(), 1));
        sheet->Open();
        EXPECT_TRUE(sheet->Select("Коэффициенты"));
        const DialogDriver page = sheet->CurrentPage();
        return FindWindowExA(page.Item(IDC_COEFF_LIST).Handle(), nullptr, "Button", "Добавить из базы");
    }

    /// Checks the technical part in the window's grid and confirms it.
    static void CheckThePartAndConfirm(DialogDriver window)
    {
        // The columns stand as the user left them at an earlier opening.
        CCoolGrid& grid = TechpartGrid(window);
        const int row = RowNamed(grid, "Работы в охранной зоне");
        ASSERT_GE(row, 0);
        grid.ClickRow(row, CheckColumnOf(grid), true);
        EXPECT_EQ(window.Item(0xFFFF).Text(), "Выбрано коэффициентов: 1");
        window.Click(IDOK);
    }

    static std::vector<std::pair<int, std::wstring>> Listed(IFormLine* line)
    {
        std::vector<std::pair<int, std::wstring>> listed;
        const ComPtr<ICoefficient> list = QueryAs<ICoefficient>(line);
        for (int32_t i = 0; i < list->GetCount(); ++i) {
            EXPENSE_FACTOR factor{};
            list->GetFactor(i, &factor);
            listed.emplace_back(factor.iType, std::wstring(TextOf(factor.wcName)));
        }
        return listed;
    }

    std::filesystem::path m_folder = std::filesystem::temp_directory_path() /
                                     (L"corvant_add_from_base_" + std::to_wstring(GetCurrentProcessId()));
    devhost::ReferenceServer server;
    CQVKMaster& table = AddCostTable();
    ComPtr<devhost::PropertySheet> sheet = MakeCom<devhost::PropertySheet>();
};

TEST_F(AddFromBaseTest, CheckedTechnicalPartReachesEveryLineAndNoLineLosesItsOwn)
{
    const std::vector<std::vector<EXPENSE_FACTOR>> cases[] = {
        {{}},
        {{Factor(SI_NONE, L"Х", L"Высота помещения", 1.1)},
         {Factor(SI_USER_DEFINED, L"С", L"Стеснённые условия", 1.15)},
         {}},
    };
    for (const std::vector<std::vector<EXPENSE_FACTOR>>& own : cases) {
        SCOPED_TRACE(std::to_string(own.size()) + " lines");
        std::vector<ComPtr<IFormLine>> lines;
        std::vector<std::vector<std::pair<int, std::wstring>>> before;
        for (const std::vector<EXPENSE_FACTOR>& factors : own) {
            lines.push_back(AddRate(factors));
            before.push_back(Listed(lines.back().Get()));
        }
        AddFromBase(lines, &CheckThePartAndConfirm);
        ASSERT_TRUE(sheet->Apply());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_THAT(Listed(lines[i].Get()), IsSupersetOf(before[i])) << "line " << i;
            EXPECT_THAT(Listed(lines[i].Get()), Contains(Pair(SI_TECH_UNIT, L"Работы в охранной зоне")))
                << "line " << i;
        }
        sheet = MakeCom<devhost::PropertySheet>();
    }
}

TEST_F(AddFromBaseTest, QuickApplyWritesWhatTheWindowReturnsAndClosesTheSheet)
{
    const ComPtr<IFormLine> rate = AddRate({});
    int32_t id = rate->GetLineID();
    ThrowIfFailed(
        QueryAs<IQVCoeffToolbarData>(&table)->EditLineFactors(sheet.Get(), 1, &id, /*quickApply=*/0));
    ModalUser user(&CheckThePartAndConfirm);
    EXPECT_EQ(sheet->DoModal(), IDOK);
    EXPECT_THAT(Listed(rate.Get()), Contains(Pair(SI_TECH_UNIT, L"Работы в охранной зоне")));
}

EXPENSE_FACTOR Profit(const wchar_t* code, double value)
{
    EXPENSE_FACTOR profit = Factor(SI_PROFIT, code, L"Сметная прибыль", 1.0, LF_FOT);
    profit.dblSal = value;
    return profit;
}

/// Checks the user's profit in the window, answers the question of the profit the rate holds, and confirms.
ModalUser::Script CheckTheUserProfit(int answer, std::vector<std::wstring>& asked)
{
    return [answer, &asked](DialogDriver window) {
        ChooseCategory(window, "Пользовательские");
        CCoolGrid& grid = TechpartGrid(window);
        ASSERT_EQ(grid.GetRowCount(), 1);
        MessageBoxUser questions({answer});
        grid.ClickRow(0, CheckColumnOf(grid), true);
        asked = questions.Texts();
        window.Click(IDOK);
    };
}

TEST_F(AddFromBaseTest, AProfitOfTheUserBaseReplacesTheRatesOnlyWhenTheUserSaysSo)
{
    ASSERT_EQ(WriteFactorFile(UserBasePath(ToAnsi(m_folder.wstring()), false), {Profit(L"СП-2", 0.9)}),
              FactorFileStatus::Ok);
    for (const int answer : {IDNO, IDYES}) {
        const ComPtr<IFormLine> rate = AddRate({Profit(L"СП-1", 0.8)});
        std::vector<std::wstring> asked;
        AddFromBase({rate}, CheckTheUserProfit(answer, asked));
        ASSERT_TRUE(sheet->Apply());
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_THAT(asked[0], testing::HasSubstr(L"Коэффициент СП уже применен."));
        std::vector<std::wstring> codes;
        const ComPtr<ICoefficient> list = QueryAs<ICoefficient>(rate);
        for (int32_t i = 0; i < list->GetCount(); ++i) {
            EXPENSE_FACTOR factor{};
            list->GetFactor(i, &factor);
            codes.emplace_back(TextOf(factor.wcCode));
        }
        if (answer == IDNO)
            EXPECT_THAT(codes, testing::ElementsAre(L"СП-1")) << "No leaves the rate as it was";
        else
            EXPECT_THAT(codes, testing::ElementsAre(L"СП-2")) << "Yes replaces the profit";
        sheet = MakeCom<devhost::PropertySheet>();
    }
}

TEST_F(AddFromBaseTest, ReferenceServerThatCannotBeMadeIsReportedAndThePageStaysAsItWas)
{
    const ComPtr<IFormLine> rate = AddRate({Factor(SI_NONE, L"Х", L"Высота помещения", 1.1)});
    const auto before = Listed(rate.Get());
    const HWND button = OpenPageOf({rate});
    ASSERT_NE(button, nullptr);
    server.FailCreation(E_ACCESSDENIED);
    {
        MessageBoxUser answers({IDOK});
        SendMessageA(button, BM_CLICK, 0, 0);
        PumpMessages();
        ASSERT_EQ(answers.Shown().size(), 1u) << "the failure is shown, and no window opens";
        EXPECT_THAT(answers.Texts()[0], testing::StartsWith(L"Доступ запрещён.")) << "the system's text";
    }
    server.FailCreation(S_OK);
    EXPECT_TRUE(IsWindowEnabled(button)) << "the page stays usable";
    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(Listed(rate.Get()), before);
}

TEST_F(AddFromBaseTest, ARecordDeletedInTheWindowLeavesTheUserBaseAlsoOnCancel)
{
    const std::string path = UserBasePath(ToAnsi(m_folder.wstring()), false);
    ASSERT_EQ(WriteFactorFile(path, {Factor(SI_USER_DEFINED, L"У-1", L"Удаляемый", 1.1),
                                     Factor(SI_USER_DEFINED, L"У-2", L"Остающийся", 1.2)}),
              FactorFileStatus::Ok);
    const ComPtr<IFormLine> rate = AddRate({});
    AddFromBase({rate}, [](DialogDriver window) {
        ChooseCategory(window, "Пользовательские");
        CCoolGrid& grid = TechpartGrid(window);
        ASSERT_EQ(grid.GetRowCount(), 2);
        const int row = RowNamed(grid, "Удаляемый");
        ASSERT_GE(row, 0);
        grid.ClickRow(row, ColumnOf(grid, "Наименование"), false);
        MessageBoxUser answers({IDYES});
        Pane(window, IDC_SELECTION_TECHPART_PANE).Send(WM_COMMAND, IDM_TECHPART_DELETE, LPARAM{0});
        EXPECT_EQ(grid.GetRowCount(), 1);
        window.Click(IDCANCEL);
    });
    std::vector<EXPENSE_FACTOR> stored;
    ASSERT_EQ(ReadFactorFile(path, stored), FactorFileStatus::Ok);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(std::wstring(TextOf(stored[0].wcCode)), L"У-2");
}

} // namespace
