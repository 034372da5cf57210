#pragma once

// The kind of a line is its line-type id less the master's line-type base; the master never keeps a kind of
// its own for a line. Every dispatch of the expense master branches on it.

#include "common/host_objects.h"
#include "host/line_kinds.h"
#include "host/master_protocol.h"

#include <cstdint>

class CExpenseMaster;
struct IFormLine;
struct SINGLE_EXPENSE;
struct TOTAL_BLOCK;
struct TOTAL_ITEM;

/// A null line has type id 0, and so the kind -base, which matches no kind.
int32_t LineKindOf(const CExpenseMaster& master, IFormLine* line);
/// The id of the first total line of the table, or -1: where imported lines go. Cheap when called once per
/// line placed before it.
int32_t FirstTotalLineId(const CExpenseMaster& master);
/// The id of the last total line of the table, or -1: where a rate of no given place goes. Cheap when called
/// once per line placed before it.
int32_t LastTotalLineId(const CExpenseMaster& master);

/// Whether transport and loading lines are of kinds 21 and 22: only in masters of kind 7.
bool UsesAlternativeLineTypes(CExpenseMaster& master);
/// Whether the master changes the resources of its rates in place of their kinds: masters of kinds 1, 2,
/// 4 and 8.
bool CheckResourceChangeMode(CExpenseMaster& master);
/// The keys of new transport, resp. loading and unloading, lines.
LINE_TYPE_KEY GetTransportLineType(CExpenseMaster& master);
LINE_TYPE_KEY GetLoadUnloadLineType(CExpenseMaster& master);

/// The rate is the one kind that is a position of the base with resources of its own, and so the one kind
/// that many operations are about alone: it heads the block of resource lines under it, owns the hidden
/// resources, keeps its own job kinds, coefficients, overhead and profit in its record (SINGLE_EXPENSE), and
/// has the rate pages. Such an operation asks these, where a difference between kinds is a part of their row.
constexpr bool IsRateKind(int32_t kind)
{
    return kind == LT_EXPENSE;
}
/// Whether the line is a rate (IsRateKind); false for a null line.
inline bool IsRateLine(const CExpenseMaster& master, IFormLine* line)
{
    return IsRateKind(LineKindOf(master, line));
}

/// The kind of a line whose kind is 21 or 22 while the master does not number that way is no known kind.
constexpr int32_t kUnknownKind = -1;
/// The kind as a dispatch treats it: the alternative kinds of the master's table (21 and 22) become
/// kUnknownKind outside the alternative numbering.
int32_t DispatchKindOf(CExpenseMaster& master, IFormLine* line);

/// The rate record in the line's data; null for a line that holds none.
SINGLE_EXPENSE* GetLineExpenseRecord(IFormLine* line);

/// The caption block and the values of a total line as the calculation leaves them, for reading and writing;
/// null for a null line, a record of another type, or a missing block or one too short to be a total's.
TOTAL_BLOCK* GetLineTotalBlock(IFormLine* line);
const TOTAL_ITEM* GetLineTotalItem(IFormLine* line);

/// Whether the line's data is a type-5 record whose first block has `size` bytes: which kind of resource a
/// resource line shows (1216 a material, 672 a machine, 412 labour).
bool IsTotalLineOfKind(IFormLine* line, int32_t size);
