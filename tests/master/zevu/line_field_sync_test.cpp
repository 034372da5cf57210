#include "common/extended_data.h"
#include "common/host_values.h"
#include "common/text.h"
#include "devhost/reference/reference_data.h"
#include "devhost/reference/reference_server.h"
#include "host/calc_engine.h"
#include "host/expense_factor.h"
#include "host/host_ids.h"
#include "host/line_records.h"
#include "tests/master/zevu/zevu_table.h"

#include <gmock/gmock.h>

namespace {

class LineFieldSyncTest : public ZevuTableTest
{
protected:
    ComPtr<IFormLine> NewRate()
    {
        const ComPtr<IFormLine> line = Insert({4902, 0, 0});
        EXPECT_EQ(table.InitExpenseLineData(line.Get()), S_OK);
        return line;
    }

    ComPtr<IFormLine> NewMaterial()
    {
        const ComPtr<IFormLine> line = Insert({4911, 0, 0});
        EXPECT_EQ(table.InitMaterialLineData(line.Get()), S_OK);
        return line;
    }

    static EXP_MATERIAL2& MaterialOf(IFormLine* line)
    {
        return *static_cast<EXP_MATERIAL2*>(QueryAs<IExpenseLineData>(line)->GetRecord());
    }

    static void Type(IFormLine* line, int32_t field, const std::wstring& text)
    {
        Field(line, field).SetText(text.c_str());
    }
};

TEST_F(LineFieldSyncTest, ARateTakesWhatWasTypedCutToItsFields)
{
    const ComPtr<IFormLine> rate = NewRate();
    const std::wstring code(60, L'Ш');
    Type(rate.Get(), 1, code);
    Type(rate.Get(), 2, L"Устройство фундаментов");
    Type(rate.Get(), 4, L"2,5");

    for (int32_t field : {1, 2, 4})
        EXPECT_TRUE(table.SyncExpenseLine(rate.Get(), field));
    const SINGLE_EXPENSE& record = rate->GetData()->Expense;
    EXPECT_EQ(std::wstring(TextOf(record.wcCode)), code.substr(0, 49));
    EXPECT_EQ(std::wstring(TextOf(record.wcName)), L"Устройство фундаментов");
    EXPECT_EQ(record.dblQuantity, 2.5);
    EXPECT_EQ(Pending(Notice::LineChanged), 3u);

    // The same text again changes nothing and tells nobody.
    EXPECT_TRUE(table.SyncExpenseLine(rate.Get(), 2));
    EXPECT_TRUE(table.SyncExpenseLine(rate.Get(), 6));
    EXPECT_EQ(Pending(Notice::LineChanged), 3u);

    EXPECT_FALSE(table.SyncExpenseLine(nullptr, 1));
    EXPECT_FALSE(table.SyncExpenseLine(NewMaterial().Get(), 1));
}

TEST_F(LineFieldSyncTest, AMaterialCodeLosesItsBracketsAndIsCut)
{
    const ComPtr<IFormLine> material = NewMaterial();
    Type(material.Get(), 1, L"[C-12]");
    Type(material.Get(), 5, L"3,25");
    Type(material.Get(), 7, L"4");
    for (int32_t field : {1, 5, 7})
        EXPECT_TRUE(table.SyncMaterialLine(material.Get(), field));
    EXPECT_EQ(std::wstring(TextOf(MaterialOf(material.Get()).wcCode)), L"C-12");
    EXPECT_EQ(MaterialOf(material.Get()).dblPrice, 3.25);
    EXPECT_EQ(MaterialOf(material.Get()).dblQuantity, 4.0);

    Type(material.Get(), 1, std::wstring(30, L'7'));
    table.SyncMaterialLine(material.Get(), 1);
    EXPECT_EQ(std::wstring(TextOf(MaterialOf(material.Get()).wcCode)), std::wstring(19, L'7'));
}

TEST_F(LineFieldSyncTest, AMaterialByCodeLoadsTheMaterialOfTheCodeTyped)
{
    const devhost::ReferenceServer server;
    form.SetProperty(FormProperty::PriceZone, devhost::ValueClass::Text, devhost::sample::kPrices2020);
    form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, devhost::sample::kPrices2020);
    const ComPtr<IFormLine> material = Insert({4911, 0, 1});
    document->DeliverAllNotices();

