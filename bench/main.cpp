// Measures the optimised build. With names, runs only those measurements; exits 1 when one exceeds its
// limit.
#include "bench/measurement.h"

#include "common/text.h"
#include "platform/com_error.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>

namespace {

std::map<std::string, std::function<MeasurementResult()>>& Measurements()
{
    static std::map<std::string, std::function<MeasurementResult()>> measurements;
    return measurements;
}

} // namespace

Measurement::Measurement(const char* name, std::function<MeasurementResult()> run)
{
    Measurements().emplace(name, std::move(run));
}

double BestMilliseconds(const std::function<void()>& work, int runs)
{
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    double best = 0;
    for (int run = 0; run < runs; ++run) {
        QueryPerformanceCounter(&start);
        work();
        QueryPerformanceCounter(&end);
        const double milliseconds = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                                    static_cast<double>(frequency.QuadPart);
        best = run == 0 ? milliseconds : std::min(best, milliseconds);
    }
    return best;
}

MeasurementResult AgainstFloor(double milliseconds, double floorMilliseconds, double limit)
{
    const double ratio = milliseconds / floorMilliseconds;
    char line[160];
    std::snprintf(line, sizeof line, "ms=%.1f floor_ms=%.1f floor_ratio=%.2f limit=%.2f", milliseconds,
                  floorMilliseconds, ratio, limit);
    return {line, ratio <= limit};
}

int main(int argc, char** argv)
{
    bool allWithinLimits = true;
    for (const auto& [name, run] : Measurements()) {
        const bool chosen = argc < 2 || std::any_of(argv + 1, argv + argc,
                                                    [&](const char* wanted) { return name == wanted; });
        if (!chosen)
            continue;
        try {
            const MeasurementResult result = run();
            std::printf("%s %s%s\n", name.c_str(), result.line.c_str(),
                        result.withinLimit ? "" : " OVER LIMIT");
            allWithinLimits = allWithinLimits && result.withinLimit;
        } catch (const ECOMError& failure) {
            std::printf("%s failed with 0x%08lX: %s\n", name.c_str(),
                        static_cast<unsigned long>(failure.Code()), ToAnsi(failure.Description()).c_str());
            allWithinLimits = false;
        } catch (const std::exception& failure) {
            std::printf("%s failed: %s\n", name.c_str(), failure.what());
            allWithinLimits = false;
        }
        std::fflush(stdout);
    }
    return allWithinLimits ? 0 : 1;
}
