#include "damage/heap_count.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace damage {
namespace {

constexpr size_t kLarge = size_t{200} << 20;

TEST(HeapCountTest, SeesWhatTheCppRunTimeTakesOrAsksForThoughNothingIsWritten)
{
    CountHeapCallsOf({L"libstdc++-6.dll"});
    TakeHeapPeak();
    {
        // Never written, so the process's own counters under Wine do not see it.
        const std::unique_ptr<char[]> block(new char[kLarge]);
        ASSERT_TRUE(block);
    }
    EXPECT_GE(TakeHeapPeak(), kLarge);
    EXPECT_LT(TakeHeapPeak(), kLarge) << "the peak starts again from what is held now";

    // A request that the heap refuses counts all the same: it was sized by something.
    // Half the address space or more, yet within what an array may span.
    const size_t refused = PTRDIFF_MAX - 4096;
    EXPECT_THROW(std::unique_ptr<char[]>(new char[refused]), std::bad_alloc);
    EXPECT_GE(uint64_t{TakeHeapPeak()}, std::min<uint64_t>(refused, INT64_MAX / 2));
}

} // namespace
} // namespace damage
