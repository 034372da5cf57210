// The lines that the host copies with a regional rate.

#include "master/base/counted_arrays.h"
#include "master/mtsn/regional_line_kinds.h"
#include "tests/master/regional/regional_table.h"

#include <gmock/gmock.h>

namespace {

TEST_F(RegionalTableTest, ACopiedRateTakesTheLinesOfItsBlockOnce)
{
    // An empty table is copied as any other: nothing.
    const int32_t none[] = {0};
    LineIdArray nothing{};
    ASSERT_EQ(master->GetLinesToCopy(0, none, &nothing, nullptr), S_OK);
    EXPECT_EQ(nothing.count, 0);
    ClearCountedArray(nothing);

    const auto rate = Insert(LT_EXPENSE, 2);
    const auto soil = Insert(LT_SOIL_VOLUME);
    const auto others = Insert(LT_OTHERS);
    const auto total = Insert(LT_TOTAL);
    // The lines in table order: the rate, 4 components, overhead and profit twice, labour, the rate's total,
    // then the two special lines.
    const auto kinds = Kinds();
    std::vector<int32_t> expected = {rate->GetLineID()};
    for (std::size_t i = 1; i < kinds.size(); ++i)
        if (kinds[i].first != LT_COST && kinds[i].first != LT_PROFIT && kinds[i].first != LT_TOTAL &&
            At(i) != soil.Get())
            expected.push_back(At(i)->GetLineID());
    expected.push_back(total->GetLineID());
    expected.push_back(soil->GetLineID());

    const int32_t chosen[] = {rate->GetLineID(), total->GetLineID(), soil->GetLineID()};
    LineIdArray copied{};
    ASSERT_EQ(master->GetLinesToCopy(3, chosen, &copied, nullptr), S_OK);
    const std::vector<int32_t> ids(copied.items, copied.items + copied.count);
    ClearCountedArray(copied);

    // The rate, its lines that were not chosen (overhead and profit not among them), then the rest chosen.
    EXPECT_EQ(ids, expected);
    (void)others;
}

} // namespace
