#pragma once

// What a rate's record gives and takes: the labour hours under a code, and the amounts that a resource moves
// into or out of its materials and direct cost.

#include "host/host_line.h"
#include "host/line_records.h"
#include "host/master_protocol.h"

/// The labour hours of the rate's labour entry of that code ("P", "A", "prevP"...); false when there is
/// none.
bool GetNamedValue(const SINGLE_EXPENSE* rate, const wchar_t* name, double& value);

/// Takes the cost of `rate` × `price`, rounded to the master's unit money digits, from the materials and
/// the direct cost of the line's rate, or adds it. Nothing happens for a line that holds no rate, nor in
/// price-index mode when the amount is too small to change the materials as that mode shows them.
void ReducePositionAmounts(CQVKMaster* master, IExpenseLineData* line, double rate, double price);
void IncreasePositionAmounts(CQVKMaster* master, IExpenseLineData* line, double rate, double price);
