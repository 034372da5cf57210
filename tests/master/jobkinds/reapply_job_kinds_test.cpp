// The host changes the job-kind options of a table, and every rate's coefficients follow its job kinds.

#include "common/host_records.h"
#include "common/text.h"
#include "devhost/host/form_line.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "host/jobkind_interfaces.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/factor_sets.h"
#include "master/jobkinds/job_kind_records.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::Pair;

namespace {

EXPENSE_FACTOR Factor(int type, uint32_t flags, double value)
{
    EXPENSE_FACTOR factor = MakeFactorReadDefaults();
    factor.iType = type;
    factor.dwFlags = flags;
    factor.dblSal = value;
    return factor;
}

/// Type and flagged-by-a-job-kind of each coefficient, with the wage multiplier that tells them apart.
std::vector<std::pair<int, double>> Listed(ICoefficient& list)
{
    std::vector<std::pair<int, double>> listed;
    for (const EXPENSE_FACTOR& factor : ReadLineFactors(list))
        listed.emplace_back(factor.iType, factor.dblSal);
    return listed;
}

class ReapplyJobKindsTest : public HostTest
{
protected:
    ReapplyJobKindsTest()
    {
        JOBKIND_RECORD earth = NoJobKind();
        earth.iID = 51;
        CopyText(earth.wcName, L"Земляные работы");
        jobKinds->SetIndexingJobKind(&earth);
        const EXPENSE_FACTOR supplied = Factor(SI_INDEXING, LF_COMPONENT, 7.5);
        jobKinds->AddIndexingFactor(&supplied);
        for (const EXPENSE_FACTOR& factor :
             {Factor(SI_WINTER, LF_COMPONENT, 1.1), Factor(SI_INDEXING, LF_COMPONENT, 3.0),
              Factor(SI_OVERHEAD, LF_FOT, 1.0)})
            list->AddFactor(&factor);
        document->DeliverAllNotices();
    }

    void SetOptions(uint32_t options)
    {
        module->SetOptions(options);
        document->DeliverAllNotices();
    }

    CQVKMaster& table = AddCostTable();
    ComPtr<IJobKindModule> module = QueryAs<IJobKindModule>(&table);
    ComPtr<IFormLine> rate = form.InsertLine(table, -1, LINE_TYPE_KEY{4902, 0, 0});
    ComPtr<IJobKindData> jobKinds = QueryAs<IJobKindData>(rate.Get());
    ComPtr<ICoefficient> list = QueryAs<ICoefficient>(rate.Get());
};

} // namespace

TEST_F(ReapplyJobKindsTest, RatesTakeTheirJobKindsIndicesWhenTheOptionsSaySo)
{
    ASSERT_TRUE(module && jobKinds && list);
    SetOptions(SELECT_EXPENSE_INDICIAL | USE_INDICIAL | SELECT_NONE_INDIRECT);
    const auto once = Listed(*list.Get());
    EXPECT_THAT(once, ElementsAre(Pair(SI_WINTER, 1.1), Pair(SI_INDEXING, 7.5), Pair(SI_OVERHEAD, 1.0)));
    EXPENSE_FACTOR index = MakeFactorReadDefaults();
    list->GetFactor(1, &index);
    EXPECT_TRUE(index.dwFlags & LF_JOBKIND_INDICIAL);

    SetOptions(SELECT_EXPENSE_INDICIAL | USE_INDICIAL | SELECT_NONE_INDIRECT);
    EXPECT_EQ(Listed(*list.Get()), once) << "the same options change nothing";
    // Another word that chooses the same: the rates are rebuilt a second time, to the same lists.
    SetOptions(SELECT_NONE_INDICIAL | SELECT_EXPENSE_INDICIAL | USE_INDICIAL | SELECT_NONE_INDIRECT);
    EXPECT_EQ(Listed(*list.Get()), once) << "a second rebuild changes nothing";

    SetOptions(SELECT_EXPENSE_INDICIAL | SELECT_NONE_INDIRECT);
    EXPECT_THAT(Listed(*list.Get()), ElementsAre(Pair(SI_WINTER, 1.1), Pair(SI_OVERHEAD, 1.0)))
        << "without their use the job kind's indices leave the list";
}

