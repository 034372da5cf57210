#pragma once

// The master's own records of the resources of its rates, kept by rate line id outside the line data: the
// hidden resources (a material's or machine's code and the price base it came from, by resource number) and
// the machinists' wages of machines (by resource number and code).

#include <windows.h>

#include "host/expense_master.h"

#include <cstdint>
#include <string_view>
#include <vector>

struct CResourceState;
struct EXPRES_ITEM;
struct IFormLine;
struct RESOURCE_ENTRY;

/// A rate line that came from elsewhere (a stored document, a transfer, a paste): the id it has now and the
/// one it had where it came from.
struct ArrivedRate
{
    int32_t newId;
    int32_t sourceId;
};

/// Notes where each arrived rate came from, and gives it a copy of its source's list of `from`. A rate that
/// holds a list already keeps it, and an id noted before keeps its source.
void FileArrivedHiddenResources(CResourceState& state, const HiddenResourceMap& from,
                                const std::vector<ArrivedRate>& rates);
/// The same, but the last rate that came from a source takes its list out of `from`, which keeps the lists
/// of every other source: a paste has no more use for those of its rates.
void TakeArrivedHiddenResources(CResourceState& state, HiddenResourceMap& from,
                                const std::vector<ArrivedRate>& rates);

/// Appends a copy of the entry unless the list has one of its resource number; true when it did.
bool AppendUnique(std::vector<RESOURCE_ENTRY>& entries, const RESOURCE_ENTRY& entry);
/// The entry of the rate's resource of that number takes the kind, code and base of `entry`; a resource
/// without one gets a copy of it.
void SetHiddenResource(CResourceState& state, int32_t rateId, const RESOURCE_ENTRY& entry);
/// Forgets the entry of that resource number, and the rate when it has no entry left.
void RemoveHiddenResource(CResourceState& state, int32_t rateId, int32_t position);
/// The entry of the rate's resource of that number names the base by its code and its name, when the rate
/// has one: the base that a line showing the resource was given, which each recalculation gives the line
/// again from its entry.
void SetHiddenResourceBaseCode(CResourceState& state, int32_t rateId, int32_t position,
                               std::wstring_view baseCode);
/// Copies the first entry of the list with that resource number into `entry`: number, kind, code and base;
/// the other fields of `entry` stay. False for a null entry, or when the list has none.
bool FindHiddenResource(const std::vector<RESOURCE_ENTRY>& entries, int32_t position, RESOURCE_ENTRY* entry);
/// Copies the rate's entry of that resource number into `entry`: number, kind, code and base. False when
/// there is none.
bool UpdateHiddenResource(const CResourceState& state, int32_t rateId, int32_t position,
                          RESOURCE_ENTRY* entry);

/// The item of the rate's machine of that number takes the code and wage of `item`; a machine without one
/// gets it.
void SetHiddenResourceValue(CResourceState& state, int32_t rateId, const EXPRES_ITEM& item);
/// Forgets the item of that number, and the rate when it has no item left.
void RemoveHiddenResourceValue(CResourceState& state, int32_t rateId, int32_t position);
/// Stores the wage into the rate's item of that number and code (`code` is ANSI); nothing when the rate has
/// no items or none matches.
void SetMachineAuxValue(CResourceState& state, int32_t rateId, int32_t position, const char* code,
                        double wage);

/// Forgets the line in each of the four maps of `state` that are keyed by line id: its hidden resources, its
/// machinists' wages, the source it arrived from and the id it was stored under. False for a null argument.
bool RemoveLineFromMaps(IFormLine* line, CResourceState* state);

/// The classes of a component category, found while the wait cursor shows.
void CollectCategoryClasses(const GUID& category, std::vector<CLSID>& classIds);
