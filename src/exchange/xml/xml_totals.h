#pragma once

// The closing blocks of the "ExpenseTable" element: the master's totals by definer and by pair of job kinds,
// for the receiving program. The import does not read them; a table's totals are its own to compute.

#include <msxml2.h>

class CExpenseMaster;

/// Appends "TotalByDefiner" and then "TotalByWorkType" to `root`, both also when empty. Throws ECOMError.
void ExportExpenseTableTotals(CExpenseMaster& master, IXMLDOMDocument* document, IXMLDOMElement* root);
