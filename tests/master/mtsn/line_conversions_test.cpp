// Lines of an MTSN table made over: a material of a rate taken out into a material line of its own, a total
// read from another table's document given the blocks of this one's, a price that a change of base applied
// taken into its component, and the component captions of an old document moved where this version keeps
// them.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/text.h"
#include "devhost/storage/bytes.h"
#include "devhost/storage/memory_storage.h"
#include "refdb/cost_records.h"
#include "tests/master/mtsn/mtsn_table.h"

#include <gmock/gmock.h>

#include <cstring>
#include <utility>

namespace {

using devhost::MemoryStorage;
using testing::ElementsAre;
using testing::Pair;

class LineConversionsTest : public MtsnTableTest
{
protected:
    LineConversionsTest()
    {
        rate = Insert(LT_EXPENSE, 2);
        SINGLE_EXPENSE& record = *GetLineExpenseRecord(rate.Get());
        record.dblQuantity = 4.0;
        record.dblSalary = 12.0;
        record.dblMaterials = 7.0;
    }

    /// An unaccounted material of the rate, which gets its line right after the rate.
    IFormLine* AddMaterial()
    {
        EXPENSE_MATERIAL water{};
        CopyText(water.wcCode, WideView(L"101-0001"));
        water.dblPrice = 2.5;
        water.dblRate = 1.5;
        water.fUsed = UM_UNUSED_BASE;
        EXPECT_GT(master->AddExpenseMaterial(rate->GetLineID(), &water, -1, false, nullptr), 0);
        master->CreateMissingResourceLines(rate.Get());
        return At(1);
    }

