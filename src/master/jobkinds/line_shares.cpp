#include "master/jobkinds/line_shares.h"

#include "common/numbers.h"
#include "common/text.h"
#include "host/amount_types.h"
#include "host/host_line.h"
#include "host/line_extra_data.h"
#include "host/line_kinds.h"
#include "master/expense/line_kinds.h"
#include "platform/task_memory.h"

#include <cstring>
#include <map>
#include <string>

namespace {

/// What differs between the two records: where a line keeps one, and which field its share is summed
/// from and its amount goes to.
template <class Record>
struct ShareKind;

template <>
struct ShareKind<JOB_CHARACTER_DATA>
{
    static const JOB_CHARACTER_DATA* Of(const LINE_EXTRA_DATA& block)
    {
        return block.cbJobCharacter ? block.pJobCharacter : nullptr;
    }
    static double Share(const JOB_CHARACTER_DATA& record) { return record.dblValue; }
    static void SetShare(JOB_CHARACTER_DATA& record, double share) { record.dblValue = share; }
    static void SetAmount(JOB_CHARACTER_DATA& record, double amount) { record.dblValue *= amount; }
};

template <>
struct ShareKind<SUBCONTRACTOR_DATA>
{
    static const SUBCONTRACTOR_DATA* Of(const LINE_EXTRA_DATA& block) { return block.pSubContractor; }
    static double Share(const SUBCONTRACTOR_DATA& record) { return record.dblAmount; }
    static void SetShare(SUBCONTRACTOR_DATA& record, double share) { record.dblValue = share; }
    static void SetAmount(SUBCONTRACTOR_DATA& record, double amount)
    {
        record.dblAmount = record.dblValue * amount;
    }
};

template <class Record>
HRESULT HandOut(const std::vector<Record>& records, Record** out, int* count)
{
    TaskArray<Record> array(records.size());
    if (!records.empty() && !array.items)
        return E_OUTOFMEMORY;
    std::copy(records.begin(), records.end(), array.items);
    *count = static_cast<int>(records.size());
    *out = array.Detach().items;
    return S_OK;
}

template <class Record>
HRESULT CollectShares(CExpenseMaster& master, Record** records1, int* count1, Record** records2, int* count2)
{
    if (!records1 || !count1 || !records2 || !count2)
        return E_INVALIDARG;
    return ComBoundary([&] {
        std::map<std::wstring, double> groups;
        double direct = 0.0;
        for (const LineEntry& entry : master.Lines()) {
            IFormLine* line = entry.line.Get();
            // Only a rate carries these records, and its share is of its own direct total.
            if (!IsRateLine(master, line))
                continue;
            const ComPtr<ILineExtraData> extra = QueryAs<ILineExtraData>(line);
            const LINE_EXTRA_DATA* block = extra ? extra->GetData() : nullptr;
            const Record* record = block ? ShareKind<Record>::Of(*block) : nullptr;
            const SINGLE_EXPENSE* rate = GetLineExpenseRecord(line);
            if (!record || !rate)
                continue;
            groups[std::wstring(TextOf(record->wcName))] += ShareKind<Record>::Share(*record);
            direct += rate->dblDirectTotal;
        }
        std::vector<Record> shares;
        for (const auto& [name, sum] : groups) {
            Record& share = shares.emplace_back();
            std::memset(&share, 0, sizeof share);
            CopyText(share.wcName, WideView(name));
            ShareKind<Record>::SetShare(share, IsNearlyEqual(direct, 0.0) ? 0.0 : sum / direct);
        }
        ThrowIfFailed(HandOut(shares, records1, count1));
        ThrowIfFailed(HandOut(std::vector<Record>(), records2, count2));
    });
}

template <class Record>
HRESULT CollectTotals(CExpenseMaster& master, Record** records, int* count,
                      HRESULT (*list)(CExpenseMaster&, Record**, int*, Record**, int*))
{
    if (!records || !count)
        return E_INVALIDARG;
    Record* first = nullptr;
    Record* second = nullptr;
    int firstCount = 0;
    int secondCount = 0;
    const HRESULT listed = list(master, &first, &firstCount, &second, &secondCount);
    const TaskArray<Record> firstArray = [&] {
        TaskArray<Record> held;
        *held.Put() = CountedArray<Record>{firstCount, first};
        return held;
    }();
    const TaskArray<Record> secondArray = [&] {
        TaskArray<Record> held;
        *held.Put() = CountedArray<Record>{secondCount, second};
        return held;
    }();
    if (FAILED(listed))
        return listed;
    return ComBoundary([&] {
        std::map<std::wstring, Record> filed;
        const double direct = master.GetAmountOfType(AT_DIRECT, 0);
        for (Record record : firstArray) {
            ShareKind<Record>::SetAmount(record, direct);
            filed[std::wstring(TextOf(record.wcName))] = record;
        }
        const double unused = master.GetAmountOfType(AT_UNUSED_MATERIALS, 0);
        for (Record record : secondArray) {
            ShareKind<Record>::SetAmount(record, unused);
            filed.emplace(std::wstring(TextOf(record.wcName)), record);
        }
        std::vector<Record> totals;
        for (const auto& [name, record] : filed)
            totals.push_back(record);
        if (FAILED(HandOut(totals, records, count)))
            ThrowIfFailed(E_FAIL);
    });
}

HRESULT ListJobCharacters(CExpenseMaster& master, JOB_CHARACTER_DATA** records1, int* count1,
                          JOB_CHARACTER_DATA** records2, int* count2)
{
    return CollectShares(master, records1, count1, records2, count2);
}

HRESULT ListSubContractors(CExpenseMaster& master, SUBCONTRACTOR_DATA** records1, int* count1,
                           SUBCONTRACTOR_DATA** records2, int* count2)
{
    return CollectShares(master, records1, count1, records2, count2);
}

} // namespace

HRESULT CJobCharacters::GetJobCharacters(JOB_CHARACTER_DATA** records1, int* count1,
                                         JOB_CHARACTER_DATA** records2, int* count2)
{
    return ListJobCharacters(m_master, records1, count1, records2, count2);
}

HRESULT CJobCharacters::GetJobCharactersTotal(JOB_CHARACTER_DATA** records, int* count)
{
    return CollectTotals(m_master, records, count, &ListJobCharacters);
}

HRESULT CSubContractors::GetSubContractors(SUBCONTRACTOR_DATA** records1, int* count1,
                                           SUBCONTRACTOR_DATA** records2, int* count2)
{
    return ListSubContractors(m_master, records1, count1, records2, count2);
}

HRESULT CSubContractors::GetSubContractorsTotal(SUBCONTRACTOR_DATA** records, int* count)
{
    return CollectTotals(m_master, records, count, &ListSubContractors);
}
