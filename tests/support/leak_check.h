#pragma once

/// From now on a test fails when, its fixture destroyed, it has left behind task memory, a COM object of the
/// test program (stand-ins included), or a lock on Corvant.dll.
void InstallLeakCheck();

/// Waives the check for the running test. It is for a test that fills something process-wide which has no way
/// to be emptied; say which at the call.
void AllowLeaksInThisTest();
