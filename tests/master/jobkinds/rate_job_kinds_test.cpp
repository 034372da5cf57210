// A rate put into a line takes its two job kinds, with norms and corrections, from the reference bases.

#include "common/host_records.h"
#include "common/text.h"
#include "devhost/host/values.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/line_kinds.h"
#include "host/job_kind_data.h"
#include "common/host_text.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/job_kind_assignment.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/job_kind_sides.h"
#include "platform/task_memory.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/master/jobkinds/job_kind_values.h"
#include "tests/support/facade_stand_in.h"

#include <gmock/gmock.h>

#include <new>

using testing::ElementsAre;

namespace {

class RateJobKindsTest : public InProcessMasterTest
{
protected:
    RateJobKindsTest()
    {
        form.SetProperty(FormProperty::IndexBase, devhost::ValueClass::Text, devhost::sample::kIndices2020);
        form.SetProperty(FormProperty::IndirectCostBase, devhost::ValueClass::Text,
                         devhost::sample::kIndirect2020);
        form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, devhost::sample::kRates2020);
        document->SetCalcCode(0);
        _FACTORKZCALC north{};
        north.iID = 31;
        CopyText(north.wcCorrectFactor, L"Районы Крайнего Севера");
        north.dblOverhead = 0.9;
        north.dblProfit = 0.8;
        north.fUsed = 1;
        master->JobKindState().m_lstFactorsKZ = {north};
        master->InitExpenseLineData(rate.Get());
        SINGLE_EXPENSE* expense = rate->GetExpense();
        CopyText(expense->wcCode, devhost::sample::kExcavation);
        CopyText(expense->wcName, L"Разработка грунта");
    }

    devhost::ReferenceServer server;
    ComPtr<devhost::FormLine> rate = Add(LT_EXPENSE);
};

/// An index of the wage fund, given as one general multiplier.
int WageFundIndex(const char*, int, int, int, const wchar_t*, BASE_INDEX_FACTOR** factors)
{
    TaskPtr<BASE_INDEX_FACTOR> block = MakeTaskMemory<BASE_INDEX_FACTOR>(1);
    BASE_INDEX_FACTOR& index = block.Get()[0];
    index = {};
    index.dblK = index.dblKSalary = 1.2;
    index.dwFlags = LF_FOT | LF_DIRECT;
    index.iType = SI_INDEXING;
    *factors = block.Detach();
    return 1;
}

/// A job kind with an index to the wages and one to the materials.
int TwoIndices(const char*, int, int, int, const wchar_t*, BASE_INDEX_FACTOR** factors)
{
    TaskPtr<BASE_INDEX_FACTOR> block = MakeTaskMemory<BASE_INDEX_FACTOR>(2);
    for (BASE_INDEX_FACTOR* index : {&block.Get()[0], &block.Get()[1]}) {
        *index = {};
        index->dblK = index->dblKSalary = index->dblKMachines = index->dblKMachSalary = index->dblKMaterials =
            1.0;
        index->dwFlags = LF_COMPONENT;
        index->iType = SI_INDEXING;
    }
    block.Get()[0].dblKSalary = 7.5;
    block.Get()[1].dblKMaterials = 4.2;
    *factors = block.Detach();
    return 2;
}

} // namespace

// A rate holds one index of its job kind, however often the job kinds are written, and the same one when they
// are applied again, as when the option word changes.
TEST_F(RateJobKindsTest, TheIndexOfTheJobKindStaysWhenTheJobKindsAreAppliedAgain)
{
    FacadeStandIn facade;
    facade->GetJobKindIndexingFactors = &TwoIndices;
    master->Options().jobKindOptions = SELECT_EXPENSE_INDICIAL | USE_INDICIAL | SELECT_NONE_INDIRECT;
    EXPENSE_FACTOR own = MakeFactorReadDefaults();
    own.iType = SI_INDEXING;
    own.dblSal = 3.0;
    rate->AddFactor(&own);
    JOBKIND_RECORD earth = NoJobKind();
    earth.iID = devhost::sample::kEarthWorksId;
    const JOBKIND_RECORD none = NoJobKind();
    const uint8_t byComponent = 1;
    const auto indices = [&] {
        std::vector<std::pair<double, double>> found;
        for (const EXPENSE_FACTOR& factor : ReadLineFactors(*rate.Get()))
            if (factor.iType == SI_INDEXING)
                found.emplace_back(factor.dblSal, factor.dblMat);
        return found;
    };
    for (int time = 0; time < 2; ++time)
        master->SetLineJobKinds(rate.Get(), &earth, &byComponent, &none, &byComponent,
                                JobKindSourcesOf(*master));
    // Each index of the job kind takes the place of the one before: the rate's own 3.0 and the wages' 7.5.
    EXPECT_THAT(indices(), ElementsAre(std::pair(1.0, 4.2)));

    master->ReapplyIndexingJobKinds(false);
    EXPECT_THAT(indices(), ElementsAre(std::pair(1.0, 4.2)))
        << "a rate's figures change with no change of its data";
}

