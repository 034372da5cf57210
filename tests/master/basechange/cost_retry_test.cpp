// The retries of price conflicts, as the retry of a conflict hands them a line's resource, on the stand-in
// reference database: a cost not found is picked by the user, several costs are looked up again, a unit
// that differs converts the resource's norm.

#include "tests/master/basechange/change_driver.h"

#include "common/host_objects.h"
#include "common/line_items.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "master/basechange/conflict_kinds.h"
#include "master/basechange/conflict_objects.h"
#include "master/basechange/resource_price_step.h"
#include "refdb/cost_records.h"

#include <gmock/gmock.h>

#include <optional>

namespace {

using namespace devhost::sample;

class CostRetryTest : public ChangeDriverTest<>
{
protected:
    CostRetryTest()
    {
        params.strCurrentPricesBase = ToAnsi(kPrices2024);
        CopyText(water.wcCode, WideView(kWater));
        CopyText(water.wcName, WideView(L"Вода сметы"));
        CopyText(water.wcUnit, WideView(L"м3"));
        water.dblPrice = 1.0;
        water.dblRate = 2.0;
        water.iPos = 1;
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, WideView(kExcavation));
        data.Expense.dblQuantity = 1.0;
        rate = Add(LT_EXPENSE, &data);
        conflict = CreateConflictForLine(
            10, "не найдена", 1, ConflictLineData(RecordType::Material, &water, sizeof water), {},
            rate->GetLineID(), table->GetMasterID(), table->FormProxy().GetFormID());
    }

    SINGLE_EXPENSE* Rate() { return &rate->GetData()->Expense; }

    /// The cost record of the solution attached to the conflict.
    std::optional<BASE_MATERIAL> Solution()
    {
        ComPtr<IUnknown> attached;
        if (!conflict->GetAttachment(attached.Put()))
            return std::nullopt;
        const auto solution = QueryAs<IConflictSolution>(attached);
        BASE_MATERIAL record{};
        if (!solution || !solution->GetDBRecord7176(&record))
            return std::nullopt;
        return record;
    }

    devhost::ReferenceServer server;
    EXPENSE_MATERIAL water{};
    ComPtr<devhost::FormLine> rate;
    ComPtr<IConflictInfo> conflict;
    ConflictList results;
};

TEST_F(CostRetryTest, AMaterialNotFoundTakesTheCostTheUserPicksAndItsUnitIsAConflict)
{
    server.script.chosenResources = {kForgingsId};

    ASSERT_EQ(table->RetryMaterialCostNotFound(calls.Retrying(conflict.Get(), results), Rate(), &water,
                                               rate.Get(), 1, 1),
              S_OK);

    EXPECT_EQ(std::wstring(TextOf(water.wcCode)), kForgings);
    EXPECT_DOUBLE_EQ(water.dblPrice, 8400.0) << "7000 x 1.2";
    ASSERT_TRUE(Solution());
    EXPECT_DOUBLE_EQ(Solution()->dblPrice, 8400.0);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->GetKind(), 12);
    EXPECT_EQ(results[0]->GetJobKindID(), 1);
    EXPECT_EQ(
        results[0]->GetTitle(),
        "Для ресурса \"101-0001 - Вода сметы\" из расценки \"01-01-001-01 - \" единица измерения \"м3\" не "
        "совпадает с единицей измерения стоимости \"т\" в выбранной базе \"Сметные цены 2024\"");
    EXPECT_EQ(progress.calls.back(),
              "text: Ресурс \"101-0001 - Вода сметы\" из расценки \"01-01-001-01 - \"");
}

TEST_F(CostRetryTest, ACancelledPickerChangesNothing)
{
    EXPECT_EQ(table->RetryMaterialCostNotFound(calls.Retrying(conflict.Get(), results), Rate(), &water,
                                               rate.Get(), 1, 1),
              E_ABORT);
    EXPECT_DOUBLE_EQ(water.dblPrice, 1.0);
    EXPECT_FALSE(Solution());
    EXPECT_EQ(table->RetryMaterialCostNotFound(RetryCall({.conflict = conflict.Get(),
                                                          .progress = &progress,
                                                          .results = &results,
                                                          .earlier = &earlier}),
                                               Rate(), &water, rate.Get(), 1, 1),
              E_INVALIDARG);
}

