#pragma once

// How the stand-in provider moves values between its cells and a consumer's bound buffer.

#include "devhost/oledb/test_database.h"

namespace devhost::oledb_provider {

/// The value of `bytes`, in the representation of a cell of type `from`, as the representation of type `to`.
/// Texts, binary values and scalars convert as VARIANTs do; false when they do not.
bool ConvertValue(DBTYPE from, const std::vector<BYTE>& bytes, DBTYPE to, std::vector<BYTE>* result);
/// The same in place: a value whose representation stays is left as it is, without a copy.
bool ConvertInPlace(DBTYPE from, std::vector<BYTE>& bytes, DBTYPE to);

/// Puts a cell into a consumer's row by its binding: the value, its length and its status. Values that the
/// consumer owns afterwards (by reference, BSTRs, objects, arrays, VARIANTs) are allocated for it. A NULL
/// cell leaves the value's place as it was. Answers the column's status.
DBSTATUS WriteCell(const OleDbColumn& column, const OleDbCell& cell, const DBBINDING& binding, BYTE* row);

/// Takes a column's value out of a consumer's row, as a cell of the column's type.
DBSTATUS ReadCell(const OleDbColumn& column, const DBBINDING& binding, const BYTE* row, OleDbCell* cell);

} // namespace devhost::oledb_provider
