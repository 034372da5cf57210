#include "master/persist/res_total_streams.h"

#include "common/stream_reader.h"
#include "common/stream_writer.h"
#include "host/amount_types.h"
#include "master/persist/entry_count.h"
#include "master/persist/work_type_key.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

constexpr wchar_t kResTotalStorage[] = L"ResTotal";
constexpr wchar_t kResStream[] = L"Res";
constexpr wchar_t kByDefinerStorage[] = L"Definer";
constexpr wchar_t kByWorkTypeStorage[] = L"WorkType";

struct TotalView
{
    const wchar_t* stream;
    int32_t type;
};

// In the order in which they are written.
constexpr TotalView kTotalViews[] = {
    {L"UnAccountedMaterial", AT_UNUSED_MATERIALS},
    {L"Equipment", AT_EQUIPMENT},
    {L"Transport", AT_TRANSPORT},
    {L"Load", AT_LOADING},
    {L"Unload", AT_UNLOADING},
    {L"LoadUnload", AT_LOAD_UNLOAD},
    {L"UnusedMachSalary", AT_UNUSED_MACH_SALARY},
    {L"UnusedMachLabourCost", AT_UNUSED_MACH_LABOUR_COST},
    {L"UnusedMach", AT_UNUSED_MACHINES},
    {L"Restitution", AT_RESOURCE_BACK},
    {L"LoadingSalary", AT_LOADING_SALARY},
    {L"UnloadingSalary", AT_UNLOADING_SALARY},
    {L"LoadUnloadSalary", AT_LOAD_UNLOAD_SALARY},
    {L"OverHead", AT_OVERHEAD},
    {L"Profit", AT_PROFIT},
};

auto FieldsOf(const AMOUNT_KEY& key)
{
    return std::tuple(key.iDefiner, key.iIndexJobKindID, key.iIndirectJobKindID, key.iType);
}

/// The store in the order of its key's fields, which is how the stream keeps it; the map itself sorts by
/// the bytes of the keys.
std::vector<std::pair<AMOUNT_KEY, double>> InFieldOrder(const KeyedAmounts& totals)
{
    std::vector<std::pair<AMOUNT_KEY, double>> entries(totals.begin(), totals.end());
    std::ranges::sort(entries, {}, [](const auto& entry) { return FieldsOf(entry.first); });
    return entries;
}

/// The older layout has a fourth int32 before the type, which is read and dropped.
void ReadEntries(CStreamReader& in, KeyedAmounts& totals, bool older)
{
    const int32_t count = ReadEntryCount(in);
    for (int32_t i = 0; i < count; ++i) {
        AMOUNT_KEY key{};
        in.Read(key.iDefiner);
        in.Read(key.iIndexJobKindID);
        in.Read(key.iIndirectJobKindID);
        if (older)
            in.Skip(sizeof(int32_t));
        in.Read(key.iType);
        totals[key] = in.Read<double>();
    }
}

/// The stream was made anew, so a truncation that fails costs nothing: the entries are written all the same,
/// rather than lost without a word.
void ClearStream(IStream* stream)
{
    ULARGE_INTEGER empty{};
    stream->SetSize(empty);
}

void SaveView(IStorage* storage, const wchar_t* name, bool byDefiner, const KeyedAmounts& totals)
{
    const ComPtr<IStorage> view = CreateOrClearSubStorage(storage, name);
    for (const TotalView& total : kTotalViews) {
        KeyValueMap values;
        ExtractTotalsByKey(total.type, byDefiner, totals, values);
        const ComPtr<IStream> stream = CreateSubStream(view.Get(), total.stream);
        ClearStream(stream.Get());
        ThrowIfFailed(WriteKeyValueMap(stream.Get(), values));
    }
    ThrowIfFailedWithErrorInfo(view->Commit(STGC_DEFAULT), view.Get());
}

} // namespace

