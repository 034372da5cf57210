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

namespace {

/// The argument with which the bench runs one measurement in a process of its own.
constexpr char kOneMeasurement[] = "--one";

/// Runs one measurement here and prints its line. False when it failed or passed its limit.
bool RunHere(const std::string& name, const std::function<MeasurementResult()>& run)
{
    bool withinLimit = false;
    try {
        const MeasurementResult result = run();
        std::printf("%s %s%s\n", name.c_str(), result.line.c_str(), result.withinLimit ? "" : " OVER LIMIT");
        withinLimit = result.withinLimit;
    } catch (const ECOMError& failure) {
        std::printf("%s failed with 0x%08lX: %s\n", name.c_str(), static_cast<unsigned long>(failure.Code()),
                    ToAnsi(failure.Description()).c_str());
    } catch (const std::exception& failure) {
        std::printf("%s failed: %s\n", name.c_str(), failure.what());
    }
    std::fflush(stdout);
    return withinLimit;
}

/// Runs one measurement in a new process of this program, so that none measures the heap that another
/// left behind: a table freed by one operation leaves the heap slower for the next. False when it failed.
bool RunApart(const std::string& name)
{
    wchar_t program[MAX_PATH];
    if (GetModuleFileNameW(nullptr, program, MAX_PATH) == MAX_PATH)
        return false;
    std::wstring command =
        L"\"" + std::wstring(program) + L"\" " + ToWide(kOneMeasurement) + L" " + ToWide(name);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::printf("%s could not be started\n", name.c_str());
        return false;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == kOneMeasurement) {
        const auto measurement = Measurements().find(argv[2]);
        return measurement != Measurements().end() && RunHere(measurement->first, measurement->second) ? 0
                                                                                                       : 1;
    }
    bool allWithinLimits = true;
    for (const auto& entry : Measurements()) {
        const std::string& name = entry.first;
        const bool chosen = argc < 2 || std::any_of(argv + 1, argv + argc,
                                                    [&](const char* wanted) { return name == wanted; });
        if (chosen)
            allWithinLimits = RunApart(name) && allWithinLimits;
    }
    return allWithinLimits ? 0 : 1;
}
