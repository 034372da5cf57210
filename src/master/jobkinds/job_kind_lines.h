#pragma once

// The lines that carry job kinds, and the walk over the rates with their job-kind data and coefficients.

#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "host/line_kinds.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"

/// Rates, and the free material, machine, transport and loading lines: the lines priced by a record of their
/// own.
inline bool CarriesJobKinds(const LineKindRow& row)
{
    return IsPricedByItsOwnRecord(row);
}

/// Calls `visit(line, jobKindData, coefficients)` for every rate that has both, in the order of the table.
template <class Visit>
void ForEachRate(CExpenseMaster& master, Visit&& visit)
{
    for (const LineEntry& entry : master.Lines()) {
        IFormLine* line = entry.line.Get();
        if (!IsRateLine(master, line))
            continue;
        const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line);
        const ComPtr<ICoefficient> list = QueryAs<ICoefficient>(line);
        if (data && list)
            visit(*line, *data.Get(), *list.Get());
    }
}