    form.WriteField(*material.Get(), 1, devhost::sample::kWater);
    document->DeliverAllNotices();

    const EXP_MATERIAL2& record = MaterialOf(material.Get());
    EXPECT_STREQ(record.wcCode, devhost::sample::kWater);
    EXPECT_STREQ(record.wcName, L"Вода") << "the base's material, not only the code typed";
    EXPECT_STREQ(record.wcUnit, L"м3");
    EXPECT_GT(record.dblPrice, 0.0);
    EXPECT_EQ(GetLinePropertyText(material.Get(), 2), L"Вода");

    EXPECT_FALSE(table.SyncMaterialLineV1(nullptr, 1));
    EXPECT_FALSE(table.SyncMaterialLineV1(NewRate().Get(), 1));
}

TEST_F(LineFieldSyncTest, ARateShowsItsRecord)
{
    const ComPtr<IFormLine> rate = NewRate();
    _EXTENDED_DATA data = *rate->GetData();
    CopyText(data.Expense.wcCode, WideView(L"01-01-001-01"));
    CopyText(data.Expense.wcName, WideView(L"Здания"));
    CopyText(data.Expense.wcUnit, WideView(L"м2"));
    data.Expense.dblQuantity = 12.5;
    ASSERT_EQ(rate->SetData(&data), S_OK);

    EXPECT_TRUE(table.SetupExpenseLine(rate.Get()));
    EXPECT_EQ(GetLinePropertyText(rate.Get(), 1), L"01-01-001-01");
    EXPECT_EQ(GetLinePropertyText(rate.Get(), 2), L"Здания");
    EXPECT_EQ(GetLinePropertyText(rate.Get(), 3), L"м2");
    EXPECT_EQ(GetLinePropertyDouble(rate.Get(), 4), 12.5);
}

TEST_F(LineFieldSyncTest, AReturnedMaterialShowsItsTotalInParentheses)
{
    const ComPtr<IFormLine> material = NewMaterial();
    EXP_MATERIAL2& record = MaterialOf(material.Get());
    CopyText(record.wcCode, WideView(L"101-0782"));
    record.dblTotal = 12.5;
    record.fUsed = UM_BACK;
    EXPECT_TRUE(table.SetupMaterialLine(material.Get()));
    EXPECT_EQ(GetLinePropertyText(material.Get(), 6), L"(12.5)");
    EXPECT_EQ(GetLinePropertyText(material.Get(), 1), L"101-0782");

    MaterialOf(material.Get()).fUsed = UM_USED;
    table.SetupMaterialLine(material.Get());
    EXPECT_EQ(GetLinePropertyText(material.Get(), 6), L"12.5");

    // A material that the base does not price shows its code in brackets.
    MaterialOf(material.Get()).fUsed = UM_UNUSED_BASE;
    table.SetupMaterialLine(material.Get());
    EXPECT_EQ(GetLinePropertyText(material.Get(), 1), L"[101-0782]");
}

TEST_F(LineFieldSyncTest, ATotalWithoutResultsShowsItsCaptionAndZero)
{
    const ComPtr<IFormLine> total = Insert({4903, 0, 0});
    ASSERT_EQ(table.InitTotalLineData(total.Get()), S_OK);
    Field(total.Get(), 1).SetText(L"7");
    EXPECT_TRUE(table.SetupTotalLine(total.Get()));
    EXPECT_EQ(GetLinePropertyText(total.Get(), 0), L"ИТОГО:");
    EXPECT_EQ(GetLinePropertyDouble(total.Get(), 1), 0.0);

    // A line without the totals block shows nothing new.
    const ComPtr<IFormLine> bare = Insert({4903, 0, 0});
    ASSERT_EQ(table.InitTotalLineData(bare.Get()), S_OK);
    _EXTENDED_DATA data = *bare->GetData();
    data.Blocks.pBlocks[LineBlock::TotalRecords] = nullptr;
    data.Blocks.cbBlocks[LineBlock::TotalRecords] = 0;
    ASSERT_EQ(bare->SetData(&data), S_OK);
    Field(bare.Get(), 0).SetText(L"как было");
    EXPECT_TRUE(table.SetupTotalLine(bare.Get()));
    EXPECT_EQ(GetLinePropertyText(bare.Get(), 0), L"как было");
}

