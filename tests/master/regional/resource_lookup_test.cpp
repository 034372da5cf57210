// The changes of base over a regional table, as a host drives them. In the selection of indices and norms
// each material under a rate and each free machine looks its code up in the chosen index base, takes the
// coefficients found into its component, and reports each as found or not; in a change of prices a free
// machine is priced again as a free resource.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/text.h"
#include "devhost/reference/reference_data.h"
#include "devhost/reference/reference_server.h"
#include "host/database_change.h"
#include "host/reference_objects.h"
#include "master/basechange/change_parameters.h"
#include "master/lines/resource_record.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/regional/regional_change.h"
#include "tests/master/basechange/change_driver.h"
#include "tests/master/regional/regional_table.h"

#include <gmock/gmock.h>

namespace {

using devhost::RefFactor;
namespace sample = devhost::sample;

constexpr wchar_t kCrane[] = L"91.05.01-017";

/// A coefficient of the index base whose multipliers of machines and of materials differ.
devhost::RefItem IndexEntry(int type, double machines, double materials, int flags = 1)
{
    devhost::RefItem entry = RefFactor(90 + type, type, L"К", L"Коэффициент", 1.0);
    entry.flags = flags;
    entry.Number(ExpNumber::FDIRECTCOST, 9.0);
    entry.Number(ExpNumber::FMACHINE, machines);
    entry.Number(ExpNumber::FMATERIAL, materials);
    return entry;
}

class ResourceLookupTest : public RegionalTableTest
{
protected:
    ResourceLookupTest()
    {
        master->Options().addResources = true;
        rate = Insert(LT_EXPENSE, 2);
        SINGLE_EXPENSE& record = *GetLineExpenseRecord(rate.Get());
        CopyText(record.wcCode, WideView(L"3.01-001"));
        CopyText(record.wcName, WideView(L"Кладка стен"));
        water = Insert(LT_RESOURCE, 0, At(5)->GetLineID());
        EXP_MATERIAL& material = *FindExpMaterial(water.Get());
        CopyText(material.wcCode, WideView(sample::kWater));
        CopyText(material.wcName, WideView(L"Вода"));
        crane = Insert(LT_MACHINE_RESOURCE);
        EXPENSE_MACHINE& machine =
            *CResourceRecord(QueryExpenseLine(crane.Get()).Get()).As<EXPENSE_MACHINE>();
        CopyText(machine.wcCode, WideView(kCrane));
        CopyText(machine.wcName, WideView(L"Кран"));
        // The material is linked to its rate.
        master->Recalculate();

        change = QueryOrThrow<IDatabaseChange>(static_cast<CQVKMaster*>(master));
        params.fSelectIndicesAndNorms = 1;
        params.strReserved18 = ToAnsi(sample::kIndices2020);
        // Only indices and winter rises: no overhead and profit.
        params.iSelectOption7 = 0;
        params.iSelectPairs[0][0] = 0;
    }

    std::map<std::wstring, std::vector<devhost::RefItem>>& IndexBase()
    {
        return server.data.BaseByCode(sample::kIndices2020)->resourceFactors;
    }

    /// The conflicts of a line, as the walk handed them on.
    std::vector<IConflictInfo*> ConflictsOf(IFormLine* line)
    {
        std::vector<IConflictInfo*> of;
        for (const ComPtr<IConflictInfo>& conflict : conflicts)
            if (conflict->GetLineId() == line->GetLineID())
                of.push_back(conflict.Get());
        return of;
    }

    /// The free machine made the excavator that the price bases hold.
    EXP_MACHINE2& PricedExcavator()
    {
        auto& machine = *CResourceRecord(QueryExpenseLine(crane.Get()).Get()).As<EXP_MACHINE2>();
        CopyText(machine.wcCode, WideView(sample::kExcavator));
        CopyText(machine.wcName, WideView(L"Экскаватор"));
        CopyText(machine.wcUnit, WideView(L"маш.-ч"));
        return machine;
    }

    static double SolutionOf(IConflictInfo* conflict)
    {
        ComPtr<IUnknown> attached;
        if (!conflict->GetAttachment(attached.Put()) || !attached)
            return -1.0;
        double value = -1.0;
        std::wstring text;
        QueryAs<IConflictSolution>(attached)->FindPrice(conflict->GetJobKindID(), &value, &text);
        return value;
    }

