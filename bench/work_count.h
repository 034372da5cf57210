// The work of a measured run, counted by an instruction counter that runs the bench's process: the
// instructions of the run and the memory that it touched. Neither depends on the processor's caches, the
// machine or what else runs on it; where an operation's time grows faster than its work from the small table
// to the large one, the caches make the difference.
#pragma once

#include <functional>
#include <string>

/// What one counted run did.
struct Work
{
    /// The instructions that it ran.
    double instructions = 0;
    /// The bytes of the cache lines that it read or wrote, each counted once: what the caches must hold for
    /// a second pass over the same data to find it there.
    double touchedBytes = 0;
};

/// True in the process of a round that counts the work of each run in place of timing it.
bool CountingWork();
/// Makes this process count the work of its runs. The counter leaves what it counted in `folder`. Throws
/// unless the process runs under the counter.
void CountWorkIn(const std::wstring& folder);
/// Counts the work of `work`, from caches that hold nothing, and answers the number of the run.
double CountWork(const std::function<void()>& work);
/// What the run of that number did.
const Work& CountedRun(double number);

/// The argument with which the bench runs a round of a measurement under the counter, which counts the work
/// of its runs and leaves the figures in the directory: "--count NAME DIRECTORY".
inline constexpr char kCountArgument[] = "--count";

/// The folder in which the counter leaves the counts of a measurement's round, in the directory of the
/// bench's prepared tables.
std::wstring CountFolder(const std::wstring& directory, const std::string& name);
/// Runs a round of the measurement under the counter in a process of its own, which leaves its figures in
/// the directory as a timed round does. False when the counter or the round failed; the counter's messages
/// then stay in the count folder.
bool RunCountedRound(const std::string& name, const std::wstring& directory);
