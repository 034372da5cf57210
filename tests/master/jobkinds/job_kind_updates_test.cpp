// Rebuilding the norms and corrections that the indirect-cost job kinds give the rates.

#include "common/host_records.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/job_kind_updates.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

std::vector<int> Types(ICoefficient& list)
{
    std::vector<int> types;
    for (const EXPENSE_FACTOR& factor : ReadLineFactors(list))
        types.push_back(factor.iType);
    return types;
}

class JobKindUpdatesTest : public InProcessMasterTest
{
protected:
    JobKindUpdatesTest()
    {
        form.SetProperty(FormProperty::IndirectCostBase, devhost::ValueClass::Text,
                         devhost::sample::kIndirect2020);
        _FACTORKZCALC north{};
        north.iID = 31;
        CopyText(north.wcCorrectFactor, L"Районы Крайнего Севера");
        north.fUsed = 1;
        master->JobKindState().m_lstFactorsKZ = {north};
        master->Options().jobKindOptions =
            SELECT_NONE_INDICIAL | SELECT_EXPENSE_INDIRECT | USE_JOBKIND_INDIRECT;
    }

    ComPtr<devhost::FormLine> Rate(int jobKindId, std::initializer_list<int> types)
    {
        auto rate = Add(LT_EXPENSE);
        JOBKIND_RECORD jobKind = NoJobKind();
        jobKind.iID = jobKindId;
        rate->SetIndirectJobKind(&jobKind);
        for (const int type : types) {
            EXPENSE_FACTOR factor = MakeFactorReadDefaults();
            factor.iType = type;
            factor.dblDir = 0.7;
            if (type != SI_NONE)
                factor.dwFlags |= LF_JOBKIND_INDIRECT;
            rate->AddFactor(&factor);
        }
        return rate;
    }

    devhost::ReferenceServer server;
};

} // namespace

TEST_F(JobKindUpdatesTest, NormsAndCorrectionsFollowTheJobKind)
{
    const auto rate =
        Rate(devhost::sample::kMechanisedEarthWorksId, {SI_OVERHEAD, SI_NONE, SI_PROFIT_CORRECTION});
    UpdateAllJobKindFactors(*master);
    EXPECT_THAT(Types(*rate.Get()),
                ElementsAre(SI_NONE, SI_OVERHEAD, SI_PROFIT, SI_OVERHEAD_CORRECTION, SI_PROFIT_CORRECTION));

    master->Options().jobKindOptions = SELECT_NONE_INDICIAL | SELECT_EXPENSE_INDIRECT;
    UpdateAllJobKindFactors(*master);
    EXPECT_THAT(Types(*rate.Get()), ElementsAre(SI_NONE)) << "without their use the derived ones go";

    UpdateAllIndirectJobKindFactors(*master);
    EXPECT_THAT(Types(*rate.Get()), ElementsAre(SI_NONE, SI_OVERHEAD_CORRECTION, SI_PROFIT_CORRECTION))
        << "a choice per rate alone brings the corrections";
}

TEST_F(JobKindUpdatesTest, RateKeepsItsOwnCorrectionsWhenTheNormsCannotBeHad)
{
    const auto own = Rate(999, {SI_NONE, SI_OVERHEAD_CORRECTION});
    own->SetCalcFlags(0, LineFlag::OwnCorrections);
    const auto plain = Rate(999, {SI_NONE, SI_OVERHEAD_CORRECTION});
    UpdateAllJobKindFactors(*master);
    EXPECT_THAT(Types(*own.Get()), ElementsAre(SI_NONE, SI_OVERHEAD_CORRECTION));
    EXPECT_THAT(Types(*plain.Get()), ElementsAre(SI_NONE));
}

// A correction that no job kind gave is the user's: a rebuild that brings no corrections of the job kind, for
// its options or because its norms cannot be had, leaves it where the job kind's go.
TEST_F(JobKindUpdatesTest, TheUsersOwnCorrectionStaysWhereTheJobKindBringsNone)
{
    const auto withOwn = [&](int jobKindId) {
        const auto rate = Rate(jobKindId, {SI_NONE, SI_PROFIT_CORRECTION});
        EXPENSE_FACTOR own = MakeFactorReadDefaults();
        own.iType = SI_OVERHEAD_CORRECTION;
        own.dwFlags = LF_DIRECT;
        own.dblDir = 1.1;
        rate->AddFactor(&own);
        return rate;
    };
    const auto unknown = withOwn(999);
    master->Options().jobKindOptions = SELECT_NONE_INDICIAL | SELECT_NONE_INDIRECT;
    const auto known = withOwn(devhost::sample::kMechanisedEarthWorksId);
    // The statement's factors were applied: the host has the derived coefficients rebuilt.
    document->NotifyChange(Notice::StatementFactorsApplied, &form, master, nullptr, 0, nullptr);
    document->DeliverNotices();
    EXPECT_THAT(Types(*known.Get()), ElementsAre(SI_NONE, SI_OVERHEAD_CORRECTION)) << "options without use";
    master->Options().jobKindOptions = SELECT_NONE_INDICIAL | SELECT_EXPENSE_INDIRECT | USE_JOBKIND_INDIRECT;
    document->NotifyChange(Notice::StatementFactorsApplied, &form, master, nullptr, 0, nullptr);
    document->DeliverNotices();
    EXPECT_THAT(Types(*unknown.Get()), ElementsAre(SI_NONE, SI_OVERHEAD_CORRECTION)) << "norms not had";

    master->Options().jobKindOptions = SELECT_NONE_INDICIAL | SELECT_NONE_INDIRECT;
    const auto rebuilt = withOwn(devhost::sample::kMechanisedEarthWorksId);
    UpdateAllIndirectJobKindFactors(*master);
    EXPECT_THAT(Types(*rebuilt.Get()), ElementsAre(SI_NONE, SI_OVERHEAD_CORRECTION));
}

TEST_F(JobKindUpdatesTest, RateKeepsItsOwnCorrectionsWhenTheCorrectionsAreRebuilt)
{
    const auto own = Rate(devhost::sample::kMechanisedEarthWorksId, {SI_NONE, SI_OVERHEAD_CORRECTION});
    own->SetCalcFlags(0, LineFlag::OwnCorrections);
    const auto plain = Rate(devhost::sample::kMechanisedEarthWorksId, {SI_NONE, SI_OVERHEAD_CORRECTION});
    UpdateAllIndirectJobKindFactors(*master);
    const auto corrections = [](ICoefficient& list) {
        std::vector<double> values;
        for (const EXPENSE_FACTOR& factor : ReadLineFactors(list))
            if (factor.iType == SI_OVERHEAD_CORRECTION || factor.iType == SI_PROFIT_CORRECTION)
                values.push_back(factor.dblDir);
        return values;
    };
    EXPECT_THAT(corrections(*own.Get()), ElementsAre(0.7)) << "its own, and none of the job kind's";
    EXPECT_THAT(corrections(*plain.Get()), ElementsAre(0.9, 0.8)) << "the job kind's for the north";
}
