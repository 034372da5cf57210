#pragma once

// Job kinds and coefficient lists as the tests of job kinds build and read them.

#include "common/host_records.h"
#include "common/text.h"
#include "host/expense_factor.h"
#include "host/jobkind_record.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/job_kind_records.h"

#include <optional>
#include <utility>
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

/// A coefficient as a base gives it, of that type and those flags, multiplying the direct cost by `k`.
inline EXPENSE_FACTOR DirectFactor(int type, uint32_t flags, double k)
{
    EXPENSE_FACTOR factor = MakeFactorReadDefaults();
    factor.iType = type;
    factor.dwFlags = flags;
    factor.dblDir = k;
    return factor;
}

/// The type and the multiplier of the direct cost of each coefficient of a line, in their order.
inline std::vector<std::pair<int, double>> DirectFactorsOf(ICoefficient& list)
{
    std::vector<std::pair<int, double>> listed;
    for (const EXPENSE_FACTOR& factor : ReadLineFactors(list))
        listed.emplace_back(factor.iType, factor.dblDir);
    return listed;
}
