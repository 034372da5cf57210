#pragma once

// The master's own records of rate resources that no line holds: hidden resources, the machinists' wages of
// machines, and where lines that arrived from elsewhere came from.

#include "host/expense_master.h"
#include "host/machine_aux.h"
#include "host/resource_entry.h"

#include <cstdint>
#include <map>
#include <vector>

struct CResourceState
{
    /// The hidden resources of each rate, by rate line id; stored as "HiddenResourceMaterialMap".
    HiddenResourceMap m_mapHiddenResources;
    /// The machinists' wages of the machines of each rate, by rate line id; stored as
    /// "ExpenseMachineAux" and handed to the engine.
    MachineAuxMap m_lstExpRes;
    /// For rate lines that arrived from a document, a paste or an import: new line id -> source line id.
    std::map<int32_t, int32_t> m_mapRateSourceIds;
    /// The id each loaded line has now -> the id it was stored under. A new load adds to it.
    std::map<int32_t, int32_t> m_mapStoredLineIds;
    /// Automatic rates of a building model being made now; their job kinds take no coefficients from the
    /// current rate base meanwhile.
    int32_t bimImports = 0;
    /// While a line of a document is read: the rate that the load read last, by its line id and the id it
    /// was stored under, of which the material lines stored under it are resources; -1 otherwise.
    int32_t lastReadRate = -1;
    int32_t lastReadRateStoredId = -1;
};
