// The host's cache of the job kinds found for a rate code.

#include "master/jobkinds/job_kind_cache.h"

#include "host/host_ids.h"
#include "tests/support/host_test.h"

#include <gtest/gtest.h>

TEST_F(HostTest, AJobKindCacheIsMadeOnlyWhereTheHostHasOne)
{
    EXPECT_TRUE(CreateJobKindCache());
    host.Withdraw(CLSID_JobKindCache);
    EXPECT_FALSE(CreateJobKindCache());
}
