// The conflicts of a change of indices settled as a host settles them: a conflict is retried with the
// user's choice in the selection window, its solution is applied to a twin, and the positions of the rest
// are marked; and the frame's refusals of conflicts it cannot settle.

#include "tests/master/basechange/index_change_fixture.h"

#include "common/line_items.h"
#include "master/basechange/conflict_call.h"
#include "master/basechange/conflict_kinds.h"
#include "master/basechange/conflict_search.h"
#include "master/basechange/correction_choice_launcher.h"
#include "refdb/cost_records.h"
#include "platform/task_memory.h"
#include "tests/support/facade_stand_in.h"
#include "tests/support/scripted_selection_window.h"

#include <gmock/gmock.h>

#include <set>

namespace {

class ConflictSettlingTest : public IndexChangeTest
{
protected:
    ConflictSettlingTest()
    {
        // The bases of the form, in which a rate's own choice of job kinds opens.
        form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, kRates2020);
        form.SetProperty(FormProperty::IndexBase, devhost::ValueClass::Text, kIndices2020);
        form.SetProperty(FormProperty::IndirectCostBase, devhost::ValueClass::Text, kIndirect2020);
    }

    /// The last conflict of the kind recorded for the line.
    ComPtr<IConflictInfo> ConflictOf(const ComPtr<devhost::FormLine>& line, int kind) const
    {
        ComPtr<IConflictInfo> found;
        for (const ComPtr<IConflictInfo>& conflict : conflicts)
            if (conflict->GetLineId() == line->GetLineID() && conflict->GetKind() == kind)
                found = conflict;
        return found;
    }

    /// A conflict of this table for the line, as a change records it.
    ComPtr<IConflictInfo> Recorded(int kind, const ComPtr<devhost::FormLine>& line, int masterId = 0)
    {
        const _EXTENDED_DATA data{};
        return CreateConflictForLine(kind, "Сообщение о позиции", -1, data, {}, line ? line->GetLineID() : -1,
                                     masterId ? masterId : table->GetMasterID(),
                                     table->FormProxy().GetFormID());
    }

    HRESULT Retry(IConflictInfo* conflict, ConflictList& results)
    {
        return change->RetryConflict(&params, conflict, &progress, &results, &earlier, nullptr,
                                     replacements.Get(), factors.Get(), replacements.Get(),
                                     indirectFactors.Get());
    }

    HRESULT Apply(IConflictInfo* conflict, IUnknown* solution, ConflictList& results)
    {
        return change->ApplyConflictSolution(&params, conflict, solution, &results, &earlier, nullptr,
                                             replacements.Get(), factors.Get(), replacements.Get(),
                                             indirectFactors.Get());
    }

    static ComPtr<IConflictSolution> SolutionOf(IConflictInfo* conflict)
    {
        ComPtr<IUnknown> attachment;
        conflict->GetAttachment(attachment.Put());
        return QueryAs<IConflictSolution>(attachment.Get());
    }

    static ComPtr<IConflictSolution> IndexingSolution(int id, const wchar_t* name, int mode)
    {
        const ComPtr<IConflictSolution> solution = CreateConflictSolution();
        const JOBKIND_RECORD jobKind = id == -1 ? NoJobKind() : JobKind(id, name);
        solution->SetJobKind(&jobKind, mode, 1);
        return solution;
    }

    /// The marks that the line's cells carry, 0 for an unmarked one.
    static std::set<int32_t> MarksOf(const ComPtr<devhost::FormLine>& line)
    {
        TaskArray<int32_t> ids;
        CountedArray<int32_t>* out = ids.Put();
        std::set<int32_t> marks;
        if (FAILED(line->GetPropertyIds(&out->items, &out->count)))
            return marks;
        for (int i = 0; i < ids.count; ++i) {
            int32_t mark = 0;
            line->GetCellAttribute1(ids.items[i], &mark);
            marks.insert(mark);
        }
        return marks;
    }

    static uint32_t IndexFlagsOf(const ComPtr<devhost::FormLine>& line)
    {
        const std::vector<EXPENSE_FACTOR> listed = ReadJobKindFactors(*JobKinds(line).Get(), kIndexingSide);
        return listed.empty() ? 0 : listed.front().dwFlags;
    }

    /// A rate with machinists' labour of a grade at 10 an hour, and the conflict of the estimate for the
    /// grade that the change recorded, whose child the labour is.
    struct LabourOfGrade
    {
        ComPtr<IConflictInfo> conflict;
        ComPtr<devhost::FormLine> rate;
        int32_t position = 0;
        _EXTENDED_DATA recorded{};
    };
    LabourOfGrade AddLabourConflict(int kind, double grade)
    {
        LabourOfGrade labour{.rate = AddRate(kExcavation, L"Разработка грунта")};
        LabourCost machinists{};
        CopyText(machinists.wcCode, WideView(kMachinistsLabourCode));
        CopyText(machinists.wcUnit, WideView(L"чел.-ч"));
        machinists.dblAverageGrade = grade;
        machinists.dblPrice = 10.0;
        machinists.dblCost = 2.0;
        EXPECT_EQ(
            QueryExpenseLine(AsUnknown(labour.rate.Get()))->AddLabourCost(&machinists, -1, &labour.position),
            S_OK);
        machinists.iPos = static_cast<int16_t>(labour.position);
        labour.recorded.iType = RecordType::Labour;
        labour.recorded.Labour = machinists;
        labour.conflict = CreateConflictForLine(kind, "Трудозатраты машинистов", static_cast<int>(grade * 10),
                                                labour.recorded, {}, -1, table->GetMasterID(),
                                                table->FormProxy().GetFormID());
        const _EXTENDED_DATA none{};
        labour.conflict->AddChild(CreateConflictForLine(kind, "", labour.position, none, {},
                                                        labour.rate->GetLineID(), table->GetMasterID(),
                                                        table->FormProxy().GetFormID())
                                      .Get());
        return labour;
    }

    static ComPtr<IConflictSolution> LabourSolution(double price, double grade)
    {
        RESOURCE_COST cost{};
        cost.dblPrice = price;
        cost.dblGrade = grade;
        const ComPtr<IConflictSolution> solution = CreateConflictSolution();
        solution->SetDBRecord8736(&cost);
        return solution;
    }

    ScriptedSelectionWindow window;
    ComPtr<IJobKindFactorCache> indirectFactors = CreateJobKindFactorCache();
};

} // namespace

