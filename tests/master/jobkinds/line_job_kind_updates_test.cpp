// A job kind chosen in a rate's cell, and lines stored by older versions.

#include "common/host_records.h"
#include "common/host_text.h"
#include "common/text.h"
#include "devhost/host/values.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/job_kind_sides.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/master/jobkinds/job_kind_values.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

class LineJobKindUpdatesTest : public InProcessMasterTest
{
protected:
    LineJobKindUpdatesTest()
    {
        form.SetProperty(FormProperty::IndirectCostBase, devhost::ValueClass::Text,
                         devhost::sample::kIndirect2020);
        for (const EXPENSE_FACTOR& factor :
             {DirectFactor(SI_WINTER, LF_COMPONENT, 1.05), DirectFactor(SI_OVERHEAD, LF_FOT, 0.7),
              DirectFactor(SI_PROFIT, LF_FOT | LF_JOBKIND_INDIRECT, 0.4)})
            rate->AddFactor(&factor);
    }

    devhost::ReferenceServer server;
    ComPtr<devhost::FormLine> rate = Add(LT_EXPENSE);
};

} // namespace

TEST_F(LineJobKindUpdatesTest, CellJobKindBringsItsNorms)
{
    master->Options().jobKindOptions = SELECT_NONE_INDICIAL | SELECT_EXPENSE_INDIRECT | USE_JOBKIND_INDIRECT;
    const auto cell = MakeCom<devhost::CellValue>(devhost::ValueClass::General, true);
    cell->SetJobKindID(devhost::sample::kMechanisedEarthWorksId);
    cell->SetJobKindName(MakeHostText(L"Механизированные").Get());
    cell->SetByComponents(1);
    ASSERT_EQ(master->UpdateLineIndirectFactors(rate.Get(), cell.Get()), S_OK);
    const auto listed = ReadLineFactors(*rate.Get());
    EXPECT_THAT(Types(listed), ElementsAre(SI_WINTER, SI_OVERHEAD, SI_PROFIT));
    EXPECT_DOUBLE_EQ(listed[1].dblDir, 0.95) << "the job kind's overhead replaces the rate's own";
    EXPECT_TRUE(listed[2].dwFlags & LF_JOBKIND_INDIRECT);
    EXPECT_EQ(master->GetLineIndirectJobKindID(rate.Get()), devhost::sample::kMechanisedEarthWorksId);
    EXPECT_EQ(master->UpdateLineIndirectFactors(rate.Get(), nullptr), E_FAIL);
}

// Without the use of the job kind's coefficients a job kind chosen in the cell takes out only the corrections
// a job kind gave, and none of a rate that keeps its own.
TEST_F(LineJobKindUpdatesTest, CellJobKindWithoutTheirUseLeavesTheRatesOwnCorrections)
{
    master->Options().jobKindOptions = SELECT_NONE_INDICIAL | SELECT_EXPENSE_INDIRECT;
    for (const EXPENSE_FACTOR& factor :
         {DirectFactor(SI_OVERHEAD_CORRECTION, LF_DIRECT, 0.9),
          DirectFactor(SI_PROFIT_CORRECTION, LF_DIRECT | LF_JOBKIND_INDIRECT, 0.8)})
        rate->AddFactor(&factor);
    const auto cell = MakeCom<devhost::CellValue>(devhost::ValueClass::General, true);
    cell->SetJobKindID(devhost::sample::kMechanisedEarthWorksId);
    cell->SetJobKindName(MakeHostText(L"Механизированные").Get());
    ASSERT_EQ(master->UpdateLineIndirectFactors(rate.Get(), cell.Get()), S_OK);
    EXPECT_THAT(Types(ReadLineFactors(*rate.Get())),
                ElementsAre(SI_WINTER, SI_OVERHEAD, SI_OVERHEAD_CORRECTION));

    const EXPENSE_FACTOR given = DirectFactor(SI_PROFIT_CORRECTION, LF_DIRECT | LF_JOBKIND_INDIRECT, 0.8);
    rate->AddFactor(&given);
    ASSERT_EQ(rate->SetCalcFlags(LineFlag::OwnCorrections, LineFlag::OwnCorrections), S_OK);
    ASSERT_EQ(master->UpdateLineIndirectFactors(rate.Get(), cell.Get()), S_OK);
    EXPECT_THAT(Types(ReadLineFactors(*rate.Get())),
                ElementsAre(SI_WINTER, SI_OVERHEAD, SI_OVERHEAD_CORRECTION, SI_PROFIT_CORRECTION));
}

TEST_F(LineJobKindUpdatesTest, OlderLinesMoveOverheadAndProfitToTheIndirectJobKind)
{
    JOBKIND_RECORD old = NoJobKind();
    old.iID = 12;
    rate->SetIndexingJobKind(&old);
    for (const EXPENSE_FACTOR& factor :
         {DirectFactor(SI_INDEXING, LF_COMPONENT, 2.0), DirectFactor(SI_OVERHEAD, LF_FOT, 0.7)})
        rate->AddIndexingFactor(&factor);
    const EXPENSE_FACTOR flagged = DirectFactor(SI_OVERHEAD, LF_FOT | LF_JOBKIND_INDICIAL, 0.7);
    rate->AddFactor(&flagged);
    EXPECT_EQ(master->MigrateLineJobKinds(rate.Get(), true), 1);
    EXPECT_EQ(master->GetLineIndirectJobKindID(rate.Get()), 12);
    EXPECT_THAT(Types(ReadJobKindFactors(*rate.Get(), kIndexingSide)), ElementsAre(SI_INDEXING));
    EXPECT_THAT(Types(ReadJobKindFactors(*rate.Get(), kIndirectSide)), ElementsAre(SI_OVERHEAD));
    const auto listed = ReadLineFactors(*rate.Get());
    EXPECT_EQ(listed.back().dwFlags & (LF_JOBKIND_INDICIAL | LF_JOBKIND_INDIRECT), LF_JOBKIND_INDIRECT);
}
