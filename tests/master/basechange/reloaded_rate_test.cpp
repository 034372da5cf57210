// What a reloaded rate keeps of the rate it replaces: the numbers its new resources start from and the
// materials the user kept.

#include "master/basechange/reloaded_rate.h"

#include "master/basechange/change_parameters.h"

#include <gmock/gmock.h>

namespace {

_EXTENDED_DATA Material(int16_t number, uint8_t status, int databaseId = 0)
{
    _EXTENDED_DATA entry{};
    entry.iType = RecordType::Material;
    entry.Material.iPos = number;
    entry.Material.fUsed = status;
    entry.Material.iOldDBID = databaseId;
    return entry;
}

std::vector<int> Numbers(const std::vector<_EXTENDED_DATA>& materials)
{
    std::vector<int> numbers;
    for (const _EXTENDED_DATA& entry : materials)
        numbers.push_back(entry.Material.iPos);
    return numbers;
}

TEST(ReloadedRateTest, NewResourcesAreNumberedOnFromTheHighest)
{
    _EXTENDED_DATA labour{};
    labour.iType = RecordType::Labour;
    labour.Labour.iPos = 7;
    _EXTENDED_DATA materials[] = {Material(3, UM_USED)};
    SINGLE_EXPENSE rate{};
    rate.iLabourCount = 1;
    rate.pLabourCosts = &labour;
    rate.iMaterialCount = 1;
    rate.pMaterials = materials;

    EXPECT_EQ(GetNextResourceNumber(&rate), 8);
    EXPECT_EQ(GetNextResourceNumber(nullptr), 1);
    const SINGLE_EXPENSE empty{};
    EXPECT_EQ(GetNextResourceNumber(&empty), 2);
}

TEST(ReloadedRateTest, TheUsersMaterialsAreKeptAndTheNewRatesAccountedOnesFollow)
{
    // A base's unaccounted material taken from a material line carries 1 in the low half of its top byte.
    _EXTENDED_DATA before[] = {Material(1, UM_BACK), Material(2, UM_USED),
                               Material(3, UM_UNUSED_BASE, 0x01000000), Material(4, UM_UNUSED_BASE),
                               Material(5, 16)};
    _EXTENDED_DATA after[] = {Material(11, UM_BACK), Material(12, UM_USED), Material(13, UM_TRANSPORT)};
    SINGLE_EXPENSE oldRate{};
    oldRate.iMaterialCount = static_cast<int>(std::size(before));
    oldRate.pMaterials = before;
    SINGLE_EXPENSE newRate{};
    newRate.iMaterialCount = static_cast<int>(std::size(after));
    newRate.pMaterials = after;
    DATABASE_CHANGE_PARAMS params;
    std::vector<_EXTENDED_DATA> kept;

    EXPECT_TRUE(MergeKeptMaterials(newRate, oldRate, params, &kept).empty()) << "without the switch";

    params.fKeepMaterials = 1;
    EXPECT_THAT(Numbers(MergeKeptMaterials(newRate, oldRate, params, &kept)),
                testing::ElementsAre(1, 4, 12, 13));
    EXPECT_THAT(Numbers(kept), testing::ElementsAre(1, 4));

    // The line data of the reloaded rate takes the merged list.
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    data.Expense = newRate;
    std::vector<_EXTENDED_DATA> materials;
    const _EXTENDED_DATA merged = MergeReplacedRate(data, &oldRate, &params, materials, nullptr);
    ASSERT_EQ(merged.Expense.iMaterialCount, 4);
    EXPECT_EQ(merged.Expense.pMaterials, materials.data());
    EXPECT_EQ(merged.Expense.pMaterials[3].Material.iPos, 13);
    EXPECT_EQ(MergeReplacedRate(data, nullptr, &params, materials, nullptr).Expense.pMaterials, after);
}

} // namespace
