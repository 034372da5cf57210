#include "master/transfer/transferred_hidden_resources.h"

#include "common/host_objects.h"
#include "common/stream_reader.h"
#include "common/stream_writer.h"
#include "host/line_kinds.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "master/persist/resource_map_streams.h"

namespace {

constexpr wchar_t kHiddenStorage[] = L"HiddenResource";
constexpr wchar_t kHiddenStream[] = L"HiddenResourceMaterialMap";

/// The resource number of entries whose resource stayed behind with their rate.
constexpr int32_t kNoResourceNumber = -1;

} // namespace

HiddenResourceMap ReadTransferredHiddenResources(IStorage* source)
{
    HiddenResourceMap resources;
    if (!source)
        return resources;
    try {
        const ComPtr<IStorage> hidden = OpenSubStorage(source, kHiddenStorage);
        CStreamReader in(OpenSubStream(hidden.Get(), kHiddenStream));
        ReadTransferredHiddenResources(in, resources);
    } catch (const ECOMError&) {
        // Posted by the storage helpers; the lines arrive without what could not be read.
    }
    return resources;
}

void WriteTransferredHiddenResources(IStorage* destination, const HiddenResourceMap& resources)
{
    if (resources.empty())
        return;
    if (!destination)
        ThrowNullObject("destination");
    const ComPtr<IStorage> hidden = CreateSubStorage(destination, kHiddenStorage);
    {
        const ComPtr<IStream> stream = CreateSubStream(hidden.Get(), kHiddenStream);
        {
            CStreamWriter out(stream);
            WriteHiddenResources(out, resources);
        }
        ThrowIfFailed(stream->Commit(STGC_DEFAULT));
    }
    ThrowIfFailedWithErrorInfo(hidden->Commit(STGC_DEFAULT), hidden.Get());
}

void PlaceOrphanHiddenResources(CExpenseMaster& master, int32_t position,
                                const HiddenResourceMap& transferred, const std::set<int32_t>& sources,
                                OrphanReceiver receiver)
{
    const CLineTree& lines = master.Lines();
    CLineTree::iterator entry = position == -1 ? lines.end() : lines.Find(position);
    if (entry == lines.end())
        return;
    HiddenResourceMap& hidden = master.ResourceState().m_mapHiddenResources;
    while (entry != lines.begin()) {
        --entry;
        if (!IsRateLine(master, entry->line.Get()))
            continue;
        const auto held = hidden.find(entry->id);
        if (held == hidden.end() && receiver == OrphanReceiver::NearestRateWithList)
            continue;
        // Every such entry is numbered -1, so none may be dropped as a repeated number.
        std::vector<RESOURCE_ENTRY>& list = held != hidden.end() ? held->second : hidden[entry->id];
        for (const int32_t source : sources) {
            const auto found = transferred.find(source);
            if (found == transferred.end())
                continue;
            for (RESOURCE_ENTRY orphan : found->second) {
                orphan.iID = kNoResourceNumber;
                list.push_back(orphan);
            }
        }
        return;
    }
}
