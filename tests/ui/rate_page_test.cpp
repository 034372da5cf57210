#include "common/host_text.h"
#include "common/text.h"
#include "devhost/ui/property_sheet.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/line_records.h"
#include "master/expense/line_kinds.h"
#include "master/zevu/norm_values.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/text_fit.h"
#include "tests/support/host_test.h"
#include "tests/support/message_boxes.h"
#include "ui/resource_ids.h"

#include <gmock/gmock.h>

#include <algorithm>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr LINE_TYPE_KEY kRate{4902, 0, 0};
constexpr LINE_TYPE_KEY kAutoRate{4902, 0, 1};

/// The rate page of the registered table, opened in the host's sheet for one rate line.
class RatePageTest : public HostTest
{
protected:
    /// A rate of that quantity and unit price; it is recalculated before the test looks at it.
    ComPtr<IFormLine> AddRate(double quantity, double unitPrice, LINE_TYPE_KEY key = kRate)
    {
        const ComPtr<IFormLine> line = form.InsertLine(table, -1, key);
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, WideView(L"Е01-01-001"));
        CopyText(data.Expense.wcUnit, WideView(L"100 м3"));
        data.Expense.dblQuantity = quantity;
        data.Expense.dblDirectCost = unitPrice;
        EXPECT_EQ(line->SetData(&data), S_OK);
        document->DeliverAllNotices();
        table.Recalculate();
        return line;
    }

    /// The sheet of the selected lines, shown and left open.
    DialogDriver OpenSheet(std::vector<int32_t> ids)
    {
        ThrowIfFailed(table.FillPropertySheet(sheet.Get(), static_cast<int32_t>(ids.size()), ids.data()));
        sheet->Open();
        EXPECT_TRUE(sheet->Select("Расценка"));
        return sheet->CurrentPage();
    }

    static SINGLE_EXPENSE& Rate(IFormLine* line) { return line->GetData()->Expense; }

    /// The codes and values of the rate's labour entries, in their order.
    static std::vector<std::pair<std::wstring, double>> Labour(IFormLine* line)
    {
        std::vector<std::pair<std::wstring, double>> entries;
        const SINGLE_EXPENSE& rate = Rate(line);
        for (int i = 0; i < rate.iLabourCount; ++i)
            entries.emplace_back(TextOf(rate.pLabourCosts[i].Labour.wcCode),
                                 rate.pLabourCosts[i].Labour.dblCost);
        return entries;
    }

    CQVKMaster& table = AddCostTable();
    ComPtr<devhost::PropertySheet> sheet = MakeCom<devhost::PropertySheet>();
};

TEST_F(RatePageTest, ShowsTheRateAndRecalculatesItWithTheNormValuesTyped)
{
    const ComPtr<IFormLine> line = AddRate(/*quantity=*/8, /*unitPrice=*/100);
    ASSERT_EQ(Rate(line.Get()).dblDirectTotal, 800);

    const DialogDriver page = OpenSheet({line->GetLineID()});
    EXPECT_THAT(sheet->Titles(), ElementsAre("Смета", "Расценка", "Коэффициенты"))
        << "the table's own page first";
    EXPECT_EQ(page.TextOf(IDC_RATE_CODE), "Е01-01-001");
    EXPECT_EQ(page.TextOf(IDC_RATE_UNIT), "100 м3");
    EXPECT_EQ(page.TextOf(IDC_RATE_P), "100") << "without an entry the indicator is the unit price";
    EXPECT_EQ(page.TextOf(IDC_RATE_A), "0");
    EXPECT_FALSE(page.Item(IDC_RATE_CONVERT).IsEnabled()) << "a plain rate is no auto-rate";
    // Two blanks at the end keep the last letter whole where a greyed caption inks wider than it measures.
    EXPECT_EQ(page.TextOf(IDC_RATE_CONVERT), "Преобразовать строку Авторасценка в строку Расценка  ");

    page.Type(IDC_RATE_P, "120");
    page.Type(IDC_RATE_A, "10");
    page.Type(IDC_RATE_PREV_P, "80");
    page.Type(IDC_RATE_PREV_A, "5.0");
    page.Type(IDC_RATE_NEXT_P, "130,5");
    page.Type(IDC_RATE_NEXT_A, "20");
    page.Type(IDC_RATE_NOTE, "Разработка грунта экскаватором");
    page.Screenshot("rate_page");
    EXPECT_THAT(CutTexts(page.Handle()), testing::IsEmpty());
    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(page.TextOf(IDC_RATE_PREV_A), "5,0") << "the separator becomes the user's";

    EXPECT_THAT(Labour(line.Get()),
                ElementsAre(std::pair{std::wstring(L"P"), 120.0}, std::pair{std::wstring(L"A"), 10.0},
                            std::pair{std::wstring(L"prevP"), 80.0}, std::pair{std::wstring(L"prevA"), 5.0},
                            std::pair{std::wstring(L"nextP"), 130.5},
                            std::pair{std::wstring(L"nextA"), 20.0}));
    EXPECT_EQ(ToAnsi(TextOf(Rate(line.Get()).wcUnit)), "100 м3");
    document->DeliverAllNotices();
    // 120 - (10 - 8) * (120 - 80) / (10 - 5) per unit, towards the previous rate.
    EXPECT_EQ(Rate(line.Get()).dblDirectTotal, 8 * 104);

    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(Labour(line.Get()).size(), 6u) << "a second apply overwrites the entries";
    size_t changed = 0;
    for (const devhost::NoticeRecord& notice : document->PendingNotices())
        changed += notice.kind == Notice::LineChanged;
    EXPECT_EQ(changed, 1u) << "one notice for each apply";
}