TEST_F(ConflictSettlingTest, RetryOneConflictApplyItsSolutionToItsTwinAndMarkTheRest)
{
    // Two backfills, for which the new base has two job kinds and no default, and a rate it does not know.
    const auto first = AddPricedRate(kBackfill, L"Засыпка", 100.0, 2.0);
    const auto twin = AddPricedRate(kBackfill, L"Засыпка", 50.0, 3.0);
    const auto unknown = AddPricedRate(kUnknownRate, L"Неизвестная", 10.0, 1.0);
    const auto total = AddTotal();
    ASSERT_EQ(Change(), S_OK);
    const ComPtr<IConflictInfo> firstConflict = ConflictOf(first, ConflictKind::IndexingJobKindSeveral);
    const ComPtr<IConflictInfo> twinConflict = ConflictOf(twin, ConflictKind::IndexingJobKindSeveral);
    const ComPtr<IConflictInfo> unknownConflict = ConflictOf(unknown, ConflictKind::IndexingJobKindNotFound);
    ASSERT_TRUE(firstConflict && twinConflict && unknownConflict);

    // The user chooses the backfill by hand for the first, its indices per cost component.
    window.indexing = ScriptedSelectionWindow::ServerJobKind(kIndices2024, kBackfillByHand);
    window.indexingOption = 0;
    ConflictList results;
    const HRESULT retried = Retry(firstConflict.Get(), results);
    EXPECT_EQ(window.runs, 1);
    ASSERT_EQ(retried, S_OK);
    EXPECT_TRUE(results.empty()) << "the choice settled it";
    EXPECT_THAT(progress.calls, testing::Contains("text: 01-01-002-01 - Засыпка"));
    EXPECT_EQ(IndexingJobKindOf(first).iID, kBackfillByHand);
    // The job kind's index, its wages 74 / 10, in the job-kind data and between the rate's own coefficients
    // and its indirect costs.
    EXPECT_THAT(JobKindFactorsOf(first), ElementsAre(Pair(SI_INDEXING, 7.4)));
    EXPECT_EQ(IndexFlagsOf(first) & (LF_COMPONENT | LF_DIRECT), LF_COMPONENT);
    EXPECT_THAT(CoefficientsOf(first),
                ElementsAre(Pair(SI_WINTER, 1.1), Pair(SI_INDEXING, 7.4), Pair(SI_OVERHEAD, 0.95)));
    const ComPtr<IConflictSolution> chosen = SolutionOf(firstConflict.Get());
    ASSERT_TRUE(chosen);
    JOBKIND_RECORD recorded = NoJobKind();
    int mode = 0;
    ASSERT_TRUE(chosen->GetJobKind(&recorded, &mode, 1));
    EXPECT_EQ(recorded.iID, kBackfillByHand);
    EXPECT_EQ(mode, 1);

    // Its twin takes the same solution, without the window.
    ASSERT_EQ(Apply(twinConflict.Get(), AsUnknown(chosen.Get()), results), S_OK);
    EXPECT_EQ(window.runs, 1);
    EXPECT_EQ(IndexingJobKindOf(twin).iID, kBackfillByHand);
    EXPECT_THAT(CoefficientsOf(twin),
                ElementsAre(Pair(SI_WINTER, 1.1), Pair(SI_INDEXING, 7.4), Pair(SI_OVERHEAD, 0.95)));
    EXPECT_EQ(SolutionOf(twinConflict.Get()).Get(), chosen.Get()) << "the twin carries the solution given";

    // The rest are marked where they stand: the unknown rate in the rates' colour, nothing else.
    for (const ComPtr<IConflictInfo>& conflict : {unknownConflict})
        ASSERT_EQ(change->MarkConflictPositions(&params, conflict.Get(), nullptr), S_OK);
    EXPECT_THAT(MarksOf(unknown), testing::Contains(params.iExpenseLineMark));
    EXPECT_THAT(MarksOf(first), testing::Not(testing::Contains(params.iExpenseLineMark)));

    // The total closes both backfills under their new job kind, whose index takes the direct cost 7.5
    // times: (100 x 2 + 50 x 3) x 7.5 = 2,625. The unknown rate stays under its old job kind, whose index
    // in its list acts on wages alone: 10 x 1 = 10.
    table->Recalculate();
    const std::map<int, double> byIndexingJobKind = DirectCostByJobKind(total, true);
    EXPECT_EQ(byIndexingJobKind.at(kBackfillByHand), 2625.0);
    EXPECT_EQ(byIndexingJobKind.at(kEarthWorksId), 10.0);
    EXPECT_FALSE(byIndexingJobKind.contains(kBackfillByMachine));
}

TEST_F(ConflictSettlingTest, AFreeLineChoosesItsJobKindInTheWindowAndGivesItToTheLinesOfItsChildren)
{
    const auto water = AddMaterialLine(kWater, L"Вода");
    const auto waitingRate = AddRate(kBackfill, L"Засыпка");
    const auto othersRate = AddRate(kBackfill, L"Засыпка");
    const ComPtr<IConflictInfo> conflict = Recorded(ConflictKind::IndexingJobKindSeveral, water);
    conflict->AddChild(Recorded(ConflictKind::IndexingJobKindNotFound, waitingRate).Get());
    // A child that another master recorded is left to it.
    conflict->AddChild(Recorded(ConflictKind::IndexingJobKindNotFound, othersRate, 999).Get());
    window.indexing = ScriptedSelectionWindow::ServerJobKind(kIndices2024, kConcretePrecast);
    window.indexingOption = 0;
    ConflictList results;

    ASSERT_EQ(Retry(conflict.Get(), results), S_OK);

    // Several were found: the window searches the job kind of the line in the whole base.
    EXPECT_EQ(window.seen.dwOptions, SelectionOption::WholeBase | SelectionOption::SearchCurrentJobKind);
    EXPECT_NE(window.seen.pIndexingJobKindBase, nullptr);
    EXPECT_EQ(window.seen.pIndirectJobKindBase, nullptr);
    EXPECT_EQ(IndexingJobKindOf(water).iID, kConcretePrecast);
    EXPECT_THAT(JobKindFactorsOf(water), ElementsAre(Pair(SI_INDEXING, 7.3)));
    EXPECT_TRUE(SolutionOf(conflict.Get()));
    EXPECT_EQ(IndexingJobKindOf(waitingRate).iID, kConcretePrecast);
    EXPECT_THAT(CoefficientsOf(waitingRate),
                ElementsAre(Pair(SI_WINTER, 1.1), Pair(SI_INDEXING, 7.3), Pair(SI_OVERHEAD, 0.95)));
    EXPECT_EQ(IndexingJobKindOf(othersRate).iID, kEarthWorksId);
    // The job kind's indices are kept for the rest of the change.
    const JOBKIND_RECORD precast = JobKind(kConcretePrecast, L"Бетонные работы сборные");
    FactorList cached;
    EXPECT_EQ(factors->GetFactors(&precast, &cached), S_OK);

    // A kind-22 conflict asks the window only for the whole base; a cancel leaves the line as it is.
    const ComPtr<IConflictInfo> notFound = Recorded(ConflictKind::IndexingJobKindNotFound, water);
    window.confirm = false;
    EXPECT_EQ(Retry(notFound.Get(), results), E_ABORT);
    EXPECT_EQ(window.seen.dwOptions, SelectionOption::WholeBase);
    EXPECT_EQ(IndexingJobKindOf(water).iID, kConcretePrecast);
    EXPECT_FALSE(SolutionOf(notFound.Get()));
}