TEST_F(RateJobKindsTest, AnIndexOfTheWageFundKeepsItWhetherItComesWithTheRateOrInItsCell)
{
    FacadeStandIn facade;
    facade->GetJobKindIndexingFactors = &WageFundIndex;
    master->Options().jobKindOptions = SELECT_EXPENSE_INDICIAL | USE_INDICIAL | SELECT_NONE_INDIRECT;
    JOBKIND_RECORD earth = NoJobKind();
    earth.iID = devhost::sample::kEarthWorksId;
    const JOBKIND_RECORD none = NoJobKind();
    const uint8_t byComponent = 1;
    master->SetLineJobKinds(rate.Get(), &earth, &byComponent, &none, &byComponent, JobKindSourcesOf(*master));
    const auto flagsOfIndex = [&] {
        const std::vector<EXPENSE_FACTOR> listed = ReadLineFactors(*rate.Get());
        return listed.size() == 1 && listed[0].iType == SI_INDEXING ? listed[0].dwFlags : 0u;
    };
    // By component it loses the direct cost and keeps the wage fund.
    EXPECT_EQ(flagsOfIndex(), LF_FOT | LF_COMPONENT | LF_JOBKIND_INDICIAL);

    const auto cell = MakeCom<devhost::CellValue>(devhost::ValueClass::General, true);
    cell->SetJobKindID(devhost::sample::kEarthWorksId);
    cell->SetJobKindName(MakeHostText(L"Земляные работы").Get());
    cell->SetByComponents(1);
    EXPECT_EQ(master->UpdateLineIndexingFactors(rate.Get(), cell.Get()), S_OK);
    EXPECT_EQ(flagsOfIndex(), LF_FOT | LF_COMPONENT | LF_JOBKIND_INDICIAL);
}

TEST_F(RateJobKindsTest, NewRateTakesBothJobKindsWithNormsAndCorrections)
{
    master->Options().jobKindOptions = SELECT_EXPENSE_INDICIAL | USE_DEFAULT_JOBKIND_INDICIAL |
                                       SELECT_EXPENSE_INDIRECT | USE_DEFAULT_JOBKIND_INDIRECT |
                                       USE_JOBKIND_INDIRECT;
    master->SetupLineJobKinds(rate.Get(), devhost::sample::kExcavation, 0);
    JOBKIND_RECORD indexing{};
    JOBKIND_RECORD indirect{};
    rate->GetIndexingJobKind(&indexing);
    rate->GetIndirectJobKind(&indirect);
    EXPECT_EQ(indexing.iID, devhost::sample::kEarthWorksId);
    EXPECT_EQ(indirect.iID, devhost::sample::kMechanisedEarthWorksId);
    EXPECT_THAT(Types(ReadJobKindFactors(*rate.Get(), kIndexingSide)), testing::Contains(SI_INDEXING));
    EXPECT_THAT(Types(ReadJobKindFactors(*rate.Get(), kIndirectSide)), ElementsAre(SI_OVERHEAD, SI_PROFIT));

    const auto listed = Types(ReadLineFactors(*rate.Get()));
    EXPECT_THAT(listed, ElementsAre(SI_OVERHEAD, SI_PROFIT, SI_OVERHEAD_CORRECTION, SI_PROFIT_CORRECTION));

    // Writing the job kinds again applies the corrections once, not twice.
    master->SetupLineJobKinds(rate.Get(), devhost::sample::kExcavation, 0);
    EXPECT_EQ(Types(ReadLineFactors(*rate.Get())), listed);
}

/// A reference base that fails while it gives the corrections of a job kind.
int FailingCorrections(const char*, int, int, const char* const*, int, BASE_FACTOR_KZ**, const wchar_t*)
{
    throw std::bad_alloc();
}

