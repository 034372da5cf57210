// The host exchanges the material of a line for one that the user picked in the reference database.

#include "common/extended_data.h"
#include "common/host_objects.h"
#include "devhost/reference/reference_server.h"
#include "host/base_position.h"
#include "host/host_ids.h"
#include "tests/master/expense/in_process_master.h"

namespace {

using namespace devhost::sample;

constexpr int32_t kInPlace = 1;
constexpr int32_t kNewLine = 2;
constexpr int32_t kQuery = 4;

class MaterialSwapTest : public InProcessMasterTest
{
protected:
    MaterialSwapTest()
    {
        form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, kPrices2020);
        form.SetProperty(FormProperty::BasePriceBase, devhost::ValueClass::Text, kPrices2024);
        chosen.iBaseID = kPrices2020Id;
        chosen.iPositionID = kForgingsId;
    }

    static EXPENSE_MATERIAL Water(uint8_t status)
    {
        EXPENSE_MATERIAL water{};
        wcscpy(water.wcCode, kWater);
        water.dblPrice = 2.5;
        water.dblRate = 1.2;
        water.fUsed = status;
        return water;
    }

    ComPtr<devhost::FormLine> AddMaterialLine(double quantity)
    {
        EXP_MATERIAL2 material{};
        static_cast<EXPENSE_MATERIAL&>(material) = Water(UM_UNUSED);
        material.dblRate = 1.0;
        material.dblQuantity = quantity;
        material.liExpenceLineID = -1;
        _EXTENDED_DATA data = MakeBlockData(material);
        return Add(LT_MATERIAL, &data);
    }

    static const EXP_MATERIAL& RecordOf(IFormLine* line)
    {
        return *static_cast<const EXP_MATERIAL*>(QueryExpenseLine(line)->GetRecord());
    }

    devhost::ReferenceServer server;
    BASE_POSITION chosen{};
};

TEST_F(MaterialSwapTest, AMaterialLineTakesThePickedMaterialAndKeepsItsQuantity)
{
    const auto line = AddMaterialLine(3.0);

    EXPECT_TRUE(master->CompareLines(line.Get(), &chosen, kInPlace, nullptr));

    const EXP_MATERIAL& material = RecordOf(line.Get());
    EXPECT_STREQ(material.wcCode, kForgings);
    EXPECT_DOUBLE_EQ(material.dblPrice, 7000.0);
    EXPECT_DOUBLE_EQ(material.dblQuantity, 3.0);
    EXPECT_DOUBLE_EQ(material.dblRate, 1.0);
    EXPECT_EQ(material.fUsed, UM_UNUSED);
}

TEST_F(MaterialSwapTest, ADeclinedMaterialLeavesTheTableAsItWas)
{
    const auto line = AddMaterialLine(3.0);
    const std::vector<int32_t> before = master->Lines().Ids();
    chosen.iPositionID = 999;

    ComPtr<IFormLine> copy;
    EXPECT_FALSE(master->CompareLines(line.Get(), &chosen, kNewLine, copy.Put()));

    EXPECT_FALSE(copy);
    EXPECT_EQ(master->Lines().Ids(), before) << "the replacing line is gone again";
    EXPECT_STREQ(RecordOf(line.Get()).wcCode, kWater);
    EXPECT_DOUBLE_EQ(RecordOf(line.Get()).dblQuantity, 3.0);
}

TEST_F(MaterialSwapTest, AResourceLineIsFollowedByANewLineAndTheRateShowsTheExchange)
{
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    const auto rate = Add(LT_EXPENSE, &data);
    const EXPENSE_MATERIAL water = Water(UM_UNUSED_BASE);
    int32_t position = 0;
    ASSERT_EQ(rate->AddMaterial(&water, -1, &position), S_OK);
    master->UpdateResourceLines();
    const std::vector<int32_t> ids = master->Lines().Ids();
    ASSERT_EQ(ids.size(), 2u);
    ComPtr<IFormLine> resource;
    ASSERT_EQ(master->GetLine(ids[1], resource.Put()), S_OK);

    ComPtr<IFormLine> copy;
    ASSERT_TRUE(master->CompareLines(resource.Get(), &chosen, kNewLine, copy.Put()));

    ASSERT_TRUE(copy);
    EXPECT_NE(copy->GetLineID(), ids[1]);
    EXPECT_FALSE(master->Lines().Contains(copy->GetLineID())) << "the copy stands in no table";
    const std::vector<int32_t> after = master->Lines().Ids();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[2], ids[1]) << "the new line stands before the old one";
    ComPtr<IFormLine> added;
    ASSERT_EQ(master->GetLine(after[1], added.Put()), S_OK);
    EXPECT_STREQ(RecordOf(added.Get()).wcCode, kForgings);
    // Taken from the current price base, it is no longer priced in base prices.
    EXPECT_EQ(RecordOf(added.Get()).fUsed, UM_UNUSED);
    ASSERT_EQ(rate->GetExpense()->iMaterialCount, 1);
    EXPECT_DOUBLE_EQ(rate->GetExpense()->pMaterials[0].Material.dblRate, -1.2)
        << "the old material is taken out";
}

TEST_F(MaterialSwapTest, TheHostMayAskWhetherALineCanTakeAMaterial)
{
    const auto line = AddMaterialLine(3.0);
    chosen.iReserved = 1;
    EXPECT_TRUE(master->CompareLines(line.Get(), &chosen, kQuery, nullptr));
    chosen.iReserved = 0;
    EXPECT_FALSE(master->CompareLines(line.Get(), &chosen, kQuery, nullptr));
    chosen.iReserved = 1;
    EXPECT_FALSE(master->CompareLines(Add(LT_TEXT).Get(), &chosen, kQuery, nullptr));
    EXPECT_STREQ(RecordOf(line.Get()).wcCode, kWater);
}

} // namespace
