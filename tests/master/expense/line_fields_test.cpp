#include "common/host_values.h"
#include "master/expense/line_fields.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

#include <cstring>

namespace {

class LineFieldsTest : public InProcessMasterTest
{
};

TEST_F(LineFieldsTest, ReadsAndWritesTheTextsOfALinesFields)
{
    const auto rate = Add(LT_EXPENSE);
    const int32_t id = rate->GetLineID();

    EXPECT_TRUE(master->SetLineFieldText(4, id, -1, "2,5"));
    std::string text;
    EXPECT_TRUE(master->GetJobKindFieldText(4, id, -1, text));
    EXPECT_EQ(text, "2,5");
    EXPECT_EQ(GetLinePropertyText(rate.Get(), 4), L"2,5");

    EXPECT_FALSE(master->SetLineFieldText(4, 12345, -1, "1"));
    EXPECT_FALSE(master->GetJobKindFieldText(4, 12345, -1, text));
}

TEST_F(LineFieldsTest, MarksThreeFieldsOfALine)
{
    const auto rate = Add(LT_EXPENSE);

    MarkLineFields(rate.Get());
    MarkLineFields(nullptr);

    for (int32_t field : {103, 104, 105}) {
        int32_t colour = 0;
        rate->GetCellAttribute1(field, &colour);
        EXPECT_EQ(colour, 0xFF0000) << field;
    }
}

TEST_F(LineFieldsTest, CopiesTheTwoStateBitsThatDiffer)
{
    const auto source = Add(LT_EXPENSE);
    const auto target = Add(LT_EXPENSE);
    source->SetCalcFlags(~0u, 0x1000001 | 0x4);
    target->SetCalcFlags(~0u, 0x1 | 0x8);

    SyncLineStateFlags(source.Get(), target.Get());

    EXPECT_EQ(target->GetCalcFlags(), 0x1000001u | 0x8);
    source->SetCalcFlags(~0u, 0);
    SyncLineStateFlags(source.Get(), target.Get());
    EXPECT_EQ(target->GetCalcFlags(), 0x8u);
}

TEST_F(LineFieldsTest, MaterialResourceLinesHaveNoFactorAmount)
{
    double value = -1;
    EXPECT_EQ(master->GetFactorAmount(6, 0, &value), 1);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(master->GetFactorAmount(6, 0, nullptr), 1);
}

TEST(AmountBlockTest, WritesTheCountThenEachKeyWithItsValuesInKeyOrder)
{
    TotalsByKey totals;
    totals[{0, 2, 3, 1}] = {1, 2, 3, 4, 5, 6, 7};
    totals[{0, -2, -2, 4}] = {8, 0, 0, 0, 0, 0, 0};

    const TaskPtr<std::uint8_t> block = WriteAmountBlock(totals);

    int32_t count = 0;
    std::memcpy(&count, block.Get(), sizeof count);
    EXPECT_EQ(count, 2);
    AMOUNT_KEY first{};
    std::memcpy(&first, block.Get() + 4, sizeof first);
    EXPECT_EQ(first.iIndexJobKindID, -2);
    double value = 0;
    std::memcpy(&value, block.Get() + 4 + 16, sizeof value);
    EXPECT_EQ(value, 8.0);
    std::memcpy(&value, block.Get() + 4 + 72 + 16 + 6 * 8, sizeof value);
    EXPECT_EQ(value, 7.0);
}

TEST(AmountBlockTest, CopiesJobKindRecordsIntoOneArray)
{
    JOBKIND_RECORD records[2] = {};
    records[0].iID = 5;
    records[1].iID = 9;

    CountedArray<JOBKIND_RECORD> made = MakeJobKindRecordArray(records);
    TaskArray<JOBKIND_RECORD> copy = TaskArray<JOBKIND_RECORD>::Adopt(made);

    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[1].iID, 9);
}

} // namespace

namespace {

TEST_F(LineFieldsTest, KeepsTheLabourPricesOfARateThatTheCacheLacks)
{
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    const auto rate = Add(LT_EXPENSE, &data);
    LabourCost known{};
    CopyText(known.wcCode, L"1");
    known.dblAverageGrade = 3.5;
    known.dblPrice = 200.0;
    master->PriceCache().StoreCost(&known);
    LabourCost workers = known;
    workers.dblPrice = 150.0;
    LabourCost machinists{};
    CopyText(machinists.wcCode, L"2");
    machinists.dblAverageGrade = 4.0;
    machinists.dblPrice = 300.0;
    int32_t position = 0;
    ASSERT_EQ(rate->AddLabourCost(&workers, -1, &position), S_OK);
    ASSERT_EQ(rate->AddLabourCost(&machinists, -1, &position), S_OK);

    ApplyLineResourceMarks(*master, rate.Get());
    ApplyLineResourceMarks(*master, Add(LT_TEXT).Get());

    double price = 0;
    EXPECT_TRUE(master->PriceCache().FindCost(&workers, &price));
    EXPECT_EQ(price, 200.0);
    EXPECT_TRUE(master->PriceCache().FindCost(&machinists, &price));
    EXPECT_EQ(price, 300.0);
}

} // namespace
