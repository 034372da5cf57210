// The coefficients of resource lines that a change of base did not find, settled as a host settles them: the
// user types the coefficient (here a scripted user in place of the dialog), or a solution given later holds
// it; it goes into the line's component and from there into the totals.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/text.h"
#include "devhost/reference/reference_data.h"
#include "devhost/reference/reference_server.h"
#include "host/amount_types.h"
#include "host/calc_engine.h"
#include "host/database_change.h"
#include "host/expense_factor.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/conflict_objects.h"
#include "master/lines/resource_record.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/regional/manual_factor_choice.h"
#include "master/regional/regional_change.h"
#include "tests/master/basechange/change_driver.h"
#include "tests/master/regional/regional_table.h"

#include <gmock/gmock.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

using testing::ElementsAre;
namespace sample = devhost::sample;

/// The user at the manual coefficient dialog: types `typed`, or cancels without it.
class ScriptedFactorUser final : public IManualFactorLauncher
{
public:
    bool Run(int32_t type, double& value) override
    {
        asked.push_back(type);
        shown.push_back(value);
        if (!typed)
            return false;
        value = *typed;
        return true;
    }

    std::optional<double> typed;
    /// The coefficient types asked for, and the value the dialog opened with, in order.
    std::vector<int32_t> asked;
    std::vector<double> shown;
};

/// The value a conflict's solution holds under the conflict's coefficient type; nullopt without one.
std::optional<double> SolutionOf(IConflictInfo* conflict)
{
    ComPtr<IUnknown> attached;
    if (!conflict->GetAttachment(attached.Put()) || !attached)
        return std::nullopt;
    double value = 0.0;
    std::wstring text = L"not read";
    if (!QueryAs<IConflictSolution>(attached)->FindPrice(conflict->GetJobKindID(), &value, &text))
        return std::nullopt;
    EXPECT_EQ(text, L"");
    return value;
}

/// A regional table with a rate of quantity 2, and under it water: 3 units a unit of the rate at 10, a
/// material that the rate's price leaves out; and a free crane.
class FactorConflictTest : public RegionalTableTest
{
protected:
    FactorConflictTest()
    {
        master->Options().addResources = true;
        rate = Insert(LT_EXPENSE, 2);
        SINGLE_EXPENSE& record = *GetLineExpenseRecord(rate.Get());
        CopyText(record.wcCode, WideView(L"3.01-001"));
        CopyText(record.wcName, WideView(L"Кладка стен"));
        record.dblQuantity = 2.0;
        water = Insert(LT_RESOURCE, 0, At(5)->GetLineID());
        EXP_MATERIAL& material = *FindExpMaterial(water.Get());
        CopyText(material.wcCode, WideView(sample::kWater));
        CopyText(material.wcName, WideView(L"Вода"));
        material.dblPrice = 10.0;
        material.dblRate = 3.0;
        material.fUsed = UM_UNUSED_BASE;
        crane = Insert(LT_MACHINE_RESOURCE);
        // The material is linked to its rate.
        master->Recalculate();
    }

    ~FactorConflictTest() override { SetManualFactorLauncher(former); }

    /// A conflict of a coefficient missing for the line, as the selection of indices records it.
    ComPtr<IConflictInfo> Missing(IFormLine* line, int32_t type) const
    {
        return CreateConflictForLine(CONFLICT_FACTOR_MISSING, "не найден", type, _EXTENDED_DATA{}, "",
                                     line->GetLineID(), master->GetMasterID(), form.GetFormID());
    }

    HRESULT RetryMaterial(IConflictInfo* conflict, IFormLine* line)
    {
        return master->RetryMaterialConflict28(calls.Retrying(conflict, results), nullptr, nullptr, line, 1);
    }

    HRESULT ApplyMaterial(IConflictInfo* conflict, IConflictSolution* solution, IFormLine* line)
    {
        return master->ApplyMaterialConflict28Solution(calls.Applying(conflict, solution, results), nullptr,
                                                       nullptr, line, 1);
    }

    /// The row of the rate's block of that kind.
    IFormLine* RowOf(int32_t kind) const
    {
        const auto kinds = Kinds();
        for (std::size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i].first == kind)
                return At(i);
        return nullptr;
    }

    devhost::ReferenceServer server;
    ScriptedFactorUser user;
    IManualFactorLauncher* former = SetManualFactorLauncher(&user);
    ComPtr<IFormLine> rate;
    ComPtr<IFormLine> water;
    ComPtr<IFormLine> crane;
    DATABASE_CHANGE_PARAMS params{AsUnknown(document.Get())};
    ConflictList results;
    ConflictList earlier;
    RecordingProgress progress;
    const ConflictCallMaker calls{params, progress, earlier};
};