    devhost::ReferenceServer server;
    ComPtr<IFormLine> rate;
    ComPtr<IFormLine> water;
    ComPtr<IFormLine> crane;
    ComPtr<IDatabaseChange> change;
    DATABASE_CHANGE_PARAMS params{AsUnknown(document.Get())};
    ConflictList conflicts;
    ConflictList earlier;
    RecordingProgress progress;
};

TEST_F(ResourceLookupTest, AMaterialTakesEveryIndexFoundAndReportsEachCoefficient)
{
    IndexBase()[sample::kWater] = {IndexEntry(SI_INDEXING, 1.0, 1.1), IndexEntry(SI_INDEXING, 1.0, 1.2),
                                   IndexEntry(SI_WINTER, 1.5, 1.5)};
    // A new regional document has the materials take their coefficients, which keeps a rate's resources out
    // of the winter report: without it, they are reported.
    EXPECT_EQ(GetMasterPropertyInt(master, Property::FactorOnUnusedMaterials), 1);
    SetMasterPropertyInt(master, Property::FactorOnUnusedMaterials, 0);
    ASSERT_EQ(change->SelectIndicesAndCostNorms(&params, &conflicts, &progress, &earlier), S_OK);

    EXPECT_DOUBLE_EQ(FindComponentData(water.Get())->dblCommon, 1.1 * 1.2);
    EXPECT_EQ(FindComponentData(water.Get())->dblWinterRise, 1.0)
        << "a material ignores the winter rise of machines";
    const std::vector<IConflictInfo*> reported = ConflictsOf(water.Get());
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0]->GetKind(), CONFLICT_FACTOR_FOUND);
    EXPECT_EQ(reported[0]->GetJobKindID(), SI_INDEXING);
    EXPECT_TRUE(reported[0]->IsSolved());
    EXPECT_DOUBLE_EQ(SolutionOf(reported[0]), 1.1 * 1.2);
    EXPECT_EQ(reported[0]->GetTitle(),
              "Для ресурса \"101-0001 - Вода\" из расценки \"3.01-001 - Кладка стен\" "
              "удалось найти коэффициент пересчета в выбранной базе \"Индексы 2020\"");
    EXPECT_EQ(reported[1]->GetKind(), CONFLICT_FACTOR_MISSING);
    EXPECT_EQ(reported[1]->GetJobKindID(), SI_WINTER_MATERIAL);
    EXPECT_FALSE(reported[1]->IsSolved());
    EXPECT_EQ(reported[1]->GetMasterId(), master->GetMasterID());
}

TEST_F(ResourceLookupTest, OnlyWhereNeutralTheFirstIndexIsTakenAndTheOthersLeft)
{
    IndexBase()[sample::kWater] = {IndexEntry(SI_INDEXING, 1.0, 1.1), IndexEntry(SI_INDEXING, 1.0, 1.2)};
    params.iSelectPairs[2][1] = 1;
    ASSERT_EQ(change->SelectIndicesAndCostNorms(&params, &conflicts, &progress, &earlier), S_OK);
    EXPECT_DOUBLE_EQ(FindComponentData(water.Get())->dblCommon, 1.1);

    // A multiplier that is not neutral stays, and is still reported as found.
    FindComponentData(water.Get())->dblCommon = 1.05;
    conflicts.clear();
    ASSERT_EQ(change->SelectIndicesAndCostNorms(&params, &conflicts, &progress, &earlier), S_OK);
    EXPECT_EQ(FindComponentData(water.Get())->dblCommon, 1.05);
    EXPECT_EQ(ConflictsOf(water.Get()).at(0)->GetKind(), CONFLICT_FACTOR_FOUND);
    EXPECT_DOUBLE_EQ(SolutionOf(ConflictsOf(water.Get()).at(0)), 1.05);
}

TEST_F(ResourceLookupTest, AFreeMachineTakesTheMaterialsValueForItsIndexAndTheMachinesForItsWinterRise)
{
    IndexBase()[kCrane] = {IndexEntry(SI_INDEXING, 2.0, 3.0), IndexEntry(SI_WINTER, 1.3, 1.7),
                           IndexEntry(SI_WINTER_MATERIAL, 1.9, 1.9)};
    ASSERT_EQ(change->SelectIndicesAndCostNorms(&params, &conflicts, &progress, &earlier), S_OK);

    const COMPONENT_DATA* component = FindComponentData(crane.Get());
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->dblCommon, 3.0) << "a machine's index takes the materials' value";
    EXPECT_EQ(component->dblWinterRise, 1.3) << "the machines' value";
    const std::vector<IConflictInfo*> reported = ConflictsOf(crane.Get());
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[1]->GetJobKindID(), SI_WINTER);
    EXPECT_EQ(reported[1]->GetTitle(),
              "Для свободного ресурса \"91.05.01-017 - Кран\" удалось найти коэффициент "
              "зимнего удорожания в выбранной базе \"Индексы 2020\"");
    // With flag 0x2 an entry gives its value whatever its multipliers.
    IndexBase()[kCrane] = {IndexEntry(SI_INDEXING, 2.0, 3.0, 0x2)};
    FindComponentData(crane.Get())->dblCommon = 1.0;
    ASSERT_EQ(change->SelectIndicesAndCostNorms(&params, &conflicts, &progress, &earlier), S_OK);
    EXPECT_EQ(FindComponentData(crane.Get())->dblCommon, 9.0);
}

