#include "master/jobkinds/job_kind_module.h"

#include "common/host_text.h"
#include "common/quellmark_client.h"
#include "host/amount_types.h"
#include "host/host_ids.h"
#include "host/host_values.h"
#include "host/job_kind_info.h"

HRESULT CJobKindModule::GetJobKindInfoCount(int* count)
{
    if (!count)
        return E_INVALIDARG;
    *count = static_cast<int>(m_master.JobKindState().jobKinds.size());
    return S_OK;
}

HRESULT CJobKindModule::GetJobKindInfo(int index, JOBKIND_RECORD* indexing, JOBKIND_RECORD* indirect,
                                       IHostText** name)
{
    const std::vector<JOBKIND_INFO>& pairs = m_master.JobKindState().jobKinds;
    // A negative index is refused like one past the end: both would read outside the list.
    if (!indexing || !indirect || !name || index < 0 || static_cast<size_t>(index) >= pairs.size())
        return E_INVALIDARG;
    return ComBoundary([&] {
        const JOBKIND_INFO& pair = pairs[static_cast<size_t>(index)];
        *indexing = pair.jkIndexing;
        *indirect = pair.jkIndirect;
        *name = MakeHostTextA(pair.strIndexText).Detach();
    });
}

HRESULT CJobKindModule::GetOptions(std::uint32_t* options)
{
    if (!options)
        return E_POINTER;
    *options = m_master.Options().jobKindOptions;
    return S_OK;
}

HRESULT CJobKindModule::SetOptions(std::uint32_t options)
{
    return ComBoundary([&] {
        uint32_t& kept = m_master.Options().jobKindOptions;
        const uint32_t previous = kept;
        kept = options;
        if (previous == options)
            return;
        ComPtr<IQVCellData> before;
        if (SUCCEEDED(CreateHostObject(before, CLSID_NumberValue)) && before)
            before->SetInt(static_cast<int32_t>(previous));
        m_master.NotifyDocument(Notice::PropertyChanged, nullptr, Property::JobKindOptions, before.Get());
    });
}

double GetSummaryValue(CExpenseMaster& master, const AMOUNT_KEY& key, bool fromAmounts)
{
    if (fromAmounts) {
        double value = 0.0;
        return master.Amounts().GetValue(key, &value) == 0 ? value : 0.0;
    }
    const KeyedAmounts& totals = master.EngineState().resourceTotals;
    const auto found = totals.find(key);
    return found == totals.end() ? 0.0 : found->second;
}

HRESULT CInterfaceHooks::GetJobKindTotalByType(const int* indexingKey, const int* indirectKey, int type,
                                               double* total, const int* skip)
{
    if (!total || !indexingKey || !indirectKey)
        return E_INVALIDARG;
    if (skip && *skip) {
        *total = 0.0;
        return S_OK;
    }
    switch (type) {
    case AT_DIRECT:
    case AT_SALARY:
    case AT_MACHINES:
    case AT_MATERIALS:
    case AT_MACH_SALARY:
    case AT_LABOUR_COST:
    case AT_MACH_LABOUR_COST:
    case AT_UNUSED_MATERIALS:
    case AT_RESOURCE_BACK:
    case AT_EQUIPMENT:
    case AT_TRANSPORT:
    case AT_LOADING:
    case AT_UNLOADING:
    case AT_LOAD_UNLOAD:
    case AT_UNUSED_MACHINES:
    case AT_UNUSED_MACH_SALARY:
    case AT_UNUSED_MACH_LABOUR_COST:
    case AT_OVERHEAD:
    case AT_PROFIT:
    case AT_LOADING_SALARY:
    case AT_UNLOADING_SALARY:
    case AT_LOAD_UNLOAD_SALARY:
        break;
    default:
        return E_FAIL;
    }
    *total = GetSummaryValue(MasterOf(*this), {0, *indexingKey, *indirectKey, type}, true);
    return S_OK;
}
