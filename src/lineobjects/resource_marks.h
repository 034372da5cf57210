#pragma once

// The mark that a material's or machine's database id carries in bits 24 to 27.

namespace lineobjects {

/// The 4-bit resource mark in bits 24 to 27 of a material's or machine's database id; 0 for none. The
/// master that sets the marks says what they stand for.
inline int ResourceMarkOf(int oldDbId)
{
    return static_cast<int>((static_cast<unsigned>(oldDbId) >> 24) & 0xFu);
}

/// `oldDbId` with its mark replaced by the low four bits of `mark`, the other bits as they were.
inline int WithResourceMark(int oldDbId, int mark)
{
    const unsigned kept = static_cast<unsigned>(oldDbId) & ~(0xFu << 24);
    return static_cast<int>(kept | ((static_cast<unsigned>(mark) & 0xFu) << 24));
}

} // namespace lineobjects
