// The coefficients that a selection of lines has in common.

#include "common/host_records.h"
#include "host/host_document.h"
#include "host/line_kinds.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/selection_factors.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

EXPENSE_FACTOR Factor(int type, double k)
{
    EXPENSE_FACTOR factor = MakeFactorReadDefaults();
    factor.iType = type;
    factor.dblDir = k;
    return factor;
}

std::vector<double> Multipliers(const std::vector<EXPENSE_FACTOR>& factors)
{
    std::vector<double> values;
    for (const EXPENSE_FACTOR& factor : factors)
        values.push_back(factor.dblDir);
    return values;
}

} // namespace

TEST_F(InProcessMasterTest, SelectionKeepsWhatItsLinesShare)
{
    document->SetCalcCode(0);
    const auto first = Add(LT_EXPENSE);
    const auto text = Add(LT_TEXT);
    const auto second = Add(LT_EXPENSE);
    master->Options().jobKindOptions = SELECT_SECTION_INDICIAL | SELECT_NONE_INDIRECT;
    master->JobKindState().indexing.jobKind.iID = 51;
    master->JobKindState().indexing.factors = {Factor(SI_INDEXING, 7.5), Factor(SI_OVERHEAD, 1.2)};
    JOBKIND_RECORD jobKind = NoJobKind();
    jobKind.iID = 51;
    second->SetIndexingJobKind(&jobKind);
    second->SetIndirectJobKind(&jobKind);
    for (const EXPENSE_FACTOR& factor : {Factor(SI_INDEXING, 7.5), Factor(SI_INDEXING, 2.0)})
        second->AddIndexingFactor(&factor);
    const EXPENSE_FACTOR norm = Factor(SI_OVERHEAD, 0.95);
    second->AddIndirectFactor(&norm);

    const int32_t ids[] = {first->GetLineID(), text->GetLineID(), second->GetLineID()};
    SELECTION_FACTORS one;
    CollectSelectionFactors(*master, ids, false, one);
    EXPECT_EQ(one.lines.size(), 2u) << "the text line has no coefficients";
    EXPECT_THAT(Multipliers(one.indexing), ElementsAre(7.5, 1.2)) << "the section's, uncut";
    EXPECT_TRUE(one.indexingPair.second.empty());

    SELECTION_FACTORS all;
    CollectSelectionFactors(*master, ids, true, all);
    EXPECT_THAT(Multipliers(all.indexing), ElementsAre(7.5)) << "only what the second rate has as well";
    EXPECT_THAT(Multipliers(all.indexingPair.first), ElementsAre(7.5, 1.2));
    EXPECT_THAT(Multipliers(all.indexingPair.second), ElementsAre(7.5, 2.0));
    EXPECT_TRUE(all.indirect.empty() && all.corrections.empty() && all.base.empty());
    EXPECT_THAT(Multipliers(all.indirectPair.second), ElementsAre(0.95))
        << "the further lines fill it anyway";
}
