#pragma once

// The published layout of a compound file: where its header keeps its fields, what an entry of its allocation
// table says of a sector, and where a directory entry of 128 bytes keeps its fields.

#include <cstddef>
#include <cstdint>

namespace compound_file {

constexpr uint8_t kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr size_t kHeaderSize = 512;

// The header's fields.
constexpr size_t kMajorVersionAt = 0x1A;
constexpr size_t kByteOrderAt = 0x1C;
constexpr size_t kSectorShiftAt = 0x1E;
constexpr size_t kSmallShiftAt = 0x20;
constexpr size_t kDirectorySectorCountAt = 0x28;
constexpr size_t kTableSectorCountAt = 0x2C;
constexpr size_t kFirstDirectorySectorAt = 0x30;
constexpr size_t kSmallCutoffAt = 0x38;
constexpr size_t kFirstSmallTableSectorAt = 0x3C;
constexpr size_t kSmallTableSectorCountAt = 0x40;
constexpr size_t kFirstIndexSectorAt = 0x44;
constexpr size_t kIndexSectorCountAt = 0x48;
/// The header lists the first sectors of the allocation table itself; index sectors list the rest, the last
/// entry of each naming the next.
constexpr size_t kHeaderIndexAt = 0x4C;
constexpr size_t kHeaderIndexEntries = 109;

constexpr uint16_t kByteOrder = 0xFFFE;
constexpr uint16_t kVersion3 = 3;
constexpr uint16_t kVersion4 = 4;
constexpr uint16_t kVersion3Shift = 9;
constexpr uint16_t kVersion4Shift = 12;
constexpr uint16_t kSmallShift = 6;
constexpr size_t kSmallSectorSize = size_t{1} << kSmallShift;
/// Streams below this size lie in small sectors, inside the root's stream.
constexpr uint32_t kSmallCutoff = 4096;

// What an entry of the allocation table says of its sector, beside the next sector of a chain.
constexpr uint32_t kLastRegularSector = 0xFFFFFFFA;
constexpr uint32_t kIndexSector = 0xFFFFFFFC;
constexpr uint32_t kTableSector = 0xFFFFFFFD;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;

// A directory entry and its fields.
constexpr size_t kEntrySize = 128;
constexpr size_t kNameLengthAt = 0x40;
constexpr size_t kMostNameLength = 64;
constexpr size_t kTypeAt = 0x42;
constexpr size_t kLeftAt = 0x44;
constexpr size_t kRightAt = 0x48;
constexpr size_t kChildAt = 0x4C;
constexpr size_t kStartAt = 0x74;
constexpr size_t kSizeAt = 0x78;
constexpr uint32_t kNoEntry = 0xFFFFFFFF;
constexpr uint8_t kStorageEntry = 1;
constexpr uint8_t kStreamEntry = 2;
constexpr uint8_t kRootEntry = 5;

} // namespace compound_file
