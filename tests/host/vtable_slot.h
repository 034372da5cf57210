#pragma once

#include <cstddef>
#include <cstring>

/// The slot of a virtual operation in its interface's table, counting QueryInterface as 0. A pointer to a
/// virtual member holds one more than the slot's byte offset in the table.
template <class Interface, class Member>
size_t SlotOf(Member Interface::*member)
{
    ptrdiff_t word = 0;
    std::memcpy(&word, &member, sizeof(word));
    return static_cast<size_t>(word - 1) / sizeof(void*);
}
