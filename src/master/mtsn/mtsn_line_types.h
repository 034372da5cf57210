#pragma once

// The line types of the MTSN masters: the cost table's kinds, with the machine line at kind 13 and the result
// rows of a rate at 20 to 24. The host reads them as they stand, so the records are binding.

#include "master/base/line_types.h"

#include <cstdint>

/// The type ids of the MTSN masters' lines are this base plus the line kind.
constexpr int32_t kMtsnLineTypeBase = 6000;

/// Installs the MTSN line types, cell lists and type links, with their base.
void InstallMtsnLineTypes(CLineTypes& lineTypes);