TEST_F(ResourceLookupTest, AFreeMachineTakesTheNewCurrentPriceIntoItsRecordAndItsComponent)
{
    EXP_MACHINE2& machine = PricedExcavator();
    machine.dblPrice = 1.0;
    machine.fUsed = UM_UNUSED;
    COMPONENT_DATA& component = *FindComponentData(crane.Get());
    component.dblCorrection = 1.0;
    component.dblWinterRise = 1.0;
    component.dblCommon = 1.5;
    params.fChangeCurrentPrices = 1;
    params.strCurrentPricesBase = ToAnsi(sample::kPrices2024);

    ASSERT_EQ(change->ChangeCurrentPrices(&params, &conflicts, &progress, &earlier), S_OK);

    EXPECT_DOUBLE_EQ(machine.dblPrice, 1800.0) << "1500 x 1.2";
    EXPECT_DOUBLE_EQ(machine.dblMachSalary, 540.0) << "450 x 1.2";
    EXPECT_DOUBLE_EQ(component.dblPrice, 1800.0);
    EXPECT_DOUBLE_EQ(component.dblTotal, 2700.0) << "1800 x 1.5";
    const std::vector<IConflictInfo*> reported = ConflictsOf(crane.Get());
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0]->GetKind(), 17) << "a free resource's cost found in current prices";
    EXPECT_TRUE(reported[0]->IsSolved());
    EXPECT_EQ(reported[0]->GetTitle(), "Для свободного ресурса \"020101 - Экскаватор\" найдена стоимость в "
                                       "выбранной базе \"Сметные цены 2024\"");
}

TEST_F(ResourceLookupTest, AChangeOfBasePricesReachesOnlyAFreeMachineNotAccountedInBasePrices)
{
    EXP_MACHINE2& machine = PricedExcavator();
    params.fChangeBasePrices = 1;
    params.fBaseUnusedMachines = 1;
    params.strBasePricesBase = ToAnsi(sample::kPrices2020);
    // The 2020 base holds the excavator at 1500 and its machinists' wage at 450.
    for (const auto& [status, price] : {std::pair{UM_UNUSED_BASE, 1500.0}, std::pair{UM_UNUSED, 1.0}}) {
        machine.dblPrice = 1.0;
        machine.fUsed = status;
        conflicts.clear();

        ASSERT_EQ(change->ChangeBasePrices(&params, &conflicts, &progress, &earlier), S_OK);

        EXPECT_DOUBLE_EQ(machine.dblPrice, price) << "status " << status;
        EXPECT_EQ(ConflictsOf(crane.Get()).size(), status == UM_UNUSED_BASE ? 1u : 0u) << "status " << status;
    }
}

TEST_F(ResourceLookupTest, NothingFoundTakesTheNeutralValueWhereTheUserAsksForIt)
{
    IndexBase().erase(sample::kWater);
    FindComponentData(water.Get())->dblCommon = 1.4;
    params.iSelectPairs[3][1] = 1;
    ASSERT_EQ(change->SelectIndicesAndCostNorms(&params, &conflicts, &progress, &earlier), S_OK);
    EXPECT_EQ(FindComponentData(water.Get())->dblCommon, 1.0);
    const std::vector<IConflictInfo*> reported = ConflictsOf(water.Get());
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported[0]->GetKind(), CONFLICT_FACTOR_MISSING);
    EXPECT_TRUE(reported[0]->IsSolved());
    EXPECT_EQ(SolutionOf(reported[0]), 1.0);

    // The step itself refuses what it cannot work on.
    EXPECT_EQ(master->SelectIndicesAndNormsOfResourceLine(
                  {.params = &params, .conflicts = &conflicts, .progress = &progress}, water.Get()),
              E_INVALIDARG);
    EXPECT_EQ(master->SelectIndicesAndNormsOfUnusedMachineLine(
                  {.params = &params, .conflicts = &conflicts, .progress = &progress, .earlier = &earlier},
                  rate.Get()),
              E_INVALIDARG);
}

} // namespace
