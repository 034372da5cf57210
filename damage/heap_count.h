#pragma once

// The bytes that the module asks of the C heap, counted at every call. The process's own counters under Wine
// see only the pages that were written, so an allocation sized by a damaged count and never filled would pass
// them unseen.

#include <cstddef>
#include <initializer_list>

namespace damage {

/// From now on, counts the C heap calls that the named loaded modules make, for the life of the process.
void CountHeapCallsOf(std::initializer_list<const wchar_t*> modules);

/// The most that the counted calls held at once, or asked to hold, since the last call, beyond what they
/// held at that call.
size_t TakeHeapPeak();

} // namespace damage
