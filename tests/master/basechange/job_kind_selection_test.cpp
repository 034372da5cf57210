// The job kinds of one rate chosen again in the selected bases while its conflicts are settled, and written
// into the rate and the free lines that waited for it, on the stand-in reference database.

#include "tests/master/basechange/change_driver.h"

#include "common/extended_data.h"
#include "common/host_records.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/jobkind_interfaces.h"
#include "host/line_kinds.h"
#include "master/basechange/conflict_kinds.h"
#include "master/basechange/conflict_objects.h"
#include "master/basechange/position_contexts.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/job_kind_sides.h"
#include "tests/support/scripted_selection_window.h"

#include <gmock/gmock.h>

namespace {

using namespace devhost::sample;
using testing::ElementsAre;
using testing::Pair;

class JobKindSelectionTest : public ChangeDriverTest<>
{
protected:
    JobKindSelectionTest()
    {
        CopyText(rate.wcCode, WideView(kExcavation));
        CopyText(rate.wcName, WideView(L"Разработка грунта"));
    }

    void SetOptions(uint32_t options)
    {
        QueryAs<IJobKindModule>(static_cast<CQVKMaster*>(table))->SetOptions(options);
        document->DeliverAllNotices();
    }

    void Select()
    {
        table->SelectRateJobKinds(parent.Get(), &rate, kRates2020, kIndices2020, kIndirect2020, &indexing,
                                  &indexingMode, &indirect, &indirectMode, &results, &indexingDetermined,
                                  &indirectDetermined, nullptr, nullptr);
    }

    /// A conflict of a free line that waits for the rate.
    ComPtr<IConflictInfo> Waiting(int kind, int lineId)
    {
        const _EXTENDED_DATA data{};
        return CreateConflictForLine(kind, "ждёт", -1, data, {}, lineId, table->GetMasterID(),
                                     table->FormProxy().GetFormID());
    }

    static JOBKIND_RECORD IndirectJobKindOf(const ComPtr<devhost::FormLine>& line)
    {
        JOBKIND_RECORD jobKind = NoJobKind();
        QueryAs<IJobKindData>(line)->GetIndirectJobKind(&jobKind);
        return jobKind;
    }
    /// Type and application mode of each indirect-cost record of the line's job-kind data.
    static std::vector<std::pair<int, uint32_t>> NormsOf(const ComPtr<devhost::FormLine>& line)
    {
        std::vector<std::pair<int, uint32_t>> norms;
        for (const EXPENSE_FACTOR& norm :
             ReadJobKindFactors(*QueryAs<IJobKindData>(line).Get(), kIndirectSide))
            norms.emplace_back(norm.iType, norm.dwFlags & (LF_COMPONENT | LF_DIRECT | LF_FOT));
        return norms;
    }

    devhost::ReferenceServer server;
    SINGLE_EXPENSE rate{};
    ComPtr<IConflictInfo> parent = CreateConflictWithKind(ConflictKind::RateFound, "");
    JOBKIND_RECORD indexing = NoJobKind();
    JOBKIND_RECORD indirect = NoJobKind();
    uint8_t indexingMode = 1;
    uint8_t indirectMode = 1;
    uint8_t indexingDetermined = 0;
    uint8_t indirectDetermined = 0;
    ConflictList results;
};

} // namespace

TEST_F(JobKindSelectionTest, WithNoJobKindsBothSidesAreSettledWithoutAConflictOrAWindow)
{
    SetOptions(SELECT_NONE_INDICIAL | SELECT_NONE_INDIRECT);
    indexing.iID = 51;
    indexingMode = 0;

    Select();

    EXPECT_EQ(indexing.iID, -1);
    EXPECT_EQ(TextOf(indexing.wcName), L"<Нет вида работ>");
    EXPECT_EQ(indexingDetermined, 1);
    EXPECT_EQ(indirectDetermined, 1);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(indexingMode, 0) << "no window, the modes stay";
}

