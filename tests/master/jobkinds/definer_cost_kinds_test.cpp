// The cost kinds of the definers in the master's storage, and the base lists by model and part type.

#include "devhost/reference/reference_server.h"
#include "devhost/storage/memory_storage.h"
#include "master/jobkinds/base_list_queries.h"
#include "master/jobkinds/definer_cost_kinds.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

TEST(DefinerCostKindsTest, PairsComeBackInOrderAndADamagedCountReadsNothing)
{
    const devhost::MemoryStorage storage;
    WriteCostsKindByDefiner(storage.Get(), {{7, 2}, {3, 1}});
    const devhost::Bytes written = storage.Stream(L"CacheCostsKindByDefiner");
    const devhost::Bytes expected = {2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 2, 0, 0, 0};
    EXPECT_EQ(written, expected) << "count, then the pairs by ascending definer";

    CostKindsByDefiner read = {{99, 9}};
    ReadCostsKindByDefiner(storage.Get(), read);
    EXPECT_THAT(read, testing::ElementsAre(testing::Pair(3, 1), testing::Pair(7, 2)));

    storage.Put(L"CacheCostsKindByDefiner", {5, 0, 0, 0, 3, 0, 0, 0});
    ReadCostsKindByDefiner(storage.Get(), read);
    EXPECT_TRUE(read.empty()) << "five pairs cannot follow in four bytes";
}

TEST_F(HostTest, TechnicalPartsOfAnUnknownTypeAreNotAskedFor)
{
    devhost::ReferenceServer server;
    TaskPtr<BASE_CODE_ENTRY> first;
    TaskPtr<BASE_CODE_ENTRY> second;
    EXPECT_EQ(QueryTechPartBaseList(first, second, 7), 0);
    EXPECT_EQ(QueryTechPartBaseList(first, second, 0), 0);
    EXPECT_TRUE(server.Calls().empty());
}
