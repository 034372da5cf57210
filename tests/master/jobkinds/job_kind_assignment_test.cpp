// Putting job kinds on lines and on the section: assignment with coefficients, copies, and the section name.

#include "common/host_records.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/job_kind_sides.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/master/jobkinds/job_kind_values.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

EXPENSE_FACTOR Factor(int type, uint32_t flags = LF_COMPONENT)
{
    EXPENSE_FACTOR factor = MakeFactorReadDefaults();
    factor.iType = type;
    factor.dwFlags = flags;
    return factor;
}

class JobKindAssignmentTest : public InProcessMasterTest
{
protected:
    JobKindAssignmentTest()
    {
        form.SetProperty(FormProperty::IndexBase, devhost::ValueClass::Text, devhost::sample::kIndices2020);
        form.SetProperty(FormProperty::IndirectCostBase, devhost::ValueClass::Text,
                         devhost::sample::kIndirect2020);
    }

    std::vector<EXPENSE_FACTOR> Factors(IJobKindData& data, const JobKindSide& side)
    {
        return ReadJobKindFactors(data, side);
    }

    devhost::ReferenceServer server;
    ComPtr<devhost::FormLine> rate = Add(2);
    ComPtr<IJobKindData> section = QueryAs<IJobKindData>(static_cast<CQVKMaster*>(master));
};

} // namespace

TEST_F(JobKindAssignmentTest, IndexationTakesIndicesThenOverheadAndProfit)
{
    const auto source = MakeCom<devhost::FormLine>();
    const JOBKIND_RECORD earth = JobKind(51, L"Земляные работы", 2);
    source->SetIndexingJobKind(&earth);
    for (const int type : {SI_OVERHEAD, SI_INDEXING, SI_WINTER}) {
        const EXPENSE_FACTOR factor = Factor(type);
        source->AddIndexingFactor(&factor);
    }
    ASSERT_EQ(master->AssignIndexingJobKind(rate.Get(), earth, source.Get(), true), S_OK);
    EXPECT_THAT(Types(Factors(*rate.Get(), kIndexingSide)), ElementsAre(SI_INDEXING, SI_OVERHEAD));
    EXPECT_EQ(master->AssignIndexingJobKind(nullptr, earth, nullptr, true), E_INVALIDARG);
}

TEST_F(JobKindAssignmentTest, JobKindsFromTheBaseGoPerComponent)
{
    const JOBKIND_RECORD earth = JobKind(devhost::sample::kEarthWorksId, L"Земляные работы", 2);
    ASSERT_EQ(master->AssignIndexingJobKind(rate.Get(), earth, nullptr, true), S_OK);
    const auto indices = Factors(*rate.Get(), kIndexingSide);
    ASSERT_FALSE(indices.empty());
    EXPECT_EQ(indices[0].iType, SI_INDEXING);
    EXPECT_EQ(indices[0].dwFlags & (LF_COMPONENT | LF_DIRECT | LF_JOBKIND_INDICIAL),
              LF_COMPONENT | LF_JOBKIND_INDICIAL);
    EXPECT_STREQ(indices[0].wcName, L"Индексация : Земляные работы");

    const JOBKIND_RECORD mechanised =
        JobKind(devhost::sample::kMechanisedEarthWorksId, L"Механизированные", 2);
    ASSERT_EQ(master->AssignIndirectJobKind(rate.Get(), mechanised, nullptr, true), S_OK);
    const auto norms = Factors(*rate.Get(), kIndirectSide);
    EXPECT_THAT(Types(norms), ElementsAre(SI_OVERHEAD, SI_PROFIT))
        << "the registered class has no base prices";
    ASSERT_EQ(norms.size(), 2u);
    EXPECT_DOUBLE_EQ(norms[0].dblDir, 0.95);
    EXPECT_DOUBLE_EQ(norms[1].dblMachSal, 0.5);

    ASSERT_EQ(master->AssignIndirectJobKind(rate.Get(), mechanised, nullptr, false), S_OK);
    EXPECT_TRUE(Factors(*rate.Get(), kIndirectSide).empty());
}

TEST_F(JobKindAssignmentTest, CopyAppendsToWhatTheDestinationHolds)
{
    const auto target = MakeCom<devhost::FormLine>();
    const JOBKIND_RECORD earth = JobKind(51, L"Земляные работы", 2);
    target->SetIndexingJobKind(&earth);
    for (int i = 0; i < 2; ++i) {
        const EXPENSE_FACTOR own = Factor(SI_NONE);
        target->AddIndexingFactor(&own);
    }
    rate->SetIndexingJobKind(&earth);
    const EXPENSE_FACTOR index = Factor(SI_INDEXING);
    rate->AddIndexingFactor(&index);
    master->CopyJobKindData(static_cast<IJobKindData*>(rate.Get()), static_cast<IJobKindData*>(target.Get()));
    EXPECT_THAT(Types(Factors(*target.Get(), kIndexingSide)), ElementsAre(SI_NONE, SI_NONE, SI_INDEXING));
}

TEST_F(JobKindAssignmentTest, SectionNameNamesBothJobKinds)
{
    form.DefineSection(3, L"Земляные работы; Земляные работы, выполняемые механизированным способом");
    master->SetSection(3);
    master->Options().jobKindOptions = SELECT_SECTION_INDICIAL | SELECT_SECTION_INDIRECT;
    master->ApplySectionNameAsJobKinds();
    JOBKIND_RECORD indexing{};
    JOBKIND_RECORD indirect{};
    section->GetIndexingJobKind(&indexing);
    section->GetIndirectJobKind(&indirect);
    EXPECT_EQ(indexing.iID, devhost::sample::kEarthWorksId);
    EXPECT_EQ(indirect.iID, devhost::sample::kMechanisedEarthWorksId);
    EXPECT_FALSE(Factors(*section.Get(), kIndirectSide).empty());
    EXPECT_TRUE(host.LogTexts().empty());
}

TEST_F(JobKindAssignmentTest, NameWithoutIndirectPartNamesNone)
{
    const std::wstring refused =
        L"Текущее название раздела не может быть использовано в качестве вида работ.";
    // A name that ends in the separator leaves nothing for the indirect costs: no job kind, said once.
    form.DefineSection(4, L"Земляные работы;");
    master->SetSection(4);
    master->Options().jobKindOptions = SELECT_SECTION_INDIRECT;
    master->ApplySectionNameAsJobKinds();
    JOBKIND_RECORD indirect{};
    section->GetIndirectJobKind(&indirect);
    EXPECT_EQ(indirect.iID, -1);
    EXPECT_THAT(host.LogTexts(), testing::Contains(refused));

    // Without a separator and with both bits neither name is set.
    form.DefineSection(5, L"Земляные работы");
    master->SetSection(5);
    master->Options().jobKindOptions = SELECT_SECTION_INDICIAL | SELECT_SECTION_INDIRECT;
    master->ApplySectionNameAsJobKinds();
    JOBKIND_RECORD indexing{};
    section->GetIndexingJobKind(&indexing);
    EXPECT_EQ(indexing.iID, -1);

    master->Options().jobKindOptions = SELECT_SECTION_INDICIAL;
    master->ApplySectionNameAsJobKinds();
    section->GetIndexingJobKind(&indexing);
    EXPECT_EQ(indexing.iID, devhost::sample::kEarthWorksId);
}
