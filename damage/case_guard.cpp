#include "damage/case_guard.h"

#include "common/text.h"
#include "tests/support/call_stack.h"

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <mutex>

namespace damage {

namespace {

/// A case that takes longer hangs: the slowest sound one takes a second or two.
constexpr auto kCaseLimit = std::chrono::seconds(60);
constexpr auto kWatchPeriod = std::chrono::milliseconds(200);
/// A message box open this long has nobody to answer it.
constexpr int kBoxPatienceTicks = 5;
/// Any other window that waits this long for the user has nobody to answer it either: the program answers
/// the windows that it knows at once.
constexpr auto kWindowPatience = std::chrono::seconds(15);
/// How long the watch waits for the main thread to take a message, which it does only in a message loop.
constexpr UINT kLoopProbeMilliseconds = 100;
constexpr UINT kCrashExitCode = 3;
constexpr int kMaxFrames = 40;
constexpr UINT kHangExitCode = 4;
constexpr wchar_t kDialogClass[] = L"#32770";
constexpr int kMessageTextControl = 0xFFFF;

std::mutex g_mutex;
int g_number = -1;
std::string g_description;
std::chrono::steady_clock::time_point g_started;
DWORD g_mainThread = 0;
std::vector<std::wstring> g_closedBoxes;
std::vector<std::string> g_unansweredWindows;

[[noreturn]] void ReportAndExit(const char* what, UINT code)
{
    std::fflush(stdout);
    if (g_number < 0)
        std::printf("\nthe program's start: %s\nfailures=1 (the run stopped here)\n", what);
    else
        std::printf("\ncase %s: %s\nfailures=1 (the run stopped here; replay it with ./run damage %d)\n",
                    g_description.c_str(), what, g_number);
    if (code == kCrashExitCode) {
        void* frames[kMaxFrames];
        const int count = CaptureStackBackTrace(1, kMaxFrames, frames, nullptr);
        std::fputs(DescribeCallStack(std::span(frames, count)).c_str(), stdout);
    }
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), code);
    std::abort();
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* exception)
{
    char what[sizeof("crashed with exception FFFFFFFF")];
    std::snprintf(what, sizeof(what), "crashed with exception %08lX",
                  exception->ExceptionRecord->ExceptionCode);
    ReportAndExit(what, kCrashExitCode);
}

bool IsDialog(HWND window)
{
    wchar_t name[16] = {};
    GetClassNameW(window, name, std::size(name));
    return std::wstring_view(name) == kDialogClass;
}

bool IsMessageBox(HWND window)
{
    return IsDialog(window) && GetDlgItem(window, kMessageTextControl);
}

