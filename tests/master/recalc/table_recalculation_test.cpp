// A table recalculated through the DLL as the host drives it, with the stand-in engine: the figures are
// worked by hand from the engine's rules.

#include "common/extended_data.h"
#include "common/host_objects.h"
#include "common/host_values.h"
#include "devhost/host/form_line.h"
#include "host/amount_types.h"
#include "host/calc_engine.h"
#include "host/host_ids.h"
#include "host/host_services.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "host/price_index.h"
#include "tests/support/host_test.h"
#include "tests/support/thread_time.h"

#include <gmock/gmock.h>

#include <cwchar>
#include <type_traits>

namespace {

constexpr int32_t kBase = 4900;
/// The amount type of the returnable materials of building works.
constexpr int kReturnableBuildingWorks = 46;

struct Norm
{
    const wchar_t* name;
    double value;
};

class TableRecalculationTest : public HostTest
{
protected:
    TableRecalculationTest() { SetMasterPropertyInt(&master, Property::AutoNumbering, 1); }

    ComPtr<IFormLine> AddRate(double price, double quantity, std::initializer_list<Norm> norms = {})
    {
        const auto line = form.InsertLine(master, -1, {kBase + LT_EXPENSE, 0, 0});
        std::vector<_EXTENDED_DATA> labour(norms.size());
        std::size_t i = 0;
        for (const Norm& norm : norms) {
            labour[i].iType = RecordType::Labour;
            std::wcsncpy(labour[i].Labour.wcCode, norm.name, 19);
            labour[i++].Labour.dblCost = norm.value;
        }
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        data.Expense.dblDirectCost = price;
        data.Expense.dblSalary = 100;
        data.Expense.dblMachines = 50;
        data.Expense.dblMaterials = 30;
        data.Expense.dblQuantity = quantity;
        data.Expense.iLabourCount = static_cast<int>(labour.size());
        data.Expense.pLabourCosts = labour.empty() ? nullptr : labour.data();
        ThrowIfFailed(line->SetData(&data));
        return line;
    }

    ComPtr<IFormLine> AddTotal()
    {
        const auto line = form.InsertLine(master, -1, {kBase + LT_TOTAL, 0, 0});
        const _EXTENDED_DATA* data = line->GetData();
        if (!data || data->iType != RecordType::Blocks) {
            TOTAL_ITEM item{};
            TOTAL_BLOCK block{};
            int32_t none = 0;
            _EXTENDED_DATA blocks{};
            blocks.iType = RecordType::Blocks;
            blocks.Blocks.pBlocks[0] = &item;
            blocks.Blocks.cbBlocks[0] = sizeof(item);
            blocks.Blocks.pBlocks[1] = &block;
            blocks.Blocks.cbBlocks[1] = sizeof(block);
            blocks.Blocks.pBlocks[3] = &none;
            blocks.Blocks.cbBlocks[3] = sizeof(none);
            ThrowIfFailed(line->SetData(&blocks));
        }
        return line;
    }

    double Amount(int type) const
    {
        const AMOUNT_KEY key{0, -2, -2, type};
        return master.GetAmount(&key);
    }

    static const SINGLE_EXPENSE& Rate(const ComPtr<IFormLine>& line) { return line->GetData()->Expense; }

