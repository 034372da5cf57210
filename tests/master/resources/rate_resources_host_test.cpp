// The resources of rates as the host drives the registered cost table of Corvant.dll: the resource lines
// that a recalculation keeps in step, an edited resource line, a material replaced in every table of the
// form, and a line's material exchanged for one picked in the reference base.

#include "common/host_text.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "devhost/host/form_line.h"
#include "devhost/reference/reference_server.h"
#include "host/amount_types.h"
#include "host/base_position.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "host/resource_access.h"
#include "master/materials/material_template.h"
#include "tests/support/host_test.h"
#include "tests/support/message_boxes.h"

#include <gmock/gmock.h>

#include <tuple>

namespace {

using namespace devhost::sample;
using testing::ElementsAre;

constexpr int32_t kTypeBase = 4900;
/// The unit price of a resource line.
constexpr int32_t kUnitPriceField = 5;
const std::wstring kRecalcRates =
    L"При замене ресурсов материалов с настройкой \"заменить все\" найден учтенный материал. \nПересчитать "
    L"расценки с таким ресурсом?";

EXPENSE_MATERIAL Material(const wchar_t* code, uint8_t status, double rate, double price)
{
    EXPENSE_MATERIAL material{};
    wcscpy(material.wcCode, code);
    wcscpy(material.wcName, L"Материал");
    material.fUsed = status;
    material.dblRate = rate;
    material.dblPrice = price;
    return material;
}

class RateResourcesHostTest : public HostTest
{
protected:
    RateResourcesHostTest()
    {
        form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, kPrices2020);
        form.SetProperty(FormProperty::BasePriceBase, devhost::ValueClass::Text, kPrices2024);
    }

    /// A rate of 100 direct cost and 50 materials with its materials, before the total that ends the table.
    ComPtr<IFormLine> AddRate(CQVKMaster& table, std::initializer_list<EXPENSE_MATERIAL> materials)
    {
        if (LineIds(table).empty())
            form.InsertLine(table, -1, {kTypeBase + LT_TOTAL, 0, 0});
        std::vector<_EXTENDED_DATA> entries;
        for (const EXPENSE_MATERIAL& material : materials) {
            _EXTENDED_DATA entry{};
            entry.iType = RecordType::Material;
            entry.Material = material;
            entry.Material.iPos = static_cast<int16_t>(entries.size() + 1);
            entries.push_back(entry);
        }
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        wcscpy(data.Expense.wcCode, L"01-01-001-01");
        data.Expense.dblDirectCost = 100.0;
        data.Expense.dblMaterials = 50.0;
        data.Expense.dblQuantity = 1.0;
        data.Expense.iMaterialCount = static_cast<int>(entries.size());
        data.Expense.pMaterials = entries.data();
        const int32_t id = table.InsertExpenseLine(-1, &data);
        EXPECT_GT(id, 0);
        return form.Line(id);
    }

    /// The kinds of the lines, with the code of each material resource line.
    std::vector<std::pair<int, std::wstring>> Table(CQVKMaster& table)
    {
        std::vector<std::pair<int, std::wstring>> rows;
        for (const int32_t id : LineIds(table)) {
            const ComPtr<IFormLine> line = form.Line(id);
            LINE_TYPE_KEY key{};
            line->GetLineType(&key);
            const int kind = key.iTypeID - kTypeBase;
            std::wstring code;
            if (kind == LT_RESOURCE)
                code = RecordOf(line.Get()).wcCode;
            rows.emplace_back(kind, code);
        }
        return rows;
    }

    static EXP_MATERIAL& RecordOf(IFormLine* line)
    {
        return *static_cast<EXP_MATERIAL*>(QueryAs<IExpenseLineData>(line)->GetRecord());
    }

    static const SINGLE_EXPENSE& Rate(IFormLine* line) { return line->GetData()->Expense; }

    /// Exchanges the material of a line, in the line itself, for the one of that position in that base.
    static bool PickInPlace(CQVKMaster& table, IFormLine* line, int32_t baseId, int32_t positionId)
    {
        BASE_POSITION chosen{};
        chosen.iBaseID = baseId;
        chosen.iPositionID = positionId;
        return table.CompareLines(line, &chosen, 1, nullptr);
    }

