// The master's summary totals and labour-cost caches in its storage.

#include "common/host_values.h"
#include "host/host_ids.h"
#include "master/expense/expense_master.h"
#include "master/persist/res_total_streams.h"

HRESULT CSettingsStreamHooks::SaveResTotal(IStorage* storage)
{
    return WriteResTotalStorage(storage, MasterOf(*this).EngineState().resourceTotals);
}

HRESULT CSettingsStreamHooks::LoadResTotal(IStorage* storage)
{
    return ReadResTotalStorage(storage, MasterOf(*this).EngineState().resourceTotals);
}

HRESULT CSettingsStreamHooks::SaveTotalsByDefinerAndWorkType(IStorage* storage)
{
    return WriteTotalViews(storage, MasterOf(*this).EngineState().resourceTotals);
}

void CSettingsStreamHooks::SavePriceCaches(IStorage* storage)
{
    CExpenseMaster& master = MasterOf(*this);
    // One cache that cannot be written does not keep the other from being written.
    master.PriceCache().Save(storage);
    master.BasePriceCache().Save(storage);
}

void CSettingsStreamHooks::LoadPriceCaches(IStorage* storage)
{
    CExpenseMaster& master = MasterOf(*this);
    if (FAILED(master.PriceCache().Load(storage)) || FAILED(master.BasePriceCache().Load(storage)))
        SetMasterPropertyInt(&master, Property::AutoLabourPrice, 0);
}
