#include "tests/support/crash_report.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <dbghelp.h>

#include <csignal>
#include <cstdio>
#include <cxxabi.h>
#include <string>

namespace {

constexpr UINT kCrashExitCode = 3;
constexpr int kMaxFrames = 40;
constexpr size_t kMaxPrintedName = 200;

std::string FunctionAt(void* address)
{
    SYMBOL_INFO_PACKAGE symbol{};
    symbol.si.SizeOfStruct = sizeof(symbol.si);
    symbol.si.MaxNameLen = MAX_SYM_NAME;
    DWORD64 offset = 0;
    if (!SymFromAddr(GetCurrentProcess(), reinterpret_cast<DWORD_PTR>(address), &offset, &symbol.si))
        return "?";

    // The symbol reader drops the leading underscore of a mangled name.
    const std::string name = symbol.si.Name;
    const char* readable =
        abi::__cxa_demangle((name[0] == 'Z' ? "_" + name : name).c_str(), nullptr, nullptr, nullptr);
    return readable ? readable : name;
}

[[noreturn]] void ReportAndExit(const char* what)
{
    std::fflush(stdout);
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::fprintf(stderr, "[  CRASH   ] %s.%s: %s\n", test ? test->test_suite_name() : "",
                 test ? test->name() : "", what);
    std::fflush(stderr);

    void* frames[kMaxFrames];
    const int count = CaptureStackBackTrace(1, kMaxFrames, frames, nullptr);
    SymSetOptions(SYMOPT_DEFERRED_LOADS);
    SymInitialize(GetCurrentProcess(), nullptr, TRUE);
    for (int i = 0; i < count; ++i) {
        const std::string function = FunctionAt(frames[i]);
        if (function.find("HandleSehExceptionsInMethodIfSupported") != std::string::npos)
            break;
        std::fprintf(stderr, "    %p %s\n", frames[i], function.substr(0, kMaxPrintedName).c_str());
    }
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
