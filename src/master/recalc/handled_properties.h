#pragma once

// The master properties whose change the master answers itself.

#include <cstdint>

class CExpenseMaster;

/// Whether a change of the master property calls for the whole table to be recalculated. The per-unit
/// digit counts count only while unit values are rounded.
bool IsMasterPropertyHandled(CExpenseMaster& master, int32_t property);
