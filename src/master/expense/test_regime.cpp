#include "master/expense/test_regime.h"

#include "master/expense/expense_master.h"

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
