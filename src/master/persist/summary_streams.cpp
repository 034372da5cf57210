// The master's summary totals and labour-cost caches in its storage.

#include "common/form_dates.h"
#include "common/host_values.h"
#include "common/text.h"
#include "host/line_records.h"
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

namespace {

/// The period whose labour costs a form without its price period asks the reference databases for.
constexpr MonthYear kNoLabourPeriod{1, 1984};

void FindLabourCost(CExpenseMaster& master, CPriceCache& cache, LabourCost* record, int periodProperty,
                    int priceBaseProperty)
{
    if (!record || GetMasterPropertyInt(&master, Property::AutoLabourPrice) == 0)
        return;
    if (double price = 0.0; cache.FindCost(record, &price)) {
        record->dblPrice = price;
        return;
    }
    record->dblPrice = FetchLabourCost(master, cache, *record, periodProperty, priceBaseProperty);
}

} // namespace

double FetchLabourCost(CExpenseMaster& master, CPriceCache& cache, const LabourCost& record,
                       int periodProperty, int priceBaseProperty)
{
    IHostForm* form = master.FormProxy().Form();
    const auto [month, year] = GetFormPropertyMonthYearOr(form, periodProperty, kNoLabourPeriod);
    const std::string zone = ToAnsi(GetValueObjectText(GetFormProperty(form, FormProperty::PriceZone).Get()));
    const std::string base = ToAnsi(GetValueObjectText(GetFormProperty(form, priceBaseProperty).Get()));
    return cache.FetchCost(&record, month, year, zone.c_str(), base.c_str());
}

void CSettingsStreamHooks::FindCurrentLabourCost(LabourCost* record)
{
    CExpenseMaster& master = MasterOf(*this);
    FindLabourCost(master, master.PriceCache(), record, FormProperty::PriceDate,
                   FormProperty::CurrentPriceBase);
}

void CSettingsStreamHooks::FindBaseLabourCost(LabourCost* record)
{
    CExpenseMaster& master = MasterOf(*this);
    FindLabourCost(master, master.BasePriceCache(), record, FormProperty::BaseDate,
                   FormProperty::BasePriceBase);
}
