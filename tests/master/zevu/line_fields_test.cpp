#include "common/host_records.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "host/host_ids.h"
#include "master/zevu/line_fields.h"
#include "master/zevu/rate_notes.h"
#include "tests/master/zevu/zevu_table.h"

#include <gmock/gmock.h>

namespace {

class LineFieldsTest : public ZevuTableTest
{
protected:
    ComPtr<IFormLine> rate = Insert({4902, 0, 0});

    /// A field that shows a text in its first state.
    void Show(int32_t field, const std::wstring& text)
    {
        devhost::CellValue& cell = Field(rate.Get(), field);
        cell.SetText(text.c_str());
        cell.SetState(1);
    }
};

TEST_F(LineFieldsTest, PerUnitDigitsKeptForTheSetUpOfLinesFollowEveryNewProperty)
{
    const auto digits = [&] {
        int32_t number = 0;
        int32_t money = 0;
        table.GetSinglePrecision(&number, &money);
        return std::pair{number, money};
    };
    CRecalcState::KeptPrecision& kept = table.RecalcState().singlePrecision;
    kept.keeping = true;
    EXPECT_EQ(digits(), std::pair(2, 2));
    table.SetSinglePrecision(4, 3);
    EXPECT_EQ(digits(), std::pair(4, 3)) << "a set property empties what was kept";
    kept.keeping = false;
    kept.digits.reset();
    SetMasterPropertyInt(&table, Property::SingleMoneyDigits, 1);
    EXPECT_EQ(digits(), std::pair(4, 1));

    table.Recalculate();
    EXPECT_FALSE(kept.keeping);
    EXPECT_FALSE(kept.digits) << "nothing is kept past a recalculation";
}

TEST_F(LineFieldsTest, FieldsTakeThePerUnitDigitsOnlyInThePIMode)
{
    Show(5, L"2,5");
    table.PriceIndexState().m_bRoundFormulaCell = true;
    EXPECT_EQ(GetCellDigits(table, rate.Get(), 5, 3), 3);
    EXPECT_EQ(UpdateCells(table, rate.Get(), 5, 3), 3);

    Field(rate.Get(), 5).SetState(0);
    EXPECT_EQ(GetCellDigits(table, rate.Get(), 5, 3), -1);
    Field(rate.Get(), 5).SetState(1);
    table.PriceIndexState().m_bRoundFormulaCell = false;
    EXPECT_EQ(GetCellDigits(table, rate.Get(), 5, 3), -1);
    EXPECT_EQ(GetCellDigits(table, nullptr, 5, 3), -1);
}

TEST_F(LineFieldsTest, APercentFieldChangesItsTargetOnlyWhenItDiffers)
{
    Field(rate.Get(), 9).SetDouble(12.5);
    double target = 0.125;
    SyncCellPercent(table, target, rate.Get(), 9);
    EXPECT_EQ(target, 0.125);
    EXPECT_EQ(Pending(Notice::LineChanged), 0u);

    target = 0.12;
    SyncCellPercent(table, target, rate.Get(), 9);
    EXPECT_EQ(target, 0.125);
    EXPECT_EQ(Pending(Notice::LineChanged), 1u);

    SyncCellNumber(table, target, rate.Get(), 9);
    EXPECT_EQ(target, 12.5);
    EXPECT_EQ(Pending(Notice::LineChanged), 2u);
}

TEST_F(LineFieldsTest, APriceNoteNamesVolumeAndUnitPrice)
{
    Show(4, L"10");
    Show(5, L"2,5");
    SetMasterPropertyInt(&table, Property::ExplainQuantity, 1);
    EXPECT_EQ(FormatPriceNote(table, rate.Get(), 4, 5), "V=10; Цед=2,5");

    SetMasterPropertyInt(&table, Property::ExplainQuantity, 0);
    Show(5, L"7");
    EXPECT_EQ(FormatPriceNote(table, rate.Get(), 4, 5), "Цед=7");

    // Without a price the volume part loses its separator.
    SetMasterPropertyInt(&table, Property::ExplainQuantity, 1);
    Field(rate.Get(), 5).SetState(0);
    EXPECT_EQ(FormatPriceNote(table, rate.Get(), 4, 5), "V=10");
    SetMasterPropertyInt(&table, Property::ExplainQuantity, 0);
    EXPECT_EQ(FormatPriceNote(table, rate.Get(), 4, 5), "");
    EXPECT_EQ(FormatPriceNote(table, nullptr, 4, 5), "");
}

TEST_F(LineFieldsTest, AVolumeNoteGoesInFront)
{
    Show(4, L"3");
    SetMasterPropertyInt(&table, Property::ExplainQuantity, 1);
    std::string note;
    FormatVolumeNote(table, rate.Get(), 4, note);
    EXPECT_EQ(note, "V=3");
    FormatVolumeNote(table, rate.Get(), 4, note);
    EXPECT_EQ(note, "V=3; V=3");
}

TEST_F(LineFieldsTest, NamesTheJobKindsTheOptionsShow)
{
    JOBKIND_RECORD indexation = NoJobKind();
    indexation.iID = 7;
    CopyText(indexation.wcName, WideView(L"K"));
    const auto jobKinds = QueryAs<IJobKindData>(rate);
    ASSERT_EQ(jobKinds->SetIndexingJobKind(&indexation), S_OK);

    std::string text;
    table.Options().jobKindOptions = 0;
    EXPECT_FALSE(GetLineJobKindText(table, &text, rate.Get()));
    table.Options().jobKindOptions = 0x20 | 0x1000;
    EXPECT_TRUE(GetLineJobKindText(table, &text, rate.Get()));
    EXPECT_EQ(text, "K;<Нет вида работ>");
    EXPECT_FALSE(GetLineJobKindText(table, nullptr, rate.Get()));
}

TEST_F(LineFieldsTest, TrimsOneSemicolon)
{
    std::string text = "a;;";
    TrimTrailingSemicolon(text);
    EXPECT_EQ(text, "a;");
    text.clear();
    TrimTrailingSemicolon(text);
    EXPECT_EQ(text, "");
}

TEST_F(LineFieldsTest, AFormulaFieldThatShowsZeroTakesTheNumberAsItsFormula)
{
    devhost::CellValue& cell = Field(rate.Get(), 4);
    cell.SetText(L"0");
    SetLineNumber(table, rate.Get(), 4, 2.5);
    EXPECT_EQ(GetLinePropertyDouble(rate.Get(), 4), 2.5);
    EXPECT_EQ(cell.IsStateSet(), S_FALSE);
    EXPECT_EQ(Pending(Notice::LineChanged), 0u);

    // A field that already holds a number only takes the new one.
    SetLineNumber(table, rate.Get(), 4, 3.5);
    EXPECT_EQ(GetLinePropertyDouble(rate.Get(), 4), 3.5);
}

TEST_F(LineFieldsTest, FilesTheNoteOfAFieldAndWritesItsTextBack)
{
    Field(rate.Get(), 5).SetSecondText(MakeHostText(L"").Get());
    RefreshCellTextAndNote(table, rate.Get(), 5, "Цед=2");
    EXPECT_EQ(GetLinePropertyText(rate.Get(), 5), L"0");
    ComPtr<IHostText> note;
    ASSERT_EQ(table.PriceIndexState().GetOptionalText(rate->GetLineID(), 5, note.Put()), S_OK);
    EXPECT_STREQ(note->GetTextW(), L"Цед=2");
}

TEST_F(LineFieldsTest, SettingUpAllRatesLeavesTheModeAsItWas)
{
    table.PriceIndexState().m_bRoundFormulaCell = true;
    SetupAllExpenseLines(table);
    EXPECT_TRUE(table.PriceIndexState().m_bRoundFormulaCell);
}

} // namespace
