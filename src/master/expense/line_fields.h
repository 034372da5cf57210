#pragma once

// Small services on the numbered fields of lines and host objects, the extra data of lines, and the flat
// blocks of amounts and job kinds that cross to the host.

#include "common/text.h"
#include "host/jobkind_record.h"
#include "host/line_records.h"
#include "host/master_protocol.h"
#include "platform/task_memory.h"

#include <map>
#include <string>
#include <span>

struct IFormLine;

/// Gives the line's extra data the empty sub-contractor and job-characteristic records; nothing for a line
/// without them.
void ResetLineExtraData(IFormLine* line);
/// Marks fields 103, 104 and 105 of the line in the marking colour; nothing for a null line.
void MarkLineFields(IFormLine* line);
/// Copies state bits 0 and 24 of one line onto the other, each only when it differs.
void SyncLineStateFlags(IFormLine* source, IFormLine* target);

/// Field 0 of the line as narrow text; empty when the line has none.
std::string GetLineCodeText(IFormLine* line);

struct AmountKeyLessByValue
{
    bool operator()(const AMOUNT_KEY& a, const AMOUNT_KEY& b) const;
};
using TotalsByKey = std::map<AMOUNT_KEY, TOTAL_VALUE, AmountKeyLessByValue>;

/// The flat block of a totals map, in task memory: int32 count, then per entry the key and its seven
/// values, in key order.
TaskPtr<std::uint8_t> WriteAmountBlock(const TotalsByKey& totals);
/// The records as one task-memory array.
CountedArray<JOBKIND_RECORD> MakeJobKindRecordArray(std::span<const JOBKIND_RECORD> records);

class CExpenseMaster;

/// Keeps the labour prices of a rate's labour entries in the master's labour price cache where it has none
/// for their code and grade.
void ApplyLineResourceMarks(CExpenseMaster& master, IFormLine* line);
