#pragma once

// The line that the operations of a cost table report.

#include "bench/measurement.h"

namespace bench {

/// The line of an operation from the best times of its rounds by the names "small" and "large" and the work
/// of its counted runs: the times, their growth (bound 13), the growth of the work (bound 11) and what the
/// runs touched, and the ratio to its floor where it has one.
MeasurementResult TableLine(const Figures& figures);

} // namespace bench
