#include "master/recalc/amount_blocks.h"

#include <gmock/gmock.h>

#include <cstring>

namespace {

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
