// A line's coefficients in their order of display, and the overhead and profit values kept for a line.

#include "common/host_values.h"
#include "devhost/host/values.h"
#include "host/line_kinds.h"
#include "master/jobkinds/factor_lookups.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/job_kind_records.h"
#include "platform/guid.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

TEST_F(InProcessMasterTest, LineFactorsAreSortedForDisplay)
{
    const auto rate = Add(LT_EXPENSE);
    for (const int type : {SI_OVERHEAD, SI_TIGHTNESS, SI_INDEXING, SI_NONE}) {
        EXPENSE_FACTOR factor = MakeFactorReadDefaults();
        factor.iType = type;
        rate->AddFactor(&factor);
    }
    SortLineFactors(static_cast<IFormLine*>(rate.Get()));
    std::vector<int> types;
    for (const EXPENSE_FACTOR& factor : ReadLineFactors(*rate.Get()))
        types.push_back(factor.iType);
    EXPECT_THAT(types, testing::ElementsAre(SI_NONE, SI_INDEXING, SI_OVERHEAD, SI_TIGHTNESS));
    SortLineFactors(nullptr);
}

TEST_F(InProcessMasterTest, IndirectValuesOfALine)
{
    const auto rate = Add(LT_EXPENSE);
    const auto made = devhost::MakeValue(devhost::ValueClass::Number);
    ComPtr<IQVCellData> profit;
    made->QueryInterface(IID_IQVCellData, profit.PutVoid());
    SetValueDouble(profit.Get(), 12.5);
    rate->SetAdditionalData(MakeGuid("3634EF30-FBD5-4A8D-960A-36C8FEC54FDD"), profit.Get());
    EXPECT_EQ(GetIndirectValueByType(rate.Get(), SI_PROFIT), 12.5);
    EXPECT_EQ(GetIndirectValueByType(rate.Get(), SI_OVERHEAD), 0.0) << "none kept under its key";
    EXPECT_EQ(GetIndirectValueByType(nullptr, SI_PROFIT), 0.0);

    EXPECT_EQ(GetLineIndirectValue(*master, rate.Get(), SI_WINTER), 0.0);
    EXPECT_EQ(GetLineIndirectValue(*master, nullptr, SI_OVERHEAD), 0.0);
    EXPECT_EQ(GetLineIndirectValue(*master, rate.Get(), SI_OVERHEAD), 0.0) << "not calculated yet";
}

TEST_F(HostTest, PreferredMasterOfAForm)
{
    double sum = -1.0;
    EXPECT_FALSE(PickPreferredMaster(sum, &form, 1));
    EXPECT_EQ(sum, 0.0);
    AddCostTable();
    EXPECT_TRUE(PickPreferredMaster(sum, &form, 1)) << "a cost table is an expense master";
    EXPECT_EQ(sum, 0.0) << "nothing calculated yet";
    EXPECT_FALSE(PickPreferredMaster(sum, nullptr, 1));
}
