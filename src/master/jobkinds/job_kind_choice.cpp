// Job kinds that the host looks up or lets the user choose without a line being written: those of a
// resource among the candidates it came with, those of a rate preferring the ones it had, those the host's
// job-kind cache keeps, and the indexation job kind of a rate within a job-kind group.

#include "common/host_records.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/host_document.h"
#include "host/host_ids.h"
#include "host/host_services.h"
#include "master/jobkinds/job_kind_cache.h"
#include "master/jobkinds/job_kind_enumerator.h"
#include "master/jobkinds/job_kind_loaders.h"
#include "master/jobkinds/job_kind_setup.h"
#include "platform/automation.h"
#include "platform/com_enumerator.h"
#include "platform/task_memory.h"
#include "platform/wait_cursor.h"
#include "refdb/facade.h"
#include "refdb/facade_results.h"

#include <algorithm>
#include <functional>

namespace {

bool Wants(int32_t selector, int32_t side)
{
    return selector == kSelectBoth || selector == side;
}

/// How a resource's job kind may be taken without asking.
struct ResourceTakeRules
{
    /// The base's preferred candidate, which may be "no job kind".
    bool useDefault;
    /// The only candidate other than "no job kind".
    bool takeSingle;
    bool takeDefault;
};

/// The candidate a resource takes under the rules; false when the user is to choose.
bool PickResourceCandidate(const std::vector<JOBKIND_RECORD>& candidates, int defaultId,
                           const ResourceTakeRules& rules, JOBKIND_RECORD& result)
{
    const auto preferred =
        std::find_if(candidates.begin(), candidates.end(),
                     [&](const JOBKIND_RECORD& candidate) { return candidate.iID == defaultId; });
    if (rules.useDefault && preferred != candidates.end()) {
        result = *preferred;
        return true;
    }
    if (rules.takeSingle) {
        const auto real = [](const JOBKIND_RECORD& candidate) { return candidate.iID != -1; };
        if (std::count_if(candidates.begin(), candidates.end(), real) == 1) {
            result = *std::find_if(candidates.begin(), candidates.end(), real);
            return true;
        }
    }
    if (rules.takeDefault && preferred != candidates.end()) {
        result = *preferred;
        return true;
    }
    return false;
}

/// One side of a rate's choice: how its candidates are listed and its previous job kind found by name.
struct RateChoiceSide
{
    bool search;
    bool preferGiven;
    const JOBKIND_RECORD* previous;
    std::function<void(std::vector<JOBKIND_RECORD>&, int&)> list;
    std::function<bool(const JOBKIND_RECORD&, JOBKIND_RECORD&)> findByName;
};

/// The candidate a rate takes without asking; false when the user is to choose.
bool PickRateCandidate(const RateChoiceSide& side, JOBKIND_RECORD& result)
{
    ComPtr<IEnumJobKind> candidates;
    int defaultId = -1;
    if (side.search) {
        std::vector<JOBKIND_RECORD> found;
        side.list(found, defaultId);
        candidates = CreateJobKindEnumerator(found);
    }
    const auto take = [&](int id) {
        return id != -1 && candidates && candidates->FindByID(id, &result) == S_OK;
    };
    if (side.preferGiven) {
        if (side.previous && side.previous->iID != -1) {
            JOBKIND_RECORD named = NoJobKind();
            if (side.findByName(*side.previous, named)) {
                TerminateText(named.wcName);
                result = named;
                return true;
            }
            if (take(side.previous->iID))
                return true;
        }
        return take(defaultId);
    }
    if (candidates && candidates->FindByID(-1, nullptr) == S_OK) {
        // The candidates come in the order of their ids, "no job kind" first.
        JOBKIND_RECORD candidate{};
        ULONG fetched = 0;
        candidates->Reset();
        while (candidates->Next(1, &candidate, &fetched) == S_OK && fetched == 1)
            if (candidate.iID != -1) {
                result = candidate;
                return true;
            }
        return false;
    }
    return take(defaultId);
}

} // namespace

JOBKIND_SEARCH_PARAMS::JOBKIND_SEARCH_PARAMS() : indexing(NoJobKind()), indirect(NoJobKind()) {}

