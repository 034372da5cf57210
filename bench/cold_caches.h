#pragma once

// What a timed run of the bench starts from: the processor's caches holding nothing of the process. A user's
// action on an estimate meets caches that the rest of the machine has used since the last one.

#include <cstddef>
#include <vector>

/// The sizes of the caches of data that the processor reports, of every level.
std::vector<size_t> ProcessorCaches();

/// The bytes that one emptying walks over: three times the largest cache that the processor reports, and no
/// fewer than 96 MiB.
size_t CacheEmptyingBytes();

/// Reads and writes one word of every cache line of a buffer of `CacheEmptyingBytes`, so that the caches
/// hold that buffer afterwards and nothing that the process touched before. The buffer lies outside the heaps
/// and is allocated once, on first use.
void EmptyCaches();