TEST_F(CostRetryTest, SeveralCostsAreLookedUpAgainWithTheUsersSearchOption)
{
    server.ClearCalls();
    ASSERT_EQ(table->RetryMaterialCostChoice(calls.Retrying(conflict.Get(), results), Rate(), &water,
                                             rate.Get(), 1, 1),
              S_OK);
    EXPECT_DOUBLE_EQ(water.dblPrice, 3.0);
    EXPECT_TRUE(results.empty());
    EXPECT_THAT(server.Calls(), testing::Contains("FindMaterial(101-0001|5)"));

    // Without the check the reduced lookup, and no line is marked.
    server.ClearCalls();
    ASSERT_EQ(table->RetryMaterialCostChoice(calls.Retrying(conflict.Get(), results), Rate(), &water,
                                             rate.Get(), 1, 0),
              S_OK);
    EXPECT_THAT(server.Calls(), testing::Contains("FindMaterial(101-0001|21)"));
}

TEST_F(CostRetryTest, LabourUnitsDifferingInCaseOnlyAreTheSame)
{
    LabourCost worker{};
    CopyText(worker.wcCode, WideView(kWorker));
    CopyText(worker.wcUnit, WideView(L"ЧЕЛ.-Ч"));
    worker.dblAverageGrade = 3.0;
    worker.iPos = 2;

    ASSERT_EQ(table->RetryLabourCostChoice(calls.Retrying(conflict.Get(), results), Rate(), &worker,
                                           rate.Get(), 1, 1),
              S_OK);

    EXPECT_DOUBLE_EQ(worker.dblPrice, 12.0);
    EXPECT_TRUE(results.empty());
}

TEST_F(CostRetryTest, AUnitRetryConvertsTheNormAndKeepsTheFactor)
{
    // The conflict kept the water as it was, in tonnes; it is in cubic metres now.
    EXPENSE_MATERIAL recorded = water;
    CopyText(recorded.wcUnit, WideView(L"т"));
    conflict = CreateConflictWithNote(
        12, "единица", 1, ConflictLineData(RecordType::Material, &recorded, sizeof recorded), L"т");
    server.script.unitFactors = {0.5};

    ASSERT_EQ(table->RetryMaterialUnitMismatch(calls.Retrying(conflict.Get(), results), Rate(), &water,
                                               &water.dblRate, rate.Get(), 1, 1),
              S_OK);

    EXPECT_DOUBLE_EQ(water.dblRate, 4.0) << "2 divided by the server's factor 0.5";
    ComPtr<IUnknown> attached;
    ASSERT_TRUE(conflict->GetAttachment(attached.Put()));
    EXPECT_DOUBLE_EQ(QueryAs<IConflictSolution>(attached)->GetValue(), 2.0);

    // A null norm: the facade converts nothing.
    EXPECT_EQ(table->RetryMaterialUnitMismatch(calls.Retrying(conflict.Get(), results), Rate(), &water,
                                               nullptr, rate.Get(), 1, 1),
              E_ABORT);
}

} // namespace