/// The windows of the main thread that the user could answer: shown and enabled, not children.
std::vector<HWND> OpenWindows()
{
    std::vector<HWND> windows;
    EnumThreadWindows(
        g_mainThread,
        [](HWND window, LPARAM found) CALLBACK -> BOOL {
            if (IsWindowVisible(window) && IsWindowEnabled(window))
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

/// Whether the main thread waits in a message loop, as under a modal window: it takes a message sent to its
/// window at once. Running the program's own code, it takes none.
bool WaitsInMessageLoop(HWND window)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kLoopProbeMilliseconds, &result) != 0;
}

/// The window as a report names it: its caption and class.
std::string Named(HWND window)
{
    wchar_t caption[256] = {};
    wchar_t name[64] = {};
    GetWindowTextW(window, caption, std::size(caption));
    GetClassNameW(window, name, std::size(name));
    return "\"" + ToUtf8(caption) + "\" (" + ToUtf8(name) + ")";
}

/// The windows other than message boxes that wait for the user: the newest one, on which the main thread
/// waits if it waits in a message loop, is closed as a fault when it has waited kWindowPatience, and one that
/// does not close in as long again ends the program. The older ones lie below it.
class WaitingWindows
{
public:
    void Look(const std::vector<HWND>& windows, std::chrono::steady_clock::time_point now)
    {
        const auto shown = [&](HWND window) { return std::ranges::find(windows, window) != windows.end(); };
        std::erase_if(m_opened, [&](const auto& entry) { return !shown(entry.first); });
        std::erase_if(m_closed, [&](const auto& entry) { return !shown(entry.first); });
        HWND newest = nullptr;
        auto newestSince = std::chrono::steady_clock::time_point::min();
        for (const HWND window : windows) {
            if (IsMessageBox(window))
                continue;
            const auto since = m_opened.try_emplace(window, now).first->second;
            if (since >= newestSince) {
                newest = window;
                newestSince = since;
            }
        }
        if (!newest || now - newestSince < kWindowPatience || !WaitsInMessageLoop(newest))
            return;
        if (const auto closed = m_closed.find(newest); closed != m_closed.end()) {
            if (now - closed->second >= kWindowPatience)
                ReportAndExit(
                    ("the window " + Named(newest) + " waits for an answer and does not close").c_str(),
                    kHangExitCode);
            return;
        }
        g_unansweredWindows.push_back("the window " + Named(newest) + " waited " +
                                      std::to_string(kWindowPatience.count()) +
                                      " s for an answer that nobody gives, and was closed");
        if (IsDialog(newest))
            PostMessageW(newest, WM_COMMAND, IDCANCEL, 0);
        else
            PostMessageW(newest, WM_CLOSE, 0, 0);
        m_closed.emplace(newest, now);
    }

private:
    /// When each window was first seen, and when the watch closed it.
    std::map<HWND, std::chrono::steady_clock::time_point> m_opened;
    std::map<HWND, std::chrono::steady_clock::time_point> m_closed;
};

} // namespace

CaseGuard::CaseGuard()
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(OnUnhandledException);
    std::signal(SIGABRT, [](int) { ReportAndExit("aborted", kCrashExitCode); });
    g_mainThread = GetCurrentThreadId();
    m_watch = std::thread([this] { Watch(); });
}

CaseGuard::~CaseGuard()
{
    m_stop = true;
    m_watch.join();
}

void CaseGuard::Enter(int number, std::string description)
{
    const std::lock_guard lock(g_mutex);
    g_number = number;
    g_description = std::move(description);
    g_started = std::chrono::steady_clock::now();
}

std::vector<std::wstring> CaseGuard::TakeClosedBoxes()
{
    const std::lock_guard lock(g_mutex);
    return std::exchange(g_closedBoxes, {});
}

std::vector<std::string> CaseGuard::TakeUnansweredWindows()
{
    const std::lock_guard lock(g_mutex);
    return std::exchange(g_unansweredWindows, {});
}

void CaseGuard::Watch()
{
    HWND seen = nullptr;
    int ticks = 0;
    WaitingWindows waiting;
    while (!m_stop) {
        std::this_thread::sleep_for(kWatchPeriod);
        const std::lock_guard lock(g_mutex);
        const auto now = std::chrono::steady_clock::now();
        if (g_number >= 0 && now - g_started > kCaseLimit)
            ReportAndExit("hangs", kHangExitCode);
        const std::vector<HWND> windows = OpenWindows();
        const auto box = std::ranges::find_if(windows, IsMessageBox);
        ticks = box != windows.end() && *box == seen ? ticks + 1 : 0;
        seen = box != windows.end() ? *box : nullptr;
        if (seen && ticks >= kBoxPatienceTicks) {
            wchar_t text[1024] = {};
            GetDlgItemTextW(seen, kMessageTextControl, text, std::size(text));
            g_closedBoxes.emplace_back(text);
            PostMessageW(seen, WM_COMMAND, IDCANCEL, 0);
            ticks = 0;
        }
        waiting.Look(windows, now);
    }
}

size_t PeakMemory()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    return std::max(counters.PeakWorkingSetSize, counters.PeakPagefileUsage);
}

size_t CurrentMemory()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    return counters.PagefileUsage;
}

} // namespace damage
