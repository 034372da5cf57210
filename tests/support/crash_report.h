#pragma once

/// From now on a crash, a failed assertion or std::terminate prints the running test and the call stack, and
/// ends the process at once with a failure code.
void InstallCrashReport();
