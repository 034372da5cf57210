#include "master/jobkinds/job_kind_module.h"

#include "common/host_text.h"
#include "common/quellmark_client.h"
#include "host/amount_types.h"
#include "host/host_ids.h"
#include "host/host_values.h"
#include "common/numbers.h"
#include "host/host_document.h"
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
        // A host that holds back the notices of this property hears nothing of the change.
        if (previous == options || m_master.ArePropertyNoticesSuspended())
            return;
        ComPtr<IQVCellData> before;
        if (SUCCEEDED(CreateHostObject(before, CLSID_NumberValue)) && before) {
            before->SetRounder(m_master.Rounder());
            before->SetInt(static_cast<int32_t>(previous));
        }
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

namespace {

/// The document's word of options; a master without a document shows indirect rates as fractions.
constexpr int32_t kNoDocumentOptions = 31;

} // namespace

const JOBKIND_INFO* CJobKindModule::FindPair(const int* indexingKey, const int* indirectKey) const
{
    for (const JOBKIND_INFO& pair : m_master.JobKindState().jobKinds)
        if (pair.HasPair(*indexingKey, *indirectKey))
            return &pair;
    return nullptr;
}

HRESULT CJobKindModule::GetJobKindFactor(const int* indexingKey, const int* indirectKey, int type, int,
                                         double* factor, IHostText** text)
{
    if (!factor || !indexingKey || !indirectKey || !text)
        return E_INVALIDARG;
    const JOBKIND_INFO* pair = FindPair(indexingKey, indirectKey);
    if (!pair)
        return E_INVALIDARG;
    double value = 0.0;
    switch (type) {
    case AT_SALARY:
        value = pair->dblIndices[0];
        break;
    case AT_MACHINES:
        value = pair->dblIndices[1];
        break;
    case AT_MATERIALS:
        value = pair->dblIndices[2];
        break;
    case AT_MACH_SALARY:
        value = pair->dblIndices[3];
        break;
    default:
        return E_FAIL;
    }
    *factor = value;
    return MakeHostTextAOut(FormatNumberTrimmed(value, 6), text);
}

HRESULT CJobKindModule::GetJobKindIndirectValue(const int* indexingKey, const int* indirectKey, int type,
                                                int digits, double* value, IHostText** text)
{
    if (!value || !indexingKey || !indirectKey || !text)
        return E_INVALIDARG;
    const JOBKIND_INFO* pair = FindPair(indexingKey, indirectKey);
    if (!pair)
        return E_INVALIDARG;
    if (type != AT_OVERHEAD && type != AT_PROFIT)
        return E_FAIL;
    return ComBoundary([&] {
        double rate = type == AT_OVERHEAD ? pair->dblOverhead : pair->dblProfit;
        *value = m_master.RoundValue(rate, digits);

        const CJobKindState& state = m_master.JobKindState();
        std::string corrections;
        if (const auto cached = state.m_mapFactorsJobKindCache.find(*indirectKey);
            cached != state.m_mapFactorsJobKindCache.end())
            for (const _FACTORKZCALC& used : state.m_lstFactorsKZ) {
                if (!used.fUsed)
                    continue;
                for (const _FACTORKZCALC& factor : cached->second) {
                    if (std::wstring_view(factor.wcCorrectFactor) != std::wstring_view(used.wcCorrectFactor))
                        continue;
                    const double k = type == AT_OVERHEAD ? factor.dblOverhead : factor.dblProfit;
                    if (IsNearlyEqual(k, 1.0))
                        continue;
                    const std::string number = FormatNumberTrimmed(k, 6);
                    corrections += k < 0.0 ? "*(" + number + ")" : "*" + number;
                }
            }
        if (corrections.empty())
            rate = m_master.RoundValue(rate, digits);
        const int32_t options = m_master.DocumentLink().Flags(kNoDocumentOptions);
        std::string suffix;
        if (options & DocumentFlag::PercentIndirectRates) {
            rate *= 100.0;
            suffix = "%";
        }
        const std::string number = FormatNumberTrimmed(rate, 6);
        const std::string formula =
            rate < 0.0 ? "*(" + number + suffix + ")" + corrections : "*" + number + suffix + corrections;
        ThrowIfFailed(MakeHostTextAOut(formula, text));
    });
}