TEST_F(CostRetryTest, TheSolutionOfARetryWritesTheSameCostIntoATwinAndKeepsItsNorm)
{
    server.script.chosenResources = {kForgingsId};
    ASSERT_EQ(table->RetryMaterialCostNotFound(calls.Retrying(conflict.Get(), results), Rate(), &water,
                                               rate.Get(), 1, 1),
              S_OK);
    ComPtr<IUnknown> attached;
    ASSERT_TRUE(conflict->GetAttachment(attached.Put()));
    const auto solution = QueryAs<IConflictSolution>(attached);

    // The twin, another water of another norm, takes the picked cost without the picker.
    EXPENSE_MATERIAL twin = water;
    CopyText(twin.wcCode, WideView(kWater));
    CopyText(twin.wcUnit, WideView(L"м3"));
    twin.dblRate = 5.0;
    twin.iPos = 2;
    const ComPtr<IConflictInfo> twinConflict =
        CreateConflictForLine(10, "не найдена", 2, ConflictLineData(RecordType::Material, &twin, sizeof twin),
                              {}, rate->GetLineID(), table->GetMasterID(), table->FormProxy().GetFormID());
    ConflictList twinResults;
    server.script.chosenResources.clear();
    ASSERT_EQ(
        table->ApplyMaterialCostNotFoundSolution(
            calls.Applying(twinConflict.Get(), solution.Get(), twinResults), Rate(), &twin, rate.Get(), 1, 1),
        S_OK);
    EXPECT_EQ(std::wstring(TextOf(twin.wcCode)), kForgings);
    EXPECT_DOUBLE_EQ(twin.dblPrice, 8400.0) << "7000 x 1.2, as for the first";
    EXPECT_DOUBLE_EQ(twin.dblRate, 5.0) << "the twin keeps its own norm";
    ComPtr<IUnknown> twinAttached;
    ASSERT_TRUE(twinConflict->GetAttachment(twinAttached.Put()));
    EXPECT_EQ(twinAttached.Get(), attached.Get()) << "the solution applied is attached";
    ASSERT_EQ(twinResults.size(), 1u) << "its unit differs as the first one's did";
    EXPECT_EQ(twinResults[0]->GetKind(), 12);
    EXPECT_EQ(twinResults[0]->GetJobKindID(), 2);

    // A solution that holds no cost of a material changes nothing.
    EXPENSE_MATERIAL untouched = twin;
    EXPECT_EQ(table->ApplyMaterialCostChoiceSolution(
                  calls.Applying(twinConflict.Get(), CreateConflictSolution().Get(), twinResults), Rate(),
                  &twin, rate.Get(), 1, 1),
              E_INVALIDARG);
    EXPECT_DOUBLE_EQ(twin.dblPrice, untouched.dblPrice);
}

TEST_F(CostRetryTest, AUnitSolutionMultipliesTheValueByItsFactor)
{
    const ComPtr<IConflictSolution> solution = CreateConflictSolution();
    solution->SetValue(2.5);
    double quantity = 4.0;
    ASSERT_EQ(table->ApplyMaterialUnitSolution(calls.Applying(conflict.Get(), solution.Get(), results),
                                               Rate(), &water, &quantity, rate.Get(), 1, 1),
              S_OK);
    EXPECT_DOUBLE_EQ(quantity, 10.0);
    EXPECT_TRUE(results.empty());
    // Without a value nothing is multiplied, and the solution is attached all the same.
    conflict->SetAttachment(nullptr);
    ASSERT_EQ(table->ApplyMaterialUnitSolution(calls.Applying(conflict.Get(), solution.Get(), results),
                                               Rate(), &water, nullptr, rate.Get(), 1, 1),
              S_OK);
    ComPtr<IUnknown> attached;
    EXPECT_TRUE(conflict->GetAttachment(attached.Put()));
    // A labour entry converts its own hours.
    LabourCost labour{};
    labour.dblCost = 3.0;
    ASSERT_EQ(table->ApplyLabourUnitSolution(calls.Applying(conflict.Get(), solution.Get(), results), Rate(),
                                             &labour, nullptr, rate.Get(), 1, 1),
              S_OK);
    EXPECT_DOUBLE_EQ(labour.dblCost, 7.5);
}

