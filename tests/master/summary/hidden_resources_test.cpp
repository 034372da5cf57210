// Moving the hidden resources of one rate line to another, and coefficients by definer.

#include "host/expense_factor.h"
#include "host/resource_entry.h"
#include "master/jobkinds/factor_records.h"
#include "master/summary/resumptive_master.h"
#include "tests/master/expense/in_process_master.h"

namespace {

class SummaryHelpersTest : public InProcessMasterTest
{
protected:
    HiddenResourceMap& Hidden() { return master->ResourceState().m_mapHiddenResources; }
};

} // namespace

TEST_F(SummaryHelpersTest, HiddenResourcesMoveOnlyToARateThatHasNone)
{
    RESOURCE_ENTRY entry{};
    entry.iID = 5;
    Hidden()[1] = {entry};
    Hidden()[2] = {};
    EXPECT_FALSE(CopyHiddenResources(*master, 1, 2));
    EXPECT_FALSE(CopyHiddenResources(*master, 7, 3));
    EXPECT_TRUE(CopyHiddenResources(*master, 1, 3));
    EXPECT_FALSE(Hidden().contains(1));
    ASSERT_TRUE(Hidden().contains(3));
    EXPECT_EQ(Hidden()[3].at(0).iID, 5);
}

TEST_F(SummaryHelpersTest, RatesOfTheDefinerTakeTheCoefficient)
{
    const auto chosen = Add(2);
    const auto other = Add(2);
    chosen->SetDefiner(4);
    EXPENSE_FACTOR factor = MakeFactorReadDefaults();
    factor.iType = SI_USER_DEFINED;
    factor.dblDir = 1.5;
    SetRateFactorByDefiner(*master, factor, 4);
    EXPENSE_FACTOR read = MakeFactorReadDefaults();
    chosen->GetFactorRecord(&read);
    EXPECT_EQ(read.dblDir, 1.5);
    EXPENSE_FACTOR untouched = MakeFactorReadDefaults();
    other->GetFactorRecord(&untouched);
    EXPECT_EQ(untouched.dblDir, 1.0);
}
