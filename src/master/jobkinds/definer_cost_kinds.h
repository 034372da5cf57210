#pragma once

// The cost kind that each definer of coefficients was given, kept in the master's storage as
// "CacheCostsKindByDefiner": an int32 count, then (definer, cost kind) pairs in ascending order of definers.

#include <objidl.h>

#include <cstdint>
#include <map>

using CostKindsByDefiner = std::map<std::int32_t, std::int32_t>;

/// Failures end the write silently.
void WriteCostsKindByDefiner(IStorage* storage, const CostKindsByDefiner& kinds);
/// Replaces the map by the stored pairs; a later pair of a definer wins. Failures end the read silently,
/// with what was read.
void ReadCostsKindByDefiner(IStorage* storage, CostKindsByDefiner& kinds);