TEST_F(CostRetryTest, AMaterialChosenAmongSeveralRenamesItsHiddenResourceButKeepsItsBase)
{
    params.pMasterSource = AsUnknown(static_cast<IHostForm*>(&form));
    BASE_MATERIAL forgings{};
    CopyText(forgings.wcCode, WideView(kForgings));
    CopyText(forgings.wcUnit, WideView(L"м3"));
    CopyText(forgings.wcBaseCode, WideView(kPrices2024));
    forgings.dblPrice = 8400.0;
    const ComPtr<IConflictSolution> solution = MakeBaseMaterialSolution(forgings);
    struct Case
    {
        bool choice;
        const wchar_t* base;
    };
    for (const Case test : {Case{true, L"старая база"}, Case{false, kPrices2024}}) {
        SCOPED_TRACE(test.choice ? "several" : "not found");
        RESOURCE_ENTRY hidden{};
        CopyText(hidden.wcCode, WideView(kWater));
        CopyText(hidden.wcBaseCode, WideView(L"старая база"));
        table->ResourceState().m_mapHiddenResources[rate->GetLineID()] = {hidden};
        EXPENSE_MATERIAL entry = water;
        const HRESULT applied = test.choice ? table->ApplyMaterialCostChoiceSolution(
                                                  calls.Applying(conflict.Get(), solution.Get(), results),
                                                  Rate(), &entry, rate.Get(), 1, 1)
                                            : table->ApplyMaterialCostNotFoundSolution(
                                                  calls.Applying(conflict.Get(), solution.Get(), results),
                                                  Rate(), &entry, rate.Get(), 1, 1);
        ASSERT_EQ(applied, S_OK);
        const RESOURCE_ENTRY& renamed =
            table->ResourceState().m_mapHiddenResources[rate->GetLineID()].front();
        EXPECT_EQ(std::wstring(TextOf(renamed.wcCode)), kForgings);
        EXPECT_EQ(std::wstring(TextOf(renamed.wcBaseCode)), test.base);
        EXPECT_DOUBLE_EQ(entry.dblPrice, 8400.0);
    }
}

TEST_F(CostRetryTest, AFreeLinesQuantityIsItsNormWhileItsCostIsRetried)
{
    // A free line of quantity 3 whose record holds a norm of 5, and a conflict of its cost recorded for it.
    const auto freeLine = [&]<class Record>(Record*, int32_t kind,
                                            HRESULT (CExpenseMaster::*init)(IFormLine*), const wchar_t* code,
                                            const wchar_t* unit) {
        const auto line = Add(kind);
        EXPECT_EQ((table->*init)(line.Get()), S_OK);
        auto* record = static_cast<Record*>(QueryExpenseLine(AsUnknown(line.Get()))->GetRecord());
        CopyText(record->wcCode, WideView(code));
        CopyText(record->wcUnit, WideView(unit));
        record->dblQuantity = 3.0;
        record->dblRate = 5.0;
        return std::pair{line, record};
    };
    const auto [material, water] = freeLine(static_cast<EXP_MATERIAL2*>(nullptr), LT_MATERIAL,
                                            &CExpenseMaster::InitMaterialLineData, kWater, L"м3");
    const auto [machine, excavator] = freeLine(static_cast<EXP_MACHINE2*>(nullptr), LT_MACHINE,
                                               &CExpenseMaster::InitMachineLineData, kExcavator, L"маш.-ч");
    const auto retry = [&](const ComPtr<devhost::FormLine>& line, int kind) {
        const ComPtr<IConflictInfo> recorded =
            CreateConflictForLine(kind, "Ресурс сметы", -1, _EXTENDED_DATA{}, {}, line->GetLineID(),
                                  table->GetMasterID(), table->FormProxy().GetFormID());
        return change->RetryConflict(&params, recorded.Get(), &progress, &results, &earlier, nullptr, nullptr,
                                     nullptr, nullptr, nullptr);
    };

    server.script.chosenResources = {kWaterId, kExcavatorId};
    ASSERT_EQ(retry(material, ConflictKind::FreeResourceNotFoundCurrent), S_OK);
    EXPECT_DOUBLE_EQ(water->dblQuantity, 3.0);
    EXPECT_DOUBLE_EQ(water->dblRate, 3.0) << "a material's norm is its quantity from now on";
    EXPECT_DOUBLE_EQ(water->dblPrice, 3.0) << "2.5 x 1.2";
    ASSERT_EQ(retry(machine, ConflictKind::FreeResourceNotFoundCurrent), S_OK);
    EXPECT_DOUBLE_EQ(excavator->dblQuantity, 3.0);
    EXPECT_DOUBLE_EQ(excavator->dblRate, 5.0) << "a machine gets its own norm back";
    EXPECT_DOUBLE_EQ(excavator->dblPrice, 1800.0);

    // A conflict that only the regional master settles leaves the norm of the line as it was.
    water->dblRate = 5.0;
    EXPECT_EQ(retry(material, 28), E_NOTIMPL);
    EXPECT_DOUBLE_EQ(water->dblRate, 5.0);
    EXPECT_DOUBLE_EQ(water->dblQuantity, 3.0);
}

