#pragma once

// What the operations on the rows of a rate share: the rate a row names, the field of the rate that a
// component shows, and the walk over the rows that follow a rate.

#include "master/mtsn/mtsn_blocks.h"

#include <cstdint>

class CExpenseMaster;
class CExpenseMasterMTSNNew;
enum class RateLink;
struct IFormLine;
struct SINGLE_EXPENSE;
struct EXPENSE_FACTOR;

namespace MtsnRows {

/// The rate line of an id; null when the table has no line of that id or it holds no rate record.
IFormLine* RateLineOfId(CExpenseMaster& master, int32_t rateId);
/// The record of that rate line; null as above.
SINGLE_EXPENSE* RateOfId(CExpenseMaster& master, int32_t rateId);
/// The unit value of the rate that a component of the variant shows: wages, machines, machinists' wages or
/// materials; null for another variant.
double* RateFieldOfComponent(SINGLE_EXPENSE& rate, int32_t variant);

/// The multiplier of a coefficient that a component of the variant takes: workers' wages, machines,
/// machinists' wages or materials; null for another variant.
double* MultiplierOfComponent(EXPENSE_FACTOR& factor, int32_t variant);

/// The field in which a line under a rate keeps the rate's id, where its kind's link says; null for a line
/// that names no rate or lacks the block.
int32_t* RateIdFieldOf(IFormLine* line, RateLink link);

/// Whether the rows of the rate's total after the rate line name it.
bool HasRows(CExpenseMasterMTSNNew& master, IFormLine* rateLine);

/// Calls `visit(line, kind, variant)` for each line after the rate line, in table order, until `visit`
/// answers false or the table ends. Nothing for a line that is not in the table.
template <class Visit>
void ForEachLineAfter(CExpenseMaster& master, IFormLine* rateLine, Visit&& visit);

} // namespace MtsnRows

#include "master/mtsn/mtsn_rows_impl.h"
