#pragma once

// What the readers of the MTSN masters' own lines (mtsn_line_storage.cpp) share with the readers of the
// regional master's special lines.

#include "platform/com_ptr.h"

#include <cstdint>

class CExpenseMasterMTSNNew;
struct IFormLine;

/// A line of the kind and variant made at the load position; null when none could be made, which the
/// host's log is told. A line of overhead and profit together, which the master's creation gives no block,
/// gets the block of a new row of the rate above it.
ComPtr<IFormLine> MakeStoredLine(CExpenseMasterMTSNNew& master, int32_t position, int32_t kind,
                                 int32_t variant);
