// Where the lines of an MTSN table may go, what deleting a row of a rate takes from the rate, and how the
// rows and material lines of a rate stay linked to it and write their values back into it.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/text.h"
#include "host/expense_master.h"
#include "tests/master/mtsn/mtsn_table.h"
#include "tests/support/line_groups.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::Pair;

class LineRulesTest : public MtsnTableTest
{
protected:
    LineRulesTest() { rate = Insert(LT_EXPENSE, 2); }

    bool CanInsert(int32_t kind, int32_t variant, std::size_t before)
    {
        const LINE_TYPE_KEY key{kBase + kind, 0, variant};
        return master->CanInsertLine(&key, At(before)->GetLineID());
    }

    ComPtr<IFormLine> rate;
};

TEST_F(LineRulesTest, ALineGoesWhereItsNeighboursAllowIt)
{
    // The rows of the rate: 1 to 4 its components, 5 to 8 overhead and profit, 9 labour, 10 its total.
    EXPECT_FALSE(CanInsert(LT_COMPONENT, 2, 3)) << "the rate has its machinists' wages";
    master->DeleteLine(At(2)->GetLineID());
    EXPECT_TRUE(CanInsert(LT_COMPONENT, 1, 2)) << "machines again, right after wages";
    EXPECT_FALSE(CanInsert(LT_COMPONENT, 2, 2));

    // A material goes after the materials component, not after the wages, unless among materials.
    EXPECT_TRUE(CanInsert(LT_RESOURCE, 0, 4));
    EXPECT_FALSE(CanInsert(LT_RESOURCE, 0, 2));
    EXPECT_FALSE(CanInsert(LT_RESOURCE_BACK, 0, 2));

    // A rate goes before a rate or a total, not among the rows of another.
    EXPECT_TRUE(CanInsert(LT_EXPENSE, 0, 0));
    EXPECT_FALSE(CanInsert(LT_EXPENSE, 0, 4));
    EXPECT_FALSE(CanInsert(LT_TABLE_HEADER, 0, 0)) << "a table header goes before a sub-header only";
    EXPECT_FALSE(CanInsert(LT_FACTOR, 0, 0)) << "no coefficient line is inserted here";
    const LINE_TYPE_KEY rateKey{kBase + LT_EXPENSE, 0, 0};
    EXPECT_FALSE(master->CanInsertLine(&rateKey, -1)) << "no line at the insertion point";
    EXPECT_FALSE(master->CanInsertLine(nullptr, At(0)->GetLineID()));
}

TEST_F(LineRulesTest, TheLineGroupsHoldThisMastersKindsOfLines)
{
    const auto group = [&](int32_t number, HRESULT expected = S_OK) {
        TaskArray<LINE_TYPE_KEY> keys;
        EXPECT_EQ(master->GetLineTypesOfGroup(number, keys.Put()), expected) << "group " << number;
        std::vector<std::pair<int32_t, int32_t>> kinds;
        for (const LINE_TYPE_KEY& key : keys)
            kinds.emplace_back(key.iTypeID - kBase, key.iKey);
        return kinds;
    };
    // No positions buffer: the rates come first.
    EXPECT_THAT(group(0), ElementsAre(Pair(LT_EXPENSE, 0), Pair(LT_EXPENSE, 1), Pair(LT_EXPENSE, 2)));
    EXPECT_THAT(group(1), ElementsAre(Pair(LT_MATERIAL, 0), Pair(LT_MATERIAL, 1)));
    // The machine line is kind 13 here; the rows of a rate are no machines or transport.
    EXPECT_THAT(group(2), ElementsAre(Pair(LT_MACHINE_RESOURCE, 0), Pair(LT_LOAD_UNLOAD, 0),
                                      Pair(LT_LOAD_UNLOAD, 1), Pair(LT_TRANSPORT, 0)));
    const auto others = group(3);
    const std::vector<std::pair<int32_t, int32_t>> rows = {
        {LT_COMPONENT, 0}, {LT_COMPONENT, 3}, {LT_COST, 0},      {LT_COST, 1},
        {LT_PROFIT, 0},    {LT_PROFIT, 1},    {LT_EXP_TOTAL, 0}, {LT_TOTAL, 0}};
    for (const auto& row : rows)
        EXPECT_THAT(others, testing::Contains(row));
    for (const int32_t kind : {LT_EXPENSE, LT_MATERIAL, LT_MACHINE_RESOURCE, LT_TRANSPORT, LT_LOAD_UNLOAD})
        EXPECT_THAT(others, testing::Not(testing::Contains(testing::Key(kind)))) << kind;
    EXPECT_TRUE(group(4, E_FAIL).empty());
    EXPECT_EQ(master->GetLineTypesOfGroup(0, nullptr), E_POINTER);
}

