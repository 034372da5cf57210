#include "master/persist/resource_map_streams.h"

#include "common/record_forms.h"
#include "common/stream_reader.h"
#include "common/stream_writer.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <unordered_set>
#include <vector>

namespace {

template <class Record>
void WriteByRate(CStreamWriter& out, const std::map<int, std::vector<Record>>& records)
{
    // The map goes to its stream in one piece, megabytes of it in a large table: its size is known before, so
    // the writer takes its memory once rather than growing and copying it.
    std::size_t size = StoredForm<int32_t>::kSize;
    for (const auto& [rateId, list] : records)
        size += 2 * StoredForm<int32_t>::kSize + list.size() * StoredForm<Record>::kSize;
    out.Reserve(size);
    out.WriteCount(records.size());
    for (const auto& [rateId, list] : records) {
        out.Write(static_cast<int32_t>(rateId));
        out.WriteCounted(list);
    }
}

/// One rate's records, when its id, its count and all its records are there; a count that the rest of
/// the stream cannot hold is a cut stream. A negative count holds no records, and the next rate follows.
template <class Record>
std::optional<std::pair<int32_t, std::vector<Record>>> TryReadRate(CStreamReader& in)
{
    int32_t rateId = -1;
    int32_t count = 0;
    if (!in.TryRead(rateId) || !in.TryRead(count))
        return std::nullopt;
    count = std::max(count, 0);
    if (!in.CanHold(count, StoredForm<Record>::kSize))
        return std::nullopt;
    return std::pair{rateId, in.ReadArray<Record>(count)};
}

/// Hands each rate that is there in full to `take` (rate id, records), up to the first that is not.
template <class Record, class Take>
void ReadByRate(CStreamReader& in, Take&& take)
{
    int32_t count = 0;
    if (!in.TryRead(count))
        return;
    for (int32_t i = 0; i < count; ++i) {
        auto rate = TryReadRate<Record>(in);
        if (!rate)
            return;
        take(rate->first, std::move(rate->second));
    }
}

} // namespace

void WriteMachineAux(CStreamWriter& out, const MachineAuxMap& wages)
{
    WriteByRate(out, wages);
}

void ReadMachineAux(CStreamReader& in, MachineAuxMap& wages)
{
    ReadByRate<EXPRES_ITEM>(in, [&](int32_t rateId, std::vector<EXPRES_ITEM> items) {
        if (!items.empty() && rateId >= 0)
            wages[rateId] = std::move(items);
    });
}

void WriteHiddenResources(CStreamWriter& out, const HiddenResourceMap& resources)
{
    WriteByRate(out, resources);
}

void ReadHiddenResources(CStreamReader& in, HiddenResourceMap& resources)
{
    ReadByRate<RESOURCE_ENTRY>(in, [&](int32_t rateId, std::vector<RESOURCE_ENTRY> entries) {
        resources[rateId] = std::move(entries);
    });
}

void ReadFirstHiddenResources(CStreamReader& in, HiddenResourceMap& resources)
{
    ReadByRate<RESOURCE_ENTRY>(in, [&](int32_t rateId, std::vector<RESOURCE_ENTRY> entries) {
        resources.try_emplace(rateId, std::move(entries));
    });
}

void ReadTransferredHiddenResources(CStreamReader& in, HiddenResourceMap& resources)
{
    ReadByRate<RESOURCE_ENTRY>(in, [&](int32_t rateId, std::vector<RESOURCE_ENTRY> entries) {
        // What AppendUnique keeps, found in one pass: a stored list may be long. The first entry of each
        // number stays, in its order, where it was read.
        std::unordered_set<int32_t> numbers;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (numbers.insert(entries[i].iID).second)
                entries[kept++] = entries[i];
        entries.resize(kept);
        resources.try_emplace(rateId, std::move(entries));
    });
}
