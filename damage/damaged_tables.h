#pragma once

// The tables whose saved forms the damage program damages: the registered cost table, and the tables of the
// master classes that no registered class creates, linked into the program from the objects of the module
// as their tests link them. Each is one row of `DamagedTables`: how its master is made, how its table is
// built, and which of its lines take their figures from others.

#include "damage/estimate_session.h"
#include "damage/sample_table.h"
#include "devhost/module_dll.h"
#include "devhost/reference/reference_server.h"
#include "platform/com_ptr.h"

#include <unknwn.h>

#include <cstdint>
#include <vector>

namespace damage {

struct DamagedTable
{
    /// How the reports name its cases; null for the registered table.
    const char* name;
    /// Its line types are its line kinds counted from here.
    int32_t lineTypeBase;
    /// Makes its master objects. While its cases run it is the factory of the registered table's class, so
    /// that the host creates and opens one of its tables as it does the registered one.
    ComPtr<IClassFactory> factory;
    /// Builds its table through the module as a user does, recalculates and saves it.
    SavedTable (*build)(devhost::ReferenceServer& server);
    /// Lines whose figures come from other lines: a damaged line changes them as a deleted one would.
    bool (*isDerived)(int32_t kind);
    /// What the view of a line takes from its records beyond its cells; null: nothing.
    LineViewer viewer = nullptr;
    /// Its cases include those of a coefficient file, which belong to the registered table's pages.
    bool coefficientFile = false;
};

/// The tables, the registered one first. The registered one's objects come from the DLL.
std::vector<DamagedTable> DamagedTables(const devhost::ModuleDll& module);

/// The MTSN table: rates picked from the base and typed in, each with its rows, a material and a returned
/// material under a rate, and the lines of the table around them.
SavedTable BuildMtsnTable(devhost::ReferenceServer& server);

/// The regional table: the MTSN table's lines, a rate of each variant that only the regional table has, and
/// the eight special lines of a rate.
SavedTable BuildRegionalTable(devhost::ReferenceServer& server);

} // namespace damage
