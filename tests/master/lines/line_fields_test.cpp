#include "common/host_values.h"
#include "master/lines/line_fields.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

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

} // namespace