bool CJobKindHooks::FindRateJobKinds(JOBKIND_SEARCH_PARAMS* params, int32_t selector)
{
    CExpenseMaster& master = MasterOf(*this);
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!params || !facade.GetCurrentBaseFactors)
        return false;
    JOBKIND_SETUP_PARAMS requestSource;
    requestSource.rateName = params->resourceName;
    requestSource.indexCatalogue = params->indexCatalogue;
    requestSource.indirectCatalogue = params->indirectCatalogue;
    requestSource.rateBaseCode = params->rateBaseCode;
    requestSource.indexBaseCode = params->indexBaseCode;
    requestSource.indirectBaseCode = params->indirectBaseCode;
    requestSource.year = params->indexYear;
    requestSource.month = params->indexMonth;
    requestSource.indirectYear = params->indirectYear;
    JOBKIND_SELECT_REQUEST request{};
    FillChoiceRequest(request, requestSource);
    params->indexing = NoJobKind();
    params->indirect = NoJobKind();
    const uint32_t options = params->options;

    if (Wants(selector, kSelectIndexing) && !(options & SELECT_NONE_INDICIAL)) {
        std::vector<JOBKIND_RECORD> candidates;
        int defaultId = -1;
        FindIndexingJobKindsForResource(params->indexCatalogue, params->indexYear, params->indexMonth,
                                        params->indexingCandidates, candidates, &defaultId,
                                        params->indexBaseCode);
        const ResourceTakeRules rules{(options & USE_DEFAULT_JOBKIND_INDICIAL) &&
                                          (options & SELECT_EXPENSE_INDICIAL),
                                      params->takeSingleIndexing != 0, params->takeDefaultIndexing != 0};
        request.fIndexJobKind = !PickResourceCandidate(candidates, defaultId, rules, params->indexing);
    }
    if (Wants(selector, kSelectIndirect) && !(options & SELECT_NONE_INDIRECT)) {
        std::vector<JOBKIND_RECORD> candidates;
        int defaultId = -1;
        const std::wstring base =
            ToWide(GetFormPropertyText(master.GetFormA(), FormProperty::IndirectCostBase));
        FindIndirectJobKindsForResource(params->indirectCatalogue, params->indirectYear,
                                        params->indirectCandidates, candidates, &defaultId, base);
        const ResourceTakeRules rules{(options & USE_DEFAULT_JOBKIND_INDIRECT) &&
                                          (options & SELECT_EXPENSE_INDIRECT),
                                      params->takeSingleIndirect != 0, params->takeDefaultIndirect != 0};
        request.fIndirectJobKind = !PickResourceCandidate(candidates, defaultId, rules, params->indirect);
    }
    if (request.fIndexJobKind || request.fIndirectJobKind) {
        // A cancelled choice leaves the records as they stand.
        TaskPtr<BASE_FACTOR> chosen;
        facade.GetCurrentBaseFactors(&request, &params->indexing, &params->indirect, chosen.Put());
        TerminateText(params->indexing.wcName);
        TerminateText(params->indirect.wcName);
    }
    return true;
}

