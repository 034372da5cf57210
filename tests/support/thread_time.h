#pragma once

/// The processor time that the calling thread has spent so far, in seconds. A test that sets the times of two
/// sizes against each other takes this rather than the clock on the wall, which also counts the time that
/// other programs of a busy machine take from the test.
double ThreadSeconds();

/// The step of that clock, in seconds: a run may read as up to a step less than it took, so a bound made from
/// a short run adds a step to the run's time.
double ThreadClockStep();
