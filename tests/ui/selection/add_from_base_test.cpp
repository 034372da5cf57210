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
        devhost::RefItem part;
        part.id = 31;
        part.kind = SI_TECH_UNIT;
        part.flags = LF_COMPONENT;
        part.Text(ExpText::CODE, L"ТЧ-3.1").Text(ExpText::NAME, L"Работы в охранной зоне");
        for (int number = ExpNumber::FDIRECTCOST; number <= ExpNumber::FLBRMACHSALARY; ++number)
            part.Number(number, 1.2);
        for (const wchar_t* base : {kRates2020, kRates2024})
            server.data.BaseByCode(base)->rates.at(kExcavation).factors.push_back(part);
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
        std::vector<int32_t> ids;
        for (const ComPtr<IFormLine>& line : lines)
            ids.push_back(line->GetLineID());
        ThrowIfFailed(QueryAs<IQVCoeffToolbarData>(&table)->EditLineFactors(
            sheet.Get(), static_cast<UINT>(ids.size()), ids.data(), 1));
        sheet->Open();
        ASSERT_TRUE(sheet->Select("Коэффициенты"));
        const DialogDriver page = sheet->CurrentPage();
        const HWND button =
            FindWindowExA(page.Item(IDC_COEFF_LIST).Handle(), nullptr, "Button", "Добавить из базы");
        ASSERT_NE(button, nullptr);
        ModalUser user(script);
        SendMessageA(button, BM_CLICK, 0, 0);
        PumpMessages();
    }

    /// Checks the technical part in the window's grid and confirms it.
    static void CheckThePartAndConfirm(DialogDriver window)
    {
        const DialogDriver techparts(window.Item(IDC_SELECTION_TECHPART_PANE));
        auto* grid = static_cast<CCoolGrid*>(CWindow::FromHandle(techparts.Item(IDC_TECHPART_GRID).Handle()));
        ASSERT_NE(grid, nullptr);
        // The columns stand as the user left them at an earlier opening.
        int nameColumn = -1;
        int checkColumn = -1;
        for (int column = 0; column < grid->Header().GetColumnCount(); ++column) {
            const CCoolGridCell& cell = *grid->Header().GetColumn(column);
            if (cell.GetCaption() == "Наименование")
                nameColumn = column;
            if (cell.GetKind() == GridColumnKind::Check)
                checkColumn = column;
        }
        for (int row = 0; row < grid->GetRowCount(); ++row) {
            std::string name;
            grid->GetCellText(row, nameColumn, name);
            if (name == "Работы в охранной зоне")
                grid->ClickRow(row, checkColumn, true);
        }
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

TEST_F(AddFromBaseTest, CheckedTechnicalPartReachesTheRate)
{
    const ComPtr<IFormLine> rate = AddRate({});
    AddFromBase({rate}, &CheckThePartAndConfirm);
    ASSERT_TRUE(sheet->Apply());
    EXPECT_THAT(Listed(rate.Get()), Contains(Pair(SI_TECH_UNIT, L"Работы в охранной зоне")));
}

TEST_F(AddFromBaseTest, ThreeLinesKeepTheirOwnCoefficients)
{
    const ComPtr<IFormLine> lines[] = {
        AddRate({Factor(SI_NONE, L"Х", L"Высота помещения", 1.1)}),
        AddRate({Factor(SI_USER_DEFINED, L"С", L"Стеснённые условия", 1.15)}),
        AddRate({}),
    };
    const auto before0 = Listed(lines[0].Get());
    const auto before1 = Listed(lines[1].Get());
    AddFromBase({lines[0], lines[1], lines[2]}, &CheckThePartAndConfirm);
    ASSERT_TRUE(sheet->Apply());
    EXPECT_THAT(Listed(lines[0].Get()), IsSupersetOf(before0));
    EXPECT_THAT(Listed(lines[1].Get()), IsSupersetOf(before1));
    for (const ComPtr<IFormLine>& line : lines)
        EXPECT_THAT(Listed(line.Get()), Contains(Pair(SI_TECH_UNIT, L"Работы в охранной зоне")));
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
        const DialogDriver categories(window.Item(IDC_SELECTION_CATEGORIES_PANE));
        const CWindowRef list = categories.Item(IDC_CATEGORIES_LIST);
        for (int row = 0; row < static_cast<int>(list.Send(LVM_GETITEMCOUNT)); ++row)
            if (categories.ListText(IDC_CATEGORIES_LIST, row, 0) == "Пользовательские") {
                LVITEMA state{};
                state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
                state.state = LVIS_SELECTED | LVIS_FOCUSED;
                list.Send(LVM_SETITEMSTATE, static_cast<WPARAM>(row), &state);
            }
        const DialogDriver techparts(window.Item(IDC_SELECTION_TECHPART_PANE));
        auto* grid = static_cast<CCoolGrid*>(CWindow::FromHandle(techparts.Item(IDC_TECHPART_GRID).Handle()));
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->GetRowCount(), 1);
        int checkColumn = 0;
        for (int column = 0; column < grid->Header().GetColumnCount(); ++column)
            if (grid->Header().GetColumn(column)->GetKind() == GridColumnKind::Check)
                checkColumn = column;
        MessageBoxUser questions({answer});
        grid->ClickRow(0, checkColumn, true);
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

TEST_F(AddFromBaseTest, ARecordDeletedInTheWindowLeavesTheUserBaseAlsoOnCancel)
{
    const std::string path = UserBasePath(ToAnsi(m_folder.wstring()), false);
    ASSERT_EQ(WriteFactorFile(path, {Factor(SI_USER_DEFINED, L"У-1", L"Удаляемый", 1.1),
                                     Factor(SI_USER_DEFINED, L"У-2", L"Остающийся", 1.2)}),
              FactorFileStatus::Ok);
    const ComPtr<IFormLine> rate = AddRate({});
    AddFromBase({rate}, [](DialogDriver window) {
        const DialogDriver categories(window.Item(IDC_SELECTION_CATEGORIES_PANE));
        const CWindowRef list = categories.Item(IDC_CATEGORIES_LIST);
        for (int row = 0; row < static_cast<int>(list.Send(LVM_GETITEMCOUNT)); ++row)
            if (categories.ListText(IDC_CATEGORIES_LIST, row, 0) == "Пользовательские") {
                LVITEMA state{};
                state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
                state.state = LVIS_SELECTED | LVIS_FOCUSED;
                list.Send(LVM_SETITEMSTATE, static_cast<WPARAM>(row), &state);
            }
        const DialogDriver techparts(window.Item(IDC_SELECTION_TECHPART_PANE));
        auto* grid = static_cast<CCoolGrid*>(CWindow::FromHandle(techparts.Item(IDC_TECHPART_GRID).Handle()));
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->GetRowCount(), 2);
        int nameColumn = 0;
        for (int column = 0; column < grid->Header().GetColumnCount(); ++column)
            if (grid->Header().GetColumn(column)->GetCaption() == "Наименование")
                nameColumn = column;
        for (int row = 0; row < grid->GetRowCount(); ++row) {
            std::string name;
            grid->GetCellText(row, nameColumn, name);
            if (name == "Удаляемый")
                grid->ClickRow(row, nameColumn, false);
        }
        MessageBoxUser answers({IDYES});
        techparts.Send(WM_COMMAND, IDM_TECHPART_DELETE, LPARAM{0});
        EXPECT_EQ(grid->GetRowCount(), 1);
        window.Click(IDCANCEL);
    });
    std::vector<EXPENSE_FACTOR> stored;
    ASSERT_EQ(ReadFactorFile(path, stored), FactorFileStatus::Ok);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(std::wstring(TextOf(stored[0].wcCode)), L"У-2");
}

} // namespace
