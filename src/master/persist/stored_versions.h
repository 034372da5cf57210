#pragma once

// Versions of stored masters, packed 0xMMmmpppp, at which the stored forms changed.

#include <cstdint>

namespace StoredVersion {
/// Between these two the stream "Master Data" also holds the estimate's cost kind.
constexpr uint32_t CostKindFrom = 0x2030001;  // exclusive
constexpr uint32_t CostKindUntil = 0x3020001; // exclusive
constexpr uint32_t V400 = 0x4000000;
} // namespace StoredVersion
