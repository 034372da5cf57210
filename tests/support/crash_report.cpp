#include "tests/support/crash_report.h"

#include "tests/support/call_stack.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

constexpr UINT kCrashExitCode = 3;
constexpr int kMaxFrames = 40;

[[noreturn]] void ReportAndExit(const char* what)
{
    // A crash that breaks the heap may crash the report too, which would then report itself again and again
    // and never end the program: the second time it ends at once.
    static std::atomic<bool> reporting = false;
    if (reporting.exchange(true))
        TerminateProcess(GetCurrentProcess(), kCrashExitCode);
    std::fflush(stdout);
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::fprintf(stderr, "[  CRASH   ] %s.%s: %s\n", test ? test->test_suite_name() : "",
                 test ? test->name() : "", what);
    std::fflush(stderr);

    void* frames[kMaxFrames];
    const int count = CaptureStackBackTrace(1, kMaxFrames, frames, nullptr);
    std::fputs(DescribeCallStack(std::span(frames, count)).c_str(), stderr);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), kCrashExitCode);
    std::abort();
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* exception)
{
    char what[sizeof("exception FFFFFFFF")];
    std::snprintf(what, sizeof(what), "exception %08lX", exception->ExceptionRecord->ExceptionCode);
    ReportAndExit(what);
}

} // namespace

void InstallCrashReport()
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(OnUnhandledException);
    std::signal(SIGABRT, [](int) { ReportAndExit("aborted"); });
}
