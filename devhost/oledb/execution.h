#pragma once

#include "devhost/oledb/test_database.h"

#include <optional>

namespace devhost::oledb_provider {

/// The rows a statement produced, with the columns that describe them.
struct ResultRows
{
    std::wstring table;
    std::vector<OleDbColumn> columns;
    std::vector<std::vector<OleDbCell>> rows;
};

/// Records the command text in the journal and runs it: a query gives its rows, another statement changes
/// the tables and counts the rows it touched. Answers S_OK, the failure asked for, DB_E_ERRORSINCOMMAND for
/// a text the provider does not know, DB_E_NOTABLE or DB_E_BADCOLUMNID for an unknown name,
/// DB_E_CANTCONVERTVALUE for a value that does not fit its column, and DB_E_INTEGRITYVIOLATION for a
/// duplicate.
HRESULT ExecuteText(OleDbDatabase& database, const std::wstring& text, std::optional<ResultRows>* result,
                    DBROWCOUNT* affected);

/// Adds a row to a table unless it repeats the table's unique value.
HRESULT AppendRow(OleDbTable& table, std::vector<OleDbCell> row);

} // namespace devhost::oledb_provider
