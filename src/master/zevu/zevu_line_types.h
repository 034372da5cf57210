#pragma once

// The line types of the ZEVU cost table, the cells of each line kind and the links between types. The host
// reads them as they stand, so the records are binding.

#include "master/base/line_types.h"

#include <cstdint>

/// The type ids of the class's lines are this base plus the line kind.
constexpr int32_t kZevuLineTypeBase = 4900;

/// Installs the class's line types, cell lists, alternative cell lists and type links, with their base.
void InstallZevuLineTypes(CLineTypes& lineTypes);