TEST_F(LineRulesTest, EveryLineGroupHoldsExactlyItsLineTypesInItsOrder)
{
    ASSERT_FALSE(master->HasLineType({kBase + LT_POSITIONS_BUFFER, 0, 0}));
    const std::vector<std::vector<KindAndVariant>> named = {
        {{LT_EXPENSE, 0}, {LT_EXPENSE, 1}, {LT_EXPENSE, 2}},
        {{LT_MATERIAL, 0}, {LT_MATERIAL, 1}},
        {{LT_MACHINE_RESOURCE, 0}, {LT_LOAD_UNLOAD, 0}, {LT_LOAD_UNLOAD, 1}, {LT_TRANSPORT, 0}},
    };
    auto expected = named;
    expected.push_back(LineTypesBut(*master, kBase, named));
    EXPECT_EQ(LineGroupsOf(*master, kBase), expected);
}

TEST_F(LineRulesTest, DeletingAProfitRowTakesTheProfitOfTheRate)
{
    const ComPtr<ICoefficient> coefficients = QueryCoefficientList(rate.Get());
    ASSERT_TRUE(coefficients);
    for (const int type : {SI_OVERHEAD, SI_PROFIT, SI_PROFIT}) {
        EXPENSE_FACTOR factor = MakeNeutralFactor();
        factor.iType = type;
        factor.dblDir = factor.dblSal = factor.dblMachSal = 1.5;
        coefficients->AddFactor(&factor);
    }
    const int32_t first = coefficients->GetCount() - 3;
    master->DeleteLine(At(8)->GetLineID());
    EXPENSE_FACTOR overhead{};
    EXPENSE_FACTOR profit{};
    EXPENSE_FACTOR second{};
    coefficients->GetFactor(first, &overhead);
    coefficients->GetFactor(first + 1, &profit);
    coefficients->GetFactor(first + 2, &second);
    EXPECT_EQ(overhead.dblSal, 1.5);
    EXPECT_EQ(profit.dblDir, 0.0);
    EXPECT_EQ(profit.dblSal, 0.0);
    EXPECT_EQ(profit.dblMachSal, 1.5) << "a profit row takes the general and the wages' multipliers";
    EXPECT_EQ(second.dblSal, 1.5) << "only the first profit of the rate";

    // With the lines locked, the row goes and the rate keeps its coefficients.
    master->LockLines();
    master->DeleteLine(At(5)->GetLineID());
    master->UnlockLines();
    coefficients->GetFactor(first, &overhead);
    EXPECT_EQ(overhead.dblSal, 1.5);
}

TEST_F(LineRulesTest, TheRowsNameTheirRateAgainAndWriteTheirValuesIntoIt)
{
    const auto second = Insert(LT_EXPENSE, 2);
    for (std::size_t row : {1u, 5u, 9u, 12u})
        if (EXP_MATERIAL* material = FindExpMaterial(At(row)))
            material->liExpenceLineID = 77;
    FindSpecialLineData(At(5))->iExpenseLineID = 77;
    static_cast<COST_PROFIT_DATA*>(LineBlocksOf(At(9))->pBlocks[2])->iExpenseLineID = 77;
    ASSERT_EQ(QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(master))->RenumberLines(), S_OK);
    EXPECT_EQ(FindExpMaterial(At(1))->liExpenceLineID, rate->GetLineID());
    EXPECT_EQ(FindSpecialLineData(At(5))->iExpenseLineID, rate->GetLineID());
    EXPECT_EQ(static_cast<COST_PROFIT_DATA*>(LineBlocksOf(At(9))->pBlocks[2])->iExpenseLineID,
              rate->GetLineID());
    EXPECT_EQ(FindExpMaterial(At(12))->liExpenceLineID, second->GetLineID());

    // An edited component writes its price into the rate's unit value of its variant.
    FindComponentData(At(2))->dblPrice = 12.5;
    master->SyncLine(At(2), -1);
    EXPECT_EQ(GetLineExpenseRecord(rate.Get())->dblMachines, 12.5);
    FindComponentData(At(4))->dblPrice = 7.0;
    master->SyncLine(At(4), -1);
    EXPECT_EQ(GetLineExpenseRecord(rate.Get())->dblMaterials, 7.0);
    EXPECT_EQ(GetLineExpenseRecord(second.Get())->dblMaterials, 0.0);
    // And reads it back from the rate.
    GetLineExpenseRecord(rate.Get())->dblSalary = 3.0;
    EXPECT_TRUE(master->ReadComponentPriceFromRate(At(1)));
    EXPECT_EQ(FindComponentData(At(1))->dblTotal, 3.0);
}

