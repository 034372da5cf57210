#include "common/text.h"
#include "master/rates/rate_labour_prices.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

namespace {

using RateLabourPricesTest = InProcessMasterTest;

TEST_F(RateLabourPricesTest, KeepsTheLabourPricesOfARateThatTheCacheLacks)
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
