#pragma once

// What the measurements of the changes of a table (normative base, prices, indices) share: a table of the
// master class that offers the change, on a form of its own, and the line that reports them.

#include "bench/measurement.h"

#include "devhost/host/estimate_document.h"
#include "host/database_change.h"
#include "tests/support/changing_table.h"

#include <memory>

namespace bench {

/// A table of the class that offers the change, on a form of its own.
struct ChangeTable
{
    std::unique_ptr<devhost::EstimateDocument> document = std::make_unique<devhost::EstimateDocument>();
    ChangingTable* table = nullptr;
    ComPtr<IDatabaseChange> change;
};

/// A new, empty table of that class, prepared as the host prepares one.
ChangeTable NewChangeTable();
/// A table of that class opened as the host opens one, from the bench's saved table of that many rates of
/// the bench's base (BenchHost::Saved), which another process built.
ChangeTable OpenChangeTable(int rates);

/// The rates of the table on which a change that reloads every rate runs: as many as asked, and a tenth as
/// many under the instruction counter, whose counted run of ten thousand reloaded rates would take it hours.
/// The work then grows from a hundred rates to a thousand, which is linear at 10 as well.
int RatesOfRun(int rates);

/// The line of such a change: that of `ChangeLine`, saying at which sizes the work was counted.
MeasurementResult CountedSmallerLine(const Figures& figures);

/// The line of a change: the best times of the small and the large table, their growth (linear is 10) and,
/// from the counted round, the growth of the work. Within its limits when both growths are.
MeasurementResult ChangeLine(const Figures& figures);

} // namespace bench