TEST_F(FactorConflictTest, ATypedIndexGoesIntoTheComponentAndItsConflictKeepsItAsTheSolution)
{
    COMPONENT_DATA& component = *FindComponentData(water.Get());
    const int changes = static_cast<devhost::FormLine*>(water.Get())->ChangeCount();
    user.typed = 1.15;
    const ComPtr<IConflictInfo> retried = Missing(water.Get(), SI_INDEXING);
    ASSERT_EQ(RetryMaterial(retried.Get(), water.Get()), S_OK);

    EXPECT_THAT(user.asked, ElementsAre(SI_INDEXING));
    EXPECT_THAT(user.shown, ElementsAre(0.0)) << "the dialog opens with 0";
    EXPECT_EQ(component.dblCommon, 1.15);
    EXPECT_EQ(component.dblWinterRise, 1.0);
    EXPECT_EQ(SolutionOf(retried.Get()), 1.15);
    EXPECT_GT(static_cast<devhost::FormLine*>(water.Get())->ChangeCount(), changes) << "the line is told";
    EXPECT_TRUE(results.empty());

    // The same solution, given later to the line that lost the value, gives it back.
    component.dblCommon = 1.0;
    ComPtr<IUnknown> attached;
    ASSERT_TRUE(retried->GetAttachment(attached.Put()));
    const ComPtr<IConflictSolution> solution = QueryAs<IConflictSolution>(attached);
    const ComPtr<IConflictInfo> applied = Missing(water.Get(), SI_INDEXING);
    ASSERT_EQ(ApplyMaterial(applied.Get(), solution.Get(), water.Get()), S_OK);
    EXPECT_EQ(component.dblCommon, 1.15);
    EXPECT_EQ(SolutionOf(applied.Get()), 1.15);
    EXPECT_EQ(user.asked.size(), 1u) << "a solution asks nobody";
}

TEST_F(FactorConflictTest, EachFamilyTakesItsOwnWinterTypeAndRefusesTheOther)
{
    using Step = std::function<HRESULT(IConflictInfo*, IFormLine*)>;
    struct Family
    {
        const char* name;
        IFormLine* line;
        int32_t winter;
        int32_t other;
        Step retry;
    };
    const Family families[] = {
        {"material", water.Get(), SI_WINTER_MATERIAL, SI_WINTER,
         [&](IConflictInfo* c, IFormLine* l) { return RetryMaterial(c, l); }},
        {"labour", RowOf(LT_LABOUR_RESOURCE), SI_WINTER, SI_WINTER_MATERIAL,
         [&](IConflictInfo* c, IFormLine* l) {
             return master->RetryLabourConflict28(calls.Retrying(c, results), nullptr, nullptr, l, 1);
         }},
        {"machine", crane.Get(), SI_WINTER, SI_WINTER_MATERIAL,
         [&](IConflictInfo* c, IFormLine* l) {
             return master->RetryMachineConflict28(calls.Retrying(c, results), nullptr, nullptr, l, 1);
         }},
    };
    user.typed = 1.3;
    for (const Family& family : families) {
        SCOPED_TRACE(family.name);
        ASSERT_NE(family.line, nullptr);
        const COMPONENT_DATA& component = *FindComponentData(family.line);
        const ComPtr<IConflictInfo> other = Missing(family.line, family.other);
        EXPECT_EQ(family.retry(other.Get(), family.line), E_UNEXPECTED);
        EXPECT_EQ(component.dblWinterRise, 1.0);
        EXPECT_EQ(component.dblCommon, 1.0);
        EXPECT_EQ(SolutionOf(other.Get()), std::nullopt) << "the conflict stays as it was";

        const ComPtr<IConflictInfo> winter = Missing(family.line, family.winter);
        EXPECT_EQ(family.retry(winter.Get(), family.line), S_OK);
        EXPECT_EQ(component.dblWinterRise, 1.3);
        EXPECT_EQ(component.dblCommon, 1.0);
        EXPECT_EQ(SolutionOf(winter.Get()), 1.3);
    }

    // A solution of a type the family has not is refused as well.
    const ComPtr<IConflictSolution> solution = CreateConflictSolution();
    solution->AddPrice(SI_WINTER, 2.0, L"");
    const ComPtr<IConflictInfo> machines = Missing(water.Get(), SI_WINTER);
    EXPECT_EQ(ApplyMaterial(machines.Get(), solution.Get(), water.Get()), E_UNEXPECTED);
    EXPECT_EQ(FindComponentData(water.Get())->dblWinterRise, 1.3);
    EXPECT_EQ(SolutionOf(machines.Get()), std::nullopt);
}

