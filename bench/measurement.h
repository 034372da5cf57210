// The measurements of the bench. Each registers itself by name and prints one line when it runs.
#pragma once

#include <functional>
#include <string>

/// What a measurement found: its line (after the name) and whether it kept within its limit.
struct MeasurementResult
{
    std::string line;
    bool withinLimit = true;
};

/// Registers a measurement at start-up: `static const Measurement kFetch("fetch_layer", &MeasureFetch);`.
class Measurement
{
public:
    Measurement(const char* name, std::function<MeasurementResult()> run);
};

/// The time that `work` takes at best, in milliseconds, over a few runs.
double BestMilliseconds(const std::function<void()>& work, int runs = 3);

/// The line of a measurement against a floor in the same run: both times, their ratio and its limit.
MeasurementResult AgainstFloor(double milliseconds, double floorMilliseconds, double limit);