    /// Replaces every matching material of the table by forgings of that status and price from the 2024
    /// prices, as a template taken from a line of that base does.
    static HRESULT ReplaceByForgingsOf2024(CQVKMaster& table, uint8_t status, double price)
    {
        const EXPENSE_MATERIAL forgings = Material(kForgings, status, 1.0, price);
        const ComPtr<IHostText> base = MakeHostText(std::wstring(kPrices2024));
        MATERIAL_TEMPLATE_SOURCE source;
        source.material = &forgings;
        source.baseCode = base.Get();
        return table.CopyFromMaster(MakeMaterialTemplate(source).Get());
    }

    ComPtr<IMaterialTemplate> Template(double price)
    {
        const EXPENSE_MATERIAL material = Material(L"М-1", UM_USED, 1.0, price);
        MATERIAL_TEMPLATE_SOURCE source;
        source.material = &material;
        return MakeMaterialTemplate(source);
    }

    using Row = std::pair<int, std::wstring>;
};

TEST_F(RateResourcesHostTest, TheResourceLinesOfARateFollowItsMaterialsAndTheOptionAtEachRecalculation)
{
    CQVKMaster& table = AddCostTable();
    const auto rate =
        AddRate(table, {Material(L"А", UM_UNUSED_BASE, 1.0, 2.0), Material(L"Б", UM_USED, 1.0, 2.0),
                        Material(L"В", UM_UNUSED, 1.0, 2.0)});
    EXPECT_THAT(Table(table), ElementsAre(Row{LT_EXPENSE, L""}, Row{LT_TOTAL, L""}));

    table.Recalculate();
    EXPECT_THAT(Table(table), ElementsAre(Row{LT_EXPENSE, L""}, Row{LT_RESOURCE, L"А"},
                                          Row{LT_RESOURCE, L"В"}, Row{LT_TOTAL, L""}));

    // Without "AddRes" an unaccounted material in current prices is hidden in its rate; with it, it is back.
    SetMasterPropertyInt(&table, Property::AddWithUnusedMaterials, 0);
    table.Recalculate();
    EXPECT_THAT(Table(table), ElementsAre(Row{LT_EXPENSE, L""}, Row{LT_RESOURCE, L"А"}, Row{LT_TOTAL, L""}));
    EXPECT_EQ(Rate(rate.Get()).iMaterialCount, 3);
    SetMasterPropertyInt(&table, Property::AddWithUnusedMaterials, 1);
    table.Recalculate();
    EXPECT_THAT(Table(table), ElementsAre(Row{LT_EXPENSE, L""}, Row{LT_RESOURCE, L"А"},
                                          Row{LT_RESOURCE, L"В"}, Row{LT_TOTAL, L""}));
    const ComPtr<IFormLine> back = form.Line(LineIds(table)[2]);
    EXPECT_EQ(RecordOf(back.Get()).liExpenceLineID, rate->GetLineID());
    EXPECT_EQ(RecordOf(back.Get()).iPos, 3);
}

