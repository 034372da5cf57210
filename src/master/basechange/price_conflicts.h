#pragma once

// What the conflicts of a change of prices leave in the master's own records of its rates' resources, once
// the user has solved what was to be solved: the machinists' wages of machines still in doubt, and the base
// that each resource's price now comes from.

#include "host/conflicts.h"

struct CResourceState;
struct DATABASE_CHANGE_PARAMS;

/// Clears the machinists' wage of each machine of a rate with a rate conflict (kinds 1 to 3) that still has
/// an open conflict, unless a solved cost of current prices (kinds 9 and 11) of that machine is in the list.
void ClearWagesOfOpenMachineConflicts(CResourceState& state, const ConflictList& conflicts);

/// Gives each hidden resource with a solved cost conflict the base texts of its prices: those of base
/// prices for kinds 5 and 7 (the first conflict of a resource only), those of current prices for kinds 9
/// and 11; and a resource with an open conflict, on a line that has a priced resource already, the texts of
/// the unresolved.
void NamePricedHiddenResources(CResourceState& state, const ConflictList& conflicts,
                               const DATABASE_CHANGE_PARAMS& params);
