// A regional table recalculated: a rate and the lines under it computed from its unit values and
// coefficients, a material and a transport line that stand on their own, the total that closes them, and
// nothing changed by a second run; and the steps of a class made from the regional one run in their place.

#include "common/host_records.h"
#include "common/text.h"
#include "host/amount_types.h"
#include "host/calc_engine.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/regional/msk_line_calc.h"
#include "tests/master/regional/regional_table.h"

#include <gmock/gmock.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

using testing::DoubleEq;
using testing::ElementsAre;
using testing::Pair;

/// Every byte of every block of every line and every rate record, in table order.
std::vector<uint8_t> Figures(CExpenseMasterMsk& master)
{
    std::vector<uint8_t> bytes;
    for (const LineEntry& entry : master.Lines()) {
        const _EXTENDED_DATA* data = entry.line->GetData();
        if (!data)
            continue;
        if (data->iType != RecordType::Blocks) {
            const auto* raw = reinterpret_cast<const uint8_t*>(&data->Expense);
            bytes.insert(bytes.end(), raw, raw + sizeof(SINGLE_EXPENSE));
            continue;
        }
        for (int32_t block = 0; block < LineBlock::Count; ++block)
            if (const auto* raw = static_cast<const uint8_t*>(data->Blocks.pBlocks[block]))
                bytes.insert(bytes.end(), raw, raw + data->Blocks.cbBlocks[block]);
    }
    return bytes;
}

class RegionalRecalculationTest : public RegionalTableTest
{
protected:
    /// A rate of quantity 2 with its rows: wages 100, machines 50 (of which machinists' wages 10) and
    /// materials 30 a unit, 3 labour hours a unit, and a correction of 1.1 on the wages.
    ComPtr<IFormLine> AddRate()
    {
        auto rate = Insert(LT_EXPENSE, 2);
        SINGLE_EXPENSE& record = *GetLineExpenseRecord(rate.Get());
        record.dblQuantity = 2.0;
        record.dblSalary = 100.0;
        record.dblMachines = 50.0;
        record.dblMachSalary = 10.0;
        record.dblMaterials = 30.0;
        for (int32_t i = 0; i < record.iLabourCount; ++i)
            if (std::wstring(record.pLabourCosts[i].Labour.wcCode) == kWorkersLabourCode)
                record.pLabourCosts[i].Labour.dblCost = 3.0;
        static_cast<LabourCost*>(LineBlocksOf(RowOf(LT_LABOUR_RESOURCE))->pBlocks[0])->dblCost = 3.0;
        EXPENSE_FACTOR correction = MakeNeutralFactor();
        correction.iType = SI_TECH_UNIT;
        correction.dwFlags = LF_COMPONENT;
        CopyText(correction.wcName, WideView(L"Стесненные условия"));
        correction.dblSal = 1.1;
        QueryAs<ICoefficient>(rate.Get())->AddFactor(&correction);
        return rate;
    }

    /// A line that stands on its own with a price and a quantity, counted as the flags say.
    void Price(IFormLine* line, double price, double quantity, uint32_t flags)
    {
        auto* record = static_cast<EXP_MATERIAL*>(LineBlocksOf(line)->pBlocks[0]);
        record->dblPrice = price;
        record->dblQuantity = quantity;
        line->SetCalcFlags(~0u, flags);
    }

    IFormLine* RowOf(int32_t kind, int32_t variant = 0) const
    {
        const auto kinds = Kinds();
        for (std::size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i] == std::make_pair(kind, variant))
                return At(i);
        return nullptr;
    }
};

