#pragma once

// Small look-ups between the coefficient lists and the exchange of a line: its coefficients in their order
// of display, and the overhead and profit that the table holds for it.

#include "master/expense/expense_master.h"

/// Puts the coefficients of a host object's list into their order of display; nothing for an object without
/// a list.
void SortLineFactors(IUnknown* object);

/// The overhead (SI_OVERHEAD) or profit (SI_PROFIT) the calculation engine found for the line; 0 for any
/// other type, a null line or a table not calculated yet.
double GetLineIndirectValue(CExpenseMaster& master, IFormLine* line, int type);

/// The value that a host line keeps for an overhead or profit type under the key of that type; 0 when it
/// keeps none.
double GetIndirectValueByType(IFormLine* line, int type);

struct IHostForm;

/// The amount of a line type of the master of the form that the host prefers for it: an expense master
/// least, then masters of the other kind by their properties 119 and 148. Visited from the last master; a
/// later one replaces the kept one only when preferred more. False, with 0, without any.
bool PickPreferredMaster(double& sum, IHostForm* form, int32_t lineType);
