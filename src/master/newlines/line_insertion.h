#pragma once

#include "host/master_protocol.h"

#include <cstdint>

class CExpenseMaster;

/// The first line after `start` before which a line of the key may be inserted, section names and column
/// numbers aside; -1 when there is none.
int32_t FindInsertPosition(CExpenseMaster& master, const LINE_TYPE_KEY& key, int32_t start);