TEST_F(FactorConflictTest, NothingChangesWithoutAConflictALineWithAComponentOrAValue)
{
    const COMPONENT_DATA& component = *FindComponentData(water.Get());
    const ComPtr<IConflictInfo> conflict = Missing(water.Get(), SI_INDEXING);
    user.typed = 2.0;
    EXPECT_EQ(RetryMaterial(nullptr, water.Get()), E_INVALIDARG);
    EXPECT_EQ(RetryMaterial(conflict.Get(), nullptr), E_INVALIDARG);
    EXPECT_EQ(RetryMaterial(conflict.Get(), rate.Get()), E_INVALIDARG) << "a rate has no component";
    EXPECT_TRUE(user.asked.empty()) << "nobody is asked before the line is known";

    user.typed.reset();
    EXPECT_EQ(RetryMaterial(conflict.Get(), water.Get()), E_ABORT) << "cancelled";
    EXPECT_EQ(component.dblCommon, 1.0);
    EXPECT_EQ(SolutionOf(conflict.Get()), std::nullopt);

    const ComPtr<IConflictSolution> winterOnly = CreateConflictSolution();
    winterOnly->AddPrice(SI_WINTER_MATERIAL, 1.2, L"");
    EXPECT_EQ(ApplyMaterial(conflict.Get(), nullptr, water.Get()), E_INVALIDARG);
    EXPECT_EQ(ApplyMaterial(nullptr, winterOnly.Get(), water.Get()), E_INVALIDARG);
    EXPECT_EQ(ApplyMaterial(conflict.Get(), winterOnly.Get(), rate.Get()), E_INVALIDARG);
    EXPECT_EQ(ApplyMaterial(conflict.Get(), winterOnly.Get(), water.Get()), E_ABORT)
        << "the solution holds no index";
    EXPECT_EQ(component.dblCommon, 1.0);
    EXPECT_EQ(component.dblWinterRise, 1.0);
    EXPECT_EQ(SolutionOf(conflict.Get()), std::nullopt);
}

TEST_F(FactorConflictTest, TheJobKindsOfFreeResourcesAreNotChosenAgain)
{
    const ComPtr<IConflictInfo> conflict = Missing(crane.Get(), SI_INDEXING);
    const ComPtr<IConflictSolution> solution = CreateConflictSolution();
    IConflictInfo* c = conflict.Get();
    IConflictSolution* s = solution.Get();
    IFormLine* line = crane.Get();
    void* record = QueryExpenseLine(line)->GetRecord();
    const HRESULT answers[] = {
        master->ApplyIndexJobKindSolutionToMachine(calls.Applying(c, s, results), record, line),
        master->ApplyIndexJobKindSolution(calls.Applying(c, s, results), record, line),
        master->RetryIndexJobKindOfMachine(calls.Retrying(c, results), record, line),
        master->RetryIndexJobKind(calls.Retrying(c, results), record, line),
        master->ApplyIndirectJobKindSolutionToMachine(calls.Applying(c, s, results), record, line),
        master->ApplyIndirectJobKindSolution(calls.Applying(c, s, results), record, line),
        master->RetryIndirectJobKindOfMachine(calls.Retrying(c, results), record, line),
        master->RetryIndirectJobKind(calls.Retrying(c, results), record, line),
    };
    for (const HRESULT answer : answers)
        EXPECT_EQ(answer, E_NOTIMPL);
    EXPECT_TRUE(user.asked.empty());
    EXPECT_EQ(SolutionOf(c), std::nullopt);
}

/// What the last total line closed for the whole estimate: its record of the direct cost, and its value.
struct ClosedTotal
{
    double direct = -1.0;
    double materials = -1.0;
    double beforeIndices = -1.0;
};

