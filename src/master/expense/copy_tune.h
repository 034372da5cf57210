#pragma once

#include "host/expense_master.h"
#include "master/expense/expense_master.h"

/// IExpenseMasterCopyTune of a master: how a copy of the master is tuned is the master class's answer.
class CCopyTune final : public ComPart<IExpenseMasterCopyTune>
{
public:
    CCopyTune(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    HRESULT STDMETHODCALLTYPE Reserved3() override { return m_master.CopyTuneReserved3(); }
    HRESULT STDMETHODCALLTYPE Reserved4() override { return m_master.CopyTuneReserved4(); }

private:
    CExpenseMaster& m_master;
};
