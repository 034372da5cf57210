// The measurements of the bench. Each registers itself by name. The bench runs each in a few rounds, every
// round in a process of its own, and prints one line from the best figures of all its rounds.
#pragma once

#include "bench/work_count.h"

#include <functional>
#include <map>
#include <string>

/// The rounds of each measurement. A round's process meets the machine as it is at that moment, and its
/// memory in places of its own: the time of one round swings by half, while its runs agree much better.
inline constexpr int kRounds = 5;

/// What one round of a measurement found, by name.
struct Figures
{
    /// Times in milliseconds, each the best of the round's runs; over the rounds, the best is kept.
    std::map<std::string, double> times;
    /// Figures that are no times (counts, shares of memory); over the rounds, the largest is kept.
    std::map<std::string, double> others;
    /// What the run of each time did, by the time's name, from the round that counted the work of its runs in
    /// place of their times.
    std::map<std::string, Work> work;
};

/// What a measurement found over its rounds: its line (after the name) and whether it kept within its limit.
struct MeasurementResult
{
    std::string line;
    bool withinLimit = true;
};

/// Registers a measurement at start-up: `static const Measurement kFetch("fetch_layer", &Measure, &Line);`.
class Measurement
{
public:
    /// Measures one round, in a process that runs nothing else.
    using Round = std::function<Figures()>;
    /// The line of what the rounds found together.
    using Report = std::function<MeasurementResult(const Figures&)>;

    /// With `countsWork`, a round under the instruction counter counts the work of each run too, and the
    /// report finds it in the figures.
    Measurement(const char* name, Round round, Report report, int rounds = kRounds, bool countsWork = false);
};

/// Whether a round runs its work again after `runs` runs that took `milliseconds` together: until it ran
/// twice and half a second was measured, whatever the work and the size. A round that counts work runs once.
bool AnotherRun(int runs, double milliseconds);

// Every timed run below starts with the processor's caches emptied, outside the clock. In a round that counts
// work, each run answers its number in place of its time, by which `CountedRun` gives what it did.

/// The best time over as many runs as `AnotherRun` asks, each run answering its own time in milliseconds, so
/// that it can leave out what it prepares.
double BestOfRuns(const std::function<double()>& run);
/// The time that `work` takes at best, in milliseconds, over as many runs as `AnotherRun` asks.
double BestMilliseconds(const std::function<void()>& work);
/// The same over so many runs.
double BestMilliseconds(const std::function<void()>& work, int runs);

/// The line of a measurement against a floor in the same rounds: both times, their ratio and its limit.
MeasurementResult AgainstFloor(double milliseconds, double floorMilliseconds, double limit);
