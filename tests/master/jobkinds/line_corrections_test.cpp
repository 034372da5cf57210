// The corrections a rate hands the host before it stores itself.

#include "common/host_records.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "master/jobkinds/factor_records.h"
#include "tests/master/expense/in_process_master.h"

#include <gtest/gtest.h>

namespace {

class LineCorrectionsTest : public InProcessMasterTest
{
protected:
    ComPtr<devhost::FormLine> rate = Add(LT_EXPENSE);
    double values[4] = {-1.0, -1.0, -1.0, -1.0};

    int32_t Read()
    {
        return master->GetLineIndexFactors(rate.Get(), &values[0], &values[1], &values[2], &values[3]);
    }
};

} // namespace

TEST_F(LineCorrectionsTest, OwnCorrectionsComeFromTheList)
{
    rate->SetCalcFlags(0, LineFlag::OwnCorrections);
    EXPECT_EQ(Read(), 0);
    for (const auto& [type, k] : std::vector<std::pair<int, double>>{{SI_OVERHEAD_CORRECTION, 0.9},
                                                                     {SI_OVERHEAD_CORRECTION, 0.5},
                                                                     {SI_PROFIT_BASE_CORRECTION, 0.8}}) {
        EXPENSE_FACTOR factor = MakeFactorReadDefaults();
        factor.iType = type;
        factor.dblDir = k;
        rate->AddFactor(&factor);
    }
    EXPECT_EQ(Read(), 1);
    EXPECT_DOUBLE_EQ(values[0], 0.45);
    EXPECT_EQ(values[1], 1.0);
    EXPECT_EQ(values[3], 0.8);
}

TEST_F(LineCorrectionsTest, JobKindCorrectionsComeFromTheDocumentsList)
{
    JOBKIND_RECORD jobKind = NoJobKind();
    jobKind.iID = 61;
    rate->SetIndirectJobKind(&jobKind);
    EXPECT_EQ(master->GetLineIndirectJobKindID(rate.Get()), 61);
    EXPECT_EQ(Read(), 0) << "the job kind is not cached";
    EXPECT_EQ(values[0], -1.0);

    _FACTORKZCALC north{};
    north.iID = 31;
    CopyText(north.wcCorrectFactor, L"Север");
    north.dblOverhead = 0.9;
    north.dblProfit = 0.8;
    north.fUsed = 1;
    master->JobKindState().m_lstFactorsKZ = {north};
    master->JobKindState().m_mapFactorsJobKindCache[61] = {north};
    EXPECT_EQ(Read(), 1);
    EXPECT_EQ(values[0], 0.9);
    EXPECT_EQ(values[2], 0.9) << "the base pair carries the current corrections";
    EXPECT_EQ(master->GetLineIndirectJobKindID(nullptr), -2);
}
