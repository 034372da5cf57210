// The rows that follow every rate of the MTSN master, as a new rate and a new row of it receive them, and the
// blocks that hold their values.

#include "common/host_objects.h"
#include "host/expense_master.h"
#include "host/line_kinds.h"
#include "master/mtsn/mtsn_blocks.h"
#include "tests/master/mtsn/mtsn_table.h"

#include <gmock/gmock.h>

#include <cstring>

namespace {

using testing::ElementsAre;
using testing::Pair;

class RateRowsTest : public MtsnTableTest
{
};

TEST_F(RateRowsTest, AnEmptyRateWithLabourIsFollowedByItsRows)
{
    const auto rate = Insert(LT_EXPENSE, 2);
    EXPECT_THAT(Kinds(), ElementsAre(Pair(LT_EXPENSE, 2), Pair(LT_COMPONENT, 0), Pair(LT_COMPONENT, 1),
                                     Pair(LT_COMPONENT, 2), Pair(LT_COMPONENT, 3), Pair(LT_COST, 0),
                                     Pair(LT_PROFIT, 0), Pair(LT_COST, 1), Pair(LT_PROFIT, 1),
                                     Pair(LT_LABOUR_RESOURCE, 0), Pair(LT_EXP_TOTAL, 0)));
    const int32_t rateId = rate->GetLineID();
    const SINGLE_EXPENSE* record = GetLineExpenseRecord(rate.Get());
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->wcCode, L"Шифр");
    ASSERT_EQ(record->iLabourCount, 2);

    // The components name the rate, and take its unit values: none yet.
    for (std::size_t row = 1; row <= 4; ++row) {
        const EXP_MATERIAL* material = FindExpMaterial(At(row));
        const COMPONENT_DATA* component = FindComponentData(At(row));
        ASSERT_NE(material, nullptr) << row;
        ASSERT_NE(component, nullptr) << row;
        EXPECT_EQ(material->liExpenceLineID, rateId);
        EXPECT_EQ(material->iOldDBID, -At(row)->GetLineID());
        EXPECT_EQ(component->dblPrice, 0.0);
        EXPECT_EQ(component->dblCorrection, 1.0);
    }
    EXPECT_STREQ(FindExpMaterial(At(1))->wcName, L"Зарплата");
    EXPECT_STREQ(FindExpMaterial(At(4))->wcName, L"Материалы");

    // Overhead and profit start at 1.0 on workers' wages, at 0.91 and 0.64 on machinists'.
    std::vector<double> coefficients;
    for (std::size_t row = 5; row <= 8; ++row) {
        const COST_PROFIT_DATA* block = FindSpecialLineData(At(row));
        ASSERT_NE(block, nullptr) << row;
        EXPECT_EQ(block->iExpenseLineID, rateId);
        EXPECT_EQ(block->dblTotal, 0.0);
        coefficients.push_back(block->dblCoefficient);
    }
    EXPECT_THAT(coefficients, ElementsAre(1.0, 1.0, 0.91, 0.64));
    EXPECT_STREQ(FindSpecialLineData(At(7))->wcName, L"НР от з.п. машинистов");

    // The labour row shows the workers' entry of the rate, and names the rate in its third block.
    const LINE_BLOCKS* labour = LineBlocksOf(At(9));
    ASSERT_NE(labour, nullptr);
    ASSERT_EQ(labour->cbBlocks[0], 412);
    EXPECT_STREQ(static_cast<const LabourCost*>(labour->pBlocks[0])->wcName, L"Трудозатраты рабочих");
    ASSERT_EQ(labour->cbBlocks[2], 536);
    EXPECT_EQ(static_cast<const COST_PROFIT_DATA*>(labour->pBlocks[2])->iExpenseLineID, rateId);
    EXPECT_EQ(record->iLabourCount, 2) << "the rate had a workers' entry, and takes no default one";

    EXPECT_STREQ(FindSpecialLineData(At(10))->wcName, L"Итого по расценке");
    EXPECT_EQ(FindSpecialLineData(At(10))->dblCoefficient, 0.0);
}

