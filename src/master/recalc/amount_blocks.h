#pragma once

// The flat blocks of amounts and job kinds that cross to the host in task memory.

#include "host/jobkind_record.h"
#include "host/line_records.h"
#include "host/master_protocol.h"
#include "platform/task_memory.h"

#include <cstdint>
#include <map>
#include <span>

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