TEST_F(RateResourcesHostTest, EachResourceOfARateFromTheBaseIsShownByItsOwnLine)
{
    // The reference base brings a rate's resources without numbers; the rate's line numbers them, so that
    // each is known by its own.
    CQVKMaster& table = AddCostTable();
    form.InsertLine(table, -1, {kTypeBase + LT_TOTAL, 0, 0});
    _EXTENDED_DATA entries[2]{};
    entries[0].iType = RecordType::Material;
    entries[0].Material = Material(L"А", UM_UNUSED, 1.0, 2.0);
    entries[1].iType = RecordType::Material;
    entries[1].Material = Material(L"Б", UM_UNUSED, 1.0, 3.0);
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    data.Expense.dblQuantity = 1.0;
    data.Expense.iMaterialCount = 2;
    data.Expense.pMaterials = entries;
    const auto rate = form.Line(table.InsertExpenseLine(-1, &data));
    ASSERT_TRUE(rate);
    EXPECT_EQ(Rate(rate.Get()).pMaterials[0].Material.iPos, 1);
    EXPECT_EQ(Rate(rate.Get()).pMaterials[1].Material.iPos, 2);

    table.Recalculate();
    table.Recalculate();
    EXPECT_THAT(Table(table), ElementsAre(Row{LT_EXPENSE, L""}, Row{LT_RESOURCE, L"А"},
                                          Row{LT_RESOURCE, L"Б"}, Row{LT_TOTAL, L""}));
    // The unaccounted materials are 1 x 2 + 1 x 3, money kept in thousandths.
    const AMOUNT_KEY unaccounted{0, -2, -2, AT_UNUSED_MATERIALS};
    EXPECT_DOUBLE_EQ(table.GetAmount(&unaccounted), 5000.0);

    // What is typed into the second line goes to the second material.
    const ComPtr<IFormLine> second = form.Line(LineIds(table)[2]);
    SetLinePropertyDouble(second.Get(), kUnitPriceField, 9.0);
    table.SyncLine(second.Get(), kUnitPriceField);
    EXPECT_DOUBLE_EQ(Rate(rate.Get()).pMaterials[0].Material.dblPrice, 2.0);
    EXPECT_DOUBLE_EQ(Rate(rate.Get()).pMaterials[1].Material.dblPrice, 9.0);
}

TEST_F(RateResourcesHostTest, AMachineOrLabourLineTheUserPutsUnderARateBecomesAResourceOfIt)
{
    // Such resources need no line of their own here: the next recalculation takes each into its rate.
    CQVKMaster& table = AddCostTable();
    const auto rate = AddRate(table, {});
    const auto machine = form.InsertLine(table, LineIds(table)[1], {kTypeBase + LT_MACHINE_RESOURCE, 0, 0},
                                         CreateMode::Interactive);
    const auto labour = form.InsertLine(table, LineIds(table)[2], {kTypeBase + LT_LABOUR_RESOURCE, 0, 0},
                                        CreateMode::Interactive);
    ASSERT_TRUE(machine && labour);
    auto* record = static_cast<EXPENSE_MACHINE*>(QueryAs<IExpenseLineData>(machine)->GetRecord());
    ASSERT_TRUE(record);
    wcscpy(record->wcCode, L"М-9");
    record->dblRate = 1.5;
    record->dblPrice = 5.0;

    table.Recalculate();

    EXPECT_THAT(Table(table), ElementsAre(Row{LT_EXPENSE, L""}, Row{LT_TOTAL, L""}));
    const SINGLE_EXPENSE& unit = Rate(rate.Get());
    ASSERT_EQ(unit.iMachineCount, 1);
    EXPECT_STREQ(unit.pMachines[0].Machine.wcCode, L"М-9");
    EXPECT_DOUBLE_EQ(unit.pMachines[0].Machine.dblRate, 1.5);
    EXPECT_DOUBLE_EQ(unit.pMachines[0].Machine.dblPrice, 5.0);
    ASSERT_EQ(unit.iLabourCount, 1);
    EXPECT_STRNE(unit.pLabourCosts[0].Labour.wcCode, L"2");
    EXPECT_NE(unit.pMachines[0].Machine.iPos, unit.pLabourCosts[0].Labour.iPos);
}

TEST_F(RateResourcesHostTest, APriceTypedIntoAResourceLineGoesIntoItsRate)
{
    CQVKMaster& table = AddCostTable();
    const auto rate = AddRate(table, {Material(L"А", UM_UNUSED_BASE, 1.0, 2.0)});
    table.Recalculate();
    const ComPtr<IFormLine> shown = form.Line(LineIds(table)[1]);

    SetLinePropertyDouble(shown.Get(), kUnitPriceField, 9.0);
    table.SyncLine(shown.Get(), kUnitPriceField);

    EXPECT_DOUBLE_EQ(Rate(rate.Get()).pMaterials[0].Material.dblPrice, 9.0);
}

