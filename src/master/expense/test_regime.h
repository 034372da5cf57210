#pragma once

// What the recalculation and the engine's life need of the test regime: its settings, and the closing of
// the engine's log.

#include <cstdint>

class CExpenseMaster;

/// The test settings value; bit 0x80 traces the recalculation.
int32_t GetTestOptions(CExpenseMaster& master);
/// True while the test regime is 0 or 1.
bool IsTestRegimeOff(CExpenseMaster& master);
/// Has the engine write out its log, then lets it go; the next recalculation creates a new one. Nothing
/// without an engine.
void CloseTestLog(CExpenseMaster& master);
