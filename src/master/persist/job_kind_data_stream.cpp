#include "master/persist/job_kind_data_stream.h"

#include "common/host_records.h"
#include "common/record_forms.h"
#include "common/stream_reader.h"
#include "common/stream_writer.h"

namespace {

/// False when the list was cut: its whole records are kept and the stream ends there.
bool ReadFactors(CStreamReader& in, std::vector<EXPENSE_FACTOR>& factors)
{
    factors.clear();
    int32_t count = 0;
    if (!in.TryRead(count) || count < 0)
        return false;
    factors = in.ReadAvailable<EXPENSE_FACTOR>(count);
    return std::ssize(factors) == count;
}

bool ReadJobKind(CStreamReader& in, JOBKIND_FACTORS& target)
{
    JOBKIND_RECORD record = NoJobKind();
    if (!in.TryRead(record))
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
