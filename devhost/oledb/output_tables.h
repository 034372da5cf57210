#pragma once

// The tables of the host's database into which the cost table writes its output through OLE DB.

#include "devhost/oledb/test_database.h"

namespace devhost {

/// Adds the output's tables, empty, to the database: the rates, their coefficients, materials, machines and
/// labour, and the resource dictionary, which refuses a code twice.
void AddOutputTables(OleDbDatabase& database);
/// Empties them again.
void ClearOutputTables(OleDbDatabase& database);

} // namespace devhost