TEST_F(RateResourcesHostTest, AMaterialIsReplacedInTheRatesOfEveryTableWithOneQuestion)
{
    CQVKMaster& first = AddCostTable();
    CQVKMaster& second = AddCostTable();
    const auto one = AddRate(first, {Material(L"М-1", UM_USED, 2.0, 3.0)});
    const auto other =
        AddRate(second, {Material(L"М-1", UM_USED, 2.0, 3.0), Material(L"М-2", UM_USED, 1.0, 3.0)});

    {
        MessageBoxUser user({IDYES});
        const ComPtr<IMaterialTemplate> replacing = Template(7.0);
        EXPECT_EQ(first.CopyFromMaster(replacing.Get()), S_OK);
        EXPECT_EQ(second.CopyFromMaster(replacing.Get()), S_OK);
        EXPECT_THAT(user.Texts(), ElementsAre(kRecalcRates));
    }
    // 50 + 2 x 7 - 2 x 3, and the same on the direct cost.
    for (const auto& rate : {one, other}) {
        EXPECT_DOUBLE_EQ(Rate(rate.Get()).pMaterials[0].Material.dblPrice, 7.0);
        EXPECT_DOUBLE_EQ(Rate(rate.Get()).dblMaterials, 58.0);
        EXPECT_DOUBLE_EQ(Rate(rate.Get()).dblDirectCost, 108.0);
    }
    EXPECT_DOUBLE_EQ(Rate(other.Get()).pMaterials[1].Material.dblPrice, 3.0) << "another code";

    {
        MessageBoxUser user({IDNO});
        const ComPtr<IMaterialTemplate> replacing = Template(9.0);
        EXPECT_EQ(first.CopyFromMaster(replacing.Get()), S_OK);
        EXPECT_EQ(second.CopyFromMaster(replacing.Get()), S_OK);
        EXPECT_EQ(user.Shown().size(), 1u);
    }
    for (const auto& rate : {one, other}) {
        EXPECT_DOUBLE_EQ(Rate(rate.Get()).pMaterials[0].Material.dblPrice, 9.0);
        EXPECT_DOUBLE_EQ(Rate(rate.Get()).dblMaterials, 58.0) << "the unit price stays when the user says no";
    }
}

TEST_F(RateResourcesHostTest, AMaterialTemplateReplacesOnlyTheMaterialEntriesOfARatesMaterials)
{
    CQVKMaster& table = AddCostTable();
    const auto rate =
        AddRate(table, {Material(L"М-1", UM_USED, 2.0, 3.0), Material(L"М-1", UM_USED, 2.0, 3.0)});
    // A stored rate may hold an entry of another kind among its materials, with the same code.
    rate->GetData()->Expense.pMaterials[0].iType = RecordType::Machine;

    MessageBoxUser user({IDYES});
    EXPECT_EQ(table.CopyFromMaster(Template(7.0).Get()), S_OK);

    const SINGLE_EXPENSE& unit = Rate(rate.Get());
    EXPECT_EQ(unit.pMaterials[0].iType, RecordType::Machine);
    EXPECT_DOUBLE_EQ(unit.pMaterials[0].Material.dblPrice, 3.0)
        << "the entry of another kind stays as it was";
    EXPECT_DOUBLE_EQ(unit.pMaterials[1].Material.dblPrice, 7.0);
    // 50 + 2 x 7 - 2 x 3: the one material alone.
    EXPECT_DOUBLE_EQ(unit.dblMaterials, 58.0);
}

