#pragma once

// The settings of the built-in test regime, as a tester left them in the master's storage. Each is one int32
// stream of its own name there.

#include <cstdint>

struct CTestSettings
{
    /// 0 and 1 are "off"; in 2 and 3 a test host takes the engine's log.
    int32_t regime = 0;
    /// Bit 0x80 traces the recalculation in the test log; with 0x8 the engine's output goes to the test host.
    int32_t options = 0;
    int32_t lineOptions = 0;
    int32_t lscOptions = 0;
    int32_t stgOptions = 0;
    int32_t dlgOptions = 0;
    /// -1: every object is tested.
    int32_t testedObjects = -1;
    int32_t detResource = 0;
};
