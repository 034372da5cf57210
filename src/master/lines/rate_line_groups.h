#pragma once

// The groups of lines that the host asks for (the line types of each group, the groups of a line), the lock
// that a derived list puts on them, and the resource lines of a rate.

#include "host/expense_master.h"
#include "master/expense/expense_master.h"

#include <vector>

/// While the table's lines come from a derived list that takes the statement's coefficients, its lines are
/// kept out of the coefficient commands and groups.
bool AreLinesLockedByDerivedLists(CExpenseMaster& master);

/// The line types of a group: the positions buffer's first where the master has it, then the groups of the
/// master's line kinds (LineGroup), then every other line type of the master. E_POINTER for a null out,
/// E_FAIL for no such group.
HRESULT LineTypesOfGroup(CExpenseMaster& master, int32_t group, LineTypeKeyArray* keys);

/// The ids of the resource lines under the rate, up to the next line of a priced kind.
std::vector<int32_t> GetRateResourceLineIds(CExpenseMaster& master, int32_t rateId);
