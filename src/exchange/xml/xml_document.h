#pragma once

// The document level of the XML exchange: the "ExpenseTable" element with its version, the master's
// exchanged properties, the three work-type blocks, the calculation options and the list of positions.
// Each block is one table that serves both directions.

#include <msxml2.h>

class CExpenseMaster;
struct ISyncIdMap;

/// The version that the export writes; older documents carry the work-type options as one byte.
inline constexpr int kExpenseTableVersion = 4;

/// Builds the "ExpenseTable" element and appends it to `parent` as the last step; on failure `parent` is
/// unchanged. Throws ECOMError.
/// The lines go as Positions, each by its kind; lines of other kinds are left out. The totals by definer and
/// by pair of job kinds close the element.
void ExportExpenseTable(CExpenseMaster& master, IXMLDOMElement* parent, IXMLDOMDocument* document,
                        ISyncIdMap* context);

/// Reads the document level into the master, then appends the table's frame lines (header, section name
/// and sub-header, and an empty line after them). Missing elements are passed over; attributes that are
/// missing or do not convert take their defaults. Throws ECOMError.
/// Positions become lines between the frame's sub-header and its empty line; one of an unknown type is
/// passed over.
void ImportExpenseTable(CExpenseMaster& master, IXMLDOMNode* table, ISyncIdMap* context);

/// The sum of a numeric attribute over the "Expense" elements of every position of every cost table of every
/// section below the node; a missing attribute counts 0. Throws ECOMError when the document cannot be read.
double SumExpenseXmlValues(IXMLDOMNode* node, const wchar_t* attribute);