TEST_F(JobKindSelectionTest, TheBasesDefaultIsTakenAndReportedSolved)
{
    SetOptions(SELECT_EXPENSE_INDICIAL | USE_DEFAULT_JOBKIND_INDICIAL | SELECT_NONE_INDIRECT);

    Select();

    EXPECT_EQ(indexing.iID, kEarthWorksId);
    EXPECT_EQ(indexingDetermined, 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->GetKind(), ConflictKind::IndexingJobKindFound);
    EXPECT_EQ(results[0]->GetTitle(),
              "Для расценки \"01-01-001-01 - Разработка грунта\" удалось найти вид работ "
              "в выбранной базе \"Индексы 2020\"");
    EXPECT_TRUE(results[0]->IsSolved());
}

TEST_F(JobKindSelectionTest, ACancelledChoiceReportsTheSideNotFoundWithTheLinesThatWaitForIt)
{
    SetOptions(SELECT_EXPENSE_INDICIAL | SELECT_NONE_INDIRECT);
    for (const auto& child : {Waiting(ConflictKind::IndexingJobKindNotFound, 7),
                              Waiting(ConflictKind::IndirectJobKindNotFound, 8),
                              Waiting(ConflictKind::IndexingJobKindSeveral, 9)})
        parent->AddChild(child.Get());

    Select();

    EXPECT_EQ(indexingDetermined, 0);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->GetKind(), ConflictKind::IndexingJobKindNotFound);
    EXPECT_EQ(results[0]->GetTitle(),
              "Для расценки \"01-01-001-01 - Разработка грунта\" не удалось найти вид "
              "работ в выбранной базе \"Индексы 2020\"");
    ASSERT_EQ(results[0]->GetChildCount(), 2);
    ComPtr<IConflictInfo> child;
    ASSERT_TRUE(results[0]->GetChild(1, child.Put()));
    EXPECT_EQ(child->GetLineId(), 9);
    // The indirect side was settled: what waited for it waits with the parent still.
    ASSERT_EQ(parent->GetChildCount(), 1);
    ASSERT_TRUE(parent->GetChild(0, child.Put()));
    EXPECT_EQ(child->GetLineId(), 8);
    EXPECT_EQ(indexingMode, 1);
}