ClosedTotal TotalOf(IFormLine* total)
{
    const LINE_BLOCKS& blocks = *LineBlocksOf(total);
    const auto* records = static_cast<const KEYED_RECORD_ARRAY*>(blocks.pBlocks[4]);
    ClosedTotal closed;
    for (int32_t i = 0; records && i < records->iCount; ++i) {
        const KEYED_RECORD& record = records->Items()[i];
        if (record.key.iType == AT_TOTAL_VALUE && record.key.iDefiner == 0 &&
            record.key.iIndexJobKindID == -2 && record.key.iIndirectJobKindID == -2) {
            closed.direct = record.tvValue.dblDir;
            closed.materials = record.tvValue.dblMat;
        }
    }
    closed.beforeIndices = *static_cast<const double*>(blocks.pBlocks[2]);
    return closed;
}

TEST_F(FactorConflictTest, AnIndexTheNewBaseLacksIsTypedByTheUserAndCountsInTheTotal)
{
    const auto total = Insert(LT_TOTAL);
    master->Recalculate();
    // The water costs 10 x 3 x 2 = 60, which is all the table holds.
    ClosedTotal before = TotalOf(total.Get());
    EXPECT_DOUBLE_EQ(before.direct, 60.0);
    EXPECT_DOUBLE_EQ(before.materials, 60.0);
    EXPECT_DOUBLE_EQ(before.beforeIndices, 60.0);

    // The estimate changes to the index base of 2020, in which the water has no index.
    const ComPtr<IDatabaseChange> change = QueryOrThrow<IDatabaseChange>(static_cast<CQVKMaster*>(master));
    server.data.BaseByCode(sample::kIndices2020)->resourceFactors.erase(sample::kWater);
    params.fSelectIndicesAndNorms = 1;
    params.strReserved18 = ToAnsi(sample::kIndices2020);
    params.iSelectOption7 = 0;
    params.iSelectPairs[0][0] = 0;
    params.iSelectPairs[4][0] = 0;
    ASSERT_EQ(change->BeginChange(&params), S_OK);
    ConflictList conflicts;
    ASSERT_EQ(change->SelectIndicesAndCostNorms(&params, &conflicts, &progress, &earlier), S_OK);
    const auto missing = std::ranges::find_if(conflicts, [&](const ComPtr<IConflictInfo>& conflict) {
        return conflict->GetLineId() == water->GetLineID();
    });
    ASSERT_NE(missing, conflicts.end());
    EXPECT_EQ((*missing)->GetKind(), CONFLICT_FACTOR_MISSING);
    EXPECT_EQ((*missing)->GetJobKindID(), SI_INDEXING);
    EXPECT_FALSE((*missing)->IsSolved());

    // The user retries it and types 1,15 in the dialog.
    user.typed = 1.15;
    ConflictList retried;
    ASSERT_EQ(change->RetryConflict(&params, missing->Get(), &progress, &retried, &conflicts, nullptr,
                                    nullptr, nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_THAT(user.asked, ElementsAre(SI_INDEXING));
    EXPECT_EQ(SolutionOf(missing->Get()), 1.15);

    // Recalculated, the water costs 60 x 1.15 = 69; before its index it is still 60.
    master->Recalculate();
    EXPECT_DOUBLE_EQ(FindExpMaterial(water.Get())->dblTotal, 69.0);
    const ClosedTotal after = TotalOf(total.Get());
    EXPECT_DOUBLE_EQ(after.direct, 69.0);
    EXPECT_DOUBLE_EQ(after.materials, 69.0);
    EXPECT_DOUBLE_EQ(after.beforeIndices, 60.0);

    // A later change puts the neutral index where the base has none; the host gives the new conflict the
    // solution the user chose before, and the water takes 1.15 again.
    params.iSelectPairs[3][1] = 1;
    ConflictList again;
    ASSERT_EQ(change->SelectIndicesAndCostNorms(&params, &again, &progress, &earlier), S_OK);
    EXPECT_EQ(FindComponentData(water.Get())->dblCommon, 1.0);
    const auto reported = std::ranges::find_if(again, [&](const ComPtr<IConflictInfo>& conflict) {
        return conflict->GetLineId() == water->GetLineID();
    });
    ASSERT_NE(reported, again.end());
    ComPtr<IUnknown> chosen;
    ASSERT_TRUE((*missing)->GetAttachment(chosen.Put()));
    ConflictList applied;
    ASSERT_EQ(change->ApplyConflictSolution(&params, reported->Get(), chosen.Get(), &applied, &again, nullptr,
                                            nullptr, nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(user.asked.size(), 1u) << "nobody is asked";
    master->Recalculate();
    EXPECT_DOUBLE_EQ(TotalOf(total.Get()).direct, 69.0);
}

} // namespace