TEST_F(RateRowsTest, AnEmptyRateGetsNoRowsAndARowNeedsARateAbove)
{
    Insert(LT_EXPENSE, 1);
    EXPECT_THAT(Kinds(), ElementsAre(Pair(LT_EXPENSE, 1)));
    const SINGLE_EXPENSE* record = GetLineExpenseRecord(At(0));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->iLabourCount, 2);
    EXPECT_EQ(QueryCoefficientList(At(0))->GetCount(), 0);

    // A component before the rate has no rate above it, and so no data.
    const auto orphan = Insert(LT_COMPONENT, 3, At(0)->GetLineID());
    EXPECT_EQ(FindComponentData(orphan.Get()), nullptr);
}

TEST_F(RateRowsTest, TheBlocksAreKnownByTheirSize)
{
    const auto line = MakeCom<devhost::FormLine>();
    COMPONENT_DATA first = MakeComponentData(2.0);
    first.dblCorrection = 1.5;
    first.dblCommon = 2.0;
    SetLineBlocks(line.Get(), {BlockOf(first)});
    // Only block 0 holds a component: the component of a line is looked for from block 1 on.
    EXPECT_EQ(FindComponentData(line.Get()), nullptr);
    EXPECT_NE(FindComponentDataFirst(line.Get()), nullptr);
    EXPECT_NE(FindSpecialLineData(line.Get()), nullptr) << "552 bytes are also the longer special block";

    EXP_MATERIAL resource{};
    resource.dblPrice = 2.0;
    resource.dblQuantity = 3.0;
    SetLineBlocks(line.Get(), {BlockOf(resource), BlockOf(first)});
    master->RecalcComponentTotal(line.Get());
    EXPECT_DOUBLE_EQ(FindComponentData(line.Get())->dblTotal, 6.0) << "2 x 1.5 x 1 x 2";
    master->UpdateComponentFromResource(line.Get());
    EXPECT_DOUBLE_EQ(FindComponentData(line.Get())->dblPrice, 2.0);
    EXPECT_DOUBLE_EQ(FindComponentData(line.Get())->dblTotal, 18.0)
        << "6 for a unit of the resource, 3 units";

    // A new master of the MTSN norms rounds a resource's component to its money digits, after the
    // correction and winter rise and again after the recalculation; without the bit, once.
    EXPECT_EQ(static_cast<uint32_t>(master->Compatibility36()) & 0x80123100u, 0x80123000u);
    resource.dblPrice = 1.333;
    COMPONENT_DATA unit = MakeComponentData(0.0);
    unit.dblCommon = 1.5;
    SetLineBlocks(line.Get(), {BlockOf(resource), BlockOf(unit)});
    master->UpdateComponentFromResource(line.Get());
    EXPECT_DOUBLE_EQ(FindComponentData(line.Get())->dblTotal, 6.0) << "round(3.999) = 4, x 1.5";
    master->SetCompatibility36(master->Compatibility36() & 0x7FFFFFFF);
    master->UpdateComponentFromResource(line.Get());
    EXPECT_DOUBLE_EQ(FindComponentData(line.Get())->dblTotal, 1.333 * 1.5 * 3.0);

    // A rate holds no blocks at all.
    _EXTENDED_DATA rate;
    std::memset(&rate, 0, sizeof rate);
    rate.iType = RecordType::Expense;
    line->SetData(&rate);
    EXPECT_EQ(FindComponentDataFirst(line.Get()), nullptr);
    EXPECT_EQ(FindSpecialLineData(line.Get()), nullptr);
    EXPECT_EQ(FindExpMaterial(line.Get()), nullptr);
}

TEST_F(RateRowsTest, TheMasterAnswersAsAnMtsnMaster)
{
    ComPtr<IExpenseMasterMTSN> factors;
    ASSERT_EQ(master->QueryInterface(__uuidof(IExpenseMasterMTSN), factors.PutVoid()), S_OK);
    EXPECT_EQ(factors->Reserved5(), 0);
    EXPECT_EQ(QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(master))->Reserved3(), 6);
    GUID info;
    std::memset(&info, 0xFF, sizeof info);
    master->GetStorageInfo(&info);
    EXPECT_EQ(info, GUID_NULL);
    EXPECT_EQ(master->InsertExpenseLine(-1, nullptr), -1);
    EXPECT_EQ(master->GetFormPropertyText224(), "MTCH");
}

} // namespace
