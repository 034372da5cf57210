#pragma once

// The resource records of the lines from the cost records of the reference bases, and back. The name is
// left as it is when the caller keeps the line's own.

#include "refdb/cost_records.h"

void ConvertBaseMaterialToResource(const BASE_MATERIAL& source, EXPENSE_MATERIAL& target, bool keepName);
void ConvertBaseMachineToResource(const BASE_MACHINE& source, EXPENSE_MACHINE& target, bool keepName);
void ConvertBaseTransportToResource(const BASE_TRANSPORT& source, EXPENSE_MATERIAL& target, bool keepName);
/// Loading and unloading are two lines of one record, with the name of the work before the record's.
void ConvertBaseLoadingToResource(const BASE_LOADUNLOAD& source, EXPENSE_MATERIAL& target, bool keepName);
void ConvertBaseUnloadingToResource(const BASE_LOADUNLOAD& source, EXPENSE_MATERIAL& target, bool keepName);
void ConvertBaseLabourToResource(const BASE_LABOUR& source, LabourCost& target, bool keepName);

/// A query for the material of a line: its texts and norm, and the rate that owns it (may be null); no
/// prices.
BASE_MATERIAL& ConvertResourceToBaseMaterial(BASE_MATERIAL& target, const EXPENSE_MATERIAL& source,
                                             const SINGLE_EXPENSE* rate);

/// Adds the seven cost components of `added` to those of `target`; answers `target`.
TOTAL_VALUE& AddCostComponents(TOTAL_VALUE& target, const TOTAL_VALUE& added);

/// False only for a rate whose direct cost is not zero while its wages, machines and materials all are.
/// A null rate passes.
bool CheckRateComponents(const SINGLE_EXPENSE* rate);
