#include "master/testregime/test_regime.h"

#include "common/stream_reader.h"
#include "common/stream_writer.h"
#include "master/expense/expense_master.h"

namespace {

struct TestSettingStream
{
    const wchar_t* name;
    int32_t CTestSettings::*value;
};

constexpr TestSettingStream kSettingStreams[] = {
    {L"TestRegime", &CTestSettings::regime},           {L"TestOptions", &CTestSettings::options},
    {L"LineOptions", &CTestSettings::lineOptions},     {L"LscOptions", &CTestSettings::lscOptions},
    {L"StgOptions", &CTestSettings::stgOptions},       {L"DlgOptions", &CTestSettings::dlgOptions},
    {L"TestedObjects", &CTestSettings::testedObjects}, {L"DetResource", &CTestSettings::detResource},
};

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
    return master.RecalcState().test.options;
}

int32_t GetTestRegime(CExpenseMaster& master)
{
    return master.RecalcState().test.regime;
}

int32_t GetTestLogFlags(CExpenseMaster& master)
{
    return master.RecalcState().test.options;
}

int32_t GetLineOptions(CExpenseMaster& master)
{
    return master.RecalcState().test.lineOptions;
}

int32_t GetLscOptions(CExpenseMaster& master)
{
    return master.RecalcState().test.lscOptions;
}

int32_t GetTestedObjects(CExpenseMaster& master)
{
    return master.RecalcState().test.testedObjects;
}

int32_t GetDetResource(CExpenseMaster& master)
{
    return master.RecalcState().test.detResource;
}

bool IsTestRegimeOff(CExpenseMaster& master)
{
    const int32_t regime = GetTestRegime(master);
    return regime == 0 || regime == 1;
}

void SaveTestSettings(CExpenseMaster& master, IStorage* storage)
{
    const CTestSettings& settings = master.RecalcState().test;
    for (const TestSettingStream& setting : kSettingStreams) {
        try {
            WriteStreamValue(storage, setting.name, settings.*setting.value);
        } catch (const ECOMError&) {
            // Posted by the storage helpers; the other settings are still written.
        }
    }
}

void CSettingsStreamHooks::SaveTestSettings(IStorage* storage)
{
    ::SaveTestSettings(MasterOf(*this), storage);
}

void CSettingsStreamHooks::LoadTestSettings(IStorage* storage)
{
    ::LoadTestSettings(MasterOf(*this), storage);
}

void LoadTestSettings(CExpenseMaster& master, IStorage* storage)
{
    CTestSettings& settings = master.RecalcState().test;
    for (const TestSettingStream& setting : kSettingStreams) {
        if (const ComPtr<IStream> stream = TryOpenSubStream(storage, setting.name)) {
            int32_t value = 0;
            if (CStreamReader(stream).TryRead(value))
                settings.*setting.value = value;
        }
    }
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
    const int32_t regime = GetTestRegime(master);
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
        const int32_t settings[] = {
            GetTestRegime(master),    GetTestLogFlags(master), 0, GetLscOptions(master), 0,
            GetTestedObjects(master), GetDetResource(master)};
        engine->SetTestSettings(settings, static_cast<int32_t>(sizeof settings));
    }
    return 0;
}