TEST_F(RateResourcesHostTest, AMaterialLineIsExchangedForAPickedMaterialInANewLineWithACopyOfTheOld)
{
    devhost::ReferenceServer server;
    CQVKMaster& table = AddCostTable();
    form.InsertLine(table, -1, {kTypeBase + LT_TOTAL, 0, 0});
    const ComPtr<IFormLine> line =
        form.InsertLine(table, LineIds(table)[0], {kTypeBase + LT_MATERIAL, 0, 1}, CreateMode::Interactive);
    ASSERT_TRUE(line);
    EXP_MATERIAL& old = RecordOf(line.Get());
    wcscpy(old.wcCode, kWater);
    old.dblQuantity = 3.0;
    BASE_POSITION chosen{};
    chosen.iBaseID = kPrices2020Id;
    chosen.iPositionID = kForgingsId;

    ComPtr<IFormLine> copy;
    ASSERT_TRUE(table.CompareLines(line.Get(), &chosen, 2, copy.Put()));

    ASSERT_TRUE(copy);
    const std::vector<int32_t> ids = LineIds(table);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[1], line->GetLineID());
    const ComPtr<IFormLine> added = form.Line(ids[0]);
    EXPECT_STREQ(RecordOf(added.Get()).wcCode, kForgings);
    EXPECT_DOUBLE_EQ(RecordOf(added.Get()).dblQuantity, 3.0);
    EXPECT_DOUBLE_EQ(RecordOf(line.Get()).dblQuantity, -3.0) << "the old material is taken out";
}

TEST_F(RateResourcesHostTest, AResourceLineIsExchangedForAPickedMaterialThatJoinsItsRateBeforeTheOld)
{
    devhost::ReferenceServer server;
    CQVKMaster& table = AddCostTable();
    const auto rate = AddRate(table, {Material(kWater, UM_UNUSED_BASE, 2.0, 3.0)});
    table.Recalculate();
    const ComPtr<IFormLine> old = form.Line(LineIds(table)[1]);
    BASE_POSITION chosen{};
    chosen.iBaseID = kPrices2020Id;
    chosen.iPositionID = kForgingsId;

    ComPtr<IFormLine> copy;
    ASSERT_TRUE(table.CompareLines(old.Get(), &chosen, 2, copy.Put()));
    ASSERT_TRUE(copy);
    table.Recalculate();

    // The picked material is the rate's second, with the norm of the old, unaccounted as the old, in the
    // current prices its base holds; the old stays with its norm negated.
    EXPECT_THAT(Table(table), ElementsAre(Row{LT_EXPENSE, L""}, Row{LT_RESOURCE, kForgings},
                                          Row{LT_RESOURCE, kWater}, Row{LT_TOTAL, L""}));
    const SINGLE_EXPENSE& unit = Rate(rate.Get());
    ASSERT_EQ(unit.iMaterialCount, 2);
    EXPECT_STREQ(unit.pMaterials[0].Material.wcCode, kForgings);
    EXPECT_DOUBLE_EQ(unit.pMaterials[0].Material.dblRate, 2.0);
    EXPECT_EQ(unit.pMaterials[0].Material.fUsed, UM_UNUSED);
    EXPECT_EQ(unit.pMaterials[0].Material.iPos, 2);
    EXPECT_STREQ(unit.pMaterials[1].Material.wcCode, kWater);
    EXPECT_DOUBLE_EQ(unit.pMaterials[1].Material.dblRate, -2.0);
    EXPECT_DOUBLE_EQ(RecordOf(form.Line(LineIds(table)[2]).Get()).dblRate, -2.0);
    EXPECT_DOUBLE_EQ(unit.dblMaterials, 50.0) << "unaccounted materials change no unit cost";
}

TEST_F(RateResourcesHostTest, AResourceLineExchangedInPlaceKeepsTheBaseOfEachPickAtTheRecalculations)
{
    devhost::ReferenceServer server;
    CQVKMaster& table = AddCostTable();
    const auto rate = AddRate(table, {Material(kWater, UM_UNUSED_BASE, 2.0, 3.0)});
    table.Recalculate();
    const ComPtr<IFormLine> line = form.Line(LineIds(table)[1]);
    for (const auto& [base, baseId, code, id] :
         {std::tuple{kPrices2020, kPrices2020Id, kForgings, kForgingsId},
          std::tuple{kPrices2024, kPrices2024Id, kWater, kWaterId}}) {
        SCOPED_TRACE(testing::Message() << ToAnsi(code) << " of " << ToAnsi(base));
        {
            // Forgings are weighed, water is measured: the unit question is answered to keep the norm.
            MessageBoxUser user;
            if (id == kWaterId)
                user.Then(IDNO);
            ASSERT_TRUE(PickInPlace(table, line.Get(), baseId, id));
        }
        table.Recalculate();
        table.Recalculate();

        ASSERT_EQ(LineIds(table).size(), 3u);
        EXPECT_EQ(LineIds(table)[1], line->GetLineID());
        EXPECT_STREQ(RecordOf(line.Get()).wcCode, code);
        EXPECT_EQ(ToWide(GetLineItemBaseCode(line.Get())), base)
            << "the line shows the base it was picked from";
        ASSERT_EQ(Rate(rate.Get()).iMaterialCount, 1);
        EXPECT_STREQ(Rate(rate.Get()).pMaterials[0].Material.wcCode, code);
    }
}

