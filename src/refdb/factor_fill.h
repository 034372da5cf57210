#pragma once

// Records of the coefficients and job kinds that the server hands out as exchange objects.

#include "refdb/exchange_objects.h"
#include "refdb/factor_records.h"
#include "platform/task_memory.h"

#include <vector>

namespace QVEXP {

/// Id, type and name (text 1) of the job kind; a name the object cannot give leaves the record's.
void FillJobKindRecord(JOBKIND_RECORD& record, IQVExpJobkind& jobKind);

/// Texts 0, 1, 7 (and 17 with `withDocument`), numbers 34 to 41, type and flags.
void FillFactor(BASE_FACTOR& factor, IQVExpCoeff& item, bool withDocument);

/// Text 0, numbers 34 to 38, flags and type; the labour multipliers are `labour`.
void FillIndexFactor(BASE_INDEX_FACTOR& factor, IQVExpCoeff& item, double labour);

/// A block of one record per item, filled by `fill`; nothing for no items. Answers the count.
template <class Record, class Item, class Fill>
int HandOutRecords(const std::vector<ComPtr<Item>>& items, Record** out, Fill&& fill)
{
    if (items.empty())
        return 0;
    TaskPtr<Record> records = MakeTaskMemory<Record>(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        fill(records[i], *items[i].Get());
    *out = records.Detach();
    return static_cast<int>(items.size());
}

} // namespace QVEXP
