#pragma once

// Filling the counted blocks that cross the host's protocol: the receiver owns the items, and a block that
// is filled first gives up what it held.

#include "platform/task_memory.h"

#include <span>
#include <vector>

/// Frees the items of the block and empties it.
template <class T>
void ClearCountedArray(CountedArray<T>& block)
{
    TaskArray<T>::Adopt(block).Reset();
}

/// Replaces the block's items by a copy of `items`, in their order.
template <class T>
void MakeCountedArrayFromVector(CountedArray<T>& block, std::span<const T> items)
{
    TaskArray<T> copy{items};
    ClearCountedArray(block);
    block = copy.Detach();
}

template <class T>
void MakeCountedArrayFromVector(CountedArray<T>& block, const std::vector<T>& items)
{
    MakeCountedArrayFromVector(block, std::span<const T>(items));
}
