#pragma once

// What watches over the running case: a crash or a case that runs too long ends the program with the
// case's number, and a message box that nobody answers is closed and noted. Any other window that waits for
// the user longer than a case needs is closed as a fault of the case (or of the program's start, before
// the first case), and one that will not close ends the program.

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace damage {

class CaseGuard
{
public:
    /// Installs the crash report and starts the watch. One lives at a time.
    CaseGuard();
    CaseGuard(const CaseGuard&) = delete;
    CaseGuard& operator=(const CaseGuard&) = delete;
    ~CaseGuard();

    /// From now on the case of that description is running; -1: none.
    void Enter(int number, std::string description);
    void Leave() { Enter(-1, {}); }
    /// The texts of the message boxes closed during the running case; empties the list.
    std::vector<std::wstring> TakeClosedBoxes();
    /// The other windows that waited for an answer that nobody gave, during the running case or, before the
    /// first, the program's start, and were closed: each a fault. Empties the list.
    std::vector<std::string> TakeUnansweredWindows();

private:
    void Watch();

    std::thread m_watch;
    std::atomic<bool> m_stop{false};
};

/// The most memory that the process has held at once so far, in bytes.
size_t PeakMemory();
/// The memory that the process holds now, in bytes.
size_t CurrentMemory();

} // namespace damage
