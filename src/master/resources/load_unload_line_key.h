#pragma once

// The loading or unloading line that a record loaded from the base becomes.

#include "host/master_protocol.h"

#include <cstdint>

class CExpenseMaster;
struct IQVExpObject;

/// The key of the loading or unloading line that a loaded record gives at `position`: the record's own
/// variant, else the one whose price it has, else the one the user chooses in a dialog. False when no such
/// line may stand there or the user chose none.
bool AddLineFromRecord(CExpenseMaster& master, int32_t position, IQVExpObject& record, LINE_TYPE_KEY& key);
