#pragma once

// What a line takes over from a rate that the loader reloaded for it in a change of normative base, and
// what it keeps of the rate it held: one operation for the change itself and for the retries and solutions
// of its rate conflicts.

#include "host/conflicts.h"
#include "host/line_records.h"

#include <cstdint>
#include <functional>
#include <vector>

class CExpenseMaster;
class CExpensesLoader;
struct DATABASE_CHANGE_PARAMS;
struct IFormLine;

/// The first free resource number after the rate's labour, machines and materials; 1 for no rate.
int32_t GetNextResourceNumber(const SINGLE_EXPENSE* rate);

/// With `DATABASE_CHANGE_PARAMS::fKeepMaterials`: the old rate's materials that the user keeps (unaccounted,
/// returnable, equipment), then the new rate's accounted ones. Empty without that switch.
std::vector<_EXTENDED_DATA> MergeKeptMaterials(const SINGLE_EXPENSE& newRate, const SINGLE_EXPENSE& oldRate,
                                               const DATABASE_CHANGE_PARAMS& params,
                                               std::vector<_EXTENDED_DATA>* kept);

/// The loader's new line data with the old rate's kept materials in place of the new rate's own
/// (MergeKeptMaterials): the merged records go to `materials`, which the result points into, and the kept
/// ones to `kept` when given. The new data as it is when it holds no rate, or without an old rate or
/// parameters.
_EXTENDED_DATA MergeReplacedRate(const _EXTENDED_DATA& newData, const SINGLE_EXPENSE* oldRate,
                                 const DATABASE_CHANGE_PARAMS* params, std::vector<_EXTENDED_DATA>& materials,
                                 std::vector<_EXTENDED_DATA>* kept);

/// Installs the loader's rate `index` in the rate line, whose rate was `old` (a copy taken before the
/// load, whose arrays are still the line's): the new rate with the kept materials, base code, definer and
/// work type, the kept quantity and identity, the machinists' wages and the whole list of where its
/// resources came from, and its resource lines. The kept materials are priced again in current prices when
/// the change sets them, then in base prices when `basePrices` is set, their conflicts going to `conflicts`.
/// The master does not recalculate meanwhile. `renewed`, when given, is told the new rate record once it
/// holds what it keeps of the old one, before the tables by line and the resource lines follow it: a retry
/// or solution of a rate conflict chooses the rate's job kinds there. With `offerWages`, as a solution of a
/// rate conflict installs its rate, the master is asked (Reserved908) whether it takes the line and the new
/// rate's machinists' wages (Reserved916) once the line holds its new data and machinists' grade.
void InstallReloadedRate(CExpenseMaster& master, IFormLine* line, const CExpensesLoader& loader, size_t index,
                         const SINGLE_EXPENSE& old, DATABASE_CHANGE_PARAMS& params, ConflictList& conflicts,
                         int basePrices, const std::function<void(const SINGLE_EXPENSE&)>& renewed = {},
                         bool offerWages = false);