bool CJobKindHooks::ChooseRateJobKinds(JOBKIND_SETUP_PARAMS* params, int32_t selector,
                                       const PREVIOUS_JOBKINDS* previous)
{
    CExpenseMaster& master = MasterOf(*this);
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    // The table's own job kinds are chosen without a rate code, and a rate may have no name.
    if (!params || !params->HasSources() || !facade.GetCurrentBaseFactors)
        return false;
    JOBKIND_SELECT_REQUEST request{};
    FillChoiceRequest(request, *params);
    params->indexing = NoJobKind();
    params->indirect = NoJobKind();
    const uint32_t options = master.Options().jobKindOptions;
    const std::string indexCatalogue = ToAnsi(params->indexCatalogue);
    const std::string indirectCatalogue = ToAnsi(params->indirectCatalogue);

    if (Wants(selector, kSelectIndexing) && !(options & SELECT_NONE_INDICIAL)) {
        const RateChoiceSide side{
            params->searchIndexing != 0, params->preferGivenIndexing != 0,
            previous && previous->hasIndexing ? &previous->indexing : nullptr,
            [&](std::vector<JOBKIND_RECORD>& found, int& defaultId) {
                FindIndexingJobKindsForRate(params->indexCatalogue, params->year, params->month,
                                            params->rateCode, found, &defaultId, params->indexBaseCode);
            },
            [&](const JOBKIND_RECORD& given, JOBKIND_RECORD& named) {
                const std::string name = ToAnsi(TextOf(given.wcName));
                return facade.FindJobKindByName &&
                       facade.FindJobKindByName(indexCatalogue.c_str(), params->year, params->month,
                                                name.c_str(), params->indexBaseCode.c_str(), &named) != 0;
            }};
        if (!PickRateCandidate(side, params->indexing)) {
            request.fIndexJobKind = 1;
            request.iIndexResult = params->indexingByComponent == 0;
        }
    }
    if (Wants(selector, kSelectIndirect) && !(options & SELECT_NONE_INDIRECT)) {
        const RateChoiceSide side{
            params->searchIndirect != 0, params->preferGivenIndirect != 0,
            previous && previous->hasIndirect ? &previous->indirect : nullptr,
            [&](std::vector<JOBKIND_RECORD>& found, int& defaultId) {
                FindIndirectJobKindsForRate(indirectCatalogue, params->indirectYear, params->rateCode, found,
                                            &defaultId, params->indirectBaseCode);
            },
            [&](const JOBKIND_RECORD& given, JOBKIND_RECORD& named) {
                const std::string name = ToAnsi(TextOf(given.wcName));
                return facade.GetJobKindRecord &&
                       facade.GetJobKindRecord(indirectCatalogue.c_str(), params->indirectYear, name.c_str(),
                                               &named, params->indirectBaseCode.c_str()) != 0;
            }};
        if (!PickRateCandidate(side, params->indirect)) {
            request.fIndirectJobKind = 1;
            request.iIndirectResult = params->indirectByComponent == 0;
        }
    }
    if (request.fIndexJobKind || request.fIndirectJobKind) {
        TaskPtr<BASE_FACTOR> chosen;
        const int answer =
            facade.GetCurrentBaseFactors(&request, &params->indexing, &params->indirect, chosen.Put());
        TerminateText(params->indexing.wcName);
        TerminateText(params->indirect.wcName);
        if (answer == 0) {
            if (!params->tolerateCancel)
                return false;
            // A cancelled window chose nothing: what stayed open keeps the job kind it had.
            if (request.fIndexJobKind && previous && previous->hasIndexing)
                params->indexing = previous->indexing;
            if (request.fIndirectJobKind && previous && previous->hasIndirect)
                params->indirect = previous->indirect;
            return true;
        }
        params->indexingByComponent = request.iIndexResult == 0;
        params->indirectByComponent = request.iIndirectResult == 0;
    }
    return true;
}

bool CJobKindHooks::FindRateIndexJobKindInGroup(int32_t groupId, const wchar_t* rateCode,
                                                const wchar_t* resourceName, const wchar_t* catalogue,
                                                int32_t year, int32_t month, bool takeSingleMatch,
                                                bool listGroup, uint32_t options, JOBKIND_RECORD* result)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!(options & SELECT_EXPENSE_INDICIAL) || !rateCode || !resourceName || !catalogue || !result)
        return false;
    bool groupEmpty = false;
    if (groupId != -1 && takeSingleMatch && listGroup)
        if (const ComPtr<IJobKindGroups> groups = QueryAs<IJobKindGroups>(master.Document())) {
            ComPtr<IEnumString> names;
            if (SUCCEEDED(groups->GetGroupJobKindNames(groupId, names.Put())) && names) {
                TaskPtr<wchar_t> name;
                groupEmpty = !FetchNextItem(*names, name);
            }
        }
    const std::wstring indexBase = ToWide(GetFormPropertyText(master.GetFormA(), FormProperty::IndexBase));
    std::vector<JOBKIND_RECORD> candidates;
    int defaultId = -1;
    if (!FindIndexingJobKindsForRate(catalogue, year, month, rateCode, candidates, &defaultId, indexBase) ||
        candidates.empty())
        return false;
    const auto withDefault = [&](const JOBKIND_RECORD& candidate) { return candidate.iID == defaultId; };
    const auto matches =
        defaultId == -1 ? 0 : std::count_if(candidates.begin(), candidates.end(), withDefault);
    const auto last = std::find_if(candidates.rbegin(), candidates.rend(), withDefault);
    if (matches == 1 && takeSingleMatch && !groupEmpty)
        *result = *std::find_if(candidates.begin(), candidates.end(), withDefault);
    else
        *result = last != candidates.rend() ? *last : NoJobKind();
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (facade.GetJobKindsOfGroup) {
        const std::string ansiCatalogue = ToAnsi(catalogue);
        FetchRecords<JOBKIND_RECORD>([&](JOBKIND_RECORD** out) {
            return facade.GetJobKindsOfGroup(ansiCatalogue.c_str(), year, month, result->iID,
                                             indexBase.c_str(), out);
        });
    }
    return true;
}

