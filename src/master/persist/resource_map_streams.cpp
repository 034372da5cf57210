#include "master/persist/resource_map_streams.h"

#include "common/record_forms.h"
#include "common/stream_reader.h"
#include "common/stream_writer.h"

#include <optional>
#include <vector>

namespace {

template <class Record>
void WriteByRate(CStreamWriter& out, const std::map<int, std::vector<Record>>& records)
{
    out.WriteCount(records.size());
    for (const auto& [rateId, list] : records) {
        out.Write(static_cast<int32_t>(rateId));
        out.WriteCounted(list);
    }
}

/// One rate's records, when its id, its count and all its records are there; a count that the rest of
/// the stream cannot hold is a cut stream.
template <class Record>
std::optional<std::pair<int32_t, std::vector<Record>>> TryReadRate(CStreamReader& in)
{
    int32_t rateId = -1;
    int32_t count = 0;
    if (!in.TryRead(rateId) || !in.TryRead(count) || !in.CanHold(count, StoredForm<Record>::kSize))
        return std::nullopt;
    return std::pair{rateId, in.ReadArray<Record>(count)};
}

} // namespace

void WriteMachineAux(CStreamWriter& out, const MachineAuxMap& wages)
{
    WriteByRate(out, wages);
}

void ReadMachineAux(CStreamReader& in, MachineAuxMap& wages)
{
    int32_t count = 0;
    if (!in.TryRead(count))
        return;
    for (int32_t i = 0; i < count; ++i) {
        auto rate = TryReadRate<EXPRES_ITEM>(in);
        if (!rate)
            return;
        if (!rate->second.empty() && rate->first >= 0)
            wages[rate->first] = std::move(rate->second);
    }
}

void WriteHiddenResources(CStreamWriter& out, const HiddenResourceMap& resources)
{
    WriteByRate(out, resources);
}

void ReadHiddenResources(CStreamReader& in, HiddenResourceMap& resources)
{
    int32_t count = 0;
    if (!in.TryRead(count))
        return;
    for (int32_t i = 0; i < count; ++i) {
        auto rate = TryReadRate<RESOURCE_ENTRY>(in);
        if (!rate)
            return;
        resources[rate->first] = std::move(rate->second);
    }
}
