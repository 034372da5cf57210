#include "damage/case_guard.h"

#include "tests/support/call_stack.h"

#include <windows.h>

#include <psapi.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <mutex>

namespace damage {

namespace {

/// A case that takes longer hangs: the slowest sound one takes a second or two.
constexpr auto kCaseLimit = std::chrono::seconds(60);
constexpr auto kWatchPeriod = std::chrono::milliseconds(200);
/// A message box open this long has nobody to answer it.
constexpr int kBoxPatienceTicks = 5;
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

[[noreturn]] void ReportAndExit(const char* what, UINT code)
{
    std::fflush(stdout);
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

/// A message box that is open; null when none. The other dialogs of a case are answered by the case itself
/// or, if nobody answers them, stop it as a hang.
HWND OpenMessageBox()
{
    HWND box = nullptr;
    EnumThreadWindows(
        g_mainThread,
        [](HWND window, LPARAM found) CALLBACK -> BOOL {
            wchar_t name[16] = {};
            GetClassNameW(window, name, std::size(name));
            if (IsWindowVisible(window) && std::wstring_view(name) == kDialogClass &&
                GetDlgItem(window, kMessageTextControl))
                *reinterpret_cast<HWND*>(found) = window;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&box));
    return box;
}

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

void CaseGuard::Watch()
{
    HWND seen = nullptr;
    int ticks = 0;
    while (!m_stop) {
        std::this_thread::sleep_for(kWatchPeriod);
        const std::lock_guard lock(g_mutex);
        if (g_number >= 0 && std::chrono::steady_clock::now() - g_started > kCaseLimit)
            ReportAndExit("hangs", kHangExitCode);
        const HWND box = OpenMessageBox();
        ticks = box && box == seen ? ticks + 1 : 0;
        seen = box;
        if (box && ticks >= kBoxPatienceTicks) {
            wchar_t text[1024] = {};
            GetDlgItemTextW(box, kMessageTextControl, text, std::size(text));
            g_closedBoxes.emplace_back(text);
            PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
            ticks = 0;
        }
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