TEST_F(RatePageTest, ANumberThatDoesNotParseAppliesNothingAndKeepsTheFocus)
{
    const ComPtr<IFormLine> line = AddRate(2, 100);
    const DialogDriver page = OpenSheet({line->GetLineID()});
    page.Type(IDC_RATE_UNIT, "м3");
    page.Type(IDC_RATE_P, "150");
    page.Type(IDC_RATE_PREV_P, "восемьдесят");
    const size_t notices = document->PendingNotices().size();

    MessageBoxUser boxes({IDOK, IDOK});
    sheet->Apply();
    // A host may also apply the page without reading it first: the page reads its fields itself.
    const std::vector<std::string> titles = sheet->Titles();
    const auto ratePage = std::ranges::find(titles, "Расценка") - titles.begin();
    EXPECT_FALSE(sheet->Page(static_cast<size_t>(ratePage)).Apply()) << "an apply that applied nothing";
    EXPECT_EQ(page.FocusedId(), IDC_RATE_PREV_P);
    EXPECT_THAT(Labour(line.Get()), IsEmpty()) << "not even the indicator typed before it";
    EXPECT_EQ(TextOf(Rate(line.Get()).wcUnit), L"100 м3");
    EXPECT_EQ(document->PendingNotices().size(), notices);
    EXPECT_THAT(boxes.Texts(), ElementsAre(L"Введите число.", L"Введите число."));
}

TEST_F(RatePageTest, AUnitAndAWorkContentLeftAsShownKeepTheCharactersTheCodePageLacks)
{
    // Windows-1251 has no superscript three: the page shows it otherwise.
    const ComPtr<IFormLine> line = AddRate(1, 100);
    CopyText(Rate(line.Get()).wcUnit, WideView(L"100 м\u00B3"));
    ASSERT_EQ(line->SetWorkTypeText(MakeHostText(L"Засыпка 100 м\u00B3").Get()), S_OK);
    const DialogDriver page = OpenSheet({line->GetLineID()});
    const auto shown = [&](int id) {
        wchar_t text[64] = {};
        GetWindowTextW(page.Item(id).Handle(), text, static_cast<int>(std::size(text)));
        return std::wstring(text);
    };
    EXPECT_EQ(shown(IDC_RATE_UNIT), L"100 м\u00B3") << "shown as the line has them";
    EXPECT_EQ(shown(IDC_RATE_NOTE), L"Засыпка 100 м\u00B3");
    page.Type(IDC_RATE_P, "120");
    ASSERT_TRUE(sheet->Apply());

    EXPECT_EQ(TextOf(Rate(line.Get()).wcUnit), L"100 м\u00B3");
    ComPtr<IHostText> note;
    ASSERT_EQ(line->GetWorkTypeText(note.Put()), S_OK);
    EXPECT_EQ(HostTextW(note.Get()), L"Засыпка 100 м\u00B3");
    EXPECT_THAT(Labour(line.Get()), testing::Contains(std::pair{std::wstring(L"P"), 120.0}));

    page.Type(IDC_RATE_UNIT, "м3");
    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(TextOf(Rate(line.Get()).wcUnit), L"м3") << "a unit typed anew is taken as typed";
}

TEST_F(RatePageTest, AUnitIsKeptWholeUpToFortyNineCharacters)
{
    const ComPtr<IFormLine> line = AddRate(1, 100);
    const DialogDriver page = OpenSheet({line->GetLineID()});
    const std::string fits(49, 'x');
    page.Type(IDC_RATE_UNIT, fits);
    {
        MessageBoxUser boxes({});
        ASSERT_TRUE(sheet->Apply());
        EXPECT_THAT(boxes.Texts(), IsEmpty());
    }
    EXPECT_EQ(ToAnsi(TextOf(Rate(line.Get()).wcUnit)), fits);

    page.Type(IDC_RATE_UNIT, fits + "y");
    MessageBoxUser boxes({IDOK});
    ASSERT_TRUE(sheet->Apply());
    // The message has always named 50 characters.
    EXPECT_THAT(boxes.Texts(), ElementsAre(L"Строка единицы измерения должна быть не больше 50 знаков.\n"
                                           L"Если она больше то в результате будет обрезана."));
    EXPECT_EQ(ToAnsi(TextOf(Rate(line.Get()).wcUnit)), fits);
}