TEST_F(ConflictSettlingTest, ASolutionOnTheDirectCostOrOfNoJobKindReachesTheLineAndItsChildren)
{
    const auto water = AddMaterialLine(kWater, L"Вода");
    const auto waitingRate = AddRate(kBackfill, L"Засыпка");
    const ComPtr<IConflictInfo> conflict = Recorded(ConflictKind::IndexingJobKindNotFound, water);
    conflict->AddChild(Recorded(ConflictKind::IndexingJobKindNotFound, waitingRate).Get());
    ConflictList results;

    // Value 0: the indices apply to the direct cost. Without indices in the coefficient list the rebuilt
    // rate loses its old one and takes no new one.
    SetOptions(SELECT_EXPENSE_INDICIAL | SELECT_NONE_INDIRECT);
    ASSERT_EQ(Apply(conflict.Get(), AsUnknown(IndexingSolution(kBackfillByHand, L"Засыпка вручную", 0).Get()),
                    results),
              S_OK);
    EXPECT_EQ(IndexingJobKindOf(water).iID, kBackfillByHand);
    EXPECT_EQ(IndexFlagsOf(water) & (LF_COMPONENT | LF_DIRECT), LF_DIRECT);
    EXPECT_EQ(IndexFlagsOf(waitingRate) & (LF_COMPONENT | LF_DIRECT), LF_DIRECT);
    EXPECT_THAT(CoefficientsOf(waitingRate), ElementsAre(Pair(SI_WINTER, 1.1), Pair(SI_OVERHEAD, 0.95)));
    EXPECT_FALSE(SolutionOf(conflict.Get())) << "a free line's conflict is not given the solution";

    // No job kind: each child line is told so; the line of the conflict is not.
    document->DeliverAllNotices();
    ASSERT_EQ(Apply(conflict.Get(), AsUnknown(IndexingSolution(-1, nullptr, 1).Get()), results), S_OK);
    EXPECT_EQ(IndexingJobKindOf(water).iID, -1);
    EXPECT_EQ(IndexingJobKindOf(waitingRate).iID, -1);
    std::vector<int32_t> told;
    for (const devhost::NoticeRecord& notice : document->PendingNotices())
        if (notice.kind == Notice::IndexingJobKindChanged)
            told.push_back(notice.lineId);
    EXPECT_THAT(told, ElementsAre(waitingRate->GetLineID()));

    // A solution without a job kind of the family changes nothing.
    const ComPtr<IConflictSolution> empty = CreateConflictSolution();
    EXPECT_EQ(Apply(conflict.Get(), AsUnknown(empty.Get()), results), E_ABORT);
}

TEST_F(ConflictSettlingTest, ARatesIndirectCostJobKindIsChosenForItWithItsNorms)
{
    SetOptions(SELECT_NONE_INDICIAL | SELECT_EXPENSE_INDIRECT | USE_JOBKIND_INDIRECT);
    params.strIndirectCostsBase = ToAnsi(kIndirect2020);
    const auto rate = AddRate(kExcavation, L"Разработка грунта");
    rate->SetCalcFlags(0, LineFlag::OwnCorrections);
    const ComPtr<IConflictInfo> conflict = Recorded(ConflictKind::IndirectJobKindNotFound, rate);
    window.indirect = ScriptedSelectionWindow::ServerJobKind(kIndirect2020, kMechanisedEarthWorksId);
    window.indirectOption = 0;
    ConflictList results;

    ASSERT_EQ(Retry(conflict.Get(), results), S_OK);

    JOBKIND_RECORD indirect = NoJobKind();
    JobKinds(rate)->GetIndirectJobKind(&indirect);
    EXPECT_EQ(indirect.iID, kMechanisedEarthWorksId);
    const std::vector<EXPENSE_FACTOR> norms = ReadJobKindFactors(*JobKinds(rate).Get(), kIndirectSide);
    ASSERT_FALSE(norms.empty());
    for (const EXPENSE_FACTOR& norm : norms)
        EXPECT_EQ(norm.dwFlags & (LF_FOT | LF_DIRECT | LF_COMPONENT), LF_FOT) << norm.iType;
    EXPECT_EQ(rate->GetCalcFlags() & LineFlag::OwnCorrections, 0u);
    const ComPtr<IConflictSolution> solution = SolutionOf(conflict.Get());
    ASSERT_TRUE(solution);
    JOBKIND_RECORD recorded = NoJobKind();
    int mode = 0;
    EXPECT_TRUE(solution->GetJobKind(&recorded, &mode, 0));
    EXPECT_EQ(recorded.iID, kMechanisedEarthWorksId);
}

TEST_F(ConflictSettlingTest, TheFrameRefusesWhatItCannotSettleBeforeAnythingChanges)
{
    const auto rate = AddRate(kBackfill, L"Засыпка");
    const auto water = AddMaterialLine(kWater, L"Вода");
    const auto total = Add(LT_TOTAL);
    const ComPtr<IConflictSolution> solution = IndexingSolution(kBackfillByHand, L"Засыпка вручную", 1);
    const ComPtr<IConflictInfo> otherForm =
        CreateConflictForLine(ConflictKind::IndexingJobKindNotFound, "", -1, _EXTENDED_DATA{}, {},
                              rate->GetLineID(), table->GetMasterID(), table->FormProxy().GetFormID() + 1);
    struct Case
    {
        ComPtr<IConflictInfo> conflict;
        HRESULT retried;
        HRESULT applied;
    };
    const Case cases[] = {
        {Recorded(ConflictKind::IndexingJobKindNotFound, rate, 999), E_INVALIDARG, E_INVALIDARG},
        {otherForm, E_INVALIDARG, E_INVALIDARG},
        {CreateConflictForLine(ConflictKind::IndexingJobKindNotFound, "", -1, _EXTENDED_DATA{}, {}, 4711,
                               table->GetMasterID(), table->FormProxy().GetFormID()),
         E_INVALIDARG, E_INVALIDARG},
        // A found job kind is nothing to settle; nor are the regional master's conflicts here.
        {Recorded(ConflictKind::IndexingJobKindFound, rate), E_UNEXPECTED, E_UNEXPECTED},
        {Recorded(ConflictKind::IndirectJobKindFound, water), E_UNEXPECTED, E_UNEXPECTED},
        {Recorded(28, water), E_NOTIMPL, E_NOTIMPL},
        {Recorded(34, water), E_NOTIMPL, E_NOTIMPL},
        {Recorded(35, water), E_NOTIMPL, E_NOTIMPL},
        {Recorded(ConflictKind::RateNotFound, water), E_UNEXPECTED, E_UNEXPECTED},
        // Nothing to do for kind 0, nor on a line of no kind that conflicts stand on.
        {Recorded(ConflictKind::None, rate), S_OK, S_OK},
        {Recorded(ConflictKind::None, water), S_OK, S_OK},
        {Recorded(ConflictKind::IndexingJobKindNotFound, total), S_OK, S_OK},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << test.conflict->GetKind() << ", line " << test.conflict->GetLineId());
        ConflictList results;
        EXPECT_EQ(Retry(test.conflict.Get(), results), test.retried);
        EXPECT_EQ(Apply(test.conflict.Get(), AsUnknown(solution.Get()), results), test.applied);
        EXPECT_TRUE(results.empty());
    }
    EXPECT_EQ(window.runs, 0);
    EXPECT_EQ(IndexingJobKindOf(rate).iID, kEarthWorksId);
    EXPECT_EQ(progress.calls.back(), "text: ") << "a line of no kind empties the progress text";

    // The result list, the progress sink and the coefficient cache that a step needs are required; a
    // solution must be one.
    const ComPtr<IConflictInfo> conflict = Recorded(ConflictKind::IndexingJobKindNotFound, water);
    EXPECT_EQ(change->RetryConflict(&params, conflict.Get(), &progress, nullptr, &earlier, nullptr,
                                    replacements.Get(), factors.Get(), replacements.Get(),
                                    indirectFactors.Get()),
              E_INVALIDARG);
    ConflictList results;
    EXPECT_EQ(change->RetryConflict(&params, conflict.Get(), nullptr, &results, &earlier, nullptr,
                                    replacements.Get(), factors.Get(), replacements.Get(),
                                    indirectFactors.Get()),
              E_INVALIDARG);
    EXPECT_EQ(change->ApplyConflictSolution(&params, conflict.Get(), AsUnknown(solution.Get()), &results,
                                            &earlier, nullptr, replacements.Get(), nullptr,
                                            replacements.Get(), indirectFactors.Get()),
              E_INVALIDARG);
    EXPECT_EQ(Apply(conflict.Get(), AsUnknown(conflict.Get()), results), E_INVALIDARG);
    progress.cancelAt = 1;
    EXPECT_EQ(Retry(conflict.Get(), results), E_ABORT);
    EXPECT_EQ(IndexingJobKindOf(water).iID, -1);
    EXPECT_EQ(window.runs, 0);
}