TEST_F(RateResourcesHostTest, AMaterialLineHiddenByTheOptionComesBackWithItsBase)
{
    devhost::ReferenceServer server;
    CQVKMaster& table = AddCostTable();
    const auto rate = AddRate(table, {Material(kWater, UM_UNUSED, 2.0, 3.0)});
    table.Recalculate();
    ASSERT_TRUE(PickInPlace(table, form.Line(LineIds(table)[1]).Get(), kPrices2020Id, kForgingsId));
    table.Recalculate();

    SetMasterPropertyInt(&table, Property::AddWithUnusedMaterials, 0);
    table.Recalculate();
    EXPECT_THAT(Table(table), ElementsAre(Row{LT_EXPENSE, L""}, Row{LT_TOTAL, L""}));
    SetMasterPropertyInt(&table, Property::AddWithUnusedMaterials, 1);
    table.Recalculate();

    EXPECT_THAT(Table(table),
                ElementsAre(Row{LT_EXPENSE, L""}, Row{LT_RESOURCE, kForgings}, Row{LT_TOTAL, L""}));
    const ComPtr<IFormLine> back = form.Line(LineIds(table)[1]);
    EXPECT_EQ(ToWide(GetLineItemBaseCode(back.Get())), kPrices2020);
    EXPECT_EQ(RecordOf(back.Get()).liExpenceLineID, rate->GetLineID());
}

TEST_F(RateResourcesHostTest, AMaterialReplacedByATemplateKeepsTheTemplatesBaseAtTheRecalculations)
{
    devhost::ReferenceServer server;
    CQVKMaster& table = AddCostTable();
    const auto rate = AddRate(table, {Material(kWater, UM_UNUSED_BASE, 2.0, 3.0)});
    table.Recalculate();
    const ComPtr<IFormLine> line = form.Line(LineIds(table)[1]);
    // The material picked from the 2020 prices: the rate keeps that base for it.
    ASSERT_TRUE(PickInPlace(table, line.Get(), kPrices2020Id, kForgingsId));
    table.Recalculate();
    ASSERT_EQ(ToWide(GetLineItemBaseCode(line.Get())), kPrices2020);

    // The same material taken from a line of the 2024 prices replaces it everywhere.
    EXPECT_EQ(ReplaceByForgingsOf2024(table, UM_UNUSED_BASE, 8.0), S_OK);
    EXPECT_EQ(ToWide(GetLineItemBaseCode(line.Get())), kPrices2024);
    table.Recalculate();
    table.Recalculate();

    EXPECT_EQ(ToWide(GetLineItemBaseCode(line.Get())), kPrices2024) << "the line keeps the base it was given";
    EXPECT_DOUBLE_EQ(Rate(rate.Get()).pMaterials[0].Material.dblPrice, 8.0);
}