TEST_F(LineFieldSyncTest, ARateTakesItsCostsAndTextsFromTheEngine)
{
    const ComPtr<IFormLine> rate = NewRate();
    LINE_CALC_ITEM item{};
    item.dblResults1[9] = 1.25;
    item.dblResults2[13] = 31.25;
    char underCode[] = "Ст. Ед. = 1,25";
    char underName[] = "V=25";
    item.pTexts[10] = underCode;
    item.pTexts[8] = underName;

    EXPECT_TRUE(table.ApplyExpenseCalcItem(rate.Get(), item));
    EXPECT_EQ(GetLinePropertyDouble(rate.Get(), 5), 1.25);
    EXPECT_EQ(GetLinePropertyDouble(rate.Get(), 6), 31.25);
    EXPECT_EQ(GetLinePropertyText(rate.Get(), 7), L"Ст. Ед. = 1,25");
    EXPECT_EQ(GetLinePropertyText(rate.Get(), 8), L"V=25");
    EXPECT_FALSE(table.ApplyExpenseCalcItem(nullptr, item));
}

TEST_F(LineFieldSyncTest, AnAdditionalSumShowsItsNameAndValue)
{
    const ComPtr<IFormLine> sum = Insert({4904, 0, 0});
    ASSERT_EQ(table.InitAdditionalSumLineData(sum.Get()), S_OK);
    _EXTENDED_DATA data = *sum->GetData();
    CopyText(data.Expense.wcName, WideView(L"Непредвиденные"));
    data.Expense.dblDirectTotal = 4.5;
    ASSERT_EQ(sum->SetData(&data), S_OK);
    EXPECT_TRUE(table.SetupFactorLine(sum.Get()));
    EXPECT_EQ(GetLinePropertyText(sum.Get(), 0), L"Непредвиденные");
    EXPECT_EQ(GetLinePropertyDouble(sum.Get(), 1), 4.5);

    Type(sum.Get(), 1, L"5");
    EXPECT_TRUE(table.SyncAdditionalSumLine(sum.Get(), 1));
    EXPECT_EQ(sum->GetData()->Expense.dblDirectTotal, 5.0);
}

} // namespace

namespace {

class ResourceLineSyncTest : public ZevuTableTest
{
protected:
    /// A material resource line of a kind, holding `record`.
    ComPtr<IFormLine> ResourceLine(int32_t kind, EXP_MATERIAL record) { return AddRecordLine(kind, record); }

    static EXP_MATERIAL& RecordOf(IFormLine* line)
    {
        return *static_cast<EXP_MATERIAL*>(QueryAs<IExpenseLineData>(line)->GetRecord());
    }
};

TEST_F(ResourceLineSyncTest, OnlyTheReturnableMaterialKeepsTheBracketsOfItsCode)
{
    const ComPtr<IFormLine> used = ResourceLine(6, EXP_MATERIAL{});
    const ComPtr<IFormLine> returned = ResourceLine(16, EXP_MATERIAL{});
    Field(used.Get(), 1).SetText(L"[C-12]");
    Field(returned.Get(), 1).SetText(L"[C-12]");

    EXPECT_TRUE(table.SyncResourceLine(used.Get(), 1));
    EXPECT_TRUE(table.SyncResourceBackLine(returned.Get(), 1));
    EXPECT_EQ(std::wstring(TextOf(RecordOf(used.Get()).wcCode)), L"C-12");
    EXPECT_EQ(std::wstring(TextOf(RecordOf(returned.Get()).wcCode)), L"[C-12]");
}

TEST_F(ResourceLineSyncTest, AReturnedMaterialOfNoBaseTakesItsRateFromParentheses)
{
    EXP_MATERIAL record{};
    record.dblPrice = 2.5;
    const ComPtr<IFormLine> returned = ResourceLine(16, record);
    Field(returned.Get(), 5).SetText(L"( 1 234,5 )");
    EXPECT_TRUE(table.SyncResourceBackLine(returned.Get(), 5));
    EXPECT_EQ(RecordOf(returned.Get()).dblRate, 1234.5);
    EXPECT_EQ(RecordOf(returned.Get()).dblPrice, 2.5);

    // Its set-up prices it by the rate alone.
    EXPECT_TRUE(table.SetupReturnableMaterialResourceLine(returned.Get()));
    EXPECT_EQ(RecordOf(returned.Get()).dblPrice, 1.0);
}

} // namespace