TEST_F(ConflictSettlingTest, ANamedStepRefusesTheCallOfTheOtherSettling)
{
    // A master class that calls a retry step with the call of a solution, or the other way round, gets a
    // refusal, not the other settling.
    const auto water = AddMaterialLine(kWater, L"Вода");
    const ComPtr<IConflictInfo> conflict = Recorded(ConflictKind::IndexingJobKindNotFound, water);
    const ComPtr<IConflictSolution> solution = IndexingSolution(kBackfillByHand, L"Засыпка вручную", 1);
    const ComPtr<IJobKindFactorCache> callFactors = CreateJobKindFactorCache();
    ConflictList results;
    const ConflictCall retry =
        RetryCall({.params = &params,
                   .conflict = conflict.Get(),
                   .progress = &progress,
                   .results = &results,
                   .earlier = &earlier,
                   .indexing = {.replacements = replacements.Get(), .factors = factors.Get()},
                   .indirect = {.replacements = replacements.Get(), .factors = indirectFactors.Get()},
                   .factors = callFactors.Get()});
    ConflictCall apply = ApplyCall(retry);
    apply.progress = nullptr;
    apply.solution = solution.Get();
    void* record = QueryExpenseLine(AsUnknown(water.Get()))->GetRecord();
    const HRESULT answers[] = {
        table->RetryConflictsOfUnusedMaterialLine(apply, water.Get()),
        table->ApplySolutionToUnusedMaterialLine(retry, water.Get()),
        table->RetryIndexJobKind(apply, record, water.Get()),
        table->ApplyIndexJobKindSolution(retry, record, water.Get()),
        table->RetryConflictsOfEstimate(apply),
        table->ApplySolutionToEstimate(retry),
    };
    for (const HRESULT answer : answers)
        EXPECT_EQ(answer, E_INVALIDARG);
    EXPECT_EQ(IndexingJobKindOf(water).iID, -1);
    EXPECT_EQ(window.runs, 0);
    EXPECT_TRUE(results.empty());

    // Each with its own call settles.
    EXPECT_EQ(table->ApplySolutionToUnusedMaterialLine(apply, water.Get()), S_OK);
    EXPECT_EQ(IndexingJobKindOf(water).iID, kBackfillByHand);
}