/// The correction records of a rate's list: their types and their overhead or profit multipliers.
std::vector<std::pair<int, double>> Corrections(ICoefficient& line)
{
    std::vector<std::pair<int, double>> corrections;
    for (const EXPENSE_FACTOR& factor : ReadLineFactors(line))
        if (factor.iType >= SI_PROFIT_CORRECTION && factor.iType <= SI_PROFIT_BASE_CORRECTION)
            corrections.emplace_back(factor.iType, factor.dblDir);
    return corrections;
}

class RateCorrectionsTest : public RateJobKindsTest
{
protected:
    RateCorrectionsTest()
    {
        master->Options().jobKindOptions =
            SELECT_NONE_INDICIAL | SELECT_EXPENSE_INDIRECT | USE_JOBKIND_INDIRECT;
    }

    void Write(const JobKindSources& sources)
    {
        const JOBKIND_RECORD none = NoJobKind();
        const uint8_t byComponent = 1;
        master->SetLineJobKinds(rate.Get(), &none, &byComponent, &mechanised, &byComponent, sources);
    }

    const JOBKIND_RECORD mechanised =
        JobKind(devhost::sample::kMechanisedEarthWorksId, L"Земляные работы механизированные");
};

// As when the job kinds are applied again: a load that fails gives the rate none of the job kind's
// corrections, and the corrections it had from before do not stand for those.
TEST_F(RateCorrectionsTest, ALoadThatFailsLeavesTheRateNoCorrectionsOfTheJobKind)
{
    Write(JobKindSourcesOf(*master));
    ASSERT_THAT(Corrections(*rate.Get()),
                ElementsAre(std::pair(SI_OVERHEAD_CORRECTION, 0.9), std::pair(SI_PROFIT_CORRECTION, 0.8)));

    FacadeStandIn facade;
    facade->GetJobKindIndirectCorrections = &FailingCorrections;
    Write(JobKindSourcesOf(*master));

    EXPECT_THAT(Corrections(*rate.Get()), testing::IsEmpty());
    EXPECT_THAT(Types(ReadLineFactors(*rate.Get())), ElementsAre(SI_OVERHEAD, SI_PROFIT)) << "the norms stay";
}

// Where the norms come with those of the base prices, the corrections of the base prices the document uses
// follow those of the current prices.
TEST_F(RateCorrectionsTest, WithTheBasePricesTheirUsedCorrectionsFollow)
{
    _FACTORKZCALC north = master->JobKindState().m_lstFactorsKZ.front();
    master->JobKindState().m_lstBaseFactorsKZ = {north};
    JobKindSources sources = JobKindSourcesOf(*master);
    sources.basePrices = true;

    Write(sources);

    EXPECT_THAT(Corrections(*rate.Get()),
                ElementsAre(std::pair(SI_OVERHEAD_CORRECTION, 0.9), std::pair(SI_PROFIT_CORRECTION, 0.8),
                            std::pair(SI_OVERHEAD_BASE_CORRECTION, 0.9),
                            std::pair(SI_PROFIT_BASE_CORRECTION, 0.8)));

    // Without a used correction of the base prices none of theirs is asked for.
    master->JobKindState().m_lstBaseFactorsKZ.clear();
    Write(sources);
    EXPECT_THAT(Corrections(*rate.Get()),
                ElementsAre(std::pair(SI_OVERHEAD_CORRECTION, 0.9), std::pair(SI_PROFIT_CORRECTION, 0.8)));
}

TEST_F(RateJobKindsTest, NoJobKindTellsTheDocument)
{
    document->DeliverAllNotices();
    master->Options().jobKindOptions = SELECT_NONE_INDICIAL | SELECT_NONE_INDIRECT;
    const JOBKIND_RECORD none = NoJobKind();
    const uint8_t byComponent = 1;
    master->SetLineJobKinds(rate.Get(), &none, &byComponent, &none, &byComponent, JobKindSourcesOf(*master));
    std::vector<int> kinds;
    for (const devhost::NoticeRecord& notice : document->PendingNotices())
        if (notice.kind == Notice::IndexingJobKindChanged || notice.kind == Notice::IndirectJobKindChanged) {
            kinds.push_back(notice.kind);
            EXPECT_EQ(notice.value, -1);
        }
    EXPECT_THAT(kinds, ElementsAre(Notice::IndexingJobKindChanged, Notice::IndirectJobKindChanged));
    EXPECT_TRUE(ReadLineFactors(*rate.Get()).empty());
}
