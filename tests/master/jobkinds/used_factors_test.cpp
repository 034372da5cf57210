// A rate's coefficient list rebuilt from its job kinds' coefficients.

#include "common/host_records.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/job_kind_records.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

EXPENSE_FACTOR Factor(int type, double k, uint32_t flags = LF_COMPONENT)
{
    EXPENSE_FACTOR factor = MakeFactorReadDefaults();
    factor.iType = type;
    factor.dblDir = k;
    factor.dwFlags = flags;
    return factor;
}

std::vector<std::pair<int, double>> Listed(ICoefficient& list)
{
    std::vector<std::pair<int, double>> listed;
    for (const EXPENSE_FACTOR& factor : ReadLineFactors(list))
        listed.emplace_back(factor.iType, factor.dblDir);
    return listed;
}

} // namespace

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
    const EXPENSE_FACTOR norm = Factor(SI_OVERHEAD, 0.95, LF_FOT | LF_JOBKIND_INDIRECT);
    rate->AddIndirectFactor(&norm);
    for (const EXPENSE_FACTOR& factor :
         {Factor(SI_WINTER, 1.05), Factor(SI_OVERHEAD, 0.7), Factor(SI_PROFIT_CORRECTION, 0.5, LF_DIRECT)})
        rate->AddFactor(&factor);

    master->Options().jobKindOptions = SELECT_NONE_INDICIAL | SELECT_EXPENSE_INDIRECT;
    EXPECT_FALSE(master->UpdateLineUsedFactors(rate.Get()));

    master->Options().jobKindOptions = SELECT_NONE_INDICIAL | SELECT_EXPENSE_INDIRECT | USE_JOBKIND_INDIRECT;
    ASSERT_TRUE(master->UpdateLineUsedFactors(rate.Get()));
    const auto once = Listed(*rate.Get());
    EXPECT_THAT(once,
                ElementsAre(testing::Pair(SI_WINTER, 1.05), testing::Pair(SI_PROFIT_CORRECTION, 0.5),
                            testing::Pair(SI_OVERHEAD, 0.95), testing::Pair(SI_OVERHEAD_CORRECTION, 0.9),
                            testing::Pair(SI_PROFIT_CORRECTION, 0.8)));
    ASSERT_TRUE(master->UpdateLineUsedFactors(rate.Get()));
    EXPECT_EQ(Listed(*rate.Get()), once) << "the job kind's corrections replace those it gave before";

    // A rate that keeps its own corrections keeps those it has, among the others, and takes none.
    rate->SetCalcFlags(0, LineFlag::OwnCorrections);
    ASSERT_TRUE(master->UpdateLineUsedFactors(rate.Get()));
    EXPECT_THAT(Listed(*rate.Get()),
                ElementsAre(testing::Pair(SI_WINTER, 1.05), testing::Pair(SI_PROFIT_CORRECTION, 0.5),
                            testing::Pair(SI_OVERHEAD_CORRECTION, 0.9),
                            testing::Pair(SI_PROFIT_CORRECTION, 0.8), testing::Pair(SI_OVERHEAD, 0.95)));
}
