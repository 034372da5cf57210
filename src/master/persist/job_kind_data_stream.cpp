#include "master/persist/job_kind_data_stream.h"

#include "common/host_records.h"
#include "common/record_forms.h"
#include "common/stream_reader.h"
#include "common/stream_writer.h"
#include "host/job_kind_data.h"

#include <algorithm>

namespace {

/// False when the list was cut: its whole records are kept and the stream ends there. A negative count is an
/// empty list, and what follows it is read on.
bool ReadFactors(CStreamReader& in, std::vector<EXPENSE_FACTOR>& factors)
{
    factors.clear();
    int32_t count = 0;
    if (!in.ReadOrPost(count))
        return false;
    count = std::max(count, 0);
    for (EXPENSE_FACTOR factor{}; std::ssize(factors) < count && in.ReadOrPost(factor);)
        factors.push_back(factor);
    return std::ssize(factors) == count;
}

bool ReadJobKind(CStreamReader& in, JOBKIND_FACTORS& target)
{
    JOBKIND_RECORD record = NoJobKind();
    if (!in.ReadOrPost(record))
        return false;
    target.jobKind = record;
    return ReadFactors(in, target.factors);
}

} // namespace

void WriteJobKindDataStream(CStreamWriter& out, const JOBKIND_FACTORS& indexing,
                            const JOBKIND_FACTORS& indirect, const std::vector<EXPENSE_FACTOR>& third)
{
    out.Write(indexing.jobKind);
    out.WriteCounted(indexing.factors);
    out.Write(indirect.jobKind);
    out.WriteCounted(indirect.factors);
    out.WriteCounted(third);
}

void ReadJobKindDataStream(CStreamReader& in, JOBKIND_FACTORS& indexing, JOBKIND_FACTORS& indirect)
{
    if (ReadJobKind(in, indexing))
        ReadJobKind(in, indirect);
}

namespace {

using CountGetter = HRESULT (STDMETHODCALLTYPE IJobKindData::*)(int32_t*);
using FactorGetter = HRESULT (STDMETHODCALLTYPE IJobKindData::*)(int32_t, EXPENSE_FACTOR*);
using FactorAdder = HRESULT (STDMETHODCALLTYPE IJobKindData::*)(const EXPENSE_FACTOR*);
using ListClearer = HRESULT (STDMETHODCALLTYPE IJobKindData::*)();

/// A list that the object cannot count is stored as empty.
void WriteList(CStreamWriter& out, IJobKindData* data, CountGetter count, FactorGetter get)
{
    int32_t size = 0;
    if (FAILED((data->*count)(&size)) || size < 0)
        size = 0;
    std::vector<EXPENSE_FACTOR> factors;
    for (int32_t i = 0; i < size; ++i) {
        EXPENSE_FACTOR factor = MakeNeutralFactor();
        // A record that the object cannot give ends the stream: a list with a hole would load as another.
        ThrowIfFailed((data->*get)(i, &factor));
        factors.push_back(factor);
    }
    out.WriteCounted(factors);
}

/// False when the list was cut; its whole records are added.
bool ReadList(CStreamReader& in, IJobKindData* data, ListClearer clear, FactorAdder add)
{
    std::vector<EXPENSE_FACTOR> factors;
    const bool whole = ReadFactors(in, factors);
    (data->*clear)();
    for (const EXPENSE_FACTOR& factor : factors)
        (data->*add)(&factor);
    return whole;
}

} // namespace

void WriteJobKindData(CStreamWriter& out, IJobKindData* data)
{
    JOBKIND_RECORD record = NoJobKind();
    if (FAILED(data->GetIndexingJobKind(&record)))
        record = NoJobKind();
    out.Write(record);
    WriteList(out, data, &IJobKindData::GetIndexingFactorCount, &IJobKindData::GetIndexingFactor);
    record = NoJobKind();
    if (FAILED(data->GetIndirectJobKind(&record)))
        record = NoJobKind();
    out.Write(record);
    WriteList(out, data, &IJobKindData::GetIndirectFactorCount, &IJobKindData::GetIndirectFactor);
    WriteList(out, data, &IJobKindData::Reserved16, &IJobKindData::Reserved17);
}

void ReadJobKindData(CStreamReader& in, IJobKindData* data)
{
    JOBKIND_RECORD record = NoJobKind();
    if (!in.ReadOrPost(record))
        return;
    data->SetIndexingJobKind(&record);
    if (!ReadList(in, data, &IJobKindData::ClearIndexingFactors, &IJobKindData::AddIndexingFactor))
        return;
    record = NoJobKind();
    if (!in.ReadOrPost(record))
        return;
    data->SetIndirectJobKind(&record);
    if (ReadList(in, data, &IJobKindData::ClearIndirectFactors, &IJobKindData::AddIndirectFactor))
        ReadList(in, data, &IJobKindData::Reserved18, &IJobKindData::Reserved15);
}