namespace {

/// Asks the host's job-kind cache, filling it from the candidates of the reference base when it has none.
HRESULT LookupJobKindCache(int32_t first, int32_t second, const std::wstring& text, JOBKIND_RECORD* value,
                           const std::function<bool(std::vector<JOBKIND_RECORD>&)>& listCandidates)
{
    const CWaitCursor wait;
    const ComPtr<IJobKindCache> cache = CreateJobKindCache();
    if (!cache)
        return E_FAIL;
    const Bstr key(text);
    if (cache->Lookup(first, second, key.Get(), value) == S_OK)
        return S_OK;
    std::vector<JOBKIND_RECORD> candidates;
    if (!listCandidates(candidates))
        return E_FAIL;
    const TaskArray<JOBKIND_RECORD> array{std::span<const JOBKIND_RECORD>(candidates)};
    cache->Store(first, second, key.Get(), &array);
    return cache->Lookup(first, second, key.Get(), value) == S_OK ? S_OK : E_FAIL;
}

} // namespace

HRESULT CJobKindHooks::LookupIndexJobKinds(const std::wstring& text, int32_t month, int32_t year,
                                           JOBKIND_RECORD* value)
{
    CExpenseMaster& master = MasterOf(*this);
    return LookupJobKindCache(month, year, text, value, [&](std::vector<JOBKIND_RECORD>& candidates) {
        const std::wstring base = ToWide(GetFormPropertyText(master.GetFormA(), FormProperty::IndexBase));
        int defaultId = -1;
        return FindIndexingJobKindsForRate(text, year, month, {}, candidates, &defaultId, base);
    });
}

HRESULT CJobKindHooks::LookupIndirectJobKinds(const std::wstring& text, int32_t year, JOBKIND_RECORD* value)
{
    CExpenseMaster& master = MasterOf(*this);
    return LookupJobKindCache(0, year, text, value, [&](std::vector<JOBKIND_RECORD>& candidates) {
        const std::wstring base =
            ToWide(GetFormPropertyText(master.GetFormA(), FormProperty::IndirectCostBase));
        int defaultId = -1;
        return FindIndirectJobKindsForRate(ToAnsi(text), year, {}, candidates, &defaultId, base);
    });
}

bool CJobKindSetup::FindJobKinds(const JOBKIND_RECORD* indexingCandidates, int indexingCount,
                                 const JOBKIND_RECORD_EX* indirectCandidates, int indirectCount,
                                 LPCWSTR resourceName, LPCWSTR indexCatalogue, int indexYear, int indexMonth,
                                 LPCWSTR indirectCatalogue, int indirectYear, std::uint8_t takeSingleIndexing,
                                 std::uint8_t takeDefaultIndexing, std::uint8_t takeSingleIndirect,
                                 std::uint8_t takeDefaultIndirect, std::uint32_t options,
                                 JOBKIND_RECORD* indexing, JOBKIND_RECORD* indirect)
{
    // An empty text is a given one, as in the choice of a rate's job kinds: this class has no indirect-cost
    // catalogue text.
    if (!resourceName || !indexCatalogue || !indirectCatalogue)
        return false;
    JOBKIND_SEARCH_PARAMS params;
    params.resourceName = resourceName;
    params.indexCatalogue = indexCatalogue;
    params.indirectCatalogue = indirectCatalogue;
    params.indexYear = indexYear;
    params.indexMonth = indexMonth;
    params.indirectYear = indirectYear;
    params.takeSingleIndexing = takeSingleIndexing;
    params.takeDefaultIndexing = takeDefaultIndexing;
    params.takeSingleIndirect = takeSingleIndirect;
    params.takeDefaultIndirect = takeDefaultIndirect;
    params.options = options;
    // Without its base the indexation lookup would find nothing: the bases are the document's.
    IHostForm* form = m_master.GetFormA();
    params.rateBaseCode = ToWide(GetFormPropertyText(form, FormProperty::RateBase));
    params.indexBaseCode = ToWide(GetFormPropertyText(form, FormProperty::IndexBase));
    params.indirectBaseCode = ToWide(GetFormPropertyText(form, FormProperty::IndirectCostBase));
    const bool indexingGiven = indexingCandidates && indexingCount > 0;
    const bool indirectGiven = indirectCandidates && indirectCount > 0;
    if (indexing && indexingGiven)
        params.indexingCandidates.assign(indexingCandidates, indexingCandidates + indexingCount);
    if (indirect && indirectGiven)
        params.indirectCandidates.assign(indirectCandidates, indirectCandidates + indirectCount);
    int32_t selector = kSelectBoth;
    if (indexing && !indirect && !indirectGiven && indexingGiven)
        selector = kSelectIndexing;
    else if (indirect && !indexing && indirectGiven && !indexingGiven)
        selector = kSelectIndirect;
    if (!m_master.FindRateJobKinds(&params, selector))
        return false;
    if (indexing)
        *indexing = params.indexing;
    if (indirect)
        *indirect = params.indirect;
    return true;
}

