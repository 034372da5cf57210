#pragma once

// A set of job kinds to choose among, in ascending order of their ids, as the master hands the candidates of
// a rate or a resource to whoever chooses. Its operations may be called from any thread.

#include "host/jobkind_interfaces.h"
#include "host/jobkind_record.h"
#include "platform/com_object.h"

#include <map>
#include <mutex>
#include <vector>

class CJobKindEnumerator final : public ComObject<IEnumJobKind>
{
public:
    /// Replaces the records; of two with one id the later stays. The position goes to the first.
    void Fill(const JOBKIND_RECORD* first, const JOBKIND_RECORD* last);

    HRESULT STDMETHODCALLTYPE Next(ULONG count, JOBKIND_RECORD* records, ULONG* fetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    /// The same records, from the first.
    HRESULT STDMETHODCALLTYPE Clone(IEnumJobKind** copy) override;
    HRESULT STDMETHODCALLTYPE FindByID(int id, JOBKIND_RECORD* record) override;
    int STDMETHODCALLTYPE CountIDs(const int* ids, int count) override;

private:
    std::mutex m_lock;
    std::map<int, JOBKIND_RECORD> m_records;
    std::map<int, JOBKIND_RECORD>::const_iterator m_position = m_records.end();
};

/// Null for a null or empty array, resp. an empty vector; an empty range gives an empty enumerator.
ComPtr<IEnumJobKind> CreateJobKindEnumerator(const CountedArray<JOBKIND_RECORD>& records);
ComPtr<IEnumJobKind> CreateJobKindEnumerator(const std::vector<JOBKIND_RECORD>& records);
ComPtr<IEnumJobKind> CreateJobKindEnumerator(const JOBKIND_RECORD* first, const JOBKIND_RECORD* last);
