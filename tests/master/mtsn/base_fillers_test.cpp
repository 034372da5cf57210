// Material lines of an MTSN table filled from the item the user picks in the price base: each keeps the
// component by which the table computes it, and a material under a rate becomes a hidden resource of it.

#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/base_position.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/reference_objects.h"
#include "tests/master/mtsn/mtsn_table.h"

#include <gmock/gmock.h>

#include <cstring>

namespace {

using namespace devhost::sample;

BASE_POSITION Position(int baseId, int id, int marker)
{
    BASE_POSITION position{};
    position.iBaseID = baseId;
    position.iPositionID = id;
    position.iMarker = marker;
    return position;
}

class BaseFillersTest : public MtsnTableTest
{
protected:
    BaseFillersTest()
    {
        form.SetProperty(FormProperty::PriceZone, devhost::ValueClass::Text, kPrices2020);
        rate = Insert(LT_EXPENSE, 2);
        rate->SetDefiner(77);
    }

    /// A line of the kind under the rate, after its materials component.
    ComPtr<IFormLine> UnderTheRate(int32_t kind) { return Insert(kind, 0, At(5)->GetLineID()); }

    const RESOURCE_ENTRY& HiddenEntry()
    {
        const auto expense = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(master));
        const HiddenResourceMap& hidden = *expense->GetHiddenResourceMap();
        EXPECT_EQ(hidden.count(rate->GetLineID()), 1u);
        return hidden.at(rate->GetLineID()).back();
    }

    devhost::ReferenceServer server;
    ComPtr<IFormLine> rate;
    BASE_POSITION water = Position(kPrices2020Id, kWaterId, 1);
};

TEST_F(BaseFillersTest, AMaterialUnderARateKeepsAFreshComponentAndBecomesItsHiddenResource)
{
    const auto material = UnderTheRate(LT_RESOURCE);
    ASSERT_TRUE(master->InitNewLineFromBase(material.Get(), &water));

    const EXP_MATERIAL* record = FindExpMaterial(material.Get());
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->wcCode, kWater);
    EXPECT_DOUBLE_EQ(record->dblPrice, 2.5);
    EXPECT_EQ(record->iOldDBID, -material->GetLineID());
    EXPECT_EQ(record->iPos, 0);
    EXPECT_EQ(record->liExpenceLineID, -1) << "linked when the resource lines are attached";
    const COMPONENT_DATA* component = FindComponentDataSecond(material.Get());
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->dblPrice, 0.0);
    EXPECT_EQ(component->dblCorrection * component->dblWinterRise * component->dblCommon, 1.0);
    EXPECT_EQ(component->dblTotal, 0.0);
    int32_t definer = 0;
    material->GetDefiner(&definer);
    EXPECT_EQ(definer, 77);
    EXPECT_EQ(ToWide(GetLineItemBaseCode(material.Get())), kPrices2020);

    const RESOURCE_ENTRY& entry = HiddenEntry();
    EXPECT_EQ(entry.iID, -1);
    EXPECT_EQ(entry.iKind, 1);
    EXPECT_STREQ(entry.wcCode, kWater);
    EXPECT_STREQ(entry.wcBaseCode, kPrices2020);
    EXPECT_STREQ(entry.wcBaseName, L"Сметные цены 2020");
}

TEST_F(BaseFillersTest, AReturnableMaterialKeepsItsPriceInItsThirdBlock)
{
    const auto back = UnderTheRate(LT_RESOURCE_BACK);
    ASSERT_TRUE(master->InitNewLineFromBase(back.Get(), &water));

    const EXP_MATERIAL* record = FindExpMaterial(back.Get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->fUsed, UM_BACK);
    EXPECT_EQ(record->iOldDBID, 1);
    const LINE_BLOCKS* blocks = LineBlocksOf(back.Get());
    EXPECT_EQ(blocks->cbBlocks[1], 0);
    const auto* component =
        static_cast<const COMPONENT_DATA*>(LineBlockOfSize(back.Get(), 2, BlockSize::Component));
    ASSERT_NE(component, nullptr);
    EXPECT_DOUBLE_EQ(component->dblPrice, 2.5);
    EXPECT_EQ(HiddenEntry().iID, 0) << "the material's own number, 0 while it has none";
}

TEST_F(BaseFillersTest, AMaterialLineTakesThePriceIntoItsComponent)
{
    const auto line = Insert(LT_MATERIAL, 0);
    ASSERT_TRUE(master->InitNewLineFromBase(line.Get(), &water));
    const EXP_MATERIAL2* record = FindExpMaterial2(line.Get());
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->wcCode, kWater);
    EXPECT_EQ(record->dblRate, 1.0);
    EXPECT_EQ(record->liExpenceLineID, -1);
    EXPECT_EQ(record->iOldDBID, -line->GetLineID());
    const COMPONENT_DATA* component = FindComponentDataSecond(line.Get());
    ASSERT_NE(component, nullptr);
    EXPECT_DOUBLE_EQ(component->dblPrice, 2.5);
}

TEST_F(BaseFillersTest, WithoutAnAnswerOfTheBaseTheLineStaysAsItWas)
{
    const auto material = UnderTheRate(LT_RESOURCE);
    const EXP_MATERIAL before = *FindExpMaterial(material.Get());
    server.data.BaseById(kPrices2020Id)->resources[kWaterId].texts.erase(ExpText::Text12);
    EXPECT_FALSE(master->InitNewLineFromBase(material.Get(), &water));
    EXPECT_EQ(std::memcmp(FindExpMaterial(material.Get()), &before, sizeof before), 0);
    EXPECT_EQ(FindComponentDataSecond(material.Get())->dblPrice, 0.0);
    EXPECT_FALSE(master->InitNewLineFromBase(material.Get(), nullptr));
}

} // namespace