TEST_F(ConflictSettlingTest, EachConflictMarksItsLineAndHandsItsChildrenOn)
{
    const auto rate = AddRate(kBackfill, L"Засыпка");
    const auto water = AddMaterialLine(kWater, L"Вода");
    const auto sand = AddMaterialLine(L"02.3.01.02-0001", L"Песок");
    struct Case
    {
        int kind;
        int fMarkLines;
        int fMarkExpenseLines;
        std::set<int32_t> rate;
        std::set<int32_t> water;
    };
    const int32_t line = params.iLineMark;
    const int32_t rateMark = params.iExpenseLineMark;
    const Case cases[] = {
        {ConflictKind::RateNotFound, 1, 1, {rateMark}, {line}},
        {ConflictKind::AccountedStateChanged, 1, 1, {rateMark}, {0}},
        {ConflictKind::FreeResourceNotFound, 0, 1, {rateMark}, {0}},
        // A cost conflict of a rate's resource marks the resource's line, which this rate does not show.
        {ConflictKind::ResourceNotFound, 1, 1, {0}, {line}},
        {ConflictKind::RateNotFound, 1, 0, {0}, {line}},
        {ConflictKind::None, 1, 1, {0}, {0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << test.kind);
        for (const auto& each : {rate, water})
            PropagateLineValue(AsUnknown(each.Get()), 0);
        params.fMarkLines = test.fMarkLines;
        params.fMarkExpenseLines = test.fMarkExpenseLines;
        // The rate's conflict, with the water's as its child.
        const ComPtr<IConflictInfo> conflict = Recorded(test.kind, rate);
        conflict->AddChild(Recorded(test.kind, water).Get());
        ASSERT_EQ(change->MarkConflictPositions(&params, conflict.Get(), nullptr), S_OK);
        EXPECT_EQ(MarksOf(rate), test.rate);
        EXPECT_EQ(MarksOf(water), test.water);
    }
    EXPECT_EQ(MarksOf(sand), std::set<int32_t>{0});

    // A conflict of the whole estimate marks nothing; one of another master is refused.
    EXPECT_EQ(
        change->MarkConflictPositions(&params, Recorded(ConflictKind::RateNotFound, nullptr).Get(), nullptr),
        S_OK);
    EXPECT_EQ(change->MarkConflictPositions(&params, Recorded(ConflictKind::RateNotFound, rate, 999).Get(),
                                            nullptr),
              E_INVALIDARG);
    EXPECT_EQ(
        change->MarkConflictPositions(nullptr, Recorded(ConflictKind::RateNotFound, rate).Get(), nullptr),
        E_INVALIDARG);
}

TEST_F(ConflictSettlingTest, AJobKindWithoutAnAnalogueIsChosenOnceForEveryLineThatHasIt)
{
    params.fSelectIndexJobKindsByRate = 0;
    const JOBKIND_RECORD roofing = JobKind(61, L"Кровельные работы");
    const JOBKIND_RECORD painting = JobKind(62, L"Малярные работы");
    const auto roof = AddRate(kExcavation, L"Кровля");
    const auto secondRoof = AddRate(kExcavation, L"Кровля");
    const auto paint = AddRate(kExcavation, L"Окраска");
    for (const auto& [line, jobKind] :
         {std::pair(roof, roofing), std::pair(secondRoof, roofing), std::pair(paint, painting)})
        JobKinds(line)->SetIndexingJobKind(&jobKind);
    ASSERT_EQ(Change(), S_OK);
    // The new base knows neither name: one conflict of the estimate for each, its lines its children.
    ComPtr<IConflictInfo> roofingConflict;
    ComPtr<IConflictInfo> paintingConflict;
    for (const ComPtr<IConflictInfo>& conflict : conflicts)
        if (conflict->GetLineId() == -1 && conflict->GetKind() == ConflictKind::IndexingJobKindNotFound)
            (conflict->GetJobKind()->iID == 61 ? roofingConflict : paintingConflict) = conflict;
    ASSERT_TRUE(roofingConflict && paintingConflict);
    EXPECT_EQ(roofingConflict->GetChildCount(), 2);

    window.indexing = ScriptedSelectionWindow::ServerJobKind(kIndices2024, kConcreteCast);
    window.indexingOption = 0;
    ConflictList results;
    ASSERT_EQ(Retry(roofingConflict.Get(), results), S_OK);
    EXPECT_EQ(progress.calls.back(), "text: Вид работ: Кровельные работы");
    for (const auto& line : {roof, secondRoof}) {
        EXPECT_EQ(IndexingJobKindOf(line).iID, kConcreteCast);
        EXPECT_THAT(CoefficientsOf(line),
                    ElementsAre(Pair(SI_WINTER, 1.1), Pair(SI_INDEXING, 7.2), Pair(SI_OVERHEAD, 0.95)));
    }
    EXPECT_EQ(IndexingJobKindOf(paint).iID, 62);
    const ComPtr<IConflictSolution> chosen = SolutionOf(roofingConflict.Get());
    ASSERT_TRUE(chosen);

    // The painting takes the same job kind, which the rest of the change takes for it too.
    ASSERT_EQ(Apply(paintingConflict.Get(), AsUnknown(chosen.Get()), results), S_OK);
    EXPECT_EQ(window.runs, 1);
    EXPECT_EQ(IndexingJobKindOf(paint).iID, kConcreteCast);
    JOBKIND_RECORD replacement = NoJobKind();
    ASSERT_EQ(replacements->GetReplacement(&painting, &replacement), S_OK);
    EXPECT_EQ(replacement.iID, kConcreteCast);

    // Other conflicts of the estimate: nothing for kind 0, a kind it never records refused, and the
    // caches are required.
    const ComPtr<IConflictInfo> none = Recorded(ConflictKind::None, nullptr);
    EXPECT_EQ(Retry(none.Get(), results), S_OK);
    EXPECT_EQ(Retry(Recorded(ConflictKind::RateNotFound, nullptr).Get(), results), E_UNEXPECTED);
    EXPECT_EQ(change->RetryConflict(&params, none.Get(), &progress, &results, &earlier, nullptr, nullptr,
                                    factors.Get(), replacements.Get(), indirectFactors.Get()),
              E_INVALIDARG);
}

TEST_F(ConflictSettlingTest, AGradesLabourCostReachesTheRatesOfTheConflictsChildrenAndRegradesTheConflict)
{
    const auto [conflict, rate, position, recorded] =
        AddLabourConflict(ConflictKind::ResourceNotFoundCurrent, 4.0);
    const ComPtr<IConflictSolution> solution = LabourSolution(45.0, 4.5);
    ConflictList results;

    ASSERT_EQ(Apply(conflict.Get(), AsUnknown(solution.Get()), results), S_OK);

    LabourCost* entry = nullptr;
    ASSERT_EQ(QueryExpenseLine(AsUnknown(rate.Get()))->GetLabour(position, &entry), S_OK);
    ASSERT_NE(entry, nullptr);
    EXPECT_DOUBLE_EQ(entry->dblPrice, 45.0);
    EXPECT_DOUBLE_EQ(entry->dblAverageGrade, 4.5);
    // The price is kept for the grade; the conflict, of another grade now, is reported solved under 45.
    double kept = 0.0;
    EXPECT_TRUE(table->PriceCache().FindSpecialCost(4.5, &kept));
    EXPECT_DOUBLE_EQ(kept, 45.0);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->GetJobKindID(), 45);
    EXPECT_TRUE(results[0]->IsSolved());
    EXPECT_DOUBLE_EQ(results[0]->GetLineData()->Labour.dblAverageGrade, 4.5);
    EXPECT_EQ(conflict->GetChildCount(), 0);

    // A retry of the grade takes the price kept for it, and asks no one.
    const ComPtr<IConflictInfo> again =
        CreateConflictForLine(ConflictKind::ResourceSeveralCurrent, "Трудозатраты", 45, recorded, {}, -1,
                              table->GetMasterID(), table->FormProxy().GetFormID());
    _EXTENDED_DATA regraded = recorded;
    regraded.Labour.dblAverageGrade = 4.5;
    again->SetLineData(&regraded);
    server.ClearCalls();
    ASSERT_EQ(Retry(again.Get(), results), S_OK);
    EXPECT_TRUE(server.Calls().empty());
    RESOURCE_COST attached{};
    ASSERT_TRUE(SolutionOf(again.Get()));
    ASSERT_TRUE(SolutionOf(again.Get())->GetDBRecord8736(&attached));
    EXPECT_DOUBLE_EQ(attached.dblPrice, 45.0);
}