TEST_F(JobKindSelectionTest, AChoiceMadeInTheWindowIsReportedSolvedUnlessItsBaseIsUnknown)
{
    SetOptions(SELECT_EXPENSE_INDICIAL | SELECT_EXPENSE_INDIRECT);
    for (const auto& child : {Waiting(ConflictKind::IndexingJobKindNotFound, 7),
                              Waiting(ConflictKind::IndirectJobKindSeveral, 8)})
        parent->AddChild(child.Get());
    ScriptedSelectionWindow window;
    window.indexing = ScriptedSelectionWindow::ServerJobKind(kIndices2020, kEarthWorksId);
    window.indirect = ScriptedSelectionWindow::ServerJobKind(kIndirect2020, kMechanisedEarthWorksId);
    // Indices on the direct cost, as any option of the pane but 0 says; the norms on the wage fund.
    window.indexingOption = 3;
    window.indirectOption = 0;
    const ComPtr<IConflictSolution> solution = CreateConflictSolution();
    // The base of indirect costs is one that the server does not know.
    const std::wstring unknownBase = L"НР-0000";

    table->SelectRateJobKinds(parent.Get(), &rate, kRates2020, kIndices2020, unknownBase, &indexing,
                              &indexingMode, &indirect, &indirectMode, &results, &indexingDetermined,
                              &indirectDetermined, solution.Get(), nullptr);

    ASSERT_EQ(window.runs, 1);
    EXPECT_EQ(window.code, "01-01-001-01");
    EXPECT_EQ(indexing.iID, kEarthWorksId);
    EXPECT_EQ(std::wstring(TextOf(indexing.wcName)), L"Земляные работы");
    EXPECT_EQ(indexingDetermined, 1);
    EXPECT_EQ(indirectDetermined, 0);
    EXPECT_EQ(indexingMode, 0);
    EXPECT_EQ(indirectMode, 1);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]->GetKind(), ConflictKind::IndexingJobKindFound);
    EXPECT_TRUE(results[0]->IsSolved());
    EXPECT_EQ(results[0]->GetChildCount(), 0);
    ComPtr<IUnknown> attachment;
    ASSERT_TRUE(results[0]->GetAttachment(attachment.Put()));
    JOBKIND_RECORD reported = NoJobKind();
    int mode = 0;
    ASSERT_TRUE(QueryAs<IConflictSolution>(attachment.Get())->GetJobKind(&reported, &mode, 1));
    EXPECT_EQ(reported.iID, kEarthWorksId);
    EXPECT_EQ(mode, 0);
    // The caller's solution records the indexation side alone.
    JOBKIND_RECORD recorded = NoJobKind();
    ASSERT_TRUE(solution->GetJobKind(&recorded, &mode, 1));
    EXPECT_EQ(recorded.iID, kEarthWorksId);
    EXPECT_FALSE(solution->GetJobKind(&recorded, &mode, 0));
    // The side whose base has no name stays open, with the lines that wait for it; the parent keeps those
    // of the other side.
    EXPECT_EQ(results[1]->GetKind(), ConflictKind::IndirectJobKindNotFound);
    EXPECT_FALSE(results[1]->IsSolved());
    EXPECT_EQ(results[1]->GetTitle(),
              "Для расценки \"01-01-001-01 - Разработка грунта\" не удалось найти вид "
              "работ в выбранной базе \"НР-0000\"");
    ComPtr<IConflictInfo> child;
    ASSERT_EQ(results[1]->GetChildCount(), 1);
    ASSERT_TRUE(results[1]->GetChild(0, child.Put()));
    EXPECT_EQ(child->GetLineId(), 8);
    ASSERT_EQ(parent->GetChildCount(), 1);
    ASSERT_TRUE(parent->GetChild(0, child.Put()));
    EXPECT_EQ(child->GetLineId(), 7);
}

TEST_F(JobKindSelectionTest, TheChosenJobKindGoesIntoTheRateAndTheLinesThatWaitedForIt)
{
    SetOptions(SELECT_EXPENSE_INDICIAL | USE_INDICIAL | SELECT_NONE_INDIRECT);
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    data.Expense = rate;
    const auto line = Add(LT_EXPENSE, &data);
    const auto waiting = Add(LT_MATERIAL);
    EXPENSE_FACTOR winter = MakeFactorReadDefaults();
    winter.iType = SI_WINTER;
    EXPENSE_FACTOR overhead = MakeFactorReadDefaults();
    overhead.iType = SI_OVERHEAD;
    EXPENSE_FACTOR oldIndex = MakeFactorReadDefaults();
    oldIndex.iType = SI_INDEXING;
    for (const EXPENSE_FACTOR& factor : {overhead, oldIndex, winter})
        QueryAs<ICoefficient>(line)->AddFactor(&factor);
    parent->AddChild(Waiting(ConflictKind::IndexingJobKindNotFound, waiting->GetLineID()).Get());
    JOBKIND_RECORD earth = NoJobKind();
    earth.iID = kEarthWorksId;
    CopyText(earth.wcName, L"Земляные работы");
    const uint8_t byComponents = 1;
    const ComPtr<IJobKindFactorCache> factors = CreateJobKindFactorCache();

    table->ApplyJobKindsToLine(parent.Get(), line.Get(), 1, &earth, &byComponents, 0, &indirect,
                               &byComponents, kIndices2020, kIndirect2020, nullptr, factors.Get(), nullptr,
                               nullptr, nullptr);

    JOBKIND_RECORD now = NoJobKind();
    QueryAs<IJobKindData>(line)->GetIndexingJobKind(&now);
    EXPECT_EQ(now.iID, kEarthWorksId);
    const auto supplied = ReadJobKindFactors(*QueryAs<IJobKindData>(line).Get(), kIndexingSide);
    ASSERT_EQ(supplied.size(), 1u);
    EXPECT_EQ(supplied[0].dwFlags & (LF_COMPONENT | LF_DIRECT), LF_COMPONENT);
    // Its own coefficients, the new index marked as the job kind's, then the indirect costs.
    const auto listed = ReadLineFactors(*QueryAs<ICoefficient>(line).Get());
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].iType, SI_WINTER);
    EXPECT_EQ(listed[1].iType, SI_INDEXING);
    EXPECT_NE(listed[1].dwFlags & LF_JOBKIND_INDICIAL, 0u);
    EXPECT_EQ(listed[2].iType, SI_OVERHEAD);

    QueryAs<IJobKindData>(waiting)->GetIndexingJobKind(&now);
    EXPECT_EQ(now.iID, kEarthWorksId);
    EXPECT_EQ(ReadJobKindFactors(*QueryAs<IJobKindData>(waiting).Get(), kIndexingSide).size(), 1u);
}

