#pragma once

// The hidden resources that travel with copied lines, in the storage "HiddenResource" of a transfer, and
// how they find the rates that the transfer made.

#include "host/expense_master.h"
#include "master/resources/hidden_resources.h"

#include <objidl.h>

#include <cstdint>
#include <set>
#include <vector>

class CExpenseMaster;

/// What a transfer storage carries in "HiddenResource"; empty without one. A damaged stream gives the rates
/// read in full before the damage. The storage helpers post what is missing or cut; nothing is thrown.
HiddenResourceMap ReadTransferredHiddenResources(IStorage* source);
/// Writes the map into "HiddenResource" of the destination and commits it; nothing for an empty map.
void WriteTransferredHiddenResources(IStorage* destination, const HiddenResourceMap& resources);

/// Which rate above the place of the new lines takes the hidden resources of rates that did not come along.
enum class OrphanReceiver
{
    /// The nearest rate; it gets a list even when nothing is added to it.
    NearestRate,
    /// The nearest rate that has a list already.
    NearestRateWithList,
};

/// Appends the entries of the `sources` of the transfer, in ascending order and each numbered -1, to the
/// list of the rate that `receiver` finds above the line `position`. Nothing when that line is not in the
/// table (-1, where the host puts lines at the end, names none) or no such rate precedes it.
void PlaceOrphanHiddenResources(CExpenseMaster& master, int32_t position,
                                const HiddenResourceMap& transferred, const std::set<int32_t>& sources,
                                OrphanReceiver receiver);
