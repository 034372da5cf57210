#pragma once

// The test regime: its settings, kept in the master's storage, and the engine's log, which goes to the test
// host or is written out.

#include <cstdint>
#include <objidl.h>

class CExpenseMaster;

/// The test settings value; bit 0x80 traces the recalculation.
int32_t GetTestOptions(CExpenseMaster& master);
int32_t GetTestRegime(CExpenseMaster& master);
/// The flags of the engine's test log: the test options.
int32_t GetTestLogFlags(CExpenseMaster& master);
int32_t GetLineOptions(CExpenseMaster& master);
int32_t GetLscOptions(CExpenseMaster& master);
/// -1 when every object is tested.
int32_t GetTestedObjects(CExpenseMaster& master);
int32_t GetDetResource(CExpenseMaster& master);
/// True while the test regime is 0 or 1.
bool IsTestRegimeOff(CExpenseMaster& master);

/// Each setting into a stream of its name. A stream that cannot be written is posted by the storage helpers,
/// and the other settings are still written.
void SaveTestSettings(CExpenseMaster& master, IStorage* storage);
/// Each setting from its stream; a setting whose stream is missing or short keeps its value.
void LoadTestSettings(CExpenseMaster& master, IStorage* storage);
/// Has the engine write out its log, then lets it go; the next recalculation creates a new one. Nothing
/// without an engine.
void CloseTestLog(CExpenseMaster& master);
/// 0 while a test host is attached; otherwise has the engine write out its log and answers 1.
int32_t FlushTestLogWithoutHost(CExpenseMaster& master);
/// 1 in the regimes 2 and 3; otherwise has the engine write out its log and answers 0.
int32_t FlushTestLogUnlessRegime(CExpenseMaster& master);
/// Lets the test host go; the engine then writes out its log.
void DetachTestHost(CExpenseMaster& master);
/// Hands the engine's test output to the test host when the host is ready for it, the options ask for it
/// (0x80 and 0x8) and the engine has some; 1 when the engine could be asked, 0 otherwise.
int32_t SendTestLogToHost(CExpenseMaster& master);
/// Writes out the engine's log, and in the regimes 2 and 3 gives the engine the test settings (after its
/// output went to the test host); 1 when the regime is off.
int32_t SendTestSettings(CExpenseMaster& master);
