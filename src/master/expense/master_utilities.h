#pragma once

// Small services of the expense master: a line's code text, the master properties the master reacts to
// itself.

#include "host/host_services.h"
#include "platform/com_ptr.h"

#include <cstdint>
#include <string>

class CExpenseMaster;
struct IFormLine;

/// Field 0 of the line as narrow text; empty when the line has none.
std::string GetLineCodeText(IFormLine* line);

/// Whether a change of the master property calls for the whole table to be recalculated. The per-unit
/// digit counts count only while unit values are rounded.
bool IsMasterPropertyHandled(CExpenseMaster& master, int32_t property);
