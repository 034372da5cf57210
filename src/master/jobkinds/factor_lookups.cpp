#include "master/jobkinds/factor_lookups.h"

#include "common/host_values.h"
#include "host/calc_engine.h"
#include "host/expense_factor.h"
#include "host/expense_master.h"
#include "host/host_document.h"
#include "host/host_line.h"
#include "master/expense/engine_state.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/job_kind_records.h"
#include "platform/guid.h"

#include <algorithm>
#include <utility>

namespace {

/// What the engine answers for the overhead and the profit of a line.
constexpr int32_t kOverheadValue = 13;
constexpr int32_t kProfitValue = 14;

/// The keys under which a host line keeps its overhead and profit values, by coefficient type.
constexpr std::pair<int, GUID> kIndirectValueKeys[] = {
    {SI_OVERHEAD_BASE, MakeGuid("467071B9-4A11-4235-86F3-56C513001B55")},
    {SI_OVERHEAD, MakeGuid("A5ED5409-88C8-499A-A3A3-105E3470AB3E")},
    {SI_PROFIT, MakeGuid("3634EF30-FBD5-4A8D-960A-36C8FEC54FDD")},
    {SI_PROFIT_BASE, MakeGuid("E46ECC73-60FB-4FDD-9C1A-994791B0EDFE")},
    {27, MakeGuid("A0B48E6F-6E91-4A51-97E5-CED78E09409B")},
    {23, MakeGuid("1BD2D4CD-6405-475A-A63E-A3236C20EE52")},
    {28, MakeGuid("5D40ED11-70B6-4C4B-9B4D-11CBC4A7F248")},
    {24, MakeGuid("782E80E5-19BD-464E-81A6-36FFAFD5EAA3")},
};

/// Offered by the masters that a summary prefers to an expense master.
constexpr IID kPreferredMasterInterface = MakeGuid("10ED1A6F-E5D3-453C-A7A8-60EB1D1CCE61");
constexpr int kSummaryProperty = 119;
constexpr int kTotalsProperty = 148;

/// How much a master is preferred; 0 for none of the kinds.
int PreferenceOf(IUnknown* object)
{
    const ComPtr<CQVKMaster> master = QueryAs<CQVKMaster>(object);
    if (!master)
        return 0;
    int preference = QueryAs<IExpenseMaster>(object) ? 1 : 0;
    ComPtr<IUnknown> preferred;
    if (SUCCEEDED(object->QueryInterface(kPreferredMasterInterface, preferred.PutVoid())) && preferred) {
        const int summary = GetMasterPropertyInt(master.Get(), kSummaryProperty);
        if (summary == 0)
            preference = std::max(preference, 2);
        if (summary == 1)
            preference = std::max(preference, 3);
        if (GetMasterPropertyInt(master.Get(), kTotalsProperty) != 0)
            preference = 4;
    }
    return preference;
}

} // namespace

void SortLineFactors(IUnknown* object)
{
    const ComPtr<ICoefficient> list = QueryAs<ICoefficient>(object);
    if (!list)
        return;
    std::vector<EXPENSE_FACTOR> factors = ReadLineFactors(*list.Get());
    SortFactorsByKind(factors);
    RewriteLineFactors(*list.Get(), factors);
}

double GetLineIndirectValue(CExpenseMaster& master, IFormLine* line, int type)
{
    if (!line || (type != SI_OVERHEAD && type != SI_PROFIT))
        return 0.0;
    ICalcEngine* engine = master.EngineState().engine.Get();
    if (!engine)
        return 0.0;
    double value = 0.0;
    engine->GetLineValue(&value, type == SI_OVERHEAD ? kOverheadValue : kProfitValue, line->GetLineID());
    return value;
}

double GetIndirectValueByType(IFormLine* line, int type)
{
    if (!line)
        return 0.0;
    GUID key = GUID_NULL;
    for (const auto& [listed, guid] : kIndirectValueKeys)
        if (listed == type)
            key = guid;
    ComPtr<IUnknown> data;
    if (FAILED(line->GetAdditionalData(key, data.Put())) || !data)
        return 0.0;
    return GetValueDouble(QueryAs<IQVCellData>(data.Get()).Get());
}

bool PickPreferredMaster(double& sum, IHostForm* form, int32_t lineType)
{
    sum = 0.0;
    TaskArray<int32_t> ids;
    if (!form || FAILED(form->GetFormMasterIds(ids.Put())))
        return false;
    ComPtr<CQVKMaster> kept;
    int keptPreference = 0;
    const std::vector<int32_t> order = ids.ToVector();
    for (auto id = order.rbegin(); id != order.rend(); ++id) {
        ComPtr<IUnknown> object;
        if (FAILED(form->GetFormMaster(*id, object.Put())) || !object)
            continue;
        const int preference = PreferenceOf(object.Get());
        if (preference > keptPreference) {
            keptPreference = preference;
            kept = QueryAs<CQVKMaster>(object.Get());
        }
    }
    if (!kept)
        return false;
    sum += kept->GetAmountOfType(lineType, 0);
    return true;
}
