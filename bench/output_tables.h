#pragma once

// The tables of the host's database into which the cost table writes its output through OLE DB.

#include "devhost/oledb/test_database.h"

namespace bench {

/// Adds the output's tables, empty, to the database; the resource dictionary refuses a code twice.
void AddOutputTables(devhost::OleDbDatabase& database);
/// Empties them again.
void ClearOutputTables(devhost::OleDbDatabase& database);

} // namespace bench
