#pragma once

// What a change of normative base keeps of the lines before the change, their coefficients, ids and job
// kinds, and the caches of one run. Each factory answers the new object with one reference.

#include "host/conflicts.h"
#include "host/host_line.h"

/// The coefficients of a line: a collection of its own, or one shared empty collection when the line has
/// none. Base-price overheads, profits and their corrections count only with `basePrices`.
ComPtr<IFactorCollection> MakeFactorCollection(ICoefficient* factors, bool basePrices);

/// The line's id, coefficients and job kinds, as far as the line has them.
ComPtr<IConflictInfoPositionContext> CreatePositionContext(IUnknown* line, bool basePrices);
ComPtr<IConflictInfoPositionContextStorage> CreatePositionContextStorage();
ComPtr<IJobKindReplacementCache> CreateReplacementCache();
ComPtr<IJobKindFactorCache> CreateJobKindFactorCache();

/// Whether a coefficient of that type belongs in a collection of those prices.
bool IsCollectedFactorType(int type, bool basePrices);