TEST_F(ReapplyJobKindsTest, SectionJobKindReplacesTheRatesOwn)
{
    JOBKIND_RECORD sectionKind = NoJobKind();
    sectionKind.iID = 77;
    CopyText(sectionKind.wcName, L"Раздел");
    QueryAs<IJobKindData>(&table)->SetIndexingJobKind(&sectionKind);
    SetOptions(SELECT_NONE_INDIRECT | SELECT_SECTION_INDICIAL);
    JOBKIND_RECORD read{};
    jobKinds->GetIndexingJobKind(&read);
    EXPECT_EQ(read.iID, -1) << "the table has no section whose name names a job kind";
    EXPECT_THAT(Listed(*list.Get()),
                ElementsAre(Pair(SI_WINTER, 1.1), Pair(SI_INDEXING, 3.0), Pair(SI_OVERHEAD, 1.0)))
        << "the rate keeps its own coefficients";
    int32_t count = -1;
    EXPECT_TRUE(FAILED(jobKinds->GetIndexingFactorCount(&count)) || count == 0);
}

// Options that no longer use the indirect-cost job kind's coefficients take out what the job kind gave, and
// leave the rate's own corrections, all of them where the rate keeps its own.
TEST_F(ReapplyJobKindsTest, WithoutTheirUseOnlyTheJobKindsCorrectionsLeave)
{
    SetOptions(SELECT_NONE_INDICIAL | SELECT_NONE_INDIRECT);
    for (const EXPENSE_FACTOR& factor : {Factor(SI_OVERHEAD_CORRECTION, LF_DIRECT, 0.9),
                                         Factor(SI_PROFIT_CORRECTION, LF_DIRECT | LF_JOBKIND_INDIRECT, 0.8)})
        list->AddFactor(&factor);
    const auto other = form.InsertLine(table, -1, LINE_TYPE_KEY{4902, 0, 0});
    ASSERT_EQ(other->SetCalcFlags(LineFlag::OwnCorrections, LineFlag::OwnCorrections), S_OK);
    const auto otherList = QueryAs<ICoefficient>(other.Get());
    for (const EXPENSE_FACTOR& factor : {Factor(SI_WINTER, LF_COMPONENT, 1.1),
                                         Factor(SI_PROFIT_CORRECTION, LF_DIRECT | LF_JOBKIND_INDIRECT, 0.7)})
        otherList->AddFactor(&factor);

    SetOptions(SELECT_NONE_INDICIAL | SELECT_EXPENSE_INDIRECT);
    EXPECT_THAT(Listed(*list.Get()), ElementsAre(Pair(SI_WINTER, 1.1), Pair(SI_INDEXING, 3.0),
                                                 Pair(SI_OVERHEAD, 1.0), Pair(SI_OVERHEAD_CORRECTION, 0.9)));
    EXPECT_THAT(Listed(*otherList.Get()), ElementsAre(Pair(SI_WINTER, 1.1), Pair(SI_PROFIT_CORRECTION, 0.7)));
}

TEST_F(HostTest, CorrectionsMoveBehindTheOtherCoefficients)
{
    const auto line = MakeCom<devhost::FormLine>();
    for (const EXPENSE_FACTOR& factor :
         {Factor(SI_OVERHEAD_CORRECTION, LF_DIRECT, 0.9), Factor(SI_WINTER, LF_COMPONENT, 1.05),
          Factor(SI_PROFIT_CORRECTION, LF_DIRECT, 0.8), Factor(SI_OVERHEAD, LF_FOT, 0.12)})
        line->AddFactor(&factor);
    ASSERT_TRUE(MoveCorrectionsLast(line.Get()));
    EXPECT_THAT(Listed(*line.Get()),
                ElementsAre(Pair(SI_WINTER, 1.05), Pair(SI_OVERHEAD, 0.12), Pair(SI_OVERHEAD_CORRECTION, 0.9),
                            Pair(SI_PROFIT_CORRECTION, 0.8)));
    EXPECT_FALSE(MoveCorrectionsLast(nullptr));

    FactorList factors = {Factor(SI_WINTER, LF_COMPONENT, 1.05)};
    ResetFactorListMultipliers(factors);
    EXPECT_EQ(factors[0].dblSal, 0.0);
    EXPECT_EQ(factors[0].dblDir, 0.0);
}