TEST_F(JobKindSelectionTest, AFreeLinePicksItsJobKindsAgainByItsCodeWithoutProgressOrWaitingForItsPrice)
{
    SetOptions(SELECT_EXPENSE_INDICIAL | SELECT_EXPENSE_INDIRECT);
    params.fSelectIndexJobKindsByRate = 1;
    params.fSelectIndirectJobKindsByRate = 1;
    params.fIndexJobKindFromPrevRate = 0;
    params.fIndirectJobKindFromPrevRate = 0;
    params.strIndicesBase = ToAnsi(kIndices2020);
    params.strIndirectCostsBase = ToAnsi(kIndirect2020);
    EXP_MATERIAL2 record{};
    CopyText(record.wcCode, WideView(kExcavation));
    CopyText(record.wcName, WideView(L"Грунт"));
    _EXTENDED_DATA data = MakeBlockData(record);
    const auto line = Add(LT_MATERIAL, &data);
    // Its price was in doubt in the change; here that does not hold it back.
    earlier.push_back(Waiting(ConflictKind::FreeResourceNotFoundCurrent, line->GetLineID()));
    const ComPtr<IJobKindReplacementCache> replacements = CreateReplacementCache();
    const ComPtr<IJobKindFactorCache> factors = CreateJobKindFactorCache();
    const ComPtr<IJobKindFactorCache> callFactors = CreateJobKindFactorCache();

    table->SelectFreeResourceIndexJobKind(&params, line.Get(), &results, &earlier, replacements.Get(),
                                          factors.Get());
    table->SelectFreeResourceIndirectJobKind(&params, line.Get(), &results, &earlier, replacements.Get(),
                                             factors.Get(), callFactors.Get());

    JOBKIND_RECORD now = NoJobKind();
    QueryAs<IJobKindData>(line)->GetIndexingJobKind(&now);
    EXPECT_EQ(now.iID, kEarthWorksId);
    QueryAs<IJobKindData>(line)->GetIndirectJobKind(&now);
    EXPECT_EQ(now.iID, kMechanisedEarthWorksId);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]->GetKind(), ConflictKind::IndexingJobKindFound);
    EXPECT_EQ(results[0]->GetLineId(), line->GetLineID());
    EXPECT_EQ(results[1]->GetKind(), ConflictKind::IndirectJobKindFound);

    // A line without job-kind data or record is left alone.
    const auto total = Add(LT_TOTAL);
    table->SelectFreeResourceIndexJobKind(&params, total.Get(), &results, &earlier, replacements.Get(),
                                          factors.Get());
    EXPECT_EQ(results.size(), 2u);
}