TEST_F(LineRulesTest, TheMaterialsOfARateGetTheirLinesOnce)
{
    EXPENSE_MATERIAL water{};
    CopyText(water.wcCode, WideView(L"101-0001"));
    water.dblPrice = 2.5;
    water.dblRate = 1.2;
    water.fUsed = UM_UNUSED_BASE; // unaccounted: it is shown by a line of its own
    const int32_t position = master->AddExpenseMaterial(rate->GetLineID(), &water, -1, false, nullptr);
    ASSERT_GT(position, 0);
    master->CreateMissingResourceLines(rate.Get());
    master->CreateMissingResourceLines(rate.Get());
    // The material's line stands right after the rate, before its rows.
    const auto kinds = Kinds();
    EXPECT_EQ(kinds.at(1), std::make_pair(int32_t{LT_RESOURCE}, 0));
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), std::make_pair(int32_t{LT_RESOURCE}, 0)), 1);
    const EXP_MATERIAL* shown = FindExpMaterial(At(1));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->liExpenceLineID, rate->GetLineID());
    EXPECT_EQ(shown->iPos, position);
    EXPECT_STREQ(shown->wcCode, L"101-0001");
    EXPECT_NE(FindComponentData(At(1)), nullptr) << "a material under the rate carries its component";

    // A material the user puts under the materials component is linked to the rate and becomes its material.
    const auto added = Insert(LT_RESOURCE, 0, At(6)->GetLineID());
    EXP_MATERIAL* own = FindExpMaterial(added.Get());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->liExpenceLineID, -1);
    CopyText(own->wcCode, WideView(L"101-0782"));
    master->AttachResourceLines();
    EXPECT_EQ(own->liExpenceLineID, rate->GetLineID());
    EXPECT_EQ(own->iPos, position + 1);
    const SINGLE_EXPENSE* record = GetLineExpenseRecord(rate.Get());
    ASSERT_EQ(record->iMaterialCount, 2);
    EXPECT_STREQ(record->pMaterials[1].Material.wcCode, L"101-0782");

    // An edited material writes its record into the rate's material.
    own->dblPrice = 9.0;
    master->SyncLine(added.Get(), -1);
    EXPECT_EQ(GetLineExpenseRecord(rate.Get())->pMaterials[1].Material.dblPrice, 9.0);
    EXPECT_EQ(FindComponentData(added.Get())->dblPrice, 9.0);
}

TEST_F(LineRulesTest, AnAddedMaterialThatItsRateShowsAlreadyIsUnlinked)
{
    // A material of the rate, in its line under the materials component.
    const auto shown = Insert(LT_RESOURCE, 0, At(5)->GetLineID());
    CopyText(FindExpMaterial(shown.Get())->wcCode, WideView(L"101-0001"));
    master->AttachResourceLines();
    const int32_t position = FindExpMaterial(shown.Get())->iPos;
    ASSERT_GT(position, 0);

    // A copy of it comes back under the same rate, as a paste brings it: it would show the material twice.
    // With bit 0x1 its caller links it itself.
    auto added = [&](int32_t mode) {
        const auto line = MakeCom<devhost::FormLine>();
        line->InitLine(kBase + LT_RESOURCE, 0, 0, -1);
        EXPECT_EQ(line->SetData(shown->GetData()), S_OK);
        master->AddLine(At(7)->GetLineID(), line.Get(), mode);
        return *FindExpMaterial(line.Get());
    };
    const EXP_MATERIAL copy = added(0);
    EXPECT_EQ(copy.liExpenceLineID, -1);
    EXPECT_EQ(copy.iPos, 0);
    const EXP_MATERIAL kept = added(1);
    EXPECT_EQ(kept.liExpenceLineID, rate->GetLineID());
    EXPECT_EQ(kept.iPos, position);
    EXPECT_EQ(FindExpMaterial(shown.Get())->liExpenceLineID, rate->GetLineID())
        << "the original stays linked";
    EXPECT_EQ(FindExpMaterial(shown.Get())->iPos, position);
}

} // namespace
