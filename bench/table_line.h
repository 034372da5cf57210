#pragma once

// The lines that the operations of a cost table report.

#include "bench/measurement.h"
#include "host/master_protocol.h"

#include <functional>

namespace bench {

/// The line of an operation from the best times of its rounds by the names "small" and "large" and the work
/// of its counted runs: the times, their growth (bound 13), the growth of the work (bound 11) and what the
/// runs touched, and the ratio to its floor where it has one.
MeasurementResult TableLine(const Figures& figures);

/// What a table holds against the bytes of its records, when opened and after many recalculations: `open`
/// opens it, and keeps it open until this returns. Its figures are no times and come out alike in every
/// process, so it runs once.
Figures MemoryFigures(const std::function<CQVKMaster&()>& open);
/// The line of those figures: both shares of the records' bytes (bound 2), and the bytes.
MeasurementResult MemoryLine(const Figures& figures);

} // namespace bench
