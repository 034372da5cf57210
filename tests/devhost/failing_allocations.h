#pragma once

// Allocations of this test program that fail on a test's request, as they do when memory runs out.

#include <cstddef>

/// The `count`-th allocation by operator new on this thread from now throws std::bad_alloc, once; 0 makes
/// none fail.
void FailAllocation(int count);
/// The next allocation by operator new on this thread of at least `size` bytes throws std::bad_alloc, once;
/// 0 makes none fail.
void FailAllocationOfAtLeast(std::size_t size);
