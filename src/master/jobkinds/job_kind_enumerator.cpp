#include "master/jobkinds/job_kind_enumerator.h"

#include <set>

void CJobKindEnumerator::Fill(const JOBKIND_RECORD* first, const JOBKIND_RECORD* last)
{
    const std::lock_guard guard(m_lock);
    m_records.clear();
    for (const JOBKIND_RECORD* record = first; record != last; ++record)
        m_records[record->iID] = *record;
    m_position = m_records.begin();
}

HRESULT CJobKindEnumerator::Next(ULONG count, JOBKIND_RECORD* records, ULONG* fetched)
{
    if (!records)
        return E_POINTER;
    const std::lock_guard guard(m_lock);
    if (fetched)
        *fetched = 0;
    ULONG copied = 0;
    for (; copied < count && m_position != m_records.end(); ++copied, ++m_position)
        records[copied] = m_position->second;
    if (fetched)
        *fetched = copied;
    return copied == count ? S_OK : S_FALSE;
}

HRESULT CJobKindEnumerator::Skip(ULONG count)
{
    const std::lock_guard guard(m_lock);
    ULONG skipped = 0;
    for (; skipped < count && m_position != m_records.end(); ++skipped)
        ++m_position;
    return skipped == count ? S_OK : S_FALSE;
}

HRESULT CJobKindEnumerator::Reset()
{
    const std::lock_guard guard(m_lock);
    m_position = m_records.begin();
    return S_OK;
}

HRESULT CJobKindEnumerator::Clone(IEnumJobKind** copy)
{
    return ComBoundary([&] {
        auto clone = MakeCom<CJobKindEnumerator>();
        {
            const std::lock_guard guard(m_lock);
            std::vector<JOBKIND_RECORD> records;
            for (const auto& [id, record] : m_records)
                records.push_back(record);
            clone->Fill(records.data(), records.data() + records.size());
        }
        if (!copy)
            ThrowIfFailed(E_POINTER);
        *copy = clone.Detach();
    });
}

HRESULT CJobKindEnumerator::FindByID(int id, JOBKIND_RECORD* record)
{
    const std::lock_guard guard(m_lock);
    const auto found = m_records.find(id);
    if (found == m_records.end())
        return S_FALSE;
    if (record)
        *record = found->second;
    return S_OK;
}

int CJobKindEnumerator::CountIDs(const int* ids, int count)
{
    const std::lock_guard guard(m_lock);
    if (!ids || count <= 0)
        return static_cast<int>(m_records.size());
    std::set<int> excluded(ids, ids + count);
    int counted = 0;
    for (const auto& [id, record] : m_records)
        if (excluded.erase(id) == 0)
            ++counted;
    return counted;
}

ComPtr<IEnumJobKind> CreateJobKindEnumerator(const JOBKIND_RECORD* first, const JOBKIND_RECORD* last)
{
    if (!first || !last)
        return nullptr;
    const auto enumerator = MakeCom<CJobKindEnumerator>();
    enumerator->Fill(first, last);
    return enumerator;
}

ComPtr<IEnumJobKind> CreateJobKindEnumerator(const CountedArray<JOBKIND_RECORD>& records)
{
    if (records.empty())
        return nullptr;
    return CreateJobKindEnumerator(records.begin(), records.end());
}

ComPtr<IEnumJobKind> CreateJobKindEnumerator(const std::vector<JOBKIND_RECORD>& records)
{
    if (records.empty())
        return nullptr;
    return CreateJobKindEnumerator(records.data(), records.data() + records.size());
}