HRESULT WriteResTotalMap(IStream* stream, const KeyedAmounts* totals)
{
    if (!stream || !totals)
        return E_INVALIDARG;
    return ComBoundary([&] {
        CStreamWriter out(stream);
        out.WriteCount(totals->size());
        for (const auto& [key, value] : InFieldOrder(*totals)) {
            out.Write(key.iDefiner);
            out.Write(key.iIndexJobKindID);
            out.Write(key.iIndirectJobKindID);
            out.Write(key.iType);
            out.Write(value);
        }
    });
}

HRESULT ReadResTotalMap(IStream* stream, KeyedAmounts* totals)
{
    if (!stream || !totals)
        return E_INVALIDARG;
    return ComBoundary([&] {
        CStreamReader in(stream);
        totals->clear();
        try {
            ReadEntries(in, *totals, true);
            return;
        } catch (const ECOMError&) {
            // Posted; the current layout is the next to try.
        }
        totals->clear();
        in.SetPosition(0);
        ReadEntries(in, *totals, false);
    });
}

HRESULT WriteKeyValueMap(IStream* stream, const KeyValueMap& values)
{
    if (!stream)
        return E_INVALIDARG;
    return ComBoundary([&] {
        CStreamWriter out(stream);
        out.WriteCount(values.size());
        for (const auto& [key, value] : values) {
            out.Write(key);
            out.Write(value);
        }
    });
}

HRESULT ReadKeyValueMap(IStream* stream, KeyValueMap* values)
{
    if (!stream || !values)
        return E_INVALIDARG;
    return ComBoundary([&] {
        CStreamReader in(stream);
        values->clear();
        const int32_t count = ReadEntryCount(in);
        for (int32_t i = 0; i < count; ++i) {
            const int32_t key = in.Read<int32_t>();
            (*values)[key] = in.Read<double>();
        }
    });
}

void ExtractTotalsByKey(int32_t type, bool byDefiner, const KeyedAmounts& source, KeyValueMap& target)
{
    target.clear();
    for (const auto& [key, value] : InFieldOrder(source)) {
        if (key.iType != type)
            continue;
        const bool unsplit = key.iIndexJobKindID <= -2 && key.iIndirectJobKindID <= -2;
        if (byDefiner) {
            if (unsplit)
                target[key.iDefiner] = value;
            continue;
        }
        if (unsplit)
            continue;
        const int32_t workType = CombinedWorkTypeId(key.iIndexJobKindID, key.iIndirectJobKindID);
        if (workType != -2)
            target[workType] = value;
    }
}

HRESULT WriteResTotalStorage(IStorage* storage, const KeyedAmounts& totals)
{
    if (!storage)
        return E_INVALIDARG;
    return ComBoundary([&] {
        const ComPtr<IStorage> resTotal = CreateOrClearSubStorage(storage, kResTotalStorage);
        const ComPtr<IStream> stream = CreateSubStream(resTotal.Get(), kResStream);
        ClearStream(stream.Get());
        ThrowIfFailed(WriteResTotalMap(stream.Get(), &totals));
        ThrowIfFailedWithErrorInfo(resTotal->Commit(STGC_DEFAULT), resTotal.Get());
    });
}

HRESULT ReadResTotalStorage(IStorage* storage, KeyedAmounts& totals)
{
    if (!storage)
        return E_INVALIDARG;
    return ComBoundary([&] {
        const ComPtr<IStorage> resTotal = OpenSubStorage(storage, kResTotalStorage);
        const ComPtr<IStream> stream = OpenSubStream(resTotal.Get(), kResStream);
        ThrowIfFailed(ReadResTotalMap(stream.Get(), &totals));
    });
}

HRESULT WriteTotalViews(IStorage* storage, const KeyedAmounts& totals)
{
    if (!storage)
        return E_INVALIDARG;
    return ComBoundary([&] {
        SaveView(storage, kByDefinerStorage, true, totals);
        SaveView(storage, kByWorkTypeStorage, false, totals);
    });
}