TEST_F(RegionalRecalculationTest, ARateItsRowsAndTheLinesOnTheirOwnAddUpInTheTotal)
{
    const auto rate = AddRate();
    const auto material = Insert(LT_MATERIAL, 1);
    FindExpMaterial2(material.Get())->fUsed = UM_UNUSED_BASE;
    Price(material.Get(), 7.0, 3.0, LineFlag::InTotal);
    const auto transport = Insert(LT_TRANSPORT);
    Price(transport.Get(), 15.0, 4.0, LineFlag::InTotal | LineFlag::TransportToMaterials);
    const auto total = Insert(LT_TOTAL);

    master->Recalculate();

    // The components: wages 100 x 2 x 1.1 = 220, machines 100, machinists' wages 20, materials 60.
    std::vector<double> components;
    for (int32_t variant = 0; variant < 4; ++variant)
        components.push_back(FindComponentData(RowOf(LT_COMPONENT, variant))->dblTotal);
    EXPECT_THAT(components, ElementsAre(DoubleEq(220.0), DoubleEq(100.0), DoubleEq(20.0), DoubleEq(60.0)));
    const SINGLE_EXPENSE& record = *GetLineExpenseRecord(rate.Get());
    EXPECT_DOUBLE_EQ(record.dblSalaryTotal, 220.0);
    EXPECT_DOUBLE_EQ(record.dblMachinesTotal, 100.0);
    EXPECT_DOUBLE_EQ(record.dblMachSalaryTotal, 20.0);
    EXPECT_DOUBLE_EQ(record.dblMaterialsTotal, 60.0);
    // Overhead and profit take the wages of their variant with the coefficient 1.0 of this master class:
    // 220 on the workers' wages, 20 on the machinists'.
    std::vector<double> indirect;
    for (const auto& [kind, variant] : {std::pair{LT_COST, 0}, {LT_PROFIT, 0}, {LT_COST, 1}, {LT_PROFIT, 1}})
        indirect.push_back(FindSpecialLineData(RowOf(kind, variant))->dblTotal);
    EXPECT_THAT(indirect, ElementsAre(DoubleEq(220.0), DoubleEq(220.0), DoubleEq(20.0), DoubleEq(20.0)));
    // The rate's total: 360 direct, 20 more for the correction, 480 of overhead and profit; 430 a unit.
    const COST_PROFIT_DATA& rateTotal = *FindSpecialLineData(RowOf(LT_EXP_TOTAL));
    EXPECT_DOUBLE_EQ(rateTotal.dblTotal, 860.0);
    EXPECT_DOUBLE_EQ(rateTotal.dblCoefficient, 430.0);
    EXPECT_DOUBLE_EQ(record.dblDirectTotal, 860.0);
    EXPECT_DOUBLE_EQ(record.dblLabourCostTotal, 6.0);
    // The material 7 x 3 and the transport 15 x 4 count as materials.
    EXPECT_DOUBLE_EQ(FindExpMaterial2(material.Get())->dblTotal, 21.0);
    EXPECT_DOUBLE_EQ(FindExpMaterial2(transport.Get())->dblTotal, 60.0);

    // The total keeps what it closed for the whole estimate: 860 + 21 + 60 direct, of it 220 wages, 100
    // machines and 60 + 21 + 60 materials, and 6 labour hours; its value is what the lines add before their
    // indices: 360 + 20 + 21.
    const LINE_BLOCKS& blocks = *LineBlocksOf(total.Get());
    const auto* records = static_cast<const KEYED_RECORD_ARRAY*>(blocks.pBlocks[4]);
    const KEYED_RECORD* whole = nullptr;
    for (int32_t i = 0; i < records->iCount; ++i) {
        const AMOUNT_KEY& key = records->Items()[i].key;
        if (key.iDefiner == 0 && key.iIndexJobKindID == -2 && key.iIndirectJobKindID == -2)
            whole = &records->Items()[i];
    }
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->key.iType, AT_TOTAL_VALUE);
    EXPECT_DOUBLE_EQ(whole->tvValue.dblDir, 941.0);
    EXPECT_DOUBLE_EQ(whole->tvValue.dblSal, 220.0);
    EXPECT_DOUBLE_EQ(whole->tvValue.dblMach, 100.0);
    EXPECT_DOUBLE_EQ(whole->tvValue.dblMat, 141.0);
    EXPECT_DOUBLE_EQ(whole->tvValue.dblMachSal, 0.0);
    EXPECT_DOUBLE_EQ(whole->tvValue.dblLC, 6.0);
    EXPECT_DOUBLE_EQ(*static_cast<const double*>(blocks.pBlocks[2]), 401.0);
    // The estimate's amounts, as the host reads them, are those of the last total.
    EXPECT_DOUBLE_EQ(master->GetAmountOfType(AT_DIRECT, 0), 941.0);
    EXPECT_DOUBLE_EQ(master->GetAmountOfType(AT_SALARY, 0), 220.0);
    EXPECT_DOUBLE_EQ(master->GetAmountOfType(AT_MACHINES, 0), 100.0);
    EXPECT_DOUBLE_EQ(master->GetAmountOfType(AT_MATERIALS, 0), 141.0);
    EXPECT_DOUBLE_EQ(master->GetAmountOfType(AT_LABOUR_COST, 0), 6.0);

    const std::vector<uint8_t> first = Figures(*master);
    const auto kinds = Kinds();
    master->Recalculate();
    EXPECT_EQ(Kinds(), kinds);
    EXPECT_EQ(Figures(*master), first);
    EXPECT_DOUBLE_EQ(master->GetAmountOfType(AT_DIRECT, 0), 941.0);
}

/// A class made from the regional one that takes over the steps of a rate, of its wages component and of a
/// total, noting each line it is handed with the rate that the context is bound to then.
class CWatchedRegionalMaster : public CTestRegionalMaster
{
public:
    int32_t CalcExpenseLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals) override
    {
        const int32_t done = CTestRegionalMaster::CalcExpenseLineMsk(line, rate, totals);
        handed.emplace_back(line, rate->Line());
        return done;
    }
    int32_t CalcSalaryComponentLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals) override
    {
        handed.emplace_back(line, rate->Line());
        return CTestRegionalMaster::CalcSalaryComponentLineMsk(line, rate, totals);
    }
    int32_t CalcTotalLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals) override
    {
        handed.emplace_back(line, rate->Line());
        return CTestRegionalMaster::CalcTotalLineMsk(line, rate, totals);
    }

    std::vector<std::pair<IFormLine*, IFormLine*>> handed;
};

class WatchedRegionalRecalculationTest : public RegionalTableTest
{
protected:
    WatchedRegionalRecalculationTest() : RegionalTableTest(std::type_identity<CWatchedRegionalMaster>()) {}

    CWatchedRegionalMaster& Watched() { return static_cast<CWatchedRegionalMaster&>(*master); }
};

TEST_F(WatchedRegionalRecalculationTest, TheStepsOfAClassMadeFromTheRegionalOneRunInTheirPlaceInThePass)
{
    const auto first = Insert(LT_EXPENSE, 2);
    const auto second = Insert(LT_EXPENSE, 2);
    const auto total = Insert(LT_TOTAL);
    IFormLine* firstWages = RowAfter(first.Get(), LT_COMPONENT, 0);
    IFormLine* secondWages = RowAfter(second.Get(), LT_COMPONENT, 0);
    ASSERT_TRUE(firstWages && secondWages);
    Watched().handed.clear();

    master->Recalculate();

    // In table order, each line of a rate while the context is bound to its own rate; the total after the
    // last rate.
    EXPECT_THAT(Watched().handed,
                ElementsAre(Pair(first.Get(), first.Get()), Pair(firstWages, first.Get()),
                            Pair(second.Get(), second.Get()), Pair(secondWages, second.Get()),
                            Pair(total.Get(), second.Get())));
}

} // namespace
