#include "devhost/exchange/sync_id_map.h"
#include "tests/devhost/failing_allocations.h"

#include <gtest/gtest.h>

namespace {

GUID IdentityOf(uint32_t n)
{
    return GUID{n, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
}

TEST(SyncIdMapTest, EachIdentityKeepsTheSyncIdItWasGivenFirst)
{
    const auto map = MakeCom<devhost::SyncIdMap>();
    int32_t id = 0;
    ASSERT_EQ(map->GetSyncId(IdentityOf(7), &id), S_OK);
    EXPECT_EQ(id, 1);
    ASSERT_EQ(map->GetSyncId(IdentityOf(3), &id), S_OK);
    EXPECT_EQ(id, 2);
    ASSERT_EQ(map->GetSyncId(IdentityOf(7), &id), S_OK);
    EXPECT_EQ(id, 1) << "asked again";
    ASSERT_EQ(map->GetSyncId(GUID_NULL, &id), S_OK);
    EXPECT_EQ(id, 3);

    GUID identity{};
    ASSERT_EQ(map->GetGuid(2, &identity), S_OK);
    EXPECT_EQ(identity, IdentityOf(3));
    EXPECT_EQ(map->GetGuid(4, &identity), E_INVALIDARG);
    EXPECT_EQ(map->GetGuid(0, &identity), E_INVALIDARG);
    EXPECT_EQ(map->GetSyncId(IdentityOf(1), nullptr), E_POINTER);
    EXPECT_EQ(map->GetGuid(1, nullptr), E_POINTER);
}

// Memory that runs out while an identity is added, for the list of identities or for the map beside it,
// leaves no trace of it: asked again, the identity gets the sync id that the failed call would have given.
TEST(SyncIdMapTest, AFailedAdditionLeavesNoSyncIdBehind)
{
    for (const int failing : {1, 2}) {
        SCOPED_TRACE(failing);
        const auto map = MakeCom<devhost::SyncIdMap>();
        int32_t id = 0;
        // The list holds one identity and is full: the next one needs memory for both.
        ASSERT_EQ(map->GetSyncId(IdentityOf(1), &id), S_OK);
        FailAllocation(failing);
        EXPECT_EQ(map->GetSyncId(IdentityOf(2), &id), E_OUTOFMEMORY);
        FailAllocation(0);

        ASSERT_EQ(map->GetSyncId(IdentityOf(2), &id), S_OK);
        EXPECT_EQ(id, 2);
        GUID identity{};
        ASSERT_EQ(map->GetGuid(2, &identity), S_OK);
        EXPECT_EQ(identity, IdentityOf(2));
        EXPECT_EQ(map->GetGuid(3, &identity), E_INVALIDARG);
    }
}

// The work is counted, not timed, so that a busy machine cannot hide a search of all the lines before.
TEST(SyncIdMapTest, AnExchangeOfManyLinesComparesEachWithFewOthers)
{
    const auto comparisonsPerLine = [](uint32_t lines) {
        const auto map = MakeCom<devhost::SyncIdMap>();
        int32_t id = 0;
        for (uint32_t n = 0; n < lines; ++n) {
            map->GetSyncId(IdentityOf(n), &id);
            map->GetSyncId(IdentityOf(n / 2), &id);
        }
        EXPECT_EQ(id, static_cast<int32_t>((lines - 1) / 2) + 1) << "the identity of a line before, again";
        return static_cast<double>(map->Comparisons()) / lines;
    };
    const double small = comparisonsPerLine(4000);
    const double large = comparisonsPerLine(40000);
    // Ten times the lines: a search of all those before for each would compare each line with ten times as
    // many; a search of an ordered map, with a few more.
    EXPECT_GT(small, 0);
    EXPECT_LT(large, 2 * small) << small << " comparisons a line of 4000, " << large << " of 40000";
}

} // namespace
