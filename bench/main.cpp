// Measures the optimised build. With names, runs only those measurements; exits 1 when one exceeds its
// limit. Each measurement runs in rounds, each round in a process of its own, and the line of a measurement
// gives the best figures of all its rounds.
#include "bench/bench_host.h"
#include "bench/cold_caches.h"
#include "bench/measurement.h"
#include "bench/work_count.h"

#include "common/text.h"
#include "platform/com_error.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

/// A registered measurement.
struct Registered
{
    Measurement::Round round;
    Measurement::Report report;
    int rounds = kRounds;
    bool countsWork = false;
};

std::map<std::string, Registered>& Measurements()
{
    static std::map<std::string, Registered> measurements;
    return measurements;
}

/// A round runs each size at least this often, and until this much was measured.
constexpr int kLeastRuns = 2;
constexpr double kRoundMilliseconds = 500;

} // namespace

Measurement::Measurement(const char* name, Round round, Report report, int rounds, bool countsWork)
{
    Measurements().emplace(name, Registered{std::move(round), std::move(report), rounds, countsWork});
}

bool AnotherRun(int runs, double milliseconds)
{
    return !CountingWork() && (runs < kLeastRuns || milliseconds < kRoundMilliseconds);
}

namespace {

/// The time of one run of `work`, which starts with the caches emptied: a user's action on an estimate meets
/// caches that the rest of the machine has used since the last one, and every run, of either size and of a
/// floor, starts from the same state, whatever ran before it.
double Milliseconds(const std::function<void()>& work)
{
    if (CountingWork())
        return CountWork(work);
    EmptyCaches();
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    work();
    QueryPerformanceCounter(&end);
    return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

} // namespace

double BestOfRuns(const std::function<double()>& run)
{
    double best = run();
    double spent = best;
    for (int runs = 1; AnotherRun(runs, spent); ++runs) {
        const double milliseconds = run();
        best = std::min(best, milliseconds);
        spent += milliseconds;
    }
    return best;
}

double BestMilliseconds(const std::function<void()>& work)
{
    return BestOfRuns([&] { return Milliseconds(work); });
}

double BestMilliseconds(const std::function<void()>& work, int runs)
{
    double best = 0;
    for (int run = 0; run < runs; ++run) {
        const double milliseconds = Milliseconds(work);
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

/// The argument with which the bench runs one round of a measurement in a process of its own, which leaves
/// the round's figures in the directory: "--one NAME DIRECTORY".
constexpr char kOneMeasurement[] = "--one";
/// The argument with which the bench builds the tables that the measurements open, and the documents that
/// they import, in a process of its own: "--prepare DIRECTORY".
constexpr char kPrepare[] = "--prepare";

/// The failure of a measurement or of the preparing, as a line after `what`.
void PrintFailure(const std::string& what, const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ECOMError& error) {
        std::printf("%s failed with 0x%08lX: %s\n", what.c_str(), static_cast<unsigned long>(error.Code()),
                    ToAnsi(error.Description()).c_str());
    } catch (const std::exception& error) {
        std::printf("%s failed: %s\n", what.c_str(), error.what());
    }
    std::fflush(stdout);
}

/// The file in which the process of a round leaves what it found.
std::wstring FiguresFile(const std::wstring& directory, const std::string& name)
{
    return directory + L"\\" + ToWide(name) + L".figures";
}

constexpr char kTimeFigure[] = "time";
constexpr char kOtherFigure[] = "other";
constexpr char kWorkFigure[] = "work";

/// Writes the figures, a line each: their kind, name and value, or for work its instructions and bytes.
void WriteFigures(const Figures& figures, const std::wstring& path)
{
    FILE* file = _wfopen(path.c_str(), L"w");
    if (!file)
        throw std::runtime_error("the round could not write its figures");
    bool written = true;
    for (const auto& [kind, values] :
         {std::pair(kTimeFigure, &figures.times), {kOtherFigure, &figures.others}})
        for (const auto& [name, value] : *values)
            written = std::fprintf(file, "%s %s %.17g\n", kind, name.c_str(), value) > 0 && written;
    for (const auto& [name, work] : figures.work)
        written = std::fprintf(file, "%s %s %.17g %.17g\n", kWorkFigure, name.c_str(), work.instructions,
                               work.touchedBytes) > 0 &&
                  written;
    if (std::fclose(file) != 0 || !written)
        throw std::runtime_error("the round could not write its figures");
}

/// Reads what `WriteFigures` wrote, and removes the file. Empty when there is none.
std::optional<Figures> TakeFigures(const std::wstring& path)
{
    FILE* file = _wfopen(path.c_str(), L"r");
    if (!file)
        return std::nullopt;
    Figures figures;
    char kind[16];
    char name[64];
    double value = 0;
    while (std::fscanf(file, "%15s %63s %lf", kind, name, &value) == 3) {
        double touched = 0;
        if (std::string(kind) == kWorkFigure && std::fscanf(file, "%lf", &touched) == 1)
            figures.work[name] = {value, touched};
        else
            (std::string(kind) == kTimeFigure ? figures.times : figures.others)[name] = value;
    }
    std::fclose(file);
    DeleteFileW(path.c_str());
    return figures;
}

/// Adds a round's figures to those of the rounds before: the best of each time, the largest of the others.
void Combine(Figures& all, const Figures& round)
{
    for (const auto& [name, value] : round.times) {
        const auto [kept, added] = all.times.emplace(name, value);
        if (!added)
            kept->second = std::min(kept->second, value);
    }
    for (const auto& [name, value] : round.others) {
        const auto [kept, added] = all.others.emplace(name, value);
        if (!added)
            kept->second = std::max(kept->second, value);
    }
    for (const auto& [name, work] : round.work)
        all.work[name] = work;
}

/// Runs one round of a measurement here and leaves its figures in the directory. False when it failed.
bool RunRoundHere(const std::string& name, const Registered& measurement, const std::wstring& directory)
{
    try {
        WriteFigures(measurement.round(), FiguresFile(directory, name));
        return true;
    } catch (...) {
        PrintFailure(name, std::current_exception());
        return false;
    }
}

/// Runs one round of a measurement here under the instruction counter, and leaves what each of its runs did
/// in the directory, by the names of its times. False when it failed.
bool CountRoundHere(const std::string& name, const Registered& measurement, const std::wstring& directory)
{
    try {
        CountWorkIn(CountFolder(directory, name));
        const Figures round = measurement.round();
        Figures counted;
        for (const auto& [figure, run] : round.times)
            counted.work[figure] = CountedRun(run);
        WriteFigures(counted, FiguresFile(directory, name));
        return true;
    } catch (...) {
        PrintFailure(name, std::current_exception());
        return false;
    }
}

/// Prints the line of what all rounds of a measurement found. False when it passed its limit.
bool PrintLine(const std::string& name, const Registered& measurement, const Figures& figures)
{
    try {
        const MeasurementResult result = measurement.report(figures);
        std::printf("%s %s%s\n", name.c_str(), result.line.c_str(), result.withinLimit ? "" : " OVER LIMIT");
        std::fflush(stdout);
        return result.withinLimit;
    } catch (...) {
        PrintFailure(name, std::current_exception());
        return false;
    }
}

/// Runs this program again with the arguments, and waits for it. A start that fails is tried twice more, a
/// second apart: on a busy machine the system refuses one now and then. False when it failed.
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
    constexpr int kStarts = 3;
    for (int start = 1;; ++start) {
        if (CreateProcessW(program, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                           &process))
            break;
        const DWORD error = GetLastError();
        std::fprintf(stderr, "%s could not be started (error %lu)\n", name.c_str(), error);
        if (start == kStarts) {
            std::printf("%s could not be started\n", name.c_str());
            return false;
        }
        Sleep(1000);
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
    } catch (...) {
        PrintFailure("preparing", std::current_exception());
        return false;
    }
}

/// Adds the figures that the process of a round left in the directory to `figures`. False when it left none.
bool TakeFiguresInto(const std::string& name, const std::wstring& directory, Figures& figures)
{
    const std::optional<Figures> found = TakeFigures(FiguresFile(directory, name));
    if (found)
        Combine(figures, *found);
    return found.has_value();
}

/// Runs a round of a measurement in a new process of this program, so that none measures the heap that
/// another left behind: a table freed by one operation leaves the heap slower for the next. The tables that
/// it opens and the documents that it imports are read from the directory, where another process built them;
/// so no table is built and freed in the process before what it measures. Adds what it found to `figures`.
/// False when it failed.
bool RunRound(const std::string& name, const std::wstring& directory, Figures& figures)
{
    return RunProgram(ToWide(kOneMeasurement) + L" " + ToWide(name) + L" \"" + directory + L"\"", name) &&
           TakeFiguresInto(name, directory, figures);
}

/// Runs a round of a measurement under the instruction counter, which counts the work of its runs, and adds
/// what it found to `figures`. False when it failed.
bool RunCountingRound(const std::string& name, const std::wstring& directory, Figures& figures)
{
    return RunCountedRound(name, directory) && TakeFiguresInto(name, directory, figures);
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

/// A measurement that this run makes, and what its rounds found so far.
struct Chosen
{
    std::string name;
    const Registered* measurement = nullptr;
    Figures figures;
    bool failed = false;
};

/// The rounds under the instruction counter that run at once: a counted run takes a hundred times as long as
/// a timed one, and the counter holds what the process holds and as much again.
unsigned CountersAtOnce()
{
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    return std::max<unsigned>(1, system.dwNumberOfProcessors / 4);
}

/// Runs a round under the instruction counter of each measurement that counts its work, several at once: what
/// a run does depends on neither the machine nor what else runs on it, so one round tells it. They all end
/// before the first timed round starts.
void CountAllWork(std::vector<Chosen>& chosen, const std::wstring& directory)
{
    std::vector<Chosen*> waiting;
    for (Chosen& measurement : chosen)
        if (measurement.measurement->countsWork)
            waiting.push_back(&measurement);
    std::mutex lock;
    const auto count = [&] {
        for (;;) {
            Chosen* measurement = nullptr;
            {
                const std::lock_guard taking(lock);
                if (waiting.empty())
                    return;
                measurement = waiting.front();
                waiting.erase(waiting.begin());
                std::fprintf(stderr, "counting the work of %s\n", measurement->name.c_str());
            }
            Figures figures;
            const bool counted = RunCountingRound(measurement->name, directory, figures);
            const std::lock_guard giving(lock);
            measurement->failed = !counted;
            Combine(measurement->figures, figures);
        }
    };
    std::vector<std::thread> counters;
    for (unsigned counter = 0; counter < CountersAtOnce(); ++counter)
        counters.emplace_back(count);
    for (std::thread& counter : counters)
        counter.join();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == kPrepare)
        return PrepareHere(ToWide(argv[2])) ? 0 : 1;
    if (argc == 4 && std::string(argv[1]) == kOneMeasurement) {
        const std::wstring directory = ToWide(argv[3]);
        bench::BenchHost::ReadPrepared(directory);
        const auto measurement = Measurements().find(argv[2]);
        return measurement != Measurements().end() &&
                       RunRoundHere(measurement->first, measurement->second, directory)
                   ? 0
                   : 1;
    }
    if (argc == 4 && std::string(argv[1]) == kCountArgument) {
        const std::wstring directory = ToWide(argv[3]);
        bench::BenchHost::ReadPrepared(directory);
        const auto measurement = Measurements().find(argv[2]);
        return measurement != Measurements().end() &&
                       CountRoundHere(measurement->first, measurement->second, directory)
                   ? 0
                   : 1;
    }
    std::vector<Chosen> chosen;
    int rounds = 0;
    for (const auto& [name, measurement] : Measurements())
        if (argc < 2 ||
            std::any_of(argv + 1, argv + argc, [&](const char* wanted) { return name == wanted; })) {
            chosen.push_back({name, &measurement, {}, false});
            rounds = std::max(rounds, measurement.rounds);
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
    CountAllWork(chosen, directory);
    for (const Chosen& measurement : chosen)
        allWithinLimits = allWithinLimits && !measurement.failed;
    // The rounds of a measurement lie apart over the whole run, each between those of the others, so that
    // no one busy or quiet stretch of the machine makes all its figures.
    for (int round = 0; round < rounds; ++round) {
        std::fprintf(stderr, "round %d of %d\n", round + 1, rounds);
        for (Chosen& measurement : chosen) {
            if (measurement.failed || round >= measurement.measurement->rounds)
                continue;
            measurement.failed = !RunRound(measurement.name, directory, measurement.figures);
            if (measurement.failed)
                allWithinLimits = false;
            else if (round + 1 == measurement.measurement->rounds)
                allWithinLimits =
                    PrintLine(measurement.name, *measurement.measurement, measurement.figures) &&
                    allWithinLimits;
        }
    }
    bench::BenchHost::RemovePrepared(directory);
    return allWithinLimits ? 0 : 1;
}
