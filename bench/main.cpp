// Measures the optimised build. With names, runs only those measurements; exits 1 when one exceeds its
// limit.
#include "bench/bench_host.h"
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

/// The argument with which the bench runs one measurement in a process of its own: "--one NAME DIRECTORY".
constexpr char kOneMeasurement[] = "--one";
/// The argument with which the bench builds the tables that the measurements open, and the documents that
/// they import, in a process of its own: "--prepare DIRECTORY".
constexpr char kPrepare[] = "--prepare";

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

/// Runs this program again with the arguments, and waits for it. False when it failed.
bool RunProgram(const std::wstring& arguments, const std::string& name)
{
    wchar_t program[MAX_PATH];
    if (GetModuleFileNameW(nullptr, program, MAX_PATH) == MAX_PATH)
        return false;
    std::wstring command = L"\"" + std::wstring(program) + L"\" " + arguments;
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

/// Builds the tables and documents that the measurements read, here. False when it failed.
bool PrepareHere(const std::wstring& directory)
{
    try {
        bench::BenchHost::Get().WritePrepared(directory);
        return true;
    } catch (const ECOMError& failure) {
        std::printf("preparing failed with 0x%08lX: %s\n", static_cast<unsigned long>(failure.Code()),
                    ToAnsi(failure.Description()).c_str());
    } catch (const std::exception& failure) {
        std::printf("preparing failed: %s\n", failure.what());
    }
    std::fflush(stdout);
    return false;
}

/// Runs one measurement in a new process of this program, so that none measures the heap that another
/// left behind: a table freed by one operation leaves the heap slower for the next. The tables that it opens
/// and the documents that it imports are read from the directory, where another process built them; so no
/// table is built and freed in the process before what it measures. False when it failed.
bool RunApart(const std::string& name, const std::wstring& directory)
{
    return RunProgram(ToWide(kOneMeasurement) + L" " + ToWide(name) + L" \"" + directory + L"\"", name);
}

/// A new directory for the prepared tables of this run.
std::wstring NewPreparedDirectory()
{
    wchar_t temporary[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, temporary);
    if (length == 0 || length >= MAX_PATH)
        return {};
    const std::wstring directory =
        std::wstring(temporary) + L"corvant-bench-" + std::to_wstring(GetCurrentProcessId());
    return CreateDirectoryW(directory.c_str(), nullptr) ? directory : std::wstring();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == kPrepare)
        return PrepareHere(ToWide(argv[2])) ? 0 : 1;
    if (argc == 4 && std::string(argv[1]) == kOneMeasurement) {
        bench::BenchHost::ReadPrepared(ToWide(argv[3]));
        const auto measurement = Measurements().find(argv[2]);
        return measurement != Measurements().end() && RunHere(measurement->first, measurement->second) ? 0
                                                                                                       : 1;
    }
    const std::wstring directory = NewPreparedDirectory();
    if (directory.empty()) {
        std::printf("the bench could not make a directory for its tables\n");
        return 1;
    }
    if (!RunProgram(ToWide(kPrepare) + L" \"" + directory + L"\"", "preparing")) {
        bench::BenchHost::RemovePrepared(directory);
        return 1;
    }
    bool allWithinLimits = true;
    for (const auto& entry : Measurements()) {
        const std::string& name = entry.first;
        const bool chosen = argc < 2 || std::any_of(argv + 1, argv + argc,
                                                    [&](const char* wanted) { return name == wanted; });
        if (chosen)
            allWithinLimits = RunApart(name, directory) && allWithinLimits;
    }
    bench::BenchHost::RemovePrepared(directory);
    return allWithinLimits ? 0 : 1;
}
