#include "tests/support/thread_time.h"

#include <windows.h>

#include <algorithm>

namespace {

double Seconds(const FILETIME& time)
{
    ULARGE_INTEGER ticks{};
    ticks.LowPart = time.dwLowDateTime;
    ticks.HighPart = time.dwHighDateTime;
    // A file time counts hundreds of nanoseconds.
    return static_cast<double>(ticks.QuadPart) / 1e7;
}

} // namespace

double ThreadSeconds()
{
    FILETIME created{}, ended{}, kernel{}, user{};
    if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user))
        return 0;
    return Seconds(kernel) + Seconds(user);
}

double ThreadClockStep()
{
    // Under Wine a thread's times move in steps of 10 ms, whatever the system says of its tick.
    constexpr double kWineStep = 0.01;
    DWORD adjustment = 0;
    DWORD increment = 0;
    BOOL disabled = FALSE;
    if (!GetSystemTimeAdjustment(&adjustment, &increment, &disabled))
        increment = 0;
    return std::max(kWineStep, increment / 1e7);
}