TEST_F(CostRetryTest, WhatASolutionFindsStaysAtThePositionOfTheConflictSolvedUnlessItIsALabourGroups)
{
    // The rate holds the water and the workers' labour, in units the chosen costs do not have.
    std::vector<_EXTENDED_DATA> materials(1);
    materials[0].iType = RecordType::Material;
    materials[0].Material = water;
    std::vector<_EXTENDED_DATA> labour(1);
    labour[0].iType = RecordType::Labour;
    CopyText(labour[0].Labour.wcCode, WideView(kWorker));
    CopyText(labour[0].Labour.wcUnit, WideView(L"чел.-ч"));
    labour[0].Labour.iPos = 2;
    _EXTENDED_DATA data = *rate->GetData();
    data.Expense.iMaterialCount = 1;
    data.Expense.pMaterials = materials.data();
    data.Expense.iLabourCount = 1;
    data.Expense.pLabourCosts = labour.data();
    ASSERT_EQ(rate->SetData(&data), S_OK);
    const auto recorded = [&](int number) {
        return CreateConflictForLine(ConflictKind::ResourceNotFoundCurrent, "не найдена", number,
                                     _EXTENDED_DATA{}, "Позиция 1", rate->GetLineID(), table->GetMasterID(),
                                     table->FormProxy().GetFormID());
    };
    BASE_MATERIAL forgings{};
    CopyText(forgings.wcCode, WideView(kForgings));
    CopyText(forgings.wcUnit, WideView(L"т"));
    forgings.dblPrice = 8400.0;
    RESOURCE_COST hours{};
    CopyText(hours.wcUnit, WideView(L"маш.-ч"));
    hours.dblPrice = 12.0;

    for (const auto& [number, solution] :
         {std::pair(1, MakeBaseMaterialSolution(forgings)), std::pair(2, MakeResourceCostSolution(hours))})
        ASSERT_EQ(change->ApplyConflictSolution(&params, recorded(number).Get(), AsUnknown(solution.Get()),
                                                &results, &earlier, nullptr, nullptr, nullptr, nullptr,
                                                nullptr),
                  S_OK);

    ASSERT_EQ(results.size(), 2u);
    // The material's unit conflict: its own kind, title and note, at the position of the conflict solved.
    EXPECT_EQ(results[0]->GetKind(), ConflictKind::ResourceUnitCurrent);
    EXPECT_THAT(results[0]->GetTitle(), testing::HasSubstr("\"т\""));
    ASSERT_TRUE(results[0]->GetNote());
    EXPECT_EQ(*results[0]->GetNote(), "т");
    EXPECT_EQ(results[0]->GetMessage(), "Позиция 1");
    EXPECT_EQ(results[0]->GetLineId(), rate->GetLineID());
    EXPECT_EQ(results[0]->GetMasterId(), table->GetMasterID());
    EXPECT_EQ(results[0]->GetOwner(), table->FormProxy().GetFormID());
    // The labour's keeps its own: it stands for a group of labour, not for this position.
    EXPECT_EQ(results[1]->GetKind(), ConflictKind::ResourceUnitCurrent);
    EXPECT_TRUE(results[1]->GetRecordOfKind3());
    EXPECT_EQ(results[1]->GetMessage(), "");
    EXPECT_EQ(results[1]->GetLineId(), -1);
    EXPECT_DOUBLE_EQ(rate->GetData()->Expense.pLabourCosts[0].Labour.dblPrice, 12.0);
}
