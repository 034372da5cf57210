#include "master/recalc/keyed_totals.h"
#include "master/regional/keyed_totals_pass.h"
#include "master/regional/regional_factor_groups.h"

#include <gmock/gmock.h>

#include <tuple>

namespace {

using Key = std::tuple<int32_t, int32_t, int32_t, int32_t>;

std::map<Key, double> Flat(const KeyedAmounts& amounts)
{
    std::map<Key, double> flat;
    for (const auto& [key, value] : amounts)
        flat[{key.iDefiner, key.iIndexJobKindID, key.iIndirectJobKindID, key.iType}] = value;
    return flat;
}

struct FamilyCase
{
    AMOUNT_KEY key;
    std::map<Key, double> expected;
};

TEST(KeyedTotalsTest, AnAmountCountsUnderItsKeyAndItsPartialKeys)
{
    const FamilyCase cases[] = {
        {{0, 5, 7, 45},
         {{{0, 5, 7, 45}, 10}, {{0, -2, -2, 45}, 10}, {{0, 5, -2, 45}, 10}, {{0, -2, 7, 45}, 10}}},
        {{3, 5, -1, 1},
         {{{3, 5, -1, 1}, 10},
          {{3, -2, -2, 1}, 10},
          {{0, -2, -2, 1}, 10},
          {{0, 5, -2, 1}, 10},
          {{0, -2, -1, 1}, 10},
          {{0, 5, -1, 1}, 10}}},
        {{3, -2, -2, 45}, {{{3, -2, -2, 45}, 10}, {{0, -2, -2, 45}, 10}}},
        {{0, -2, -2, 45}, {{{0, -2, -2, 45}, 10}}},
    };
    for (const FamilyCase& each : cases) {
        KeyedAmounts amounts;
        const double ten = 10;
        AddKeyedTotals(&each.key, &ten, &amounts);
        EXPECT_EQ(Flat(amounts), each.expected) << each.key.iDefiner << " " << each.key.iIndexJobKindID;
    }
}

TEST(KeyedTotalsTest, ZeroAmountsCreateNoKeys)
{
    const AMOUNT_KEY key{2, 5, 7, 45};
    KeyedAmounts amounts;
    const double zero = 0.0;
    AddKeyedTotals(&key, &zero, &amounts);
    KeyedTotalValues totals;
    AddKeyedCostValue1(&key, 0.0, &totals);
    const TOTAL_VALUE nothing{};
    AddKeyedCostValue4(&key, &nothing, &totals);
    EXPECT_TRUE(amounts.empty());
    EXPECT_TRUE(totals.empty());
}

TEST(KeyedTotalsTest, EachCostVariantAddsToItsOwnFields)
{
    using Adder = void (*)(const AMOUNT_KEY*, double, KeyedTotalValues*);
    const struct
    {
        Adder add;
        TOTAL_VALUE expected;
    } cases[] = {
        {AddKeyedCostValue1, {2, 2, 0, 0, 0, 0, 0}}, {AddKeyedCostValue2, {2, 0, 2, 0, 0, 0, 0}},
        {AddKeyedCostValue3, {2, 0, 0, 0, 2, 0, 0}}, {AddKeyedCostValue5, {2, 0, 0, 0, 0, 0, 0}},
        {AddKeyedCostValue6, {0, 0, 0, 0, 0, 0, 2}}, {AddKeyedCostValue7, {0, 0, 0, 2, 0, 0, 0}},
    };
    const AMOUNT_KEY key{0, -2, -2, 45};
    for (const auto& each : cases) {
        KeyedTotalValues totals;
        each.add(&key, 1.5, &totals);
        each.add(&key, 0.5, &totals);
        ASSERT_EQ(totals.size(), 1u);
        EXPECT_EQ(std::memcmp(&totals.begin()->second, &each.expected, sizeof(TOTAL_VALUE)), 0);
    }
    KeyedTotalValues totals;
    const TOTAL_VALUE record{1, 2, 3, 4, 5, 6, 7};
    AddKeyedCostValue4(&key, &record, &totals);
    AddKeyedCostValue4(&key, &record, &totals);
    EXPECT_EQ(totals.begin()->second.dblMachSal, 8);
    EXPECT_EQ(totals.begin()->second.dblMachLC, 14);
}

TEST(KeyedTotalsTest, PackedValuesListTheKeysInByteOrderAndUnpackAgain)
{
    KeyedAmounts amounts;
    amounts[{-1, -2, -2, 1}] = 1.5; // 0xFF... sorts after every positive definer
    amounts[{256, -2, -2, 1}] = 2.5;
    amounts[{1, -2, -2, 1}] = 3.5;
    CPackedKeyedValues packed;
    ASSERT_TRUE(packed.Pack(&amounts));
    ASSERT_EQ(packed.Size(), 4 + 3 * 24);
    const auto* block = reinterpret_cast<const KEYED_VALUE_ARRAY*>(packed.Buffer());
    EXPECT_EQ(block->Items()[0].key.iDefiner, 256) << "0x00 0x01 before 0x01 0x00";
    EXPECT_EQ(block->Items()[1].key.iDefiner, 1);
    EXPECT_EQ(block->Items()[2].key.iDefiner, -1);

    KeyedAmounts copy{{{9, 9, 9, 9}, 9.0}};
    CPackedKeyedValues reader;
    EXPECT_TRUE(reader.Unpack(packed.Buffer(), packed.Size(), &copy));
    EXPECT_EQ(Flat(copy), Flat(amounts));
    EXPECT_FALSE(reader.Unpack(packed.Buffer(), packed.Size() - 1, &copy)) << "shorter than its count";
    EXPECT_FALSE(packed.Pack(nullptr));
    EXPECT_EQ(packed.Size(), 0);
}

TEST(KeyedTotalsTest, APassStartsEmptyAndFactorGroupsStartFromAFreshCoefficient)
{
    CKeyedTotals pass;
    pass.rateValues.direct = 5;
    pass.openAmounts[{0, -2, -2, 45}] = 1;
    pass.Clear();
    EXPECT_EQ(pass.rateValues.direct, 0);
    EXPECT_TRUE(pass.openAmounts.empty());

    CLineFactorGroups groups;
    groups.Group(13).emplace_back();
    groups.Clear();
    EXPECT_TRUE(groups.Group(13).empty());
    EXPECT_EQ(groups.Template().cbSize, 801);
    EXPECT_EQ(groups.Template().dwFlags, 1u);
    EXPECT_EQ(groups.Template().dblMat2, 1.0);
    EXPECT_EQ(groups.Template().fSingle, 0);
}

} // namespace