TEST_F(JobKindSelectionTest, ACarriageThatChoosesItsOwnIndirectJobKindTakesTheNormsOfTheFormsBase)
{
    form.SetProperty(FormProperty::IndirectCostBase, devhost::ValueClass::Text, kIndirect2020);
    server.data.BaseById(kIndirect2020Id)
        ->jobKinds.at(kMechanisedEarthWorksId)
        .rateCodes.push_back(kTransport);
    params.strIndirectCostsBase = ToAnsi(kIndirect2020);
    const auto transport = Add(LT_TRANSPORT);
    ASSERT_EQ(table->InitTransportLineData(transport.Get()), S_OK);
    auto* record = static_cast<EXP_MATERIAL2*>(QueryExpenseLine(AsUnknown(transport.Get()))->GetRecord());
    CopyText(record->wcCode, WideView(kTransport));
    CopyText(record->wcName, L"Перевозка грунта");
    const JOBKIND_RECORD before = IndirectJobKindOf(transport);
    const ComPtr<IConflictSolution> solution = CreateConflictSolution();
    const ComPtr<IJobKindReplacementCache> replacements = CreateReplacementCache();
    const ComPtr<IJobKindFactorCache> factors = CreateJobKindFactorCache();
    const ComPtr<IJobKindFactorCache> callFactors = CreateJobKindFactorCache();
    ScriptedSelectionWindow window;
    const auto select = [&](uint32_t options) {
        SetOptions(options | SELECT_NONE_INDICIAL);
        results.clear();
        table->SelectFreeTransportIndirectJobKind(&params, transport.Get(), &results, &earlier,
                                                  replacements.Get(), factors.Get(), callFactors.Get(),
                                                  solution.Get(), nullptr);
    };
    const std::string found =
        "Для свободного ресурса \"310-01 - Перевозка грунта\" удалось найти вид работ в "
        "выбранной базе \"Накладные расходы и прибыль 2020\"";
    JOBKIND_RECORD recorded = NoJobKind();
    int mode = -1;

    // Without its own choice, and no change of indirect costs: left alone.
    select(SELECT_EXPENSE_INDIRECT | USE_DEFAULT_JOBKIND_INDIRECT);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(IndirectJobKindOf(transport).iID, before.iID);
    EXPECT_EQ(window.runs, 0);

    // The base's default, with its norms of 95 % and 50 % on the wage fund; the caller's solution stays.
    select(SELECT_EXPENSE_INDIRECT | USE_DEFAULT_JOBKIND_INDIRECT | kIndirectJobKindByOwnCode);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->GetKind(), ConflictKind::IndirectJobKindFound);
    EXPECT_EQ(results[0]->GetTitle(), found);
    EXPECT_TRUE(results[0]->IsSolved());
    EXPECT_EQ(results[0]->GetLineId(), transport->GetLineID());
    EXPECT_EQ(IndirectJobKindOf(transport).iID, kMechanisedEarthWorksId);
    EXPECT_THAT(NormsOf(transport), ElementsAre(Pair(SI_OVERHEAD, LF_FOT), Pair(SI_PROFIT, LF_FOT)));
    EXPECT_EQ(window.runs, 0);
    EXPECT_FALSE(solution->GetJobKind(&recorded, &mode, 0));

    // Without a default the user chooses; a cancelled window leaves the job kind.
    window.confirm = false;
    select(SELECT_EXPENSE_INDIRECT | kIndirectJobKindByOwnCode);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->GetKind(), ConflictKind::IndirectJobKindNotFound);
    EXPECT_FALSE(results[0]->IsSolved());
    EXPECT_EQ(IndirectJobKindOf(transport).iID, kMechanisedEarthWorksId);

    // A confirmed choice on the direct cost: the norms follow it, and the caller's solution records it.
    window.confirm = true;
    window.indirect = ScriptedSelectionWindow::ServerJobKind(kIndirect2020, kMechanisedEarthWorksId);
    window.indirectOption = 1;
    select(SELECT_EXPENSE_INDIRECT | kIndirectJobKindByOwnCode);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->GetTitle(), found);
    EXPECT_THAT(NormsOf(transport), ElementsAre(Pair(SI_OVERHEAD, LF_DIRECT), Pair(SI_PROFIT, LF_DIRECT)));
    ASSERT_TRUE(solution->GetJobKind(&recorded, &mode, 0));
    EXPECT_EQ(recorded.iID, kMechanisedEarthWorksId);
    EXPECT_EQ(mode, 0);
}
