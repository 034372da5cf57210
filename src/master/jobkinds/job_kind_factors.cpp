#include "master/jobkinds/job_kind_factors.h"

#include "common/host_records.h"
#include "common/record_forms.h"
#include "common/stream_reader.h"
#include "common/stream_writer.h"
#include "common/text.h"
#include "platform/com_error.h"

#include <algorithm>

JOBKIND_FACTORS::JOBKIND_FACTORS() : jobKind(NoJobKind()) {}

HRESULT JOBKIND_FACTORS::Write(IStream* stream) const
{
    if (!stream)
        return E_INVALIDARG;
    return ComBoundary([&] {
        CStreamWriter out{ComPtr<IStream>(stream)};
        out.Write(kind);
        out.Write(jobKind.iID);
        if (jobKind.iID != -1) {
            out.WriteBytes(jobKind.wcName, sizeof jobKind.wcName);
            out.WriteCounted(factors);
        }
        out.Flush();
    });
}

HRESULT JOBKIND_FACTORS::Read(IStream* stream)
{
    if (!stream)
        return E_INVALIDARG;
    return ComBoundary([&] {
        CStreamReader in{ComPtr<IStream>(stream)};
        in.Read<int32_t>();
        jobKind.iID = in.Read<int32_t>();
        if (jobKind.iID == -1)
            return;
        in.ReadBytes(jobKind.wcName, sizeof jobKind.wcName);
        TerminateText(jobKind.wcName);
        factors = in.ReadArray<EXPENSE_FACTOR>(std::max(in.Read<int32_t>(), 0));
    });
}

void JOBKIND_FACTORS::Clear()
{
    ClearJobKind(jobKind);
    factors.clear();
}
