#pragma once

// The estimate's amounts that the host reads by key after a recalculation: taken from the last total line
// of the table and from the amounts the calculation gathered, with the direct cost and the returnable
// materials sorted into cost groups.

#include "host/job_kind_info.h"
#include "master/expense/keyed_totals.h"

#include <vector>

class CExpenseMaster;
struct _EXTENDED_DATA;

/// Rebuilds the master's amount table and tells the document which amount types changed.
void CollectLineAmounts(CExpenseMaster& master);

/// Sums the returnable materials of `amounts` by cost group into the master's amount table (types 46 to 49)
/// and adds the sums that are not 0 to `amounts`.
void CollectBackAmounts(CExpenseMaster& master, KeyedAmounts& amounts,
                        const std::vector<JOBKIND_INFO>& jobKinds);

/// The keyed totals that a total line keeps in its data; false, with `totals` untouched, without data or
/// map, and false when the data holds no readable totals.
bool LoadTotalLineAmounts(const _EXTENDED_DATA* data, KeyedTotalValues* totals);
