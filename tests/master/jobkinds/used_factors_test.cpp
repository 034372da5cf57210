// A rate's coefficient list rebuilt from its job kinds' coefficients.

#include "common/host_records.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/job_kind_records.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/master/jobkinds/job_kind_values.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

TEST_F(InProcessMasterTest, UsedFactorsComeFromTheJobKindsAndApplyOnce)
{
    devhost::ReferenceServer server;
    form.SetProperty(FormProperty::IndirectCostBase, devhost::ValueClass::Text,
                     devhost::sample::kIndirect2020);
    _FACTORKZCALC north{};
    CopyText(north.wcCorrectFactor, L"Районы Крайнего Севера");
    north.fUsed = 1;
    master->JobKindState().m_lstFactorsKZ = {north};
    const auto rate = Add(LT_EXPENSE);
    JOBKIND_RECORD jobKind = NoJobKind();
    jobKind.iID = devhost::sample::kMechanisedEarthWorksId;
    rate->SetIndirectJobKind(&jobKind);
    const EXPENSE_FACTOR norm = DirectFactor(SI_OVERHEAD, LF_FOT | LF_JOBKIND_INDIRECT, 0.95);
    rate->AddIndirectFactor(&norm);
    for (const EXPENSE_FACTOR& factor :
         {DirectFactor(SI_WINTER, LF_COMPONENT, 1.05), DirectFactor(SI_OVERHEAD, LF_COMPONENT, 0.7),
          DirectFactor(SI_PROFIT_CORRECTION, LF_DIRECT, 0.5)})
        rate->AddFactor(&factor);

    master->Options().jobKindOptions = SELECT_NONE_INDICIAL | SELECT_EXPENSE_INDIRECT;
    EXPECT_FALSE(master->UpdateLineUsedFactors(rate.Get()));

    master->Options().jobKindOptions = SELECT_NONE_INDICIAL | SELECT_EXPENSE_INDIRECT | USE_JOBKIND_INDIRECT;
    ASSERT_TRUE(master->UpdateLineUsedFactors(rate.Get()));
    const auto once = DirectFactorsOf(*rate.Get());
    EXPECT_THAT(once,
                ElementsAre(testing::Pair(SI_WINTER, 1.05), testing::Pair(SI_PROFIT_CORRECTION, 0.5),
                            testing::Pair(SI_OVERHEAD, 0.95), testing::Pair(SI_OVERHEAD_CORRECTION, 0.9),
                            testing::Pair(SI_PROFIT_CORRECTION, 0.8)));
    ASSERT_TRUE(master->UpdateLineUsedFactors(rate.Get()));
    EXPECT_EQ(DirectFactorsOf(*rate.Get()), once)
        << "the job kind's corrections replace those it gave before";

    // A rate that keeps its own corrections keeps those it has, among the others, and takes none.
    rate->SetCalcFlags(0, LineFlag::OwnCorrections);
    ASSERT_TRUE(master->UpdateLineUsedFactors(rate.Get()));
    EXPECT_THAT(DirectFactorsOf(*rate.Get()),
                ElementsAre(testing::Pair(SI_WINTER, 1.05), testing::Pair(SI_PROFIT_CORRECTION, 0.5),
                            testing::Pair(SI_OVERHEAD_CORRECTION, 0.9),
                            testing::Pair(SI_PROFIT_CORRECTION, 0.8), testing::Pair(SI_OVERHEAD, 0.95)));
}
