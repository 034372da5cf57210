#pragma once

// What the MTSN master's calculation steps share (mtsn_line_steps.cpp): the key under which a line counts,
// and the amounts of the table that a line adds to.

#include "host/master_protocol.h"

#include <cstdint>

class CExpenseMasterMTSNNew;
struct IFormLine;

namespace MtsnAmounts {

/// The line's definer and the job kinds that apply to it, with the type of the seven values.
AMOUNT_KEY LineKey(CExpenseMasterMTSNNew& master, IFormLine* line);
/// Adds an amount of its own type under the key and its partial keys to the table's amounts.
void CountAmount(CExpenseMasterMTSNNew& master, AMOUNT_KEY key, int32_t type, double value);

} // namespace MtsnAmounts
