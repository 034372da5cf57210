#include "common/host_values.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "devhost/ui/property_sheet.h"
#include "host/host_ids.h"
#include "host/line_records.h"
#include "host/line_kinds.h"
#include "master/expense/expense_master.h"
#include "master/zevu/create_master.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/text_fit.h"
#include "tests/support/host_test.h"
#include "ui/resource_ids.h"

#include <gmock/gmock.h>

#include <commctrl.h>

#include <algorithm>
#include <map>

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

constexpr int32_t kBase = 4900;

using ShownRows = std::vector<std::pair<std::string, std::string>>;

/// The names and values that a page of values lists, in their order.
ShownRows RowsOf(const DialogDriver& page)
{
    ShownRows rows;
    for (int row = 0; row < page.Item(IDC_VALUES).Send(LVM_GETITEMCOUNT); ++row)
        rows.emplace_back(page.ListText(IDC_VALUES, row, 0), page.ListText(IDC_VALUES, row, 1));
    return rows;
}

/// The pages that the registered table gives the host's sheet for the selected lines.
class LinePagesTest : public HostTest
{
protected:
    int32_t Add(int32_t kind) { return form.InsertLine(table, -1, {kBase + kind, 0, 0})->GetLineID(); }

    std::vector<std::string> Titles(const std::vector<int32_t>& ids)
    {
        const ComPtr<devhost::PropertySheet> sheet = MakeCom<devhost::PropertySheet>();
        EXPECT_EQ(table.FillPropertySheet(sheet.Get(), static_cast<int32_t>(ids.size()), ids.data()), S_OK);
        std::vector<std::string> titles = sheet->Titles();
        EXPECT_FALSE(titles.empty() || titles.front() != "Смета") << "the table's own page comes first";
        if (!titles.empty())
            titles.erase(titles.begin());
        return titles;
    }

    /// The page of that title in the sheet of one line, shown.
    DialogDriver OpenPage(int32_t lineId, const std::string& title)
    {
        ThrowIfFailed(table.FillPropertySheet(sheet.Get(), 1, &lineId));
        sheet->Open();
        EXPECT_TRUE(sheet->Select(title));
        return sheet->CurrentPage();
    }

    CQVKMaster& table = AddCostTable();
    ComPtr<devhost::PropertySheet> sheet = MakeCom<devhost::PropertySheet>();
};