TEST_F(RatePageTest, TheFirstOfTwoEntriesOfAValueIsTheOneShownAndWritten)
{
    const ComPtr<IFormLine> line = AddRate(1, 100);
    const auto resources = QueryAs<IExpenseLineData>(line);
    for (double hours : {7.0, 9.0}) {
        LabourCost labour{};
        CopyText(labour.wcCode, WideView(L"A"));
        labour.dblCost = hours;
        int32_t position = 0;
        ASSERT_EQ(resources->AddLabourCost(&labour, -1, &position), S_OK);
    }
    const DialogDriver page = OpenSheet({line->GetLineID()});
    EXPECT_EQ(page.TextOf(IDC_RATE_A), "7");
    page.Type(IDC_RATE_A, "8");
    ASSERT_TRUE(sheet->Apply());
    const auto labour = Labour(line.Get());
    ASSERT_GE(labour.size(), 2u);
    EXPECT_EQ(labour[0].second, 8.0);
    EXPECT_EQ(labour[1].second, 9.0);
}

TEST_F(RatePageTest, AnAutoRateTickedForConversionBecomesAPlainRateWhenTheSheetCloses)
{
    const ComPtr<IFormLine> line = AddRate(3, 100, kAutoRate);
    const int32_t autoRate = line->GetLineID();
    const DialogDriver page = OpenSheet({autoRate});
    EXPECT_TRUE(page.Item(IDC_RATE_CONVERT).IsEnabled());
    EXPECT_FALSE(page.Item(IDC_RATE_CONVERT).IsChecked());
    page.Screenshot("auto_rate_page");
    EXPECT_THAT(CutTexts(page.Handle()), testing::IsEmpty());

    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(sheet->Page(1).CanClose(), TRUE);
    EXPECT_THAT(LineIds(table), ElementsAre(autoRate)) << "unticked, the line stays an auto-rate";

    page.Item(IDC_RATE_CONVERT).Send(BM_SETCHECK, BST_CHECKED);
    DialogDriver(sheet->Handle()).Click(IDOK);
    const std::vector<int32_t> ids = LineIds(table);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_NE(ids[0], autoRate) << "the form removed the auto-rate line";
    ComPtr<IFormLine> plain;
    ASSERT_EQ(table.GetLine(ids[0], plain.Put()), S_OK);
    EXPECT_EQ(LineKeyOf(plain.Get()).iKey, kRate.iKey);
    EXPECT_EQ(TextOf(Rate(plain.Get()).wcCode), L"Е01-01-001");
    EXPECT_EQ(Rate(plain.Get()).dblQuantity, 3.0);
}

TEST_F(RatePageTest, CancelAfterTypingAndLeavingThePageChangesNothing)
{
    const ComPtr<IFormLine> line = AddRate(3, 100, kAutoRate);
    const int32_t autoRate = line->GetLineID();
    const DialogDriver page = OpenSheet({autoRate});
    page.Type(IDC_RATE_UNIT, "м3");
    page.Type(IDC_RATE_P, "150");
    page.Type(IDC_RATE_NOTE, "Засыпка");
    page.Item(IDC_RATE_CONVERT).Send(BM_SETCHECK, BST_CHECKED);
    ASSERT_TRUE(sheet->Select("Смета")) << "leaving the page reads what was typed";
    const size_t notices = document->PendingNotices().size();

    DialogDriver(sheet->Handle()).Click(IDCANCEL);
    EXPECT_THAT(LineIds(table), ElementsAre(autoRate)) << "no conversion";
    EXPECT_THAT(Labour(line.Get()), IsEmpty());
    EXPECT_EQ(TextOf(Rate(line.Get()).wcUnit), L"100 м3");
    ComPtr<IHostText> note;
    EXPECT_TRUE(FAILED(line->GetWorkTypeText(note.Put())) || HostTextA(note.Get()).empty());
    EXPECT_EQ(document->PendingNotices().size(), notices);
}

TEST_F(RatePageTest, SeveralRatesGetNoRatePage)
{
    const ComPtr<IFormLine> first = AddRate(1, 100);
    const ComPtr<IFormLine> second = AddRate(2, 100);
    const int32_t ids[] = {first->GetLineID(), second->GetLineID()};
    ThrowIfFailed(table.FillPropertySheet(sheet.Get(), 2, ids));
    EXPECT_THAT(sheet->Titles(), ElementsAre("Смета", "Коэффициенты"));
}

} // namespace