    CQVKMaster& master = AddCostTable();
};

TEST_F(TableRecalculationTest, PricesRatesNumbersThemAndSumsTheTotal)
{
    const auto plain = AddRate(1234.5, 2);
    // Between the previous rate's midpoint 7.5 and A = 10: 100 - (10 - 8) * (100 - 80) / (10 - 5) = 92.
    // Its norm values are labour entries too, but only the workers' entry gives labour hours: 1.5 x 8.
    const auto between =
        AddRate(999, 8, {{L"P", 100}, {L"A", 10}, {L"prevP", 80}, {L"prevA", 5}, {L"1-3", 1.5}});
    const auto total = AddTotal();

    master.Recalculate();

    EXPECT_EQ(Rate(plain).dblDirectTotal, 2469.0);
    EXPECT_EQ(Rate(plain).dblSalaryTotal, 200.0);
    EXPECT_EQ(Rate(plain).dblMachinesTotal, 100.0);
    EXPECT_EQ(Rate(plain).dblMaterialsTotal, 60.0);
    EXPECT_EQ(Rate(between).dblDirectTotal, 736.0);
    EXPECT_EQ(Rate(between).dblLabourCostTotal, 12.0);
    EXPECT_EQ(GetLinePropertyText(plain.Get(), LineField::Caption), L"1");
    EXPECT_EQ(GetLinePropertyText(between.Get(), LineField::Caption), L"2");
    EXPECT_EQ(GetMasterPropertyInt(&master, Property::LastExpenseNumber), 2);

    const auto* item = static_cast<const TOTAL_ITEM*>(total->GetData()->Blocks.pBlocks[LineBlock::TotalItem]);
    EXPECT_EQ(item->tvValues.dblDir, 3205.0);
    // The host reads the estimate's amounts in thousands of roubles times 1000.
    EXPECT_EQ(Amount(AT_DIRECT), 3205000.0);
    EXPECT_EQ(Amount(AT_SALARY), 1000000.0);
    EXPECT_EQ(Amount(AT_LABOUR_COST), 12.0) << "labour hours pass as they are";
    EXPECT_EQ(Amount(AT_GROUP_BUILD), 3205000.0);
    // Rates without job kinds count per indexation and per indirect-cost job kind under "none".
    for (const AMOUNT_KEY key :
         {AMOUNT_KEY{0, -1, -2, AT_DIRECT}, {0, -2, -1, AT_DIRECT}, {0, -1, -1, AT_DIRECT}})
        EXPECT_EQ(master.GetAmount(&key), 3205000.0) << key.iIndexJobKindID << " " << key.iIndirectJobKindID;
}

/// Stand-alone lines priced and routed by their status and their line bits.
class StandAloneLinesTest : public TableRecalculationTest
{
protected:
    template <class Record>
    ComPtr<IFormLine> AddPriced(int kind, int usage, double price, double quantity, uint32_t bits = 0,
                                double wages = 0)
    {
        const auto line = form.InsertLine(master, -1, {kBase + kind, 0, 0});
        Record record{};
        record.dblPrice = price;
        record.dblQuantity = quantity;
        record.fUsed = static_cast<decltype(record.fUsed)>(usage);
        if constexpr (std::is_same_v<Record, EXP_MATERIAL2>)
            record.dblRate = wages;
        _EXTENDED_DATA data = MakeBlockData(record);
        ThrowIfFailed(line->SetData(&data));
        line->SetCalcFlags(LineFlag::TransportKinds | LineFlag::LoadKinds, bits);
        return line;
    }

    ComPtr<IFormLine> AddMaterial(int usage, double price, double quantity)
    {
        return AddPriced<EXP_MATERIAL2>(LT_MATERIAL, usage, price, quantity);
    }