TEST_F(ConflictSettlingTest, TheCorrectionFactorsOfASolutionBecomeTheTables)
{
    FactorKZList current(1);
    CopyText(current[0].wcCorrectFactor, WideView(L"Районы Крайнего Севера"));
    current[0].fUsed = 1;
    const FactorKZList base;
    const ComPtr<IConflictSolution> solution = CreateFactorsKZSolution(current, base);
    const ComPtr<IConflictInfo> conflict = Recorded(ConflictKind::CorrectionsNotUpdated, nullptr);
    ConflictList results;

    ASSERT_EQ(Apply(conflict.Get(), AsUnknown(solution.Get()), results), S_OK);

    ASSERT_EQ(table->JobKindState().m_lstFactorsKZ.size(), 1u);
    EXPECT_EQ(std::wstring(TextOf(table->JobKindState().m_lstFactorsKZ[0].wcCorrectFactor)),
              L"Районы Крайнего Севера");
    EXPECT_TRUE(SolutionOf(conflict.Get()));
    EXPECT_EQ(Apply(conflict.Get(), AsUnknown(CreateConflictSolution().Get()), results), E_ABORT);

    // A retry lets the user choose them again among those of the selected base.
    struct ScriptedChoice : ICorrectionChoiceLauncher
    {
        explicit ScriptedChoice(CExpenseMaster& master) : master(master) {}
        bool Run(const FactorKZList& offered, IUnknown*, const std::vector<ComPtr<IUnknown>>& calculations,
                 bool) override
        {
            seen = offered.size();
            calculationCount = calculations.size();
            if (!finish || offered.empty())
                return false;
            master.JobKindState().m_lstFactorsKZ = {offered.front()};
            master.JobKindState().m_lstFactorsKZ.front().fUsed = 1;
            return true;
        }
        CExpenseMaster& master;
        bool finish = true;
        size_t seen = 0;
        size_t calculationCount = 0;
    } choice(*table);
    ICorrectionChoiceLauncher* const former = SetCorrectionChoiceLauncher(&choice);
    params.strIndirectCostsBase = ToAnsi(kIndirect2020);
    const ComPtr<IConflictInfo> retried = Recorded(ConflictKind::CorrectionsNotUpdated, nullptr);
    // The load takes the master's own text, which this master class leaves empty whatever the form holds.
    form.SetProperty(FormProperty::IndirectNormSetText2, devhost::ValueClass::Text, L"Нормы сметы");
    FacadeStandIn facade;
    static std::vector<std::string> loadTexts;
    static decltype(facade->GetFactorsKZ) load;
    loadTexts.clear();
    load = facade->GetFactorsKZ;
    facade->GetFactorsKZ = [](const char* text, int year, BASE_FACTOR_KZ** out, const wchar_t* base) {
        loadTexts.emplace_back(text ? text : "");
        return load(text, year, out, base);
    };
    choice.finish = false;
    EXPECT_EQ(Retry(retried.Get(), results), E_ABORT);
    EXPECT_FALSE(SolutionOf(retried.Get()));
    choice.finish = true;
    EXPECT_EQ(Retry(retried.Get(), results), S_OK);
    SetCorrectionChoiceLauncher(former);
    EXPECT_GT(choice.seen, 0u) << "the base's correction factors are offered";
    EXPECT_THAT(loadTexts, ElementsAre("", ""));
    EXPECT_EQ(choice.calculationCount, 1u);
    const ComPtr<IConflictSolution> chosen = SolutionOf(retried.Get());
    ASSERT_TRUE(chosen);
    FactorKZList chosenCurrent;
    FactorKZList chosenBase;
    ASSERT_TRUE(chosen->GetLists(&chosenCurrent, &chosenBase));
    ASSERT_EQ(chosenCurrent.size(), 1u);
    EXPECT_EQ(chosenCurrent.front().fUsed, 1);
}

TEST_F(ConflictSettlingTest, ARateFoundNoTimeIsLoadedAgainAndItsSolutionLoadsItsTwin)
{
    SetOptions(SELECT_NONE_INDICIAL | SELECT_NONE_INDIRECT);
    const auto rate = AddPricedRate(kUnknownRate, L"Неизвестная", 10.0, 3.0);
    const auto twin = AddPricedRate(kUnknownRate, L"Неизвестная", 10.0, 5.0);
    const ComPtr<IConflictInfo> notFound = Recorded(ConflictKind::RateNotFound, rate);
    ConflictList results;
    // Not in the base: the line stays as it is.
    EXPECT_EQ(Retry(notFound.Get(), results), E_ABORT);
    EXPECT_EQ(std::wstring(TextOf(rate->GetData()->Expense.wcName)), L"Неизвестная");
    EXPECT_TRUE(results.empty());

    // The base has it now, under the pattern of its code, as the backfill's twin.
    devhost::RefBase& rates = *server.data.BaseById(kRates2020Id);
    rates.rates[std::wstring(L"~") + kUnknownRate] = rates.rates.at(kBackfill);
    ASSERT_EQ(Retry(notFound.Get(), results), S_OK);
    const SINGLE_EXPENSE& loaded = rate->GetData()->Expense;
    EXPECT_EQ(std::wstring(TextOf(loaded.wcName)), L"Засыпка траншей бульдозером");
    EXPECT_DOUBLE_EQ(loaded.dblQuantity, 3.0) << "the line keeps its quantity";
    EXPECT_EQ(loaded.iLabourCount, 1);
    // The load reports the rate found, and the labour it could not price.
    std::vector<int> kinds;
    for (const ComPtr<IConflictInfo>& conflict : results)
        kinds.push_back(conflict->GetKind());
    EXPECT_THAT(kinds, testing::Contains(ConflictKind::RateFound));
    const ComPtr<IConflictSolution> solution = SolutionOf(notFound.Get());
    ASSERT_TRUE(solution);
    SINGLE_EXPENSE chosen{};
    ASSERT_TRUE(solution->GetRate(&chosen, nullptr));
    EXPECT_EQ(std::wstring(TextOf(chosen.wcName)), L"Засыпка траншей бульдозером");

    // The twin takes the rate chosen for the first.
    const ComPtr<IConflictInfo> twinConflict = Recorded(ConflictKind::RateSeveral, twin);
    ConflictList twinResults;
    ASSERT_EQ(Apply(twinConflict.Get(), AsUnknown(solution.Get()), twinResults), S_OK);
    EXPECT_EQ(std::wstring(TextOf(twin->GetData()->Expense.wcName)), L"Засыпка траншей бульдозером");
    EXPECT_DOUBLE_EQ(twin->GetData()->Expense.dblQuantity, 5.0);
    EXPECT_TRUE(SolutionOf(twinConflict.Get()));
    // A solution without a rate changes nothing.
    EXPECT_EQ(Apply(twinConflict.Get(), AsUnknown(CreateConflictSolution().Get()), twinResults), E_ABORT);
}

TEST_F(ConflictSettlingTest, ARateLoadedAgainChoosesItsJobKindsBeforeItsKeptMaterialsArePriced)
{
    // A rate the base did not know, with a returnable material of the user's; the base knows it now as
    // a backfill.
    form.SetProperty(FormProperty::IndexBase, devhost::ValueClass::Text, kIndices2024);
    devhost::RefBase& rates = *server.data.BaseById(kRates2020Id);
    rates.rates[std::wstring(L"~") + kUnknownRate] = rates.rates.at(kBackfill);
    std::vector<_EXTENDED_DATA> materials(1);
    materials[0].iType = RecordType::Material;
    CopyText(materials[0].Material.wcCode, WideView(kForgings));
    CopyText(materials[0].Material.wcUnit, WideView(L"т"));
    materials[0].Material.fUsed = UM_BACK;
    materials[0].Material.iPos = 7;
    const auto rate = AddPricedRate(kUnknownRate, L"Неизвестная", 10.0, 1.0);
    _EXTENDED_DATA data = *rate->GetData();
    data.Expense.iMaterialCount = 1;
    data.Expense.pMaterials = materials.data();
    ASSERT_EQ(rate->SetData(&data), S_OK);
    params.fKeepMaterials = 1;
    params.fChangeCurrentPrices = 1;
    params.strCurrentPricesBase = ToAnsi(kPrices2024);
    window.confirm = false;
    ConflictList results;

    ASSERT_EQ(Retry(Recorded(ConflictKind::RateNotFound, rate).Get(), results), S_OK);

    // The job kind that the user left open comes first, then the kept material priced in the new base,
    // then what the load itself found.
    std::vector<int> kinds;
    for (const ComPtr<IConflictInfo>& conflict : results)
        kinds.push_back(conflict->GetKind());
    const auto at = [&](int kind) { return std::ranges::find(kinds, kind) - kinds.begin(); };
    ASSERT_LT(at(ConflictKind::IndexingJobKindNotFound), std::ssize(kinds));
    ASSERT_LT(at(ConflictKind::ResourceFoundCurrent), std::ssize(kinds));
    EXPECT_LT(at(ConflictKind::IndexingJobKindNotFound), at(ConflictKind::ResourceFoundCurrent));
    EXPECT_LT(at(ConflictKind::ResourceFoundCurrent), at(ConflictKind::RateFound));
    EXPECT_DOUBLE_EQ(rate->GetData()->Expense.pMaterials[0].Material.dblPrice, 8400.0) << "7000 x 1.2";
}

