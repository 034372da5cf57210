#pragma once

// The hidden resources of the master's rates, kept by rate line id.

#include "master/expense/expense_master.h"

/// Gives every material and machine of every rate a hidden-resource record, unless the map has one for its
/// number already; never removes a record.
void CompleteHiddenResources(CExpenseMaster& master);
