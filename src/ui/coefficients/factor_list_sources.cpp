#include "ui/coefficients/factor_list_sources.h"

#include "common/host_objects.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/line_records.h"
#include "host/reference_server.h"
#include "master/jobkinds/factor_records.h"
#include "refdb/facade.h"
#include "refdb/facade_results.h"

#include <cstring>

namespace {

/// The code of the line object's rate, as the facade takes it; empty when the object is no rate.
std::string RateCodeOf(IUnknown* lineObject)
{
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(lineObject);
    const SINGLE_EXPENSE* rate = data ? data->GetExpense() : nullptr;
    return rate ? ToAnsi(TextOf(rate->wcCode)) : std::string();
}

/// Runs a lookup that appends to `found`; a failure ends it with what it found so far.
template <class Lookup>
std::vector<EXPENSE_FACTOR> Collect(Lookup&& lookup) noexcept
{
    std::vector<EXPENSE_FACTOR> found;
    try {
        lookup(found);
    } catch (...) {
        // The base list then offers what was found; the editor works without the database.
    }
    return found;
}

} // namespace

std::vector<EXPENSE_FACTOR> ReadFactorList(ICoefficient* list)
{
    std::vector<EXPENSE_FACTOR> records;
    if (!list)
        return records;
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        EXPENSE_FACTOR record = MakeFactorReadDefaults();
        if (SUCCEEDED(list->GetFactor(i, &record)))
            records.push_back(record);
    }
    return records;
}

bool IsSameFactorList(ICoefficient* list, const std::vector<EXPENSE_FACTOR>& records)
{
    if (!list || list->GetCount() != static_cast<int32_t>(records.size()))
        return false;
    for (size_t i = 0; i < records.size(); ++i) {
        EXPENSE_FACTOR record = MakeFactorReadDefaults();
        if (FAILED(list->GetFactor(static_cast<int32_t>(i), &record)) ||
            std::memcmp(&record, &records[i], sizeof record) != 0)
            return false;
    }
    return true;
}

void WriteFactorLists(const std::vector<ComPtr<ICoefficient>>& lists,
                      const std::vector<EXPENSE_FACTOR>& records)
{
    for (const ComPtr<ICoefficient>& list : lists) {
        if (!list || IsSameFactorList(list.Get(), records))
            continue;
        // A list that refuses a record simply holds fewer; the host reports its own failures.
        list->ClearFactors();
        for (const EXPENSE_FACTOR& record : records)
            list->AddFactor(&record);
    }
}

bool AllowsFactorLookup(IUnknown* document)
{
    const auto host = QueryAs<IHostDocument>(document);
    return host && (host->GetReferenceAccess() & DocumentAccess::FactorLookup) != 0;
}

std::vector<EXPENSE_FACTOR> FindRateFactors(IUnknown* lineObject)
{
    return Collect([&](std::vector<EXPENSE_FACTOR>& found) {
        const std::string code = RateCodeOf(lineObject);
        const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
        if (code.empty() || !facade.GetFactorsByCode)
            return;
        const auto line = QueryAs<IFormLine>(lineObject, IID_ILineObject);
        const std::string baseCode = GetLineItemBaseCode(line.Get());
        const auto records = FetchRecords<BASE_FACTOR>(
            [&](BASE_FACTOR** out) { return facade.GetFactorsByCode(code.c_str(), baseCode.c_str(), out); });
        for (const BASE_FACTOR& base : records) {
            EXPENSE_FACTOR factor = MakeFactorReadDefaults();
            ConvertFactorRecordFromAnsi(factor, base);
            // The editor offers them as plain coefficients per component, whatever the base says.
            factor.iType = SI_NONE;
            factor.dwFlags = LF_COMPONENT;
            factor.fSingle = 0;
            found.push_back(factor);
        }
    });
}

std::vector<EXPENSE_FACTOR> FindRateIndexingFactors(IUnknown* lineObject, const std::string& normCode,
                                                    int month, int year)
{
    return Collect([&](std::vector<EXPENSE_FACTOR>& found) {
        const std::string code = RateCodeOf(lineObject);
        const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
        if (code.empty() || !facade.GetResourceIndexingFactors)
            return;
        // The editor belongs to no form whose index base it could read: it takes the current one.
        const std::wstring indexBase = FindCurrentBaseCode(BaseKind::Indices);
        const auto records = FetchRecords<BASE_INDEX_FACTOR>([&](BASE_INDEX_FACTOR** out) {
            return facade.GetResourceIndexingFactors(code.c_str(), normCode.c_str(), year, month,
                                                     indexBase.c_str(), out);
        });
        for (const BASE_INDEX_FACTOR& base : records) {
            EXPENSE_FACTOR factor = MakeFactorReadDefaults();
            ConvertIndexFactorRecordFromAnsi(factor, base);
            found.push_back(factor);
        }
    });
}