    ComPtr<IFormLine> rate;
};

TEST_F(LineConversionsTest, AMaterialOfARateBecomesAMaterialLineAfterTheRowsOfTheRate)
{
    IFormLine* shown = AddMaterial();
    ASSERT_EQ(Kinds().at(1), std::make_pair(int32_t{LT_RESOURCE}, 0));
    FindComponentData(shown)->dblCorrection = 1.25;
    const std::size_t before = Kinds().size();

    EXPECT_EQ(master->ExtractResourceAsMaterialLine(shown->GetLineID()), S_OK);

    // The material line stands after the rate's total, with the quantity the rate used: 4 x 1.5.
    const auto kinds = Kinds();
    ASSERT_EQ(kinds.size(), before + 1);
    EXPECT_EQ(kinds.at(before - 1), std::make_pair(int32_t{LT_EXP_TOTAL}, 0));
    IFormLine* made = At(before);
    EXPECT_EQ(kinds.at(before).first, LT_MATERIAL);
    const EXP_MATERIAL2* material = FindExpMaterial2(made);
    ASSERT_NE(material, nullptr);
    EXPECT_STREQ(material->wcCode, L"101-0001");
    EXPECT_DOUBLE_EQ(material->dblQuantity, 6.0);
    EXPECT_EQ(material->dblRate, 1.0);
    EXPECT_EQ(material->liExpenceLineID, -1);
    ASSERT_NE(FindComponentDataSecond(made), nullptr) << "the material line keeps the resource's component";
    EXPECT_EQ(FindComponentDataSecond(made)->dblCorrection, 1.25);
    EXPECT_EQ(GetLineExpenseRecord(rate.Get())->iMaterialCount, 0) << "the material left the rate";

    // Only a material of a rate can be taken out.
    EXPECT_EQ(master->ExtractResourceAsMaterialLine(rate->GetLineID()), E_FAIL);
    EXPECT_EQ(master->ExtractResourceAsMaterialLine(made->GetLineID()), E_FAIL);
    EXPECT_EQ(master->ExtractResourceAsMaterialLine(9999), E_FAIL);
}

TEST_F(LineConversionsTest, ATotalOfAnotherTablesDocumentGetsItsFifthBlock)
{
    // The expense master's total: its item, its block, its keyed values and no keyed records yet.
    const auto total = Insert(LT_TOTAL);
    LINE_BLOCKS* blocks = LineBlocksOf(total.Get());
    ASSERT_NE(blocks, nullptr);
    EXPECT_FALSE(master->EnsureTotalIntBlock(total.Get())) << "a total of this table has all five";
    for (const int block : {3, 4}) {
        CoTaskMemFree(std::exchange(blocks->pBlocks[block], nullptr));
        blocks->cbBlocks[block] = 0;
    }
    EXPECT_TRUE(master->EnsureTotalIntBlock(total.Get()));
    EXPECT_EQ(blocks->cbBlocks[3], 4);
    EXPECT_EQ(blocks->cbBlocks[4], 4);
    EXPECT_EQ(*static_cast<const int32_t*>(blocks->pBlocks[4]), 0);
    EXPECT_FALSE(master->EnsureTotalIntBlock(Insert(LT_TEXT).Get()));
}

TEST_F(LineConversionsTest, APriceThatAChangeOfBaseAppliedGoesIntoTheComponent)
{
    IFormLine* shown = AddMaterial();
    FindComponentData(shown)->dblCorrection = 2.0;
    BASE_MATERIAL cost{};
    cost.dblPrice = 3.5;
    master->OnMaterialCostApplied(shown, &cost);
    EXPECT_EQ(FindComponentData(shown)->dblPrice, 3.5);
    EXPECT_EQ(FindComponentData(shown)->dblTotal, 7.0);

    const auto machine = Insert(LT_MACHINE_RESOURCE);
    BASE_MACHINE machineCost{};
    machineCost.dblPrice = 40.0;
    master->OnMachineCostApplied(machine.Get(), &machineCost);
    EXPECT_EQ(FindComponentData(machine.Get())->dblPrice, 40.0);
    EXPECT_EQ(FindComponentData(machine.Get())->dblTotal, 40.0);
    master->OnMachineCostApplied(machine.Get(), nullptr);
    master->OnMaterialCostApplied(nullptr, &cost);
}

TEST_F(LineConversionsTest, AnOldDocumentKeptTheCaptionOfAComponentInTheComponent)
{
    // Made as a document of 3.5.7 has it: the component's caption in its own block, none in its record, and
    // a price that the rate no longer has.
    for (std::size_t row = 1; row <= 4; ++row) {
        EXP_MATERIAL* record = FindExpMaterial(At(row));
        COMPONENT_DATA* component = FindComponentData(At(row));
        ASSERT_NE(record, nullptr);
        std::memcpy(component->wcName, record->wcName, sizeof component->wcName);
        std::memset(record->wcName, 0, sizeof record->wcName);
        component->dblPrice = 1.0;
    }
    MemoryStorage storage;
    master->Save(storage.Get());
    const auto open = [&](uint32_t version) -> CExpenseMasterMTSNNew& {
        storage.Put(L"VERSION", devhost::BytesOf(version));
        const auto object = MakeCom<CMasterObject<CExpenseMasterMTSNNew>>();
        CQVKMaster& added = document->AddForm("Копия").AddMaster(static_cast<CQVKMaster*>(object.Get()));
        added.InitNew();
        added.Load(storage.Get(), nullptr);
        return *object.Get();
    };

    CExpenseMasterMTSNNew& old = open(0x3050007);
    const auto rows = old.Lines().Ordered();
    ASSERT_GE(rows.size(), 5u);
    EXPECT_STREQ(FindExpMaterial(rows[1])->wcName, L"Зарплата");
    EXPECT_STREQ(FindExpMaterial(rows[4])->wcName, L"Материалы");
    EXPECT_STREQ(FindComponentData(rows[1])->wcName, L"");
    EXPECT_EQ(FindComponentData(rows[1])->dblPrice, 12.0) << "the component takes its price from its rate";
    EXPECT_EQ(FindComponentData(rows[4])->dblPrice, 7.0);

    // A document of 3.5.8 is read as it is.
    CExpenseMasterMTSNNew& current = open(0x3050008);
    EXPECT_STREQ(FindExpMaterial(current.Lines().Ordered().at(1))->wcName, L"");
    EXPECT_STREQ(FindComponentData(current.Lines().Ordered().at(1))->wcName, L"Зарплата");
}

} // namespace
