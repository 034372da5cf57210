#pragma once

// The estimate's amounts that the host reads by key after a recalculation: taken from the last total line
// of the table and from the amounts the calculation gathered, with the direct cost and the returnable
// materials sorted into cost groups.

#include "host/job_kind_info.h"
#include "master/recalc/keyed_totals.h"

#include <vector>

class CExpenseMaster;
struct IFormLine;

/// Rebuilds the master's amount table and tells the document which amount types changed.
void CollectLineAmounts(CExpenseMaster& master);

/// Sums the returnable materials of `amounts` by cost group into the master's amount table (types 46 to 49)
/// and adds the sums that are not 0 to `amounts`.
void CollectBackAmounts(CExpenseMaster& master, KeyedAmounts& amounts,
                        const std::vector<JOBKIND_INFO>& jobKinds);

/// The keyed totals that a total line keeps in the block that its kind's row names (keyedRecordsBlock),
/// for the layouts of the master classes differ; false, with `totals` untouched, without line or map, and
/// false, with `totals` empty, when the line holds no readable totals there.
bool LoadTotalLineAmounts(CExpenseMaster& master, IFormLine* line, KeyedTotalValues* totals);

/// Stores `totals` as the keyed records of a total line, in that block; false when the kind keeps none, the
/// line holds no blocks or the copy cannot be made.
bool StoreTotalLineAmounts(CExpenseMaster& master, IFormLine* line, const KeyedTotalValues& totals);
