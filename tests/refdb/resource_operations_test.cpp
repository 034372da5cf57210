#include "tests/refdb/facade_fixture.h"

#include "common/text.h"
#include "refdb/cost_fields.h"
#include "tests/support/message_boxes.h"

#include <cstring>

namespace {

using namespace devhost::sample;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

template <class Record>
Record Query(const wchar_t* code, const wchar_t* baseCode = kPrices2020)
{
    Record record{};
    CopyText(record.wcCode, WideView(code));
    CopyText(record.wcBaseCode, WideView(baseCode));
    return record;
}

template <class Record>
bool SameBytes(const Record& a, const Record& b)
{
    return std::memcmp(&a, &b, sizeof(Record)) == 0;
}

BASE_POSITION Position(int baseId, int id, const wchar_t* labourBase = L"")
{
    BASE_POSITION position{};
    position.iBaseID = baseId;
    position.iPositionID = id;
    CopyText(position.wcBaseCode, WideView(labourBase));
    return position;
}

class ResourceTest : public FacadeTest
{
protected:
    devhost::RefItem& PriceItem(int id, int baseId = kPrices2020Id) { return Base(baseId).resources[id]; }
};

TEST_F(ResourceTest, AMaterialIsFoundWithAllItsValues)
{
    BASE_MATERIAL water = Query<BASE_MATERIAL>(kWater);
    water.dblQuantity = 4.0;
    CopyText(water.wcRateCode, WideView(kExcavation));
    int count = 0;
    ASSERT_EQ(facade.FindMaterialCostEx(&water, 0, &count, nullptr), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(water.iID, kWaterId);
    EXPECT_DOUBLE_EQ(water.dblPrice, 2.5);
    EXPECT_DOUBLE_EQ(water.dblBuyPrice, 2.25);
    EXPECT_DOUBLE_EQ(water.dblQuantity, 4.0) << "a norm of 0 in the base keeps the caller's";
    EXPECT_EQ(std::wstring(water.wcName), L"Вода");
    EXPECT_EQ(std::wstring(water.wcText11), L"ГОСТ 23732");
    EXPECT_EQ(std::wstring(water.wcText12), L"Вода техническая");
    EXPECT_EQ(std::wstring(water.wcBaseCode), kPrices2020);
    EXPECT_EQ(std::wstring(water.wcRateCode), kExcavation) << "the query's own fields stay";
}

TEST_F(ResourceTest, EachKindIsFoundByItsCodeInTheNamedBase)
{
    int count = 0;
    BASE_MACHINE excavator = Query<BASE_MACHINE>(kExcavator, kPrices2024);
    ASSERT_EQ(facade.FindMachineCostEx(&excavator, 0, &count, nullptr), 1);
    EXPECT_DOUBLE_EQ(excavator.dblPrice, 1800.0);
    EXPECT_DOUBLE_EQ(excavator.dblMachSalary, 540.0);
    EXPECT_EQ(std::wstring(excavator.wcText12), L"Экскаваторы");

    BASE_TRANSPORT transport = Query<BASE_TRANSPORT>(kTransport);
    ASSERT_EQ(facade.FindTransportCost(&transport), 1);
    EXPECT_DOUBLE_EQ(transport.dblPrice, 15.0);
    EXPECT_EQ(transport.iProp25, 1);

    BASE_LOADUNLOAD loading = Query<BASE_LOADUNLOAD>(kLoading);
    ASSERT_EQ(facade.FindLoadUnloadCost(&loading), 1);
    EXPECT_DOUBLE_EQ(loading.dblLoadPrice, 3.5);
    EXPECT_DOUBLE_EQ(loading.dblUnloadPrice, 2.1);

    EXPECT_THAT(server.Calls(), Contains("FindResource(020101|1|0|2)"));
    EXPECT_THAT(server.Calls(), Contains("FindResource(310-01|4|0|7)"));
    EXPECT_THAT(server.Calls(), Contains("FindResource(320-01|5|0|6)"));
}

TEST_F(ResourceTest, LabourIsFoundByItsGradeAndKeepsItsCode)
{
    RESOURCE_COST labour{};
    InitResourceCost(labour, nullptr, 1, 2020, nullptr, nullptr, kPrices2020, nullptr);
    CopyText(labour.wcCode, WideView(L"мой код"));
    labour.dblGrade = 3.0;
    int count = 0;
    ASSERT_EQ(facade.FindLabourCostEx(&labour, CostFlag::ByGrade, &count, nullptr), 1);
    EXPECT_THAT(server.Calls(), Contains("FindResource(3|2|32|4)"));
    EXPECT_EQ(std::wstring(labour.wcCode), L"мой код");
    EXPECT_EQ(std::wstring(labour.wcName), L"Рабочий среднего разряда 3");
    EXPECT_DOUBLE_EQ(labour.dblPrice, 10.0);
    EXPECT_EQ(labour.iID, kWorkerId);

    RESOURCE_COST byGrade{};
    InitResourceCost(byGrade, nullptr, 0, 0, nullptr, nullptr, kPrices2024, nullptr);
    byGrade.dblGrade = 3.0;
    ASSERT_EQ(facade.FindLabourCostByGrade(&byGrade), 1);
    EXPECT_DOUBLE_EQ(byGrade.dblPrice, 12.0);
    EXPECT_EQ(std::wstring(byGrade.wcBaseCode), kPrices2024);
}

TEST_F(ResourceTest, AFailureWhileWritingLeavesTheRecordAsItWas)
{
    // The base lacks a text that every material must have.
    PriceItem(kWaterId).texts.erase(ExpText::Text12);
    BASE_MATERIAL water = Query<BASE_MATERIAL>(kWater);
    water.dblPrice = 1.0;
    const BASE_MATERIAL before = water;
    int count = 0;
    EXPECT_EQ(facade.FindMaterialCostEx(&water, 0, &count, nullptr), 0);
    EXPECT_TRUE(SameBytes(water, before));

    BASE_POSITION position = Position(kPrices2020Id, kWaterId);
    EXPECT_EQ(facade.ChooseMaterial(&position, &water), 0);
    EXPECT_TRUE(SameBytes(water, before));

    server.script.chosenResources = {kWaterId};
    EXPECT_EQ(facade.ReplaceMaterialEx(&water, 0), 0);
    EXPECT_TRUE(SameBytes(water, before));

    // The lookups by key of the other kinds hand back their record in the same way.
    PriceItem(kExcavatorId).texts.erase(ExpText::Text12);
    BASE_MACHINE excavator = Query<BASE_MACHINE>(kExcavator);
    excavator.dblPrice = 1.0;
    const BASE_MACHINE machineBefore = excavator;
    EXPECT_EQ(facade.FindMachineCostEx(&excavator, 0, &count, nullptr), 0);
    EXPECT_TRUE(SameBytes(excavator, machineBefore));
}

TEST_F(ResourceTest, WhatIsNotFoundOrFailsChangesNothing)
{
    const auto unchanged = [&](auto record, auto find) {
        const auto before = record;
        EXPECT_EQ(find(&record), 0);
        EXPECT_TRUE(SameBytes(record, before));
    };
    int count = 0;
    unchanged(Query<BASE_MATERIAL>(L"000-0000"),
              [&](BASE_MATERIAL* r) { return facade.FindMaterialCostEx(r, 0, &count, nullptr); });
    unchanged(Query<BASE_MACHINE>(kExcavator, L"нет такой"),
              [&](BASE_MACHINE* r) { return facade.FindMachineCost(r); });
    unchanged(Query<BASE_MACHINE>(kExcavator, L""),
              [&](BASE_MACHINE* r) { return facade.FindMachineCost(r); });
    Fail("FindResource");
    unchanged(Query<BASE_TRANSPORT>(kTransport),
              [&](BASE_TRANSPORT* r) { return facade.FindTransportCost(r); });
    server.script.failures.clear();
    server.Withdraw();
    unchanged(Query<BASE_LOADUNLOAD>(kLoading),
              [&](BASE_LOADUNLOAD* r) { return facade.FindLoadUnloadCost(r); });
    EXPECT_EQ(facade.FindMaterialCostEx(nullptr, 0, &count, nullptr), 0);
}

TEST_F(ResourceTest, AMaterialLookupCanFallBackOnTheCurrentBase)
{
    BASE_MATERIAL water = Query<BASE_MATERIAL>(kWater, L"");
    int count = 0;
    EXPECT_EQ(facade.FindMaterialCostEx(&water, 0, &count, nullptr), 0);
    ASSERT_EQ(facade.FindMaterialCostEx(&water, CostFlag::OrCurrentBase, &count, nullptr), 1);
    EXPECT_EQ(std::wstring(water.wcBaseCode), kPrices2020) << "the base of the found material";
}

TEST_F(ResourceTest, AChangedUnitAsksWhetherToRecalculateTheQuantity)
{
    struct Case
    {
        std::wstring oldUnit;
        std::vector<int> answers;
        std::deque<double> factors;
        double quantity;
    };
    const Case cases[] = {
        {L"кг", {IDYES}, {1000.0}, 0.0025}, // 2.5 kg of water are 0.0025 m3
        {L"кг", {IDYES}, {0.0}, 0.0},
        {L"кг", {IDNO}, {}, 2.5},
        {L"кг", {IDYES}, {}, 2.5}, // the server knows no factor
        {L"М3", {}, {}, 2.5},      // only the case differs
        {L"", {}, {}, 2.5},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << ToAnsi(test.oldUnit) << " " << test.answers.size());
        BASE_MATERIAL water = Query<BASE_MATERIAL>(kWater);
        CopyText(water.wcUnit, WideView(test.oldUnit));
        CopyText(water.wcName, WideView(L"Вода питьевая"));
        water.dblQuantity = 2.5;
        server.script.unitFactors = test.factors;
        server.ClearCalls();
        int count = 0;
        {
            MessageBoxUser user;
            for (int answer : test.answers)
                user.Then(answer);
            ASSERT_EQ(facade.FindMaterialCostEx(&water, CostFlag::AskUnit, &count, nullptr), 1);
            if (!test.answers.empty()) {
                ASSERT_EQ(user.Shown().size(), 1u);
                EXPECT_EQ(user.Shown()[0].caption, L"СНБ");
                EXPECT_EQ(user.Shown()[0].text,
                          L"Новая единица измерения [М3] не совпадает с исходной [КГ].\r\n"
                          L"Пересчитать норму расхода (количество)?");
            }
        }
        EXPECT_DOUBLE_EQ(water.dblQuantity, test.quantity);
    }
    EXPECT_THAT(server.Calls(), testing::IsSupersetOf({"FindMaterial(101-0001|8)"}));
}

TEST_F(ResourceTest, APositionOfARateBaseIsMappedIntoThePriceBase)
{
    BASE_POSITION position = Position(kRates2020Id, kRateWaterId);
    BASE_MATERIAL water = Query<BASE_MATERIAL>(L"", kPrices2024);
    ASSERT_EQ(facade.ChooseMaterial(&position, &water), 1);
    EXPECT_EQ(water.iID, kWaterId);
    EXPECT_DOUBLE_EQ(water.dblPrice, 3.0);
    EXPECT_EQ(std::wstring(water.wcBaseCode), kPrices2024);
    EXPECT_EQ(std::wstring(water.wcCode), kWater);

    // Without a target the rate base itself has no prices to give.
    BASE_MATERIAL unmapped = Query<BASE_MATERIAL>(L"", L"");
    EXPECT_EQ(facade.ChooseMaterial(&position, &unmapped), 0);
    // A record that names no base goes into the base that the position names, the record's first.
    position = Position(kRates2020Id, kRateWaterId, kPrices2020);
    ASSERT_EQ(facade.ChooseMaterial(&position, &unmapped), 1);
    EXPECT_DOUBLE_EQ(unmapped.dblPrice, 2.5);
    EXPECT_EQ(std::wstring(unmapped.wcBaseCode), kPrices2020);
    BASE_MATERIAL named = Query<BASE_MATERIAL>(L"", kPrices2024);
    ASSERT_EQ(facade.ChooseMaterial(&position, &named), 1);
    EXPECT_DOUBLE_EQ(named.dblPrice, 3.0);
    // A price base that lacks the water: the server hands it out as the rate gives it, with its norm.
    Base(kPrices2024Id).resources.erase(kWaterId);
    BASE_MATERIAL asInTheRate = Query<BASE_MATERIAL>(L"", kPrices2024);
    ASSERT_EQ(facade.ChooseMaterial(&position, &asInTheRate), 1);
    EXPECT_DOUBLE_EQ(asInTheRate.dblPrice, 2.5);
    EXPECT_DOUBLE_EQ(asInTheRate.dblQuantity, 1.2);
    EXPECT_EQ(std::wstring(asInTheRate.wcBaseCode), kRates2020);

    BASE_LABOUR worker{};
    BASE_POSITION labour = Position(kRates2020Id, 1004, kPrices2020);
    ASSERT_EQ(facade.ChooseLabour(&labour, &worker), 1);
    EXPECT_EQ(std::wstring(worker.wcCode), kWorker);
    EXPECT_DOUBLE_EQ(worker.dblGrade, 3.0);
}

TEST_F(ResourceTest, APositionInsertsEachKindOfLine)
{
    BASE_MACHINE machine{};
    BASE_POSITION position = Position(kPrices2020Id, kExcavatorId);
    ASSERT_EQ(facade.ChooseMachine(&position, &machine), 1);
    EXPECT_EQ(std::wstring(machine.wcBaseCode), kPrices2020);
    BASE_TRANSPORT transport{};
    position.iPositionID = kTransportId;
    ASSERT_EQ(facade.ChooseTransport(&position, &transport), 1);
    EXPECT_DOUBLE_EQ(transport.dblPrice, 15.0);
    BASE_LOADUNLOAD loading{};
    position.iPositionID = kLoadingId;
    ASSERT_EQ(facade.ChooseLoadUnload(&position, &loading), 1);
    EXPECT_DOUBLE_EQ(loading.dblUnloadPrice, 2.1);
    // The wrong kind, a base of indices, and a base that does not exist.
    EXPECT_EQ(facade.ChooseMachine(&position, &machine), 0);
    position = Position(kIndices2020Id, kWaterId);
    EXPECT_EQ(facade.ChooseMaterial(&position, nullptr), 0);
    BASE_MATERIAL material{};
    EXPECT_EQ(facade.ChooseMaterial(&position, &material), 0);
    position.iBaseID = 77;
    EXPECT_EQ(facade.ChooseMaterial(&position, &material), 0);
    EXPECT_EQ(facade.ChooseTransport(&position, &transport), 0);
}

TEST_F(ResourceTest, TheUserReplacesAMaterialAndAnswersTheUnitQuestion)
{
    BASE_MATERIAL forgings = Query<BASE_MATERIAL>(kForgings);
    CopyText(forgings.wcName, WideView(L"Поковки"));
    CopyText(forgings.wcUnit, WideView(L"т"));
    forgings.dblPrice = 7000;
    forgings.dblQuantity = 3.0;
    server.script.chosenResources = {kWaterId};
    server.script.unitFactors = {0.5};
    MessageBoxUser user({IDYES});
    ASSERT_EQ(facade.ReplaceMaterial(&forgings), 1);
    EXPECT_EQ(std::wstring(forgings.wcCode), kWater);
    EXPECT_DOUBLE_EQ(forgings.dblQuantity, 6.0);
    EXPECT_THAT(
        server.Calls(),
        Contains("ChooseReplacement(0|101-0782|Заменяемый материал: \"Шифр: 101-0782; Наименование: Поковки; "
                 "Ед. изм: т; Сметная цена: 7000\")"));
    EXPECT_THAT(server.Calls(),
                Contains(HasSubstr("AskUnitFactor(т|м3|Исходные данные:\r\n101-0782 - Поковки\r\n"
                                   "Новые данные:\r\n101-0001 - Вода")));
}

TEST_F(ResourceTest, TheLookupsAndPickersThatNothingCallsAnswerAsTheirFamily)
{
    BASE_MATERIAL water = Query<BASE_MATERIAL>(kWater);
    CopyText(water.wcUnit, WideView(L"м3"));
    ASSERT_EQ(facade.FindMaterialCost(&water), 1);
    EXPECT_DOUBLE_EQ(water.dblPrice, 2.5);
    // The user lets the server offer a selection among several materials unless the setting says not.
    facade.GetSelectionMat(0);
    ASSERT_EQ(facade.FindMaterialCost(&water), 1);
    facade.GetSelectionMat(1);
    EXPECT_THAT(server.Calls(),
                testing::IsSupersetOf({"FindMaterial(101-0001|12)", "FindMaterial(101-0001|8)"}));

    RESOURCE_COST worker = Query<RESOURCE_COST>(kWorker);
    ASSERT_EQ(facade.FindLabourCost(&worker), 1);
    EXPECT_DOUBLE_EQ(worker.dblPrice, 10.0);
    EXPECT_DOUBLE_EQ(worker.dblGrade, 3.0);

    int count = 0;
    BASE_TRANSPORT transport = Query<BASE_TRANSPORT>(kTransport);
    ASSERT_EQ(facade.FindTransportCostEx(&transport, 0, &count, nullptr), 1);
    EXPECT_DOUBLE_EQ(transport.dblPrice, 15.0);
    BASE_LOADUNLOAD loading = Query<BASE_LOADUNLOAD>(kLoading);
    ASSERT_EQ(facade.FindLoadUnloadCostEx(&loading, 0, &count, nullptr), 1);
    EXPECT_DOUBLE_EQ(loading.dblLoadPrice, 3.5);

    server.script.chosenResources = {kExcavatorId, kTransportId, kWorkerId};
    BASE_MACHINE machine = Query<BASE_MACHINE>(L"");
    ASSERT_EQ(facade.ReplaceMachineEx(&machine, 0), 1);
    EXPECT_EQ(std::wstring(machine.wcCode), kExcavator);
    BASE_TRANSPORT haul = Query<BASE_TRANSPORT>(L"");
    ASSERT_EQ(facade.ReplaceTransportEx(&haul, 0), 1);
    EXPECT_EQ(std::wstring(haul.wcCode), kTransport);
    RESOURCE_COST picked = Query<RESOURCE_COST>(L"");
    ASSERT_EQ(facade.ChooseLabourInBase(&picked, 0), 1);
    EXPECT_EQ(picked.iID, kWorkerId);
    EXPECT_DOUBLE_EQ(picked.dblGrade, 3.0);
    EXPECT_DOUBLE_EQ(picked.dblPrice, 10.0);
    EXPECT_EQ(std::wstring(picked.wcName), L"Рабочий среднего разряда 3");
    EXPECT_EQ(std::wstring(picked.wcBaseCode), kPrices2020);
}

TEST_F(ResourceTest, APickerDescribesWhatItReplaces)
{
    BASE_LOADUNLOAD unloading = Query<BASE_LOADUNLOAD>(kLoading, L"нет такой");
    unloading.dblUnloadPrice = 120;
    server.script.chosenResources = {-1, kLoadingId};
    EXPECT_EQ(facade.ReplaceLoadUnload(&unloading), 0) << "the user cancelled";
    EXPECT_THAT(server.Calls(),
                Contains(HasSubstr("Заменяемая Разгрузка: \"Шифр: 320-01; Наименование: ; Ед. изм: ; "
                                   "Сметная цена: 120\"")));
    ASSERT_EQ(facade.ReplaceLoadUnloadEx(&unloading, CostFlag::NoPreselection), 1);
    EXPECT_THAT(server.Calls(), Contains(HasSubstr("ChooseReplacement(5||Заменяемая")));
    EXPECT_EQ(std::wstring(unloading.wcBaseCode), kPrices2020) << "the current base's";

    BASE_MACHINE blank{};
    server.script.chosenResources = {kExcavatorId};
    ASSERT_EQ(facade.ReplaceMachine(&blank), 1);
    EXPECT_THAT(server.Calls(), Contains("ChooseReplacement(1||)"));

    server.data.current.erase(BaseKind::Prices);
    BASE_TRANSPORT transport = Query<BASE_TRANSPORT>(kTransport, L"");
    server.script.chosenResources = {kTransportId};
    EXPECT_EQ(facade.ReplaceTransport(&transport), 0) << "no price base to pick in";
}

TEST_F(ResourceTest, MaterialsAndMachinesAreStoredInTheirBase)
{
    BASE_MATERIAL sand = Query<BASE_MATERIAL>(L"408-0001", kPrices2024);
    CopyText(sand.wcName, WideView(L"Песок"));
    sand.dblPrice = 500;
    sand.iID = 901;
    ASSERT_EQ(facade.PutMaterialToBase(&sand, 0), 1);
    const devhost::RefItem& stored = Base(kPrices2024Id).resources.at(901);
    EXPECT_EQ(stored.texts.at(ExpText::NAME), L"Песок");
    EXPECT_DOUBLE_EQ(stored.numbers.at(ExpNumber::Price), 500.0);

    BASE_MACHINE crane = Query<BASE_MACHINE>(L"021101", L"нет такой");
    crane.iID = 902;
    EXPECT_EQ(facade.PutMachineToBase(&crane, 0), 0);
    ASSERT_EQ(facade.PutMachineToBase(&crane, QVEXP::kStoreInAnyBase), 1);
    EXPECT_TRUE(Base(kPrices2020Id).resources.contains(902)) << "the first price base";

    BASE_MATERIAL current = Query<BASE_MATERIAL>(L"408-0003", L"");
    current.iID = 903;
    ASSERT_EQ(facade.PutMaterialToBase(&current, 0), 1);
    EXPECT_TRUE(Base(kPrices2020Id).resources.contains(903)) << "the current price base";

    server.data.current.erase(BaseKind::Prices);
    BASE_MATERIAL nowhere = Query<BASE_MATERIAL>(L"408-0002", L"");
    EXPECT_EQ(facade.PutMaterialToBase(&nowhere, 0), 0);
}

TEST_F(ResourceTest, ListsAreStoredTogether)
{
    EXPECT_EQ(facade.PutResourceToBase(nullptr, 0, nullptr, 0, nullptr, 2, nullptr), 0);
    EXPECT_EQ(server.Created(), 0);
    EXPECT_EQ(facade.PutResourceToBase(nullptr, 0, nullptr, 0, nullptr, 0, "ЦБ-2024-1-35-0-0-0-0-1"), 1);
    EXPECT_THAT(server.CallNames(), testing::Not(Contains("PutResources")));

    BASE_MATERIAL materials[2] = {Query<BASE_MATERIAL>(L"408-0001"), Query<BASE_MATERIAL>(L"408-0002")};
    materials[0].iID = 911;
    materials[1].iID = 912;
    LABOUR_ITEM worker{};
    worker.dblGrade = 4.0;
    CopyText(worker.wcCode, WideView(L"1-100-40"));
    LABOUR_LIST labour{};
    labour.iCount = 1;
    labour.pItems = &worker;
    BASE_TRANSPORT transport = Query<BASE_TRANSPORT>(L"310-02");
    transport.iID = 913;
    ASSERT_EQ(facade.PutResourceToBaseEx(materials, 2, nullptr, 0, &labour, nullptr, 0, &transport, 1,
                                         QVEXP::kStoreInAnyBase, nullptr, 3),
              1);
    EXPECT_THAT(server.Calls(), Contains("PutResources(3)"));
    EXPECT_TRUE(Base(kPrices2020Id).resources.contains(912));
    EXPECT_TRUE(Base(kPrices2020Id).resources.contains(913));

    CopyText(labour.wcBaseCode, WideView(kPrices2024));
    ASSERT_EQ(facade.PutTextToResourceBase(&labour), 1);
}

TEST_F(ResourceTest, TheQuantityQuestionOfAConflictRetry)
{
    const RESOURCE_TEXTS before{"101-0001", "Вода", "м3"};
    RESOURCE_TEXTS after{"101-0001", "Вода", "М3"};
    double quantity = 2.0;
    EXPECT_EQ(facade.AskRecalcQuantity(&before, &before, &quantity, "", UnitQuestion::Standard),
              RecalcQuantityResult::NotNeeded);
    server.script.unitFactors = {0.0};
    EXPECT_EQ(facade.AskRecalcQuantity(&before, &after, &quantity, "", UnitQuestion::None),
              RecalcQuantityResult::Converted)
        << "units that differ in case go to the server";
    EXPECT_DOUBLE_EQ(quantity, 0.0);
    quantity = 2.0;
    {
        MessageBoxUser user({IDNO});
        EXPECT_EQ(facade.AskRecalcQuantity(&before, &after, &quantity, "Пересчитать?", UnitQuestion::Given),
                  RecalcQuantityResult::Refused);
        EXPECT_THAT(user.Texts(), ElementsAre(L"Пересчитать?"));
    }
    EXPECT_EQ(facade.AskRecalcQuantity(&before, &after, &quantity, "", UnitQuestion::Given),
              RecalcQuantityResult::Refused)
        << "no question, and the server knows no factor";
    EXPECT_EQ(facade.AskRecalcQuantity(&before, &after, nullptr, "", UnitQuestion::None), 0);
    server.Withdraw();
    EXPECT_EQ(facade.AskRecalcQuantity(&before, &after, &quantity, "", UnitQuestion::None), 0);
    EXPECT_DOUBLE_EQ(quantity, 2.0);
}

TEST_F(ResourceTest, AMaterialOfAPositionWithItsUnitQuestion)
{
    BASE_MATERIAL material = Query<BASE_MATERIAL>(kForgings);
    CopyText(material.wcUnit, WideView(L"т"));
    material.dblQuantity = 1.0;
    BASE_POSITION position = Position(kPrices2020Id, kWaterId);
    server.script.unitFactors = {4.0};
    MessageBoxUser user({IDYES});
    ASSERT_EQ(facade.AskRecalcQuantity2(&position, &material), 1);
    EXPECT_DOUBLE_EQ(material.dblQuantity, 0.25);
    position.iPositionID = 12345;
    EXPECT_EQ(facade.AskRecalcQuantity2(&position, &material), 0);
}

TEST_F(ResourceTest, ThePricesOfAMaterial)
{
    MATERIAL_PRICE_QUERY query{};
    CopyText(query.wcCode, WideView(kWater));
    query.dblValue = 2.0;
    ASSERT_EQ(facade.QueryMaterialPrices(&query), 1);
    EXPECT_DOUBLE_EQ(query.dblPrice, 5.0);
    EXPECT_DOUBLE_EQ(query.dblSecondPrice, 4.5);
    CopyText(query.wcCode, WideView(L"000"));
    EXPECT_EQ(facade.QueryMaterialPrices(&query), 0);
    EXPECT_DOUBLE_EQ(query.dblPrice, 5.0);
}

TEST(CostRecordTest, InitialisingALabourQueryCutsItsTexts)
{
    LabourCost labour{};
    CopyText(labour.wcCode, WideView(L"1-100-30"));
    labour.dblAverageGrade = 3.5;
    SINGLE_EXPENSE rate{};
    CopyText(rate.wcCode, WideView(kExcavation));
    RESOURCE_COST cost;
    const std::wstring longCode(1200, L'к');
    InitResourceCost(cost, &labour, 3, 2024, L"форма", longCode.c_str(), kPrices2020, &rate);
    EXPECT_EQ(std::wstring(cost.wcCode), L"1-100-30");
    EXPECT_DOUBLE_EQ(cost.dblGrade, 3.5);
    EXPECT_EQ(cost.iMonth, 3);
    EXPECT_EQ(std::wstring(cost.wcExtra), longCode.substr(0, 99));
    EXPECT_EQ(std::wstring(cost.wcRateCode), kExcavation);
    InitResourceCost(cost, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(cost.wcCode[0], 0);
    EXPECT_DOUBLE_EQ(cost.dblPrice, 0.0);
}

TEST(CostRecordTest, AQuerySendsItsUnitOnlyWhenAsked)
{
    BASE_MACHINE machine = Query<BASE_MACHINE>(kExcavator);
    CopyText(machine.wcUnit, WideView(L"маш.-ч"));
    for (int flags : {0, int{CostFlag::SendUnit}}) {
        const ComPtr<QVEXP::CInputResource> input = QVEXP::MakeInputMachine(machine, flags);
        BSTR unit = nullptr;
        ASSERT_EQ(input->GetText(ExpText::Unit, &unit), S_OK);
        EXPECT_EQ(std::wstring(unit), flags ? L"маш.-ч" : L"");
        SysFreeString(unit);
        IUnknown* parent = nullptr;
        input->GetParent(&parent);
        EXPECT_EQ(parent, nullptr) << "a machine names no rate";
    }
}

} // namespace
