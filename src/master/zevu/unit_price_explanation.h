#pragma once

#include <string>

class CExpenseTabrelon;
struct IFormLine;

/// Puts in front of `text` the formula by which the rate's unit cost follows from its norm values: the
/// interpolation towards the previous or the next norm that the quantity falls next to. The text stays as
/// it is when the table does not explain its formula, the line holds no rate or no neighbour applies.
void ExplainUnitPrice(CExpenseTabrelon& table, IFormLine* line, std::string& text);
