#pragma once

// Versions of stored masters and of the documents that hold them, packed 0xMMmmpppp, at which the stored
// forms changed. The host's document answers its own version and the one it saves for in the same form.

#include <cstdint>

namespace StoredVersion {
constexpr uint32_t V321 = 0x3020001;
constexpr uint32_t V322 = 0x3020002;
constexpr uint32_t V350 = 0x3050000;
constexpr uint32_t V353 = 0x3050003;
constexpr uint32_t V356 = 0x3050006;
constexpr uint32_t V358 = 0x3050008;
constexpr uint32_t V360 = 0x3060000;
constexpr uint32_t V400 = 0x4000000;
constexpr uint32_t V401 = 0x4000001;
constexpr uint32_t V402 = 0x4000002;
/// What an expense master saved for a document older than 4.0 is written as.
constexpr uint32_t WrittenBefore400 = 0x3050100;
/// Between these two the stream "Master Data" also holds the estimate's cost kind.
constexpr uint32_t CostKindFrom = 0x2030001; // exclusive
constexpr uint32_t CostKindUntil = V321;     // exclusive
} // namespace StoredVersion
