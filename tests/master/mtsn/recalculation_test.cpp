// A recalculation of an MTSN table: the rows of a rate computed from its unit values and the coefficients
// spread over them, the positions numbered, and nothing changed by a second run.

#include "common/host_records.h"
#include "common/host_values.h"
#include "common/text.h"
#include "host/amount_types.h"
#include "host/expense_master.h"
#include "host/host_line.h"
#include "host/host_ids.h"
#include "master/recalc/line_amounts.h"
#include "tests/master/mtsn/mtsn_table.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

namespace {

using testing::DoubleEq;
using testing::ElementsAre;

/// Every byte of every block of every line, in table order.
std::vector<uint8_t> Blocks(CExpenseMasterMTSNNew& master)
{
    std::vector<uint8_t> bytes;
    for (const LineEntry& entry : master.Lines()) {
        const _EXTENDED_DATA* data = entry.line->GetData();
        if (!data)
            continue;
        if (data->iType != RecordType::Blocks) {
            const auto* raw = reinterpret_cast<const uint8_t*>(&data->Expense);
            bytes.insert(bytes.end(), raw, raw + offsetof(SINGLE_EXPENSE, iMaterialCount));
            continue;
        }
        for (int32_t block = 0; block < LineBlock::Count; ++block) {
            const auto* raw = static_cast<const uint8_t*>(data->Blocks.pBlocks[block]);
            if (raw)
                bytes.insert(bytes.end(), raw, raw + data->Blocks.cbBlocks[block]);
        }
    }
    return bytes;
}

class RecalculationTest : public MtsnTableTest
{
protected:
    /// Two units of wages 100, machines 50 (of which machinists' wages 10) and materials 30, the wages
    /// corrected by 1.1 and recalculated by 2.0, overhead 0.9 and 0.8, profit 0.5 and 0.4 of the wages.
    ComPtr<IFormLine> PricedRate()
    {
        const auto rate = Insert(LT_EXPENSE, 2);
        SINGLE_EXPENSE& record = *GetLineExpenseRecord(rate.Get());
        record.dblQuantity = 2.0;
        record.dblSalary = 100.0;
        record.dblMachines = 50.0;
        record.dblMachSalary = 10.0;
        record.dblMaterials = 30.0;
        const std::vector<EXPENSE_FACTOR> factors = {
            GroupFactor(L"Поправочные коэффициенты", 1.1, 1.0),
            GroupFactor(L"Коэффициенты пересчета", 2.0, 1.0),
            GroupFactor(L"Коэффициенты накладных расходов", 0.9, 0.8),
            GroupFactor(L"Коэффициенты сметной прибыли", 0.5, 0.4),
        };
        ComPtr<IExpenseMasterMTSN> groups;
        EXPECT_EQ(master->QueryInterface(__uuidof(IExpenseMasterMTSN), groups.PutVoid()), S_OK);
        EXPECT_EQ(groups->ApplyLineFactors(&factors, rate.Get()), 1);
        return rate;
    }
};

TEST_F(RecalculationTest, TheRowsOfARateComeFromItsValuesAndCoefficients)
{
    const auto rate = PricedRate();
    const SINGLE_EXPENSE& record = *GetLineExpenseRecord(rate.Get());

    master->Recalculate();

    // Wages 100 x 1.1 x 2.0 = 220 a unit, 440 for two; machines 50, machinists' wages 10 and materials 30 a
    // unit take no coefficient.
    std::vector<double> totals;
    for (std::size_t row = 1; row <= 4; ++row)
        totals.push_back(FindComponentData(At(row))->dblTotal);
    EXPECT_THAT(totals, ElementsAre(DoubleEq(220.0), DoubleEq(50.0), DoubleEq(10.0), DoubleEq(30.0)));
    EXPECT_DOUBLE_EQ(record.dblSalaryTotal, 440.0);
    EXPECT_DOUBLE_EQ(record.dblMachinesTotal, 100.0);
    EXPECT_DOUBLE_EQ(record.dblMachSalaryTotal, 20.0);
    EXPECT_DOUBLE_EQ(record.dblMaterialsTotal, 60.0);
    // Overhead 0.9 and profit 0.5 of the workers' 440, 0.8 and 0.4 of the machinists' 20.
    std::vector<double> indirect;
    for (std::size_t row = 5; row <= 8; ++row)
        indirect.push_back(FindSpecialLineData(At(row))->dblTotal);
    ASSERT_EQ(indirect.size(), 4u);
    EXPECT_DOUBLE_EQ(indirect[0], 396.0);
    EXPECT_DOUBLE_EQ(indirect[1], 220.0);
    EXPECT_DOUBLE_EQ(indirect[2], 16.0);
    EXPECT_DOUBLE_EQ(indirect[3], 8.0);
    // The rate's total is its direct total: wages, machines and materials, 440 + 100 + 60.
    EXPECT_DOUBLE_EQ(FindSpecialLineData(At(10))->dblTotal, 600.0);
    EXPECT_DOUBLE_EQ(record.dblDirectTotal, 600.0);

    // The rate is the first position, and the master keeps the last number for the table after it.
    EXPECT_EQ(GetLinePropertyText(rate.Get(), LineField::Caption), L"1");
    const auto second = Insert(LT_EXPENSE, 2);
    master->Recalculate();
    EXPECT_EQ(GetLinePropertyText(second.Get(), LineField::Caption), L"2");
    EXPECT_EQ(GetMasterPropertyInt(master, Property::LastExpenseNumber), 2);

    const std::vector<uint8_t> before = Blocks(*master);
    master->Recalculate();
    EXPECT_EQ(Blocks(*master), before) << "a second recalculation changes nothing";
    EXPECT_EQ(GetLinePropertyText(second.Get(), LineField::Caption), L"2");
}

/// A material, resp. transport, line of a price and a quantity.
void Price(IFormLine* line, double price, double quantity)
{
    EXP_MATERIAL2* record = FindExpMaterial2(line);
    ASSERT_NE(record, nullptr);
    record->dblPrice = price;
    record->dblQuantity = quantity;
    record->fUsed = UM_USED;
}

TEST_F(RecalculationTest, ATotalClosesTheRatesAndTheLinesOnTheirOwnAboveIt)
{
    const auto rate = PricedRate();
    ASSERT_EQ(Kinds().at(9).first, LT_LABOUR_RESOURCE);
    static_cast<LabourCost*>(LineBlocksOf(At(9))->pBlocks[0])->dblCost = 1.5;
    const auto material = Insert(LT_MATERIAL, 1);
    Price(material.Get(), 10.0, 3.0);
    const auto transport = Insert(LT_TRANSPORT);
    Price(transport.Get(), 5.0, 4.0);
    transport->SetCalcFlags(LineFlag::TransportKinds, LineFlag::TransportToMaterials);
    // A material of the rate that its rate does not price: 2.5 for 1.5 a unit of the two.
    EXPENSE_MATERIAL water{};
    water.dblPrice = 2.5;
    water.dblRate = 1.5;
    water.fUsed = UM_UNUSED_BASE;
    ASSERT_GT(master->AddExpenseMaterial(rate->GetLineID(), &water, -1, false, nullptr), 0);
    const auto total = Insert(LT_TOTAL);

    master->Recalculate();

    // The material under the rate: 2.5 x 3.
    ASSERT_EQ(Kinds().at(1).first, LT_RESOURCE);
    EXPECT_DOUBLE_EQ(FindComponentData(At(1))->dblTotal, 7.5);
    // The material costs 10 x 3, the transport 5 x 4, and goes into the materials.
    EXPECT_DOUBLE_EQ(FindExpMaterial2(material.Get())->dblTotal, 30.0);
    EXPECT_DOUBLE_EQ(FindComponentDataSecond(material.Get())->dblTotal, 30.0);
    EXPECT_DOUBLE_EQ(FindExpMaterial2(transport.Get())->dblTotal, 20.0);
    // The rate: wages 440, machines 100 with machinists' wages 20, materials 60; overhead 396 + 16 and profit
    // 220 + 8 on top of the direct 600. With the materials and the transport the direct cost is 1,297.5 and
    // the materials 117.5.
    const auto* values =
        static_cast<const TOTAL_ITEM*>(LineBlocksOf(total.Get())->pBlocks[LineBlock::TotalItem]);
    EXPECT_DOUBLE_EQ(values->tvValues.dblDir, 1297.5);
    EXPECT_DOUBLE_EQ(values->tvValues.dblSal, 440.0);
    EXPECT_DOUBLE_EQ(values->tvValues.dblMach, 100.0);
    EXPECT_DOUBLE_EQ(values->tvValues.dblMachSal, 20.0);
    EXPECT_DOUBLE_EQ(values->tvValues.dblMat, 117.5);
    // The workers' labour row: 1.5 hours a unit of the two.
    EXPECT_DOUBLE_EQ(values->tvValues.dblLC, 3.0);
    EXPECT_DOUBLE_EQ(GetLineExpenseRecord(rate.Get())->dblLabourCostTotal, 3.0);
    EXPECT_DOUBLE_EQ(master->GetAmountOfType(AT_DIRECT, 0), 1297.5);
    EXPECT_DOUBLE_EQ(master->GetAmountOfType(AT_MATERIALS, 0), 117.5);
    // The total keeps the records it closed in its fifth block; its fourth stays the second value.
    const LINE_BLOCKS& blocks = *LineBlocksOf(total.Get());
    KeyedTotalValues closed;
    ASSERT_TRUE(LoadTotalLineAmounts(*master, total.Get(), &closed));
    EXPECT_EQ(blocks.cbBlocks[3], static_cast<int>(sizeof(double)));
    EXPECT_EQ(blocks.cbBlocks[4],
              static_cast<int>(sizeof(KEYED_RECORD_ARRAY) + closed.size() * sizeof(KEYED_RECORD)));
    ASSERT_TRUE(closed.contains({0, -2, -2, AT_TOTAL_VALUE}));
    EXPECT_DOUBLE_EQ(closed.at({0, -2, -2, AT_TOTAL_VALUE}).dblDir, 1297.5);
    // Each line counts for the pair of job kinds that applies to it.
    double byJobKinds = 0.0;
    for (const JOBKIND_INFO& pair : master->JobKindState().jobKinds)
        byJobKinds += pair.dblTotals[0];
    EXPECT_DOUBLE_EQ(byJobKinds, 1297.5);
    // The rate, the material (numbered automatically) and the transport are the positions.
    EXPECT_EQ(GetLinePropertyText(rate.Get(), LineField::Caption), L"1");
    EXPECT_EQ(GetLinePropertyText(material.Get(), LineField::Caption), L"2");
    EXPECT_EQ(GetLinePropertyText(transport.Get(), LineField::Caption), L"3");

    const std::vector<uint8_t> before = Blocks(*master);
    master->Recalculate();
    EXPECT_EQ(Blocks(*master), before) << "a second recalculation changes nothing";
    EXPECT_DOUBLE_EQ(master->GetAmountOfType(AT_DIRECT, 0), 1297.5);
    EXPECT_EQ(GetLinePropertyText(transport.Get(), LineField::Caption), L"3");

    // A line left out of the totals is not counted, and a material line left out not even priced.
    material->SetCalcFlags(LineFlag::InTotal, 0);
    FindExpMaterial2(material.Get())->dblQuantity = 5.0;
    master->Recalculate();
    EXPECT_DOUBLE_EQ(FindExpMaterial2(material.Get())->dblTotal, 30.0);
    EXPECT_DOUBLE_EQ(values->tvValues.dblDir, 1267.5);
}

// The amounts of overhead and profit and of their corrections are none in this master: the host reads them
// from the rows of the rates.
TEST_F(RecalculationTest, TheAmountsOfOverheadProfitAndTheirCorrectionsAreNone)
{
    PricedRate();
    Insert(LT_TOTAL);
    master->Recalculate();

    // Without the rule the overhead would read 396 + 16 and the profit 220 + 8.
    for (const int32_t type : {30, 31, 32, 33}) {
        EXPECT_EQ(master->GetAmountOfType(type, 0), 0.0) << "type " << type;
        const AMOUNT_KEY key{0, -2, -2, type};
        EXPECT_EQ(master->GetAmount(&key), 0.0) << "type " << type;
    }
    // The direct cost still holds them: 600 + 412 + 228.
    EXPECT_DOUBLE_EQ(master->GetAmountOfType(AT_DIRECT, 0), 1240.0);
}

TEST_F(RecalculationTest, ACoefficientLineAndAnAdditionalSumCountUnderTheirKey)
{
    const auto material = Insert(LT_MATERIAL, 1);
    Price(material.Get(), 10.0, 3.0);
    const auto sum = Insert(LT_ADDITIONAL_SUM);
    GetLineExpenseRecord(sum.Get())->dblDirectTotal = 70.0;
    const auto factor = Insert(LT_FACTOR);
    EXPENSE_FACTOR own = MakeNeutralFactor();
    own.dblDir = 0.1;
    ComPtr<ICoefficient> list = QueryAs<ICoefficient>(factor.Get());
    ASSERT_TRUE(list);
    list->ClearFactors();
    ASSERT_EQ(list->AddFactor(&own), S_OK);
    const auto total = Insert(LT_TOTAL);

    master->Recalculate();

    // The coefficient line is 0.1 of the 30 + 70 counted before it, and counts as direct cost itself.
    EXPECT_DOUBLE_EQ(GetLineExpenseRecord(factor.Get())->dblDirectTotal, 10.0);
    const auto* values =
        static_cast<const TOTAL_ITEM*>(LineBlocksOf(total.Get())->pBlocks[LineBlock::TotalItem]);
    EXPECT_DOUBLE_EQ(values->tvValues.dblDir, 110.0);
    EXPECT_DOUBLE_EQ(values->tvValues.dblMat, 30.0);
}

TEST_F(RecalculationTest, AReturnableTotalListsTheReturnedMaterialsByDefiner)
{
    master->Options().addResources = true;
    // A rate of a quantity and a definer that returns `rate` of a material of `price` for each unit.
    const auto rateReturning = [&](double quantity, int32_t definer, double price, double rate) {
        const auto line = Insert(LT_EXPENSE, 2);
        GetLineExpenseRecord(line.Get())->dblQuantity = quantity;
        line->SetDefiner(definer);
        const auto& ordered = master->Lines().Ordered();
        const auto at = std::find(ordered.begin(), ordered.end(), line.Get()) - ordered.begin();
        // After the materials component, the fourth row of the rate.
        const auto returned = Insert(LT_RESOURCE_BACK, 0, At(static_cast<std::size_t>(at) + 5)->GetLineID());
        EXP_MATERIAL* material = FindExpMaterial(returned.Get());
        ASSERT_NE(material, nullptr);
        material->dblPrice = price;
        material->dblRate = rate;
    };
    const auto before = Insert(LT_BACK_TOTAL);
    rateReturning(2.0, 0, 5.0, 1.5);
    rateReturning(4.0, 7, 2.5, 1.0);
    const auto total = Insert(LT_BACK_TOTAL);

    master->Recalculate();

    // The first returns 2 x 1.5 of 5, 15; the second, of definer 7, 4 x 1 of 2.5, 10. Definer 0 is the whole
    // estimate.
    const LINE_BLOCKS& blocks = *LineBlocksOf(total.Get());
    ASSERT_EQ(blocks.cbBlocks[0], static_cast<int>(3 * sizeof(DEFINER_AMOUNT)));
    const auto* list = static_cast<const DEFINER_AMOUNT*>(blocks.pBlocks[0]);
    EXPECT_EQ(list[0].iDefiner, 2);
    EXPECT_EQ(list[1].iDefiner, 0);
    EXPECT_DOUBLE_EQ(list[1].dblAmount, 25.0);
    EXPECT_EQ(list[2].iDefiner, 7);
    EXPECT_DOUBLE_EQ(list[2].dblAmount, 10.0);
    EXPECT_EQ(blocks.cbBlocks[LineBlock::Total], static_cast<int>(sizeof(TOTAL_BLOCK)));
    EXPECT_EQ(blocks.cbBlocks[2], static_cast<int>(sizeof(int32_t))) << "its other blocks stay as made";

    const std::vector<uint8_t> bytes = Blocks(*master);
    master->Recalculate();
    EXPECT_EQ(Blocks(*master), bytes) << "a second recalculation changes nothing";

    // A returnable total before the rates lists nothing: the count alone.
    const LINE_BLOCKS& first = *LineBlocksOf(before.Get());
    ASSERT_EQ(first.cbBlocks[0], static_cast<int>(sizeof(DEFINER_AMOUNT)));
    EXPECT_EQ(static_cast<const DEFINER_AMOUNT*>(first.pBlocks[0])->iDefiner, 0);
}

TEST_F(RecalculationTest, NothingChangesWhileRecalculationIsSuppressed)
{
    const auto rate = Insert(LT_EXPENSE, 2);
    GetLineExpenseRecord(rate.Get())->dblSalary = 5.0;
    ++master->RecalcState().m_nRecalcLock;
    master->Recalculate();
    --master->RecalcState().m_nRecalcLock;
    EXPECT_EQ(FindComponentData(At(1))->dblTotal, 0.0);
    EXPECT_EQ(GetLinePropertyText(rate.Get(), LineField::Caption), L"");
}

} // namespace
