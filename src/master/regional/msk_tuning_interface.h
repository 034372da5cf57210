#pragma once

// ITuneExpenseMsk of the regional master: the tuning of its lines and the reload of its rates, which the
// master does itself.

#include "host/regional_master.h"
#include "master/regional/expense_master_msk.h"
#include "platform/com_object.h"

class CMskTuning final : public ComPart<ITuneExpenseMsk>
{
public:
    CMskTuning(ComRoot& identity, CExpenseMasterMsk& master) : ComExtend(identity), m_master(master) {}

    HRESULT STDMETHODCALLTYPE TuneAllLines() override
    {
        return ComBoundary([&] { return m_master.TuneAllLines(); });
    }
    HRESULT STDMETHODCALLTYPE TuneLine(int32_t lineId) override
    {
        return ComBoundary([&] { return m_master.TuneLine(lineId); });
    }
    HRESULT STDMETHODCALLTYPE ReloadRatesFromBase(int32_t rebuildTechPart) override
    {
        return m_master.ReloadRatesFromBase(rebuildTechPart);
    }
    /// The master tunes its lines, always.
    int32_t STDMETHODCALLTYPE IsAvailable() override { return 1; }

private:
    CExpenseMasterMsk& m_master;
};
