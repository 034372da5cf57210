// Replaces the program's operator new with one that takes its memory where the run time's own does, from
// the C heap, so that what either allocates the other may free.
#include "tests/devhost/failing_allocations.h"

#include <cstdlib>
#include <new>

namespace {

thread_local int t_untilFailure = 0;
thread_local std::size_t t_failingSize = 0;

} // namespace

void FailAllocation(int count)
{
    t_untilFailure = count;
}

void FailAllocationOfAtLeast(std::size_t size)
{
    t_failingSize = size;
}

void* operator new(std::size_t size)
{
    if (t_untilFailure > 0 && --t_untilFailure == 0)
        throw std::bad_alloc();
    if (t_failingSize > 0 && size >= t_failingSize) {
        t_failingSize = 0;
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
