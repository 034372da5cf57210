// Where the host may insert lines in a regional table: the block of a rate takes no line that would break
// it up, holds one line of a kind and variant, and its rows are not offered as line types.

#include "common/host_records.h"
#include "master/base/counted_arrays.h"
#include "master/mtsn/regional_line_kinds.h"
#include "tests/master/regional/regional_table.h"
#include "tests/support/line_groups.h"

#include <gmock/gmock.h>

namespace {

class PlacementTest : public RegionalTableTest
{
protected:
    /// The line of that kind and variant in the table; null when there is none.
    IFormLine* Find(int32_t kind, int32_t variant = 0, std::size_t after = 0) const
    {
        const auto kinds = Kinds();
        for (std::size_t i = after; i < kinds.size(); ++i)
            if (kinds[i] == std::make_pair(kind, variant))
                return At(i);
        return nullptr;
    }

    bool CanInsert(int32_t kind, int32_t variant, IFormLine* before)
    {
        const LINE_TYPE_KEY key{kBase + kind, 0, variant};
        return master->CanInsertLine(&key, before ? before->GetLineID() : -1);
    }
};

TEST_F(PlacementTest, TheBlockOfARateTakesNoLineThatBreaksItUp)
{
    Insert(LT_EXPENSE, 2);
    const auto total = Insert(LT_TOTAL);
    IFormLine* machines = Find(LT_COMPONENT, ComponentVariant::Machines);
    IFormLine* materials = Find(LT_COMPONENT, ComponentVariant::Materials);
    const auto salary = Insert(LT_SALARY_UNIVERSAL, 0, total->GetLineID());

    // A returnable total or an empty header does not go before a row of the rate.
    EXPECT_FALSE(CanInsert(LT_BACK_TOTAL, 0, machines));
    EXPECT_FALSE(CanInsert(LT_TABLE_HEADER, 0, materials));
    EXPECT_TRUE(CanInsert(LT_TABLE_HEADER, 0, total.Get()));
    // A material goes after the materials component, not after the machines one.
    EXPECT_FALSE(CanInsert(LT_RESOURCE, 0, materials));
    EXPECT_TRUE(CanInsert(LT_RESOURCE, 0, Find(LT_COST)));
    // A rate goes before a total, not before a special line.
    EXPECT_FALSE(CanInsert(LT_EXPENSE, 0, salary.Get()));
    EXPECT_TRUE(CanInsert(LT_EXPENSE, 0, total.Get()));
    // Special lines are never inserted by the user.
    EXPECT_FALSE(CanInsert(LT_OTHERS, 0, total.Get()));
    EXPECT_FALSE(CanInsert(LT_EXPENSE, 0, nullptr));
}

TEST_F(PlacementTest, ABlockHoldsOneRowOfAKindAndVariant)
{
    Insert(LT_EXPENSE, 1);
    const auto total = Insert(LT_TOTAL);
    EXPECT_TRUE(CanInsert(LT_COST, CostVariant::Workers, total.Get()));
    EXPECT_FALSE(CanInsert(LT_COST, CostVariant::Machinists, total.Get()));
    EXPECT_FALSE(CanInsert(LT_PROFIT, CostVariant::Machinists, total.Get()));
    Insert(LT_COST, CostVariant::Workers, total->GetLineID());

    EXPECT_FALSE(CanInsert(LT_COST, CostVariant::Workers, total.Get()));
    EXPECT_TRUE(CanInsert(LT_PROFIT, CostVariant::Workers, total.Get()));
}

TEST_F(PlacementTest, ARateOfTheFifthVariantTakesNoLabour)
{
    for (const int32_t variant : {2, 4}) {
        SCOPED_TRACE(variant);
        const auto rate = Insert(LT_EXPENSE, variant);
        // Without its labour row, the block of the rate might take one.
        IFormLine* labour = nullptr;
        for (const LineEntry& entry : master->Lines())
            if (LineKindOf(*master, entry.line.Get()) == LT_LABOUR_RESOURCE &&
                static_cast<COST_PROFIT_DATA*>(LineBlocksOf(entry.line.Get())->pBlocks[2])->iExpenseLineID ==
                    rate->GetLineID())
                labour = entry.line.Get();
        ASSERT_NE(labour, nullptr);
        master->DeleteLine(labour->GetLineID());

        // Its place is after the last profit row, before the rate's total.
        IFormLine* rateTotal = nullptr;
        for (const LineEntry& entry : master->Lines())
            if (LineKindOf(*master, entry.line.Get()) == LT_EXP_TOTAL &&
                FindSpecialLineData(entry.line.Get())->iExpenseLineID == rate->GetLineID())
                rateTotal = entry.line.Get();
        ASSERT_NE(rateTotal, nullptr);
        EXPECT_EQ(CanInsert(LT_LABOUR_RESOURCE, 0, rateTotal), variant != 4);
    }
}

TEST_F(PlacementTest, TheRowsOfARateAreNoLineTypesOfTheirOwn)
{
    const auto rate = Insert(LT_EXPENSE, 2);
    const auto others = Insert(LT_OTHERS);

    EXPECT_TRUE(master->IsLineTypeAllowed(rate->GetLineID()));
    EXPECT_FALSE(master->IsLineTypeAllowed(Find(LT_COMPONENT)->GetLineID()));
    EXPECT_FALSE(master->IsLineTypeAllowed(Find(LT_LABOUR_RESOURCE)->GetLineID()));
    EXPECT_TRUE(master->IsLineTypeAllowed(Find(LT_EXP_TOTAL)->GetLineID()));
    EXPECT_FALSE(master->IsLineTypeAllowed(others->GetLineID()));
    EXPECT_TRUE(master->IsLineTypeAllowed(987654));

    // Without a positions buffer the first group is the rates of all five variants.
    LineTypeKeyArray keys{};
    ASSERT_EQ(master->GetLineTypesOfGroup(0, &keys), S_OK);
    std::vector<int32_t> variants;
    for (int32_t i = 0; i < keys.count; ++i) {
        EXPECT_EQ(keys.items[i].iTypeID, kBase + LT_EXPENSE);
        variants.push_back(keys.items[i].iKey);
    }
    EXPECT_THAT(variants, testing::ElementsAre(0, 1, 2, 3, 4));
    ClearCountedArray(keys);
    EXPECT_EQ(master->GetLineTypesOfGroup(0, nullptr), E_POINTER);
}

TEST_F(PlacementTest, EveryLineGroupHoldsExactlyItsLineTypesInItsOrder)
{
    // The rates of all five variants come first; the groups after them are the MTSN table's, and its last
    // group takes the rate variants that the MTSN table does not name.
    ASSERT_FALSE(master->HasLineType({kBase + LT_POSITIONS_BUFFER, 0, 0}));
    const std::vector<KindAndVariant> rates = {
        {LT_EXPENSE, 0}, {LT_EXPENSE, 1}, {LT_EXPENSE, 2}, {LT_EXPENSE, 3}, {LT_EXPENSE, 4}};
    const std::vector<std::vector<KindAndVariant>> named = {
        rates,
        {{LT_MATERIAL, 0}, {LT_MATERIAL, 1}},
        {{LT_MACHINE_RESOURCE, 0}, {LT_LOAD_UNLOAD, 0}, {LT_LOAD_UNLOAD, 1}, {LT_TRANSPORT, 0}},
    };
    auto expected = named;
    expected.push_back(LineTypesBut(
        *master, kBase, {{{LT_EXPENSE, 0}, {LT_EXPENSE, 1}, {LT_EXPENSE, 2}}, named[1], named[2]}));
    EXPECT_THAT(expected.back(), testing::Contains(KindAndVariant{LT_EXPENSE, 3}));
    EXPECT_EQ(LineGroupsOf(*master, kBase), expected);
}

} // namespace