TEST_F(ConflictSettlingTest, AConflictOfTheTablesOwnJobKindSettlesTheTable)
{
    SetOptions(SELECT_SECTION_INDICIAL | USE_INDICIAL | SELECT_SECTION_INDIRECT | USE_JOBKIND_INDIRECT);
    params.fSelectIndexJobKindsByRate = 0;
    params.strIndirectCostsBase = ToAnsi(kIndirect2020);
    const ComPtr<IJobKindData> own = QueryAs<IJobKindData>(static_cast<CQVKMaster*>(table));
    const JOBKIND_RECORD earth = JobKind(kEarthWorksId, L"Земляные работы");
    own->SetIndexingJobKind(&earth);
    const auto ofEstimate = [&](int kind, const JOBKIND_RECORD& jobKind) {
        return CreateConflictFromSource(CreateConflictForJobKind(kind, "Вид работ", jobKind).Get(), "", -1,
                                        table->GetMasterID(), table->FormProxy().GetFormID());
    };
    const auto ownIndexing = [&] {
        JOBKIND_RECORD jobKind = NoJobKind();
        own->GetIndexingJobKind(&jobKind);
        return jobKind.iID;
    };
    ConflictList results;

    // A retry opens the window for the table's job kind, several having been found; the user takes the cast
    // concrete, its index on the direct cost.
    window.indexing = ScriptedSelectionWindow::ServerJobKind(kIndices2024, kConcreteCast);
    window.indexingOption = 1;
    const ComPtr<IConflictInfo> several = ofEstimate(ConflictKind::IndexingJobKindSeveral, earth);
    ASSERT_EQ(Retry(several.Get(), results), S_OK);
    EXPECT_THAT(progress.calls, testing::Contains("text: Вид работ: Земляные работы"));
    EXPECT_EQ(window.seen.dwOptions, 3u);
    EXPECT_EQ(ownIndexing(), kConcreteCast);
    const std::vector<EXPENSE_FACTOR> indices = ReadJobKindFactors(*own.Get(), kIndexingSide);
    EXPECT_THAT(Listed(indices), ElementsAre(Pair(SI_INDEXING, 7.2)));
    ASSERT_FALSE(indices.empty());
    EXPECT_EQ(indices.front().dwFlags & (LF_COMPONENT | LF_DIRECT), LF_DIRECT);
    const ComPtr<IConflictSolution> chosen = SolutionOf(several.Get());
    ASSERT_TRUE(chosen);
    JOBKIND_RECORD recorded = NoJobKind();
    int mode = 1;
    ASSERT_TRUE(chosen->GetJobKind(&recorded, &mode, 1));
    EXPECT_EQ(recorded.iID, kConcreteCast);
    EXPECT_EQ(mode, 0);
    JOBKIND_RECORD replacement = NoJobKind();
    EXPECT_EQ(replacements->GetReplacement(&earth, &replacement), S_FALSE) << "a retry records none";

    // A solution of another conflict of the table's job kind: the rest of the change takes it for the one
    // it replaces; not when the job kinds are chosen by rate.
    const JOBKIND_RECORD cast = JobKind(kConcreteCast, L"Бетонные работы");
    ASSERT_EQ(Apply(ofEstimate(ConflictKind::IndexingJobKindNotFound, cast).Get(),
                    AsUnknown(IndexingSolution(kBackfillByHand, L"Засыпка вручную", 1).Get()), results),
              S_OK);
    EXPECT_EQ(window.runs, 1);
    EXPECT_EQ(ownIndexing(), kBackfillByHand);
    ASSERT_EQ(replacements->GetReplacement(&cast, &replacement), S_OK);
    EXPECT_EQ(replacement.iID, kBackfillByHand);
    params.fSelectIndexJobKindsByRate = 1;
    const JOBKIND_RECORD byHand = JobKind(kBackfillByHand, L"Засыпка вручную");
    ASSERT_EQ(Apply(ofEstimate(ConflictKind::IndexingJobKindNotFound, byHand).Get(),
                    AsUnknown(IndexingSolution(kBackfillByMachine, L"Засыпка механизированная", 1).Get()),
                    results),
              S_OK);
    EXPECT_EQ(ownIndexing(), kBackfillByMachine);
    EXPECT_EQ(replacements->GetReplacement(&byHand, &replacement), S_FALSE);

    // The table's indirect-cost job kind takes its norms, on the wage fund, and no corrections.
    const ComPtr<IConflictSolution> indirect = CreateConflictSolution();
    const JOBKIND_RECORD mechanised = JobKind(kMechanisedEarthWorksId, L"Механизированные работы");
    indirect->SetJobKind(&mechanised, 1, 0);
    ASSERT_EQ(Apply(ofEstimate(ConflictKind::IndirectJobKindNotFound, NoJobKind()).Get(),
                    AsUnknown(indirect.Get()), results),
              S_OK);
    JOBKIND_RECORD ownIndirect = NoJobKind();
    own->GetIndirectJobKind(&ownIndirect);
    EXPECT_EQ(ownIndirect.iID, kMechanisedEarthWorksId);
    const std::vector<EXPENSE_FACTOR> norms = ReadJobKindFactors(*own.Get(), kIndirectSide);
    EXPECT_THAT(Listed(norms), ElementsAre(Pair(SI_OVERHEAD, 0.95), Pair(SI_PROFIT, 0.5)));
    for (const EXPENSE_FACTOR& norm : norms)
        EXPECT_EQ(norm.dwFlags & (LF_FOT | LF_DIRECT | LF_COMPONENT), LF_FOT) << norm.iType;
    EXPECT_TRUE(results.empty());
}