TEST_F(LinePagesTest, EachKindOfLineGetsItsPages)
{
    const int32_t rate = Add(LT_EXPENSE);
    const int32_t material = Add(LT_MATERIAL);
    const int32_t machine = Add(LT_MACHINE_RESOURCE);
    const int32_t transport = Add(LT_TRANSPORT);
    const int32_t otherTransport = Add(LT_TRANSPORT);
    const int32_t loading = Add(LT_LOAD_UNLOAD);
    const int32_t unloading = Add(LT_LOAD_UNLOAD);
    const int32_t sum = Add(LT_ADDITIONAL_SUM);
    const int32_t text = Add(LT_TEXT);
    const int32_t total = Add(LT_TOTAL);
    const int32_t freeMachine = Add(LT_MACHINE);
    const struct
    {
        std::vector<int32_t> ids;
        std::vector<std::string> titles;
    } cases[] = {
        {{rate}, {"Расценка", "Коэффициенты"}},
        {{rate, rate}, {"Коэффициенты"}},
        {{material}, {"Материал"}},
        {{material, machine}, {"Материал"}},
        {{machine}, {"Машина"}},
        {{transport}, {"Перевозка"}},
        {{transport, otherTransport}, {}},
        {{loading, unloading}, {"Погрузка и разгрузка"}},
        {{loading, material}, {}},
        {{sum}, {"Дополнительная сумма"}},
        {{text}, {}},
        {{total}, {"Итоги"}},
        {{freeMachine}, {"Машина"}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_THAT(Titles(c.ids), ElementsAreArray(c.titles)) << c.ids.size() << " lines";
}

TEST_F(LinePagesTest, ATotalsPageShowsTheCaptionAndEachValueOfTheTotal)
{
    const ComPtr<IFormLine> total = form.InsertLine(table, -1, {kBase + LT_TOTAL, 0, 0});
    document->DeliverAllNotices();
    LINE_BLOCKS& blocks = total->GetData()->Blocks;
    ASSERT_EQ(blocks.cbBlocks[LineBlock::TotalItem], static_cast<int>(sizeof(TOTAL_ITEM)));
    // A value of its own in each field, so that one shown from another field is seen.
    static_cast<TOTAL_ITEM*>(blocks.pBlocks[LineBlock::TotalItem])->tvValues = {1234.5, 2, 3, 4, 5, 6.25, 7};
    const DialogDriver page = OpenPage(total->GetLineID(), "Итоги");
    const ShownRows expected = {
        {"Наименование", "ИТОГО:"},
        {"Прямые затраты", "1234,50"},
        {"Заработная плата рабочих", "2,00"},
        {"Эксплуатация машин", "3,00"},
        {"Заработная плата машинистов", "4,00"},
        {"Материалы", "5,00"},
        {"Трудозатраты рабочих", "6,25"},
        {"Трудозатраты машинистов", "7"},
    };
    EXPECT_EQ(RowsOf(page), expected) << "money with the table's two digits";
    page.Screenshot("totals_page");
    EXPECT_THAT(CutTexts(page.Handle()), testing::IsEmpty());
}

TEST_F(LinePagesTest, AMachineLinesPageShowsItsQuantityAndCost)
{
    const ComPtr<IFormLine> line = form.InsertLine(table, -1, {kBase + LT_MACHINE, 0, 0});
    document->DeliverAllNotices();
    LINE_BLOCKS& blocks = line->GetData()->Blocks;
    ASSERT_EQ(blocks.cbBlocks[LineBlock::Record], static_cast<int>(sizeof(EXP_MACHINE2)));
    auto& machine = *static_cast<EXP_MACHINE2*>(blocks.pBlocks[LineBlock::Record]);
    machine.dblRate = 0.5;
    machine.dblQuantity = 3;
    machine.dblPrice = 2.5;
    machine.dblTotal = 7.5;
    // Texts with characters that the code page lacks.
    CopyText(machine.wcName, L"Кран \u2248 5 т");
    CopyText(machine.wcUnit, L"м\u00B3/ч");
    const DialogDriver page = OpenPage(line->GetLineID(), "Машина");
    const ShownRows shown = RowsOf(page);
    std::map<std::string, std::string> rows(shown.begin(), shown.end());
    EXPECT_EQ(rows["Расход"], "0,5");
    EXPECT_EQ(rows["Количество"], "3");
    EXPECT_EQ(rows["Цена"], "2,5");
    EXPECT_EQ(rows["Стоимость"], "7,5");
    const auto wideText = [&](int row) {
        wchar_t text[256] = {};
        LVITEMW item{};
        item.iSubItem = 1;
        item.pszText = text;
        item.cchTextMax = 256;
        page.Item(IDC_VALUES).Send(LVM_GETITEMTEXTW, row, &item);
        return std::wstring(text);
    };
    EXPECT_EQ(wideText(1), L"Кран \u2248 5 т") << "shown as the record holds it";
    EXPECT_EQ(wideText(2), L"м\u00B3/ч");
}

TEST_F(LinePagesTest, APageOfALineShowsItsValuesReadOnly)
{
    const DialogDriver page = OpenPage(Add(LT_MATERIAL), "Материал");
    const CWindowRef list = page.Item(IDC_VALUES);
    const int rows = static_cast<int>(list.Send(LVM_GETITEMCOUNT));
    ASSERT_GE(rows, 2);
    EXPECT_TRUE(list.Style() & LVS_REPORT);
    EXPECT_EQ(page.ListText(IDC_VALUES, rows - 2, 0), "Вид работ для индексации")
        << "a free line's job kinds";
    EXPECT_EQ(page.ListText(IDC_VALUES, rows - 1, 1), "<Нет вида работ>");
    page.Screenshot("material_page");
    EXPECT_THAT(CutTexts(page.Handle()), testing::IsEmpty());
    ASSERT_TRUE(sheet->Select("Смета"));
    const DialogDriver tablePage = sheet->CurrentPage();
    tablePage.Screenshot("master_page");
    EXPECT_THAT(CutTexts(tablePage.Handle()), testing::IsEmpty());
    const CWindowRef properties = tablePage.Item(IDC_VALUES);
    EXPECT_THAT(CutCells(properties.Handle()), testing::IsEmpty());
    std::vector<std::string> names;
    for (const auto& [name, value] : RowsOf(tablePage))
        names.push_back(name);
    EXPECT_THAT(names, testing::IsSupersetOf({"Денежное округление", "Автонумерация", "Сметная стоимость"}))
        << "the table's properties";
    for (const char* key : {"LbrPriceApply", "LastExpenseNumber", "ChooseMaterial", "ChooseMachine",
                            "По дефектной ведомости", "Отображать НР и СП"})
        EXPECT_THAT(names, testing::Not(testing::Contains(key))) << "what the host does not show";
}

TEST_F(LinePagesTest, OneRateLineAloneAnswersForItsPages)
{
    const int32_t rate = Add(LT_EXPENSE);
    const int32_t material = Add(LT_MATERIAL);
    EXPECT_EQ(table.AddLinePropPages(nullptr, rate, /*query=*/1), S_OK);
    EXPECT_EQ(table.AddLinePropPages(nullptr, material, /*query=*/1), S_FALSE);
    EXPECT_EQ(table.AddLinePropPages(nullptr, rate, 0), E_INVALIDARG);
    const ComPtr<devhost::PropertySheet> sheet = MakeCom<devhost::PropertySheet>();
    EXPECT_EQ(table.AddLinePropPages(sheet.Get(), material, 0), E_FAIL);
    EXPECT_TRUE(sheet->Titles().empty());
    EXPECT_EQ(table.AddLinePropPages(sheet.Get(), rate, 0), S_OK);
    EXPECT_THAT(sheet->Titles(), ElementsAreArray({"Расценка", "Ресурсы", "Коэффициенты"}));
    EXPECT_THAT(sheet->Flags(), ElementsAreArray({0, 1, 0})) << "the sheet opens on the resources";

    sheet->Open();
    const CWindowRef list = sheet->CurrentPage().Item(IDC_VALUES);
    ASSERT_TRUE(sheet->Select("Расценка"));
    const DialogDriver page = sheet->CurrentPage();
    const CWindowRef rows = page.Item(IDC_VALUES);
    EXPECT_NE(rows.Handle(), list.Handle());
    EXPECT_EQ(page.TextOf(IDC_RATE_INDEXING_JOB_KIND), "<Нет вида работ>");
    EXPECT_EQ(page.TextOf(IDC_RATE_INDIRECT_JOB_KIND), "<Нет вида работ>");
    page.Screenshot("rate_job_kinds_page");
    EXPECT_THAT(CutTexts(page.Handle()), testing::IsEmpty());
}

/// The pages of the expense master itself, which the registered table replaces by its own choice.
class ExpenseMasterPagesTest : public HostTest
{
protected:
    ExpenseMasterPagesTest()
    {
        ComPtr<IUnknown> object;
        EXPECT_EQ(CreateExpenseTabrelonInstance(nullptr, IID_IUnknown, object.PutVoid()), S_OK);
        CQVKMaster& added = form.AddMaster(object.Get());
        added.InitNew();
        master = &dynamic_cast<CExpenseMaster&>(added);
    }

    std::vector<std::string> Titles(std::vector<int32_t> ids)
    {
        const ComPtr<devhost::PropertySheet> sheet = MakeCom<devhost::PropertySheet>();
        EXPECT_EQ(master->CExpenseMaster::FillPropertySheet(sheet.Get(), static_cast<int32_t>(ids.size()),
                                                            ids.data()),
                  S_OK);
        return sheet->Titles();
    }

    CExpenseMaster* master = nullptr;
};

TEST_F(ExpenseMasterPagesTest, TheEstimatesJobKindsComeAfterTheTablesPageAndOneRateHasItsRatePage)
{
    const int32_t rate = form.InsertLine(*master, -1, {kBase + LT_EXPENSE, 0, 0})->GetLineID();
    EXPECT_THAT(Titles({}), ElementsAreArray({"Смета", "Виды работ"}));
    EXPECT_THAT(Titles({rate, rate}), ElementsAreArray({"Смета", "Виды работ"}));
    for (const int32_t property : {Property::ByDefectList, Property::ByWorkComplexes}) {
        SetMasterPropertyInt(master, property, 1);
        EXPECT_THAT(Titles({rate, rate}), ElementsAreArray({"Смета"})) << "a table of " << property;
        EXPECT_THAT(Titles({}), ElementsAreArray({"Смета", "Виды работ"})) << "no lines: " << property;
        SetMasterPropertyInt(master, property, 0);
    }

    const ComPtr<devhost::PropertySheet> sheet = MakeCom<devhost::PropertySheet>();
    master->CPageHooks::AddLinePropertyPages(sheet.Get(), 1, &rate);
    EXPECT_THAT(sheet->Titles(), ElementsAreArray({"Расценка", "Ресурсы"})) << "where the table has its own";
}

TEST_F(ExpenseMasterPagesTest, TheRatePageShowsTheJobKindsThatTheBaseProposesForTheRate)
{
    const devhost::ReferenceServer server;
    form.SetProperty(FormProperty::IndexBase, devhost::ValueClass::Text, devhost::sample::kIndices2020);
    form.SetProperty(FormProperty::IndirectCostBase, devhost::ValueClass::Text,
                     devhost::sample::kIndirect2020);
    const ComPtr<IFormLine> line = form.InsertLine(*master, -1, {kBase + LT_EXPENSE, 0, 0});
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    CopyText(data.Expense.wcCode, WideView(devhost::sample::kExcavation));
    ASSERT_EQ(line->SetData(&data), S_OK);

    const ComPtr<devhost::PropertySheet> sheet = MakeCom<devhost::PropertySheet>();
    ASSERT_EQ(master->AddLinePropPages(sheet.Get(), line->GetLineID(), 0), S_OK);
    sheet->Open();
    ASSERT_TRUE(sheet->Select("Расценка"));
    const DialogDriver page = sheet->CurrentPage();
    const ShownRows rows = RowsOf(page);
    std::map<std::string, std::string> shown(rows.begin(), rows.end());
    EXPECT_EQ(shown["Шифр"], "01-01-001-01");
    EXPECT_THAT(page.ComboItems(IDC_RATE_INDEXING_JOB_KIND),
                ElementsAre("<Нет вида работ>", "Земляные работы"));
    EXPECT_EQ(page.TextOf(IDC_RATE_INDEXING_JOB_KIND), "<Нет вида работ>") << "the line's own job kind";
    EXPECT_THAT(page.ComboItems(IDC_RATE_INDIRECT_JOB_KIND),
                ElementsAre("<Нет вида работ>", "Земляные работы, выполняемые механизированным способом"));
    EXPECT_EQ(page.TextOf(IDC_RATE_INDIRECT_JOB_KIND), "<Нет вида работ>");
    page.Screenshot("rate_job_kinds_proposed");
    EXPECT_THAT(CutTexts(page.Handle()), testing::IsEmpty());
    EXPECT_THAT(CutCells(page.Item(IDC_VALUES).Handle()), testing::IsEmpty());
    // The list of proposals opens wide enough for the longest.
    const CWindowRef indirect = page.Item(IDC_RATE_INDIRECT_JOB_KIND);
    const std::string longest = "Земляные работы, выполняемые механизированным способом";
    SIZE text{};
    const HDC dc = GetDC(indirect.Handle());
    const HGDIOBJ font = SelectObject(dc, reinterpret_cast<HGDIOBJ>(indirect.Send(WM_GETFONT)));
    GetTextExtentPoint32A(dc, longest.c_str(), static_cast<int>(longest.size()), &text);
    SelectObject(dc, font);
    ReleaseDC(indirect.Handle(), dc);
    EXPECT_GE(indirect.Send(CB_GETDROPPEDWIDTH), text.cx);
}

TEST_F(ExpenseMasterPagesTest, TheResourcesPageListsWhatTheRateIsMadeOf)
{
    const ComPtr<IFormLine> line = form.InsertLine(*master, -1, {kBase + LT_EXPENSE, 0, 0});
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    CopyText(data.Expense.wcCode, WideView(L"Е06-01-001"));
    ASSERT_EQ(line->SetData(&data), S_OK);
    const auto resources = QueryAs<IExpenseLineData>(line);
    EXPENSE_MATERIAL concrete{};
    CopyText(concrete.wcCode, WideView(L"101-0782"));
    CopyText(concrete.wcName, WideView(L"Бетон тяжелый"));
    CopyText(concrete.wcUnit, WideView(L"м3"));
    concrete.dblRate = 1.02;
    LabourCost workers{};
    CopyText(workers.wcCode, WideView(L"1"));
    CopyText(workers.wcName, WideView(L"Трудозатраты рабочих"));
    CopyText(workers.wcUnit, WideView(L"чел.-ч."));
    workers.dblCost = 12.5;
    int32_t position = 0;
    ASSERT_EQ(resources->AddMaterial(&concrete, -1, &position), S_OK);
    ASSERT_EQ(resources->AddLabourCost(&workers, -1, &position), S_OK);

    const ComPtr<devhost::PropertySheet> sheet = MakeCom<devhost::PropertySheet>();
    ASSERT_EQ(master->AddLinePropPages(sheet.Get(), line->GetLineID(), 0), S_OK);
    sheet->Open();
    const DialogDriver page = sheet->CurrentPage();
    const ShownRows rows = RowsOf(page);
    std::map<std::string, std::string> shown(rows.begin(), rows.end());
    EXPECT_EQ(shown["Шифр"], "Е06-01-001");
    EXPECT_EQ(shown["Материал 101-0782"], "Бетон тяжелый: 1,02 м3");
    EXPECT_EQ(shown["Трудозатраты 1"], "Трудозатраты рабочих: 12,5 чел.-ч.");
    page.Screenshot("resources_page");
    EXPECT_THAT(CutTexts(page.Handle()), testing::IsEmpty());
}

} // namespace
