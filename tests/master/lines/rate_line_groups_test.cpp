// The line groups: the line types of each group and the group of a line.

#include "host/line_kinds.h"
#include "master/lines/rate_line_groups.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/support/line_groups.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

std::vector<std::pair<int32_t, int32_t>> KeysOf(CExpenseMaster& master, int32_t group, HRESULT* result)
{
    TaskArray<LINE_TYPE_KEY> keys;
    *result = master.GetLineTypesOfGroup(group, keys.Put());
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (const LINE_TYPE_KEY& key : keys)
        pairs.emplace_back(key.iTypeID - master.LineTypes().base, key.iKey);
    return pairs;
}

} // namespace

TEST_F(InProcessMasterTest, LineGroupsByKindAndTheGroupOfALine)
{
    HRESULT result = E_UNEXPECTED;
    const bool buffered = master->HasLineType({kBase + LT_POSITIONS_BUFFER, 0, 0});
    const int32_t rates = buffered ? 1 : 0;
    EXPECT_THAT(KeysOf(*master, rates, &result),
                ElementsAre(testing::Pair(LT_EXPENSE, 0), testing::Pair(LT_EXPENSE, 1),
                            testing::Pair(LT_EXPENSE, 2)));
    EXPECT_EQ(result, S_OK);
    const auto others = KeysOf(*master, rates + 3, &result);
    EXPECT_EQ(result, S_OK);
    EXPECT_FALSE(others.empty());
    for (const auto& [kind, variant] : others)
        EXPECT_TRUE(kind != LT_EXPENSE && kind != LT_MATERIAL && kind != LT_MACHINE) << kind;
    KeysOf(*master, rates + 4, &result);
    EXPECT_EQ(result, E_FAIL);
    EXPECT_EQ(master->GetLineTypesOfGroup(0, nullptr), E_POINTER);

    const auto rate = Add(LT_EXPENSE);
    const auto text = Add(LT_TEXT);
    TaskArray<int32_t> groups;
    EXPECT_EQ(master->GetGroupsOfLine(rate->GetLineID(), groups.Put()), S_FALSE) << "1: in the group";
    EXPECT_THAT(groups.ToVector(), ElementsAre(1));
    EXPECT_EQ(master->GetGroupsOfLine(text->GetLineID(), groups.Put()), S_OK);
    EXPECT_TRUE(groups.ToVector().empty());
}

TEST_F(InProcessMasterTest, EveryLineGroupHoldsExactlyItsLineTypesInItsOrder)
{
    // The registered table has no positions buffer, so its groups begin with the rates.
    ASSERT_FALSE(master->HasLineType({kBase + LT_POSITIONS_BUFFER, 0, 0}));
    const std::vector<std::vector<KindAndVariant>> named = {
        {{LT_EXPENSE, 0}, {LT_EXPENSE, 1}, {LT_EXPENSE, 2}},
        {{LT_MATERIAL, 0}, {LT_MATERIAL, 1}},
        // The machine line, the loading and transport lines of the other kind, then the usual ones.
        {{LT_MACHINE, 0},
         {LT_LOAD_UNLOAD_ALTERNATIVE, 0},
         {LT_LOAD_UNLOAD_ALTERNATIVE, 1},
         {LT_TRANSPORT_ALTERNATIVE, 0},
         {LT_LOAD_UNLOAD, 0},
         {LT_LOAD_UNLOAD, 1},
         {LT_TRANSPORT, 0}},
    };
    auto expected = named;
    expected.push_back(LineTypesBut(*master, kBase, named));
    EXPECT_FALSE(expected.back().empty());
    EXPECT_EQ(LineGroupsOf(*master, kBase), expected);
}