TEST_F(ConflictSettlingTest, ALabourCostSolvesTheOtherConflictsOfItsGradeAlongWhenAsked)
{
    // Three rates with machinists' labour, two of grade 4 and one of grade 5, each the child of a conflict
    // of the estimate for its grade that the change recorded.
    const LabourOfGrade first = AddLabourConflict(ConflictKind::ResourceNotFoundCurrent, 4.0);
    const LabourOfGrade second = AddLabourConflict(ConflictKind::ResourceSeveralCurrent, 4.0);
    const LabourOfGrade other = AddLabourConflict(ConflictKind::ResourceNotFoundCurrent, 5.0);
    earlier = {first.conflict, second.conflict, other.conflict};
    const auto priceOf = [](const LabourOfGrade& labour) {
        return labour.rate->GetData()->Expense.pLabourCosts[0].Labour.dblPrice;
    };
    const ComPtr<IConflictSolution> solution = LabourSolution(45.0, 4.0);
    ConflictList results;

    // Without a list for them the others are left alone.
    ASSERT_EQ(Apply(first.conflict.Get(), AsUnknown(solution.Get()), results), S_OK);
    EXPECT_DOUBLE_EQ(priceOf(first), 45.0);
    EXPECT_DOUBLE_EQ(priceOf(second), 10.0);

    // With one, the other conflict of grade 4 is solved along and listed; the grade 5 is not.
    ConflictList solvedAlong;
    ASSERT_EQ(change->ApplyConflictSolution(&params, first.conflict.Get(), AsUnknown(solution.Get()),
                                            &results, &earlier, &solvedAlong, replacements.Get(),
                                            factors.Get(), replacements.Get(), indirectFactors.Get()),
              S_OK);
    EXPECT_DOUBLE_EQ(priceOf(second), 45.0);
    EXPECT_DOUBLE_EQ(priceOf(other), 10.0);
    ASSERT_EQ(solvedAlong.size(), 1u);
    EXPECT_EQ(solvedAlong[0].Get(), second.conflict.Get());
    EXPECT_EQ(SolutionOf(second.conflict.Get()).Get(), solution.Get());
    EXPECT_TRUE(results.empty()) << "the grade is the one recorded: no regraded copy";
}

TEST_F(ConflictSettlingTest, ARateFoundSeveralTimesIsLoadedAgainAsTheUserChoosesAmongThem)
{
    SetOptions(SELECT_NONE_INDICIAL | SELECT_NONE_INDIRECT);
    // Both normative bases of the form hold the code now: the backfill in one, the excavation in the other.
    form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text,
                     std::wstring(kRates2020) + L"," + kRates2024);
    const std::wstring pattern = std::wstring(L"~") + kUnknownRate;
    devhost::RefBase& rates2020 = *server.data.BaseById(kRates2020Id);
    devhost::RefBase& rates2024 = *server.data.BaseById(kRates2024Id);
    rates2020.rates[pattern] = rates2020.rates.at(kBackfill);
    rates2024.rates[pattern] = rates2024.rates.at(kExcavation);
    const auto rate = AddPricedRate(kUnknownRate, L"Неизвестная", 10.0, 2.0);
    const ComPtr<IConflictInfo> several = Recorded(ConflictKind::RateSeveral, rate);
    ConflictList results;

    // The user cancels the choice: the line stays as it is.
    server.script.chosenMatches = {-1};
    EXPECT_EQ(Retry(several.Get(), results), E_ABORT);
    EXPECT_EQ(std::wstring(TextOf(rate->GetData()->Expense.wcName)), L"Неизвестная");
    EXPECT_FALSE(SolutionOf(several.Get()));

    // The user takes the second.
    server.script.chosenMatches = {1};
    ASSERT_EQ(Retry(several.Get(), results), S_OK);
    EXPECT_THAT(server.Calls(), testing::Contains(testing::HasSubstr("|4)")));
    EXPECT_EQ(std::wstring(TextOf(rate->GetData()->Expense.wcName)), L"Разработка грунта экскаватором");
    EXPECT_DOUBLE_EQ(rate->GetData()->Expense.dblQuantity, 2.0);
    const ComPtr<IConflictSolution> solution = SolutionOf(several.Get());
    ASSERT_TRUE(solution);
    SINGLE_EXPENSE chosen{};
    std::wstring bases;
    ASSERT_TRUE(solution->GetRate(&chosen, &bases));
    EXPECT_EQ(bases, kRates2024);
}

TEST_F(ConflictSettlingTest, TheCoefficientsOfAJobKindChosenAgainAreLoadedWithTheTextsOfTheRetry)
{
    // The form's catalogue of indices, which the retry loads with, and its price zone, which the change
    // loads with.
    form.SetProperty(FormProperty::IndexCatalogue, devhost::ValueClass::Text, L"Каталог индексов");
    form.SetProperty(FormProperty::PriceZone, devhost::ValueClass::Text, L"Ценовая зона");
    SetOptions(SELECT_EXPENSE_INDICIAL | USE_INDICIAL | SELECT_EXPENSE_INDIRECT | USE_JOBKIND_INDIRECT);
    params.strIndirectCostsBase = ToAnsi(kIndirect2020);
    FacadeStandIn facade;
    static std::vector<std::string> loads;
    static decltype(facade->GetJobKindIndexingFactors) indices;
    static decltype(facade->GetJobKindIndirectNorms) norms;
    static decltype(facade->GetJobKindIndirectCorrections) corrections;
    loads.clear();
    indices = facade->GetJobKindIndexingFactors;
    norms = facade->GetJobKindIndirectNorms;
    corrections = facade->GetJobKindIndirectCorrections;
    facade->GetJobKindIndexingFactors = [](const char* text, int year, int month, int id, const wchar_t* base,
                                           BASE_INDEX_FACTOR** out) {
        loads.push_back(std::string("indices ") + text);
        return indices(text, year, month, id, base, out);
    };
    facade->GetJobKindIndirectNorms = [](const char* text, int year, int id, BASE_FACTOR_KZ** out,
                                         const CORRECTION_FILTER* filter, const wchar_t* base) {
        loads.push_back(std::string("norms ") + text + " " + std::to_string(year));
        return norms(text, year, id, out, filter, base);
    };
    facade->GetJobKindIndirectCorrections = [](const char* text, int year, int id, const char* const* names,
                                               int count, BASE_FACTOR_KZ** out, const wchar_t* base) {
        loads.push_back(std::string("corrections ") + text + " " + std::to_string(year));
        return corrections(text, year, id, names, count, out, base);
    };
    const auto water = AddMaterialLine(kWater, L"Вода");
    window.indexing = ScriptedSelectionWindow::ServerJobKind(kIndices2024, kEarth2024);
    window.indirect = ScriptedSelectionWindow::ServerJobKind(kIndirect2020, kMechanisedEarthWorksId);
    ConflictList results;

    ASSERT_EQ(Retry(Recorded(ConflictKind::IndexingJobKindNotFound, water).Get(), results), S_OK);
    ASSERT_EQ(Retry(Recorded(ConflictKind::IndirectJobKindNotFound, water).Get(), results), S_OK);

    // The norms under no norm set; the corrections with the master's text for them (none in this master
    // class) and its capacity.
    EXPECT_THAT(loads, ElementsAre("indices Каталог индексов", "norms  0",
                                   "corrections  " + std::to_string(table->GetDefaultCapacity())));
    EXPECT_THAT(JobKindFactorsOf(water), ElementsAre(Pair(SI_INDEXING, 8.0)));
}
