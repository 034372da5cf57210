#include "master/expense/test_regime.h"

#include "master/expense/expense_master.h"

namespace {

constexpr int32_t kTraceRecalculation = 0x80;
constexpr int32_t kEngineOutputToHost = 0x8;
constexpr int32_t kRegimeWithHost = 2;
constexpr int32_t kRegimeWithHostAndSettings = 3;

void FlushEngineLog(CExpenseMaster& master)
{
    if (ICalcEngine* engine = master.EngineState().engine.Get())
        engine->FlushLog();
}

} // namespace

int32_t GetTestOptions(CExpenseMaster& master)
{
    return master.RecalcState().testOptions;
}

bool IsTestRegimeOff(CExpenseMaster& master)
{
    const int32_t regime = master.RecalcState().testRegime;
    return regime == 0 || regime == 1;
}

void CloseTestLog(CExpenseMaster& master)
{
    ComPtr<ICalcEngine>& engine = master.EngineState().engine;
    if (!engine)
        return;
    engine->FlushLog();
    engine = nullptr;
}

int32_t FlushTestLogWithoutHost(CExpenseMaster& master)
{
    if (master.RecalcState().testHost)
        return 0;
    FlushEngineLog(master);
    return 1;
}

int32_t FlushTestLogUnlessRegime(CExpenseMaster& master)
{
    const int32_t regime = master.RecalcState().testRegime;
    if (regime == kRegimeWithHost || regime == kRegimeWithHostAndSettings)
        return 1;
    FlushEngineLog(master);
    return 0;
}

void DetachTestHost(CExpenseMaster& master)
{
    master.RecalcState().testHost = nullptr;
    FlushEngineLog(master);
}

int32_t SendTestLogToHost(CExpenseMaster& master)
{
    const CRecalcState& state = master.RecalcState();
    const int32_t wanted = kTraceRecalculation | kEngineOutputToHost;
    if (!state.testHost || !state.testHost->IsReady() || (GetTestOptions(master) & wanted) != wanted)
        return 0;
    const auto engine = QueryAs<ICalcEngineTest>(master.EngineState().engine);
    if (!engine)
        return 0;
    if (engine->HasTestOutput())
        state.testHost->TakeEngineOutput(engine.Get());
    return 1;
}

int32_t SendTestSettings(CExpenseMaster& master)
{
    FlushTestLogWithoutHost(master);
    if (FlushTestLogUnlessRegime(master) == 0)
        return 1;
    const CRecalcState& state = master.RecalcState();
    if (!state.testHost)
        return 0;
    SendTestLogToHost(master);
    if (const auto engine = QueryAs<ICalcEngineTest>(master.EngineState().engine)) {
        const int32_t settings[] = {state.testRegime,    state.testLogFlags, 0, state.lscOptions, 0,
                                    state.testedObjects, state.detResource};
        engine->SetTestSettings(settings, static_cast<int32_t>(sizeof settings));
    }
    return 0;
}