    static double TotalOf(const ComPtr<IFormLine>& line)
    {
        return static_cast<const EXP_MATERIAL2*>(line->GetData()->Blocks.pBlocks[LineBlock::Record])
            ->dblTotal;
    }
};

TEST_F(StandAloneLinesTest, EachLineGoesWhereItsStatusAndItsBitsSay)
{
    const auto used = AddMaterial(UM_USED, 12.5, 4);
    AddMaterial(UM_UNUSED, 10, 2);
    AddMaterial(UM_EQUIPMENT, 100, 1);
    AddMaterial(UM_BACK, 5, 3);
    const auto transport =
        AddPriced<EXP_MATERIAL2>(LT_TRANSPORT, UM_TRANSPORT, 3, 7, LineFlag::TransportTotal);
    // The first bit decides: materials, not unaccounted materials.
    AddPriced<EXP_MATERIAL2>(LT_TRANSPORT, UM_TRANSPORT, 2, 4,
                             LineFlag::TransportToMaterials | LineFlag::TransportToUnusedMaterials);
    AddPriced<EXP_MATERIAL2>(LT_TRANSPORT, UM_TRANSPORT, 1, 5, LineFlag::TransportToUnusedMachines);
    const auto loading =
        AddPriced<EXP_MATERIAL2>(LT_LOAD_UNLOAD, UM_LOADING, 10, 10, LineFlag::LoadingTotal, /*wages=*/3);
    // An unaccounted machine line counts apart, one of status 2 in the direct cost.
    AddPriced<EXP_MACHINE2>(LT_MACHINE, UM_UNUSED, 6, 2);
    const auto machine = AddPriced<EXP_MACHINE2>(LT_MACHINE, UM_UNUSED_BASE, 4, 2);
    AddTotal();

    master.Recalculate();

    EXPECT_EQ(TotalOf(used), 50.0);
    EXPECT_EQ(GetLinePropertyDouble(used.Get(), 6), 50.0) << "the cost cell";
    EXPECT_EQ(GetLinePropertyDouble(machine.Get(), 6), 8.0) << "the cost cell";
    EXPECT_EQ(TotalOf(transport), 21.0);
    EXPECT_EQ(TotalOf(loading), 100.0);
    // Counted: the used material 50, the transport to materials 8 and the machine line of status 2, 8.
    EXPECT_EQ(Amount(AT_DIRECT), 66000.0);
    EXPECT_EQ(Amount(AT_MATERIALS), 58000.0);
    EXPECT_EQ(Amount(AT_MACHINES), 8000.0);
    EXPECT_EQ(Amount(AT_UNUSED_MATERIALS), 20000.0);
    EXPECT_EQ(Amount(AT_EQUIPMENT), 100000.0);
    EXPECT_EQ(Amount(AT_RESOURCE_BACK), 15000.0);
    EXPECT_EQ(Amount(AT_TRANSPORT), 21000.0);
    EXPECT_EQ(Amount(AT_LOADING), 100000.0);
    EXPECT_EQ(Amount(AT_LOADING_SALARY), 30000.0) << "wages 3 x 10";
    EXPECT_EQ(Amount(AT_LOAD_UNLOAD), 100000.0);
    EXPECT_EQ(Amount(AT_UNUSED_MACHINES), 17000.0) << "the unaccounted machine line 12 and the transport 5";
}

// The estimate's amounts are those of its last total: a table without one has only the returnable materials
// by cost group, however its lines are priced.
TEST_F(StandAloneLinesTest, ATableWithoutATotalHasOnlyItsReturnableMaterialsAmongItsAmounts)
{
    const auto used = AddMaterial(UM_USED, 12.5, 4);
    AddMaterial(UM_BACK, 5, 3);
    AddPriced<EXP_MACHINE2>(LT_MACHINE, UM_UNUSED_BASE, 4, 2);

    master.Recalculate();

    EXPECT_EQ(TotalOf(used), 50.0);
    for (const int type : {AT_DIRECT, AT_MATERIALS, AT_MACHINES, AT_RESOURCE_BACK, AT_GROUP_BUILD})
        EXPECT_EQ(Amount(type), 0.0) << type;
    // 5 x 3, of a line without job kinds: building works; the sums by cost group are handed out as they
    // stand.
    EXPECT_EQ(Amount(kReturnableBuildingWorks), 15.0);
}

TEST_F(StandAloneLinesTest, WhereTheOptionsSayUnaccountedResourcesCountInTheDirectCost)
{
    SetMasterPropertyInt(&master, Property::SumUnusedMaterials, 1);
    SetMasterPropertyInt(&master, Property::SumUnusedMachines, 1);
    AddMaterial(UM_USED, 12.5, 4);
    AddMaterial(UM_UNUSED, 10, 2);
    AddPriced<EXP_MATERIAL2>(LT_TRANSPORT, UM_TRANSPORT, 2, 4, LineFlag::TransportToUnusedMachines);
    AddPriced<EXP_MACHINE2>(LT_MACHINE, UM_UNUSED, 6, 2);
    AddTotal();

    master.Recalculate();

    EXPECT_EQ(Amount(AT_DIRECT), 90000.0) << "50 + 20 + 8 + 12";
    EXPECT_EQ(Amount(AT_MATERIALS), 70000.0);
    EXPECT_EQ(Amount(AT_MACHINES), 20000.0);
    EXPECT_EQ(Amount(AT_UNUSED_MATERIALS), 0.0);
    EXPECT_EQ(Amount(AT_UNUSED_MACHINES), 0.0);
}

TEST_F(StandAloneLinesTest, AMaterialLineLeftOutOfTheTotalIsNotCalculatedAtAll)
{
    const auto left = AddMaterial(UM_USED, 12.5, 4);
    left->SetCalcFlags(LineFlag::InTotal, 0);
    const auto counted = AddMaterial(UM_USED, 2, 3);
    // A machine line left out is still priced.
    const auto machine = AddPriced<EXP_MACHINE2>(LT_MACHINE, UM_UNUSED_BASE, 4, 2);
    machine->SetCalcFlags(LineFlag::InTotal, 0);
    AddTotal();

    master.Recalculate();

    EXPECT_EQ(TotalOf(left), 0.0) << "not 12.5 x 4";
    EXPECT_EQ(TotalOf(counted), 6.0);
    EXPECT_EQ(GetLinePropertyDouble(machine.Get(), 6), 8.0) << "4 x 2";
    EXPECT_EQ(Amount(AT_DIRECT), 6000.0) << "the counted material alone";
}

TEST_F(TableRecalculationTest, TheUnaccountedMaterialsOfARateCountApartUnlessTheOptionsSumThem)
{
    const auto rate = AddRate(10, 2);
    for (const auto& [code, usage] : {std::pair{L"101-0001", UM_USED}, std::pair{L"101-0002", UM_UNUSED}}) {
        EXPENSE_MATERIAL material{};
        std::wcsncpy(material.wcCode, code, 19);
        material.fUsed = static_cast<uint8_t>(usage);
        material.dblRate = 3;
        material.dblPrice = 5;
        int32_t position = 0;
        ThrowIfFailed(QueryExpenseLine(rate.Get())->AddMaterial(&material, -1, &position));
    }
    AddTotal();

    master.Recalculate();
    EXPECT_EQ(Amount(AT_DIRECT), 20000.0) << "the rate alone: its used material is in its price";
    EXPECT_EQ(Amount(AT_UNUSED_MATERIALS), 30000.0) << "5 x 3 x 2";

    SetMasterPropertyInt(&master, Property::SumUnusedMaterials, 1);
    document->DeliverAllNotices();
    master.Recalculate();
    EXPECT_EQ(Amount(AT_DIRECT), 50000.0);
    EXPECT_EQ(Amount(AT_MATERIALS), 90000.0) << "the rate's 30 x 2 and the unaccounted 30";
    EXPECT_EQ(Amount(AT_UNUSED_MATERIALS), 0.0);
}

TEST_F(TableRecalculationTest, ALineTheUserLeavesOutOfTheTotalCountsNowhereWithItsResources)
{
    AddRate(10, 1);
    const auto left = AddRate(5, 2);
    EXPENSE_MATERIAL material{};
    std::wcsncpy(material.wcCode, L"101-0002", 19);
    material.dblRate = 3;
    material.dblPrice = 5;
    int32_t position = 0;
    ThrowIfFailed(QueryExpenseLine(left.Get())->AddMaterial(&material, -1, &position));
    const auto total = AddTotal();
    master.Recalculate();
    document->DeliverAllNotices();
    EXPECT_TRUE(left->GetCalcFlags() & LineFlag::InTotal) << "a new line counts";
    EXPECT_EQ(Amount(AT_DIRECT), 20000.0);
    EXPECT_EQ(Amount(AT_UNUSED_MATERIALS), 30000.0) << "5 x 3 x 2";

    form.EditCell(*left.Get(), 10, L"Нет");
    document->DeliverAllNotices();
    master.Recalculate();

    EXPECT_EQ(Rate(left).dblDirectTotal, 10.0) << "the line itself is still priced";
    EXPECT_EQ(static_cast<const TOTAL_ITEM*>(total->GetData()->Blocks.pBlocks[LineBlock::TotalItem])
                  ->tvValues.dblDir,
              10.0);
    EXPECT_EQ(Amount(AT_DIRECT), 10000.0);
    EXPECT_EQ(Amount(AT_SALARY), 100000.0);
    EXPECT_EQ(Amount(AT_UNUSED_MATERIALS), 0.0) << "the material of a rate left out is left out";
}

TEST_F(TableRecalculationTest, AReturnableMaterialOfNoBaseCostsItsConsumptionAtAPriceOfOne)
{
    const auto rate = AddRate(10, 2);
    EXPENSE_MATERIAL material{};
    std::wcsncpy(material.wcCode, L"ВОЗВР-1", 19);
    material.fUsed = UM_BACK;
    material.dblRate = 3;
    material.dblPrice = 2.5;
    int32_t position = 0;
    ThrowIfFailed(QueryExpenseLine(rate.Get())->AddMaterial(&material, -1, &position));
    AddTotal();

    for (const char* run : {"first", "second"}) {
        master.Recalculate();
        document->DeliverAllNotices();
        const auto line = form.Line(LineIds(master).at(1));
        LINE_TYPE_KEY type{};
        ThrowIfFailed(line->GetLineType(&type));
        ASSERT_EQ(type.iTypeID, kBase + LT_RESOURCE_BACK);
        const auto* record = static_cast<const EXP_MATERIAL*>(QueryExpenseLine(line.Get())->GetRecord());
        EXPECT_EQ(record->dblPrice, 1.0) << run;
        EXPECT_EQ(record->dblQuantity, 6.0) << run << ": 3 for each of the rate's 2";
        EXPECT_EQ(record->dblTotal, 6.0) << run << ": not 2.5 x 6";
        EXPECT_EQ(GetLinePropertyText(line.Get(), 6), L"(6)") << run;
        EXPECT_EQ(Amount(AT_RESOURCE_BACK), 6000.0) << run;
        EXPECT_EQ(Amount(AT_DIRECT), 20000.0) << run << ": a returnable material is not direct cost";
    }
    EXPENSE_MATERIAL* entry = nullptr;
    ThrowIfFailed(QueryExpenseLine(rate.Get())->GetMaterial(position, &entry));
    EXPECT_EQ(entry->dblPrice, 2.5) << "the rate keeps the price of its entry";
}

TEST_F(TableRecalculationTest, AReturnableMaterialUnderARateCountsByTheRatesBitAlone)
{
    const auto rate = AddRate(10, 2);
    EXPENSE_MATERIAL material{};
    std::wcsncpy(material.wcCode, L"ВОЗВР-1", 19);
    material.fUsed = UM_BACK;
    material.dblRate = 3;
    int32_t position = 0;
    ThrowIfFailed(QueryExpenseLine(rate.Get())->AddMaterial(&material, -1, &position));
    AddTotal();
    master.Recalculate();
    document->DeliverAllNotices();
    const auto back = form.Line(LineIds(master).at(1));

    back->SetCalcFlags(LineFlag::InTotal, 0);
    master.Recalculate();
    EXPECT_EQ(Amount(AT_RESOURCE_BACK), 6000.0) << "3 for each of the rate's 2, though its own bit is clear";

    form.EditCell(*rate.Get(), 10, L"Нет");
    document->DeliverAllNotices();
    back->SetCalcFlags(0, LineFlag::InTotal);
    master.Recalculate();
    EXPECT_EQ(Amount(AT_RESOURCE_BACK), 0.0) << "its rate is left out";
}

TEST_F(TableRecalculationTest, ATotalClosesTheLinesSinceTheLastOneAndThoseBeforeWhereItSaysSo)
{
    const auto totalWithFlags = [&](uint32_t flags) {
        const auto line = AddTotal();
        auto* head = static_cast<TOTAL_BLOCK*>(line->GetData()->Blocks.pBlocks[LineBlock::Total]);
        head->dwTotalFlags = flags;
        return line;
    };
    const auto directOf = [](const ComPtr<IFormLine>& total) {
        return static_cast<const TOTAL_ITEM*>(total->GetData()->Blocks.pBlocks[LineBlock::TotalItem])
            ->tvValues.dblDir;
    };
    AddRate(10, 1);
    const auto first = totalWithFlags(0);
    AddRate(5, 1);
    const auto alone = totalWithFlags(0);
    AddRate(2, 1);
    const auto cumulative = totalWithFlags(TotalFlag::IncludePrevious);

    master.Recalculate();

    EXPECT_EQ(directOf(first), 10.0);
    EXPECT_EQ(directOf(alone), 5.0);
    EXPECT_EQ(directOf(cumulative), 7.0) << "its own 2 and the 5 that the one before closed";
    EXPECT_EQ(Amount(AT_DIRECT), 7000.0) << "the last total gives the amounts";
}

TEST_F(TableRecalculationTest, ACoefficientLineAddsItsShareOfTheLinesAboveIt)
{
    AddRate(100, 1);
    const auto factor = form.InsertLine(master, -1, {kBase + LT_FACTOR, 0, 0});
    _EXTENDED_DATA kept = *factor->GetData();
    kept.Expense.dblDirectTotal = 7;
    kept.Expense.dblDirectCost = 7;
    ThrowIfFailed(factor->SetData(&kept));
    const auto total = AddTotal();
    master.Recalculate();
    EXPECT_EQ(Amount(AT_DIRECT), 100000.0) << "a coefficient line without its coefficient adds nothing";
    EXPECT_EQ(Rate(factor).dblDirectTotal, 7.0) << "and keeps its record as it was";
    EXPECT_EQ(Rate(factor).dblDirectCost, 7.0);

    EXPENSE_FACTOR coefficient{};
    coefficient.dblDir = 0.1;
    ThrowIfFailed(factor->SetFactorRecord(&coefficient));
    master.Recalculate();

    EXPECT_EQ(Rate(factor).dblDirectTotal, 10.0);
    EXPECT_EQ(static_cast<const TOTAL_ITEM*>(total->GetData()->Blocks.pBlocks[LineBlock::TotalItem])
                  ->tvValues.dblDir,
              110.0);
    EXPECT_EQ(Amount(AT_DIRECT), 110000.0);
}

TEST_F(TableRecalculationTest, ACoefficientLineRaisesWhatEachDefinerCountedOnce)
{
    SetMasterPropertyInt(&master, Property::CountFactorLines, 1);
    const auto first = AddRate(100, 1);
    const auto firstTotal = AddTotal();
    const auto second = AddRate(50, 1);
    const auto factor = form.InsertLine(master, -1, {kBase + LT_FACTOR, 0, 0});
    EXPENSE_FACTOR coefficient{};
    coefficient.dblDir = 0.1;
    ThrowIfFailed(factor->SetFactorRecord(&coefficient));
    // The user removes the total that came with the coefficient line, so that it takes the second rate
    // while the first total has closed the first.
    std::vector<int32_t> ids = LineIds(master);
    const auto at = std::find(ids.begin(), ids.end(), factor->GetLineID());
    ASSERT_NE(at, ids.begin());
    master.DeleteLine(*std::prev(at));
    const auto total = AddTotal();
    first->SetDefiner(7);
    second->SetDefiner(7);
    ASSERT_THAT(LineIds(master),
                testing::ElementsAre(first->GetLineID(), firstTotal->GetLineID(), second->GetLineID(),
                                     factor->GetLineID(), total->GetLineID()));

    master.Recalculate();

    // 0.1 x (100 + 50) = 15 on top of the 150 above it, the part before the first total included.
    EXPECT_EQ(Rate(factor).dblDirectTotal, 15.0);
    EXPECT_EQ(static_cast<const TOTAL_ITEM*>(total->GetData()->Blocks.pBlocks[LineBlock::TotalItem])
                  ->tvValues.dblDir,
              165.0);
    const AMOUNT_KEY definer{7, -1, -1, AT_DIRECT};
    EXPECT_EQ(master.GetAmount(&definer), 165000.0) << "the definer's 150 raised by 0.1, and only once";
    EXPECT_EQ(Amount(AT_DIRECT), 165000.0);

    factor->SetCalcFlags(LineFlag::InTotal, 0);
    master.Recalculate();

    EXPECT_EQ(Rate(factor).dblDirectTotal, 15.0) << "a line left out is still priced";
    EXPECT_EQ(Amount(AT_DIRECT), 150000.0);
    EXPECT_EQ(master.GetAmount(&definer), 150000.0) << "and raises nothing";
}

TEST_F(TableRecalculationTest, AChangedQuantityFollowsThroughTheNoticesAndThenTheyDieDown)
{
    const auto rate = AddRate(10, 1);
    AddTotal();
    master.Recalculate();
    document->DeliverAllNotices();

    _EXTENDED_DATA* data = rate->GetData();
    data->Expense.dblQuantity = 3.5;
    document->NotifyChange(Notice::LineChanged, &form, &master, rate.Get(), 0, nullptr);
    const int rounds = document->DeliverAllNotices();

    EXPECT_LT(rounds, 10) << "the notices die down";
    EXPECT_TRUE(document->PendingNotices().empty());
    EXPECT_EQ(Rate(rate).dblDirectTotal, 35.0);
    EXPECT_EQ(Amount(AT_DIRECT), 35000.0);
}

TEST_F(TableRecalculationTest, AQuantityTypedIntoARateFollowsThroughItsCellsTheTotalAndTheAmounts)
{
    const auto first = AddRate(10, 1);
    const auto second = AddRate(2.5, 4);
    const auto total = AddTotal();
    document->DeliverAllNotices();
    EXPECT_EQ(GetLinePropertyText(second.Get(), LineField::Caption), L"2");
    EXPECT_EQ(Amount(AT_DIRECT), 20000.0) << "10 x 1 + 2.5 x 4";

    form.WriteField(*first, LineField::Quantity, L"3,5");
    const int rounds = document->DeliverAllNotices();

    EXPECT_LT(rounds, 10) << "the notices die down";
    EXPECT_EQ(Rate(first).dblQuantity, 3.5);
    EXPECT_EQ(Rate(first).dblDirectTotal, 35.0);
    EXPECT_EQ(GetLinePropertyDouble(first.Get(), 6), 35.0) << "the cost cell";
    EXPECT_EQ(GetLinePropertyText(first.Get(), LineField::Caption), L"1");
    EXPECT_EQ(GetLinePropertyText(second.Get(), LineField::Caption), L"2");
    const auto* item = static_cast<const TOTAL_ITEM*>(total->GetData()->Blocks.pBlocks[LineBlock::TotalItem]);
    EXPECT_EQ(item->tvValues.dblDir, 45.0);
    EXPECT_EQ(item->tvValues.dblSal, 750.0) << "100 x 3.5 + 100 x 4";
    EXPECT_EQ(GetLinePropertyDouble(total.Get(), 1), 45.0) << "the total's value cell";
    EXPECT_EQ(Amount(AT_DIRECT), 45000.0);
    EXPECT_EQ(Amount(AT_SALARY), 750000.0);
    EXPECT_EQ(Amount(AT_MATERIALS), 225000.0) << "30 x 7.5";
}

TEST_F(TableRecalculationTest, AnAdditionalSumKeepsTheValueEnteredAndCountsItInTheTotal)
{
    AddRate(10, 1);
    const auto sum = form.InsertLine(master, -1, {kBase + LT_ADDITIONAL_SUM, 0, 0});
    const auto total = AddTotal();
    document->DeliverAllNotices();

    form.WriteField(*sum, 1, L"750,5");
    document->DeliverAllNotices();
    master.Recalculate();
    document->DeliverAllNotices();

    EXPECT_EQ(Rate(sum).dblDirectTotal, 750.5);
    EXPECT_EQ(GetLinePropertyDouble(sum.Get(), 1), 750.5) << "the value cell";
    const auto* item = static_cast<const TOTAL_ITEM*>(total->GetData()->Blocks.pBlocks[LineBlock::TotalItem]);
    EXPECT_EQ(item->tvValues.dblDir, 760.5);
    EXPECT_EQ(Amount(AT_DIRECT), 760500.0);
}

TEST_F(TableRecalculationTest, WhereTheDocumentAsksTheNextCostTableNumbersOn)
{
    AddRate(10, 1);
    AddRate(10, 1);
    master.Recalculate();
    CQVKMaster& next = AddCostTable();
    SetMasterPropertyInt(&next, Property::AutoNumbering, 1);
    const auto rate = form.InsertLine(next, -1, {kBase + LT_EXPENSE, 0, 0});

    next.Recalculate();
    EXPECT_EQ(GetLinePropertyText(rate.Get(), LineField::Caption), L"1") << "each table counts on its own";

    document->SetDocumentOption(DocumentOption::ContinuedNumbering, 1);
    next.Recalculate();
    EXPECT_EQ(GetLinePropertyText(rate.Get(), LineField::Caption), L"3");
    EXPECT_EQ(GetMasterPropertyInt(&next, Property::LastExpenseNumber), 3);
}

TEST_F(TableRecalculationTest, ASecondRecalculationChangesNothing)
{
    const auto first = AddRate(1234.5, 2);
    const auto second = AddRate(3.333, 3);
    const auto total = AddTotal();
    master.Recalculate();
    document->DeliverAllNotices();
    const SINGLE_EXPENSE before = Rate(second);
    const double amount = Amount(AT_DIRECT);
    const auto* block = total->GetData()->Blocks.pBlocks[LineBlock::TotalRecords];
    const std::vector<uint8_t> totals(static_cast<const uint8_t*>(block),
                                      static_cast<const uint8_t*>(block) +
                                          total->GetData()->Blocks.cbBlocks[LineBlock::TotalRecords]);

    master.Recalculate();

    EXPECT_TRUE(document->PendingNotices().empty());
    EXPECT_EQ(std::memcmp(&Rate(second), &before, sizeof(before)), 0);
    EXPECT_EQ(Amount(AT_DIRECT), amount);
    const auto* again =
        static_cast<const uint8_t*>(total->GetData()->Blocks.pBlocks[LineBlock::TotalRecords]);
    EXPECT_TRUE(std::equal(totals.begin(), totals.end(), again));
    EXPECT_EQ(GetLinePropertyText(first.Get(), LineField::Caption), L"1");
}

/// A line of the host that refuses every record it is given.
class RefusingLine : public devhost::FormLine
{
public:
    HRESULT STDMETHODCALLTYPE SetData(const _EXTENDED_DATA*) override { return E_FAIL; }
};

TEST_F(TableRecalculationTest, ALineThatCannotBeSetUpLeavesTheModeAndTheRecalculationAsTheyWere)
{
    const auto rate = AddRate(10, 1);
    const auto total = AddTotal();
    const auto pi = QueryAs<IExpenseMasterPI>(&master);
    ASSERT_TRUE(pi);
    pi->SetPIMode(1);
    const auto refusing = MakeCom<RefusingLine>();
    refusing->InitLine(kBase + LT_ADDITIONAL_SUM, 0, 0, 0);

    EXPECT_FALSE(master.InitNewLine(static_cast<IFormLine*>(refusing.Get())));

    EXPECT_EQ(pi->GetPIMode(), 1);
    rate->GetData()->Expense.dblQuantity = 4;
    master.Recalculate();
    EXPECT_EQ(Rate(rate).dblDirectTotal, 40.0) << "recalculation is no longer held";
    EXPECT_EQ(static_cast<const TOTAL_ITEM*>(total->GetData()->Blocks.pBlocks[LineBlock::TotalItem])
                  ->tvValues.dblDir,
              40.0);
}

TEST_F(TableRecalculationTest, AnUnknownCalculatorKeyKeepsTheEngine)
{
    const auto rate = AddRate(10, 2);
    master.Recalculate();
    document->DeliverAllNotices();

    SetMasterPropertyInt(&master, Property::Calculator, 9999);
    document->DeliverAllNotices();
    rate->GetData()->Expense.dblQuantity = 4;
    master.Recalculate();

    EXPECT_EQ(Rate(rate).dblDirectTotal, 40.0) << "the table still has its engine";
}

/// A machine where the engine that takes the machinists' wages is installed.
class WageAwareEngineTest : public HostTest
{
protected:
    WageAwareEngineTest()
    {
        host.ListClass(CLSID_WageAwareCalcEngine, L"Расчет с зарплатой машинистов", {CATID_Calculators});
    }
};

TEST_F(WageAwareEngineTest, ATableThatChoosesItIsCalculatedByIt)
{
    CQVKMaster& master = AddCostTable();
    const auto rate = form.InsertLine(master, -1, {kBase + LT_EXPENSE, 0, 0});
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    data.Expense.dblDirectCost = 7.5;
    data.Expense.dblQuantity = 2;
    ThrowIfFailed(rate->SetData(&data));
    host.ClearLog();

    // The first installed engine is the first choice.
    SetMasterPropertyInt(&master, Property::Calculator, 0);
    document->DeliverAllNotices();
    master.Recalculate();

    EXPECT_EQ(rate->GetData()->Expense.dblDirectTotal, 15.0);
    EXPECT_TRUE(host.LogTexts().empty());
}

TEST_F(TableRecalculationTest, TakesTimeInProportionToTheLines)
{
    const auto timeOf = [&](int lines) {
        while (static_cast<int>(LineIds(master).size()) < lines)
            AddRate(1.5, 2);
        master.Recalculate();
        const double start = ThreadSeconds();
        master.Recalculate();
        return ThreadSeconds() - start;
    };
    const double small = timeOf(250);
    const double large = timeOf(1000);
    EXPECT_LT(large, 10 * (small + ThreadClockStep()) + 0.05)
        << small << " s for 250 lines, " << large << " s for 1000";
}

} // namespace
