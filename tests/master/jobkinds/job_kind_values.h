#pragma once

// Job kinds and coefficient lists as the tests of job kinds build and read them.

#include "common/host_records.h"
#include "common/text.h"
#include "host/expense_factor.h"
#include "host/jobkind_record.h"

#include <optional>
#include <vector>

/// A job kind of that id and name; of that type, or of the type of no job kind.
inline JOBKIND_RECORD JobKind(int id, const wchar_t* name, std::optional<int> type = std::nullopt)
{
    JOBKIND_RECORD record = NoJobKind();
    record.iID = id;
    if (type)
        record.iType = *type;
    CopyText(record.wcName, name);
    return record;
}

/// The types of the coefficients, in their order.
inline std::vector<int> Types(const std::vector<EXPENSE_FACTOR>& factors)
{
    std::vector<int> types;
    for (const EXPENSE_FACTOR& factor : factors)
        types.push_back(factor.iType);
    return types;
}