bool CJobKindSetup::ChooseLineJobKinds(LPCWSTR rateCode, LPCWSTR rateName, LPCWSTR indexCatalogue, int year,
                                       int month, LPCWSTR indirectCatalogue, int indirectYear,
                                       std::uint8_t searchIndexing, std::uint8_t preferGivenIndexing,
                                       std::uint8_t searchIndirect, std::uint8_t preferGivenIndirect,
                                       std::uint8_t, std::uint8_t, JOBKIND_RECORD* indexing,
                                       JOBKIND_RECORD* indirect, std::uint8_t* indexingByComponent,
                                       std::uint8_t* indirectByComponent, std::uint8_t tolerateCancel)
{
    // An empty text is a given one: the table's own choice has no rate code, and this class has no
    // indirect-cost catalogue text.
    if (!rateCode || !rateName || !indexCatalogue || !indirectCatalogue)
        return false;
    int32_t selector;
    if (indexing && indexingByComponent && !indirect && !indirectByComponent)
        selector = kSelectIndexing;
    else if (indexing && indexingByComponent && indirect && indirectByComponent)
        selector = kSelectBoth;
    else if (!indexing && !indexingByComponent && indirect && indirectByComponent)
        selector = kSelectIndirect;
    else
        return false;
    IHostForm* form = m_master.GetFormA();
    JOBKIND_SETUP_PARAMS params;
    params.rateCode = rateCode;
    params.rateName = rateName;
    params.indexCatalogue = indexCatalogue;
    params.indirectCatalogue = indirectCatalogue;
    params.rateBaseCode = ToWide(GetFormPropertyText(form, FormProperty::RateBase));
    params.indexBaseCode = ToWide(GetFormPropertyText(form, FormProperty::IndexBase));
    params.indirectBaseCode = ToWide(GetFormPropertyText(form, FormProperty::IndirectCostBase));
    params.year = year;
    params.month = month;
    params.indirectYear = indirectYear;
    params.searchIndexing = searchIndexing;
    params.preferGivenIndexing = preferGivenIndexing;
    params.searchIndirect = searchIndirect;
    params.preferGivenIndirect = preferGivenIndirect;
    params.tolerateCancel = tolerateCancel;
    PREVIOUS_JOBKINDS previous;
    if (indexing) {
        params.indexing = previous.indexing = *indexing;
        previous.hasIndexing = 1;
    }
    if (indirect) {
        params.indirect = previous.indirect = *indirect;
        previous.hasIndirect = 1;
    }
    if (!m_master.ChooseRateJobKinds(&params, selector, &previous))
        return false;
    if (selector != kSelectIndirect) {
        *indexing = params.indexing;
        *indexingByComponent = params.indexingByComponent;
    }
    if (selector != kSelectIndexing) {
        *indirect = params.indirect;
        *indirectByComponent = params.indirectByComponent;
    }
    return true;
}