TEST_F(RateResourcesHostTest, AMaterialLineHiddenAfterATemplateReplacedItComesBackWithTheTemplatesBase)
{
    devhost::ReferenceServer server;
    CQVKMaster& table = AddCostTable();
    AddRate(table, {Material(kWater, UM_UNUSED, 2.0, 3.0)});
    table.Recalculate();
    ASSERT_TRUE(PickInPlace(table, form.Line(LineIds(table)[1]).Get(), kPrices2020Id, kForgingsId));
    table.Recalculate();
    ASSERT_EQ(ReplaceByForgingsOf2024(table, UM_UNUSED, 8.0), S_OK);
    table.Recalculate();

    // Made anew from what the rate keeps of its material, the line names the 2024 prices by code and name.
    SetMasterPropertyInt(&table, Property::AddWithUnusedMaterials, 0);
    table.Recalculate();
    ASSERT_EQ(LineIds(table).size(), 2u);
    SetMasterPropertyInt(&table, Property::AddWithUnusedMaterials, 1);
    table.Recalculate();
    ASSERT_EQ(LineIds(table).size(), 3u);
    const ComPtr<IFormLine> back = form.Line(LineIds(table)[1]);
    EXPECT_EQ(ToWide(GetLineItemBaseCode(back.Get())), kPrices2024);
    EXPECT_EQ(ToWide(GetLineItemBaseName(back.Get())), L"Сметные цены 2024");
}

TEST_F(RateResourcesHostTest, ADeletedResourceCorrectsItsRateAsTheUserAnswers)
{
    CQVKMaster& table = AddCostTable();
    const auto rate = AddRate(table, {Material(L"М-1", UM_USED, 2.0, 3.0)});
    const auto resources = QueryAs<IExpenseLineData>(rate);
    for (const auto& [code, norm, price] : {std::tuple{L"М-100", 2.0, 5.0}, std::tuple{L"М-200", 1.0, 4.0}}) {
        EXPENSE_MACHINE machine{};
        wcscpy(machine.wcCode, code);
        machine.dblRate = norm;
        machine.dblPrice = price;
        int32_t position = 0;
        ASSERT_EQ(resources->AddMachine(&machine, -1, &position), S_OK);
    }
    LabourCost labour{};
    wcscpy(labour.wcCode, L"1");
    int32_t labourPosition = 0;
    ASSERT_EQ(resources->AddLabourCost(&labour, -1, &labourPosition), S_OK);
    rate->GetData()->Expense.dblMachines = 30.0;
    const auto access = QueryAs<IResourceAccess>(&table);
    ASSERT_TRUE(access);
    const SINGLE_EXPENSE& unit = Rate(rate.Get());

    {
        // Yes to the recalculation, no to zeroing what is left of the materials.
        MessageBoxUser user({IDYES, IDNO});
        EXPECT_EQ(access->DeleteExpenseResource(rate->GetLineID(), unit.pMaterials[0].Material.iPos, 2),
                  S_OK);
        EXPECT_THAT(
            user.Texts(),
            ElementsAre(L"Состав ресурсов расценки изменился. \nПересчитать расценку?",
                        L"В расценке отсутствуют учтенные ресурсы, но стоимость материальных ресурсов "
                        L"отлична от нуля. Обнулить стоимость учтенных материальных ресурсов в расценке?"));
    }
    EXPECT_EQ(unit.iMaterialCount, 0);
    EXPECT_DOUBLE_EQ(unit.dblMaterials, 44.0);
    EXPECT_DOUBLE_EQ(unit.dblDirectCost, 100.0) << "one material leaves the direct cost alone";

    {
        MessageBoxUser user({IDYES});
        EXPECT_EQ(access->DeleteExpenseResource(rate->GetLineID(), unit.pMachines[0].Machine.iPos, 1), S_OK);
        EXPECT_EQ(user.Shown().size(), 1u);
    }
    EXPECT_DOUBLE_EQ(unit.dblMachines, 20.0);
    {
        MessageBoxUser user({IDNO});
        EXPECT_EQ(access->DeleteExpenseResource(rate->GetLineID(), unit.pMachines[0].Machine.iPos, 1), S_OK);
        EXPECT_EQ(user.Shown().size(), 1u);
    }
    EXPECT_EQ(unit.iMachineCount, 0);
    EXPECT_DOUBLE_EQ(unit.dblMachines, 0.0) << "a rate without machines costs none, whatever the answer";

    {
        MessageBoxUser nobody;
        EXPECT_EQ(access->DeleteExpenseResource(rate->GetLineID(), labourPosition, 0), S_OK);
        EXPECT_TRUE(nobody.Shown().empty()) << "labour asks nothing";
    }
    EXPECT_EQ(unit.iLabourCount, 0);
}

} // namespace
