#include "bench/cold_caches.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

/// The largest cache that the walk is made for at least, should the processor report none or a smaller one.
constexpr size_t kLeastLastCacheBytes = size_t{32} << 20;
/// How many times the largest cache the walk covers: a cache that does not evict exactly the least recently
/// used lines keeps some of the older ones after a walk of just its size: after a walk of once the last
/// cache, half of a buffer read before it still came from the caches; after one of three times none did, and
/// a second walk changed nothing.
constexpr size_t kCachesWalked = 3;
/// The bytes of a cache line, and the words of one.
constexpr size_t kCacheLineBytes = 64;
constexpr size_t kWordsPerLine = kCacheLineBytes / sizeof(uint64_t);

/// The largest cache of any level that the processor reports, 0 when it reports none.
size_t LargestReportedCache()
{
    const std::vector<size_t> caches = ProcessorCaches();
    return caches.empty() ? 0 : *std::max_element(caches.begin(), caches.end());
}

/// The buffer that the walks go over, allocated and written through on first use.
uint64_t* WalkedBuffer()
{
    static uint64_t* const buffer = [] {
        void* pages = VirtualAlloc(nullptr, CacheEmptyingBytes(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (!pages)
            throw std::runtime_error("the bench could not allocate the memory that empties the caches");
        return static_cast<uint64_t*>(pages);
    }();
    return buffer;
}

/// What the walks read, kept where no compiler may leave it out, so that neither can be.
volatile uint64_t g_walked = 0;

} // namespace

std::vector<size_t> ProcessorCaches()
{
    DWORD bytes = 0;
    GetLogicalProcessorInformation(nullptr, &bytes);
    std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION> entries(bytes /
                                                              sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));
    bytes = static_cast<DWORD>(entries.size() * sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));
    if (entries.empty() || !GetLogicalProcessorInformation(entries.data(), &bytes))
        return {};
    std::vector<size_t> caches;
    for (const SYSTEM_LOGICAL_PROCESSOR_INFORMATION& entry : entries)
        if (entry.Relationship == RelationCache && entry.Cache.Type != CacheInstruction &&
            std::find(caches.begin(), caches.end(), entry.Cache.Size) == caches.end())
            caches.push_back(entry.Cache.Size);
    return caches;
}

size_t CacheEmptyingBytes()
{
    static const size_t bytes = kCachesWalked * std::max(LargestReportedCache(), kLeastLastCacheBytes);
    return bytes;
}

void EmptyCaches()
{
    uint64_t* const buffer = WalkedBuffer();
    const size_t words = CacheEmptyingBytes() / sizeof(uint64_t);
    uint64_t read = 0;
    for (size_t word = 0; word < words; word += kWordsPerLine) {
        read += buffer[word];
        buffer[word] = read;
    }
    g_walked = g_walked + read;
}
