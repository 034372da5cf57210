#include "devhost/host/line_records_stream.h"

#include "common/host_records.h"
#include "devhost/host/line_stream.h"
#include "devhost/storage/memory_storage.h"
#include "platform/com_error.h"

#include <objbase.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

namespace devhost {
namespace {

struct ResourceList
{
    int SINGLE_EXPENSE::*count;
    _EXTENDED_DATA* SINGLE_EXPENSE::*entries;
};

constexpr ResourceList kResourceLists[] = {
    {&SINGLE_EXPENSE::iMaterialCount, &SINGLE_EXPENSE::pMaterials},
    {&SINGLE_EXPENSE::iMachineCount, &SINGLE_EXPENSE::pMachines},
    {&SINGLE_EXPENSE::iLabourCount, &SINGLE_EXPENSE::pLabourCosts},
};

// A record is written field by field, without the addresses it holds, so that it reads back the same in a
// 32-bit and a 64-bit host.
constexpr size_t kRateHead = offsetof(SINGLE_EXPENSE, iMaterialCount);
constexpr size_t kRateTail = offsetof(SINGLE_EXPENSE, dblQuantity);

void WriteFlat(LineWriter& out, const _EXTENDED_DATA& record)
{
    out.Write(static_cast<int32_t>(record.iType));
    switch (record.iType) {
    case RecordType::Material:
        out.Write(record.Material);
        break;
    case RecordType::Machine:
        out.Write(record.Machine);
        break;
    case RecordType::Labour:
        out.Write(record.Labour);
        break;
    case RecordType::Expense:
        out.WriteRaw(&record.Expense, kRateHead);
        out.WriteRaw(reinterpret_cast<const uint8_t*>(&record.Expense) + kRateTail,
                     sizeof(SINGLE_EXPENSE) - kRateTail);
        break;
    case RecordType::Blocks:
        out.Write(record.Blocks.iReserved[0]);
        out.Write(record.Blocks.iReserved[1]);
        break;
    default:
        break;
    }
}

/// A record without what it owns: its lists and blocks are empty.
_EXTENDED_DATA ReadFlat(LineReader& in)
{
    _EXTENDED_DATA record{};
    record.iType = in.Read<int32_t>();
    switch (record.iType) {
    case RecordType::Material:
        record.Material = in.Read<EXPENSE_MATERIAL>();
        break;
    case RecordType::Machine:
        record.Machine = in.Read<EXPENSE_MACHINE>();
        break;
    case RecordType::Labour:
        record.Labour = in.Read<LabourCost>();
        break;
    case RecordType::Expense:
        in.ReadRaw(&record.Expense, kRateHead);
        in.ReadRaw(reinterpret_cast<uint8_t*>(&record.Expense) + kRateTail,
                   sizeof(SINGLE_EXPENSE) - kRateTail);
        break;
    case RecordType::Blocks:
        record.Blocks.iReserved[0] = in.Read<int32_t>();
        record.Blocks.iReserved[1] = in.Read<int32_t>();
        break;
    default:
        break;
    }
    return record;
}

} // namespace

void WriteRecord(LineWriter& out, const _EXTENDED_DATA* record)
{
    out.Write(static_cast<uint8_t>(record != nullptr));
    if (!record)
        return;
    WriteFlat(out, *record);
    if (record->iType == RecordType::Expense) {
        for (const ResourceList& list : kResourceLists) {
            const _EXTENDED_DATA* entries = record->Expense.*list.entries;
            const int count = entries ? std::max(record->Expense.*list.count, 0) : 0;
            out.Write(static_cast<int32_t>(count));
            for (int i = 0; i < count; ++i)
                WriteFlat(out, entries[i]);
        }
    } else if (record->iType == RecordType::Blocks) {
        for (int i = 0; i < LineBlock::Count; ++i) {
            const void* block = record->Blocks.pBlocks[i];
            const int size = block ? std::max(record->Blocks.cbBlocks[i], 0) : 0;
            out.WriteBytes(block, static_cast<size_t>(size));
        }
    }
}

ExtendedDataPtr ReadRecord(LineReader& in)
{
    if (!in.Read<uint8_t>())
        return nullptr;
    _EXTENDED_DATA record = ReadFlat(in);
    // Read into storage of this call, then copied into records the line owns.
    std::array<std::vector<_EXTENDED_DATA>, std::size(kResourceLists)> resources;
    std::array<Bytes, LineBlock::Count> blocks;
    if (record.iType == RecordType::Expense) {
        for (size_t list = 0; list < resources.size(); ++list) {
            // Entry by entry: a damaged count ends where the bytes do, not in one allocation.
            for (size_t count = in.ReadCount(sizeof(int32_t)); count > 0; --count)
                resources[list].push_back(ReadFlat(in));
            record.Expense.*kResourceLists[list].entries =
                resources[list].empty() ? nullptr : resources[list].data();
            record.Expense.*kResourceLists[list].count = static_cast<int>(resources[list].size());
        }
    } else if (record.iType == RecordType::Blocks) {
        for (int i = 0; i < LineBlock::Count; ++i) {
            blocks[i] = in.ReadBytes();
            record.Blocks.pBlocks[i] = blocks[i].empty() ? nullptr : blocks[i].data();
            record.Blocks.cbBlocks[i] = static_cast<int>(blocks[i].size());
        }
    }
    ExtendedDataPtr copy = CloneExtendedData(&record);
    if (!copy)
        throw ECOMError(E_OUTOFMEMORY, L"Нет памяти для данных строки");
    return copy;
}

void WriteExtraData(LineWriter& out, const LINE_EXTRA_DATA* extra)
{
    const bool both = extra && extra->pSubContractor && extra->pJobCharacter;
    out.Write(static_cast<uint8_t>(both));
    if (!both)
        return;
    out.Write(*extra->pSubContractor);
    out.Write(*extra->pJobCharacter);
}

std::unique_ptr<LINE_EXTRA_DATA> ReadExtraData(LineReader& in)
{
    if (!in.Read<uint8_t>())
        return nullptr;
    LINE_EXTRA_DATA read{};
    read.SubContractor = in.Read<SUBCONTRACTOR_DATA>();
    read.JobCharacter = in.Read<JOB_CHARACTER_DATA>();
    read.pSubContractor = &read.SubContractor;
    read.pJobCharacter = &read.JobCharacter;
    auto extra = std::make_unique<LINE_EXTRA_DATA>();
    AssignLineExtraData(*extra, read);
    return extra;
}

void WriteFactors(LineWriter& out, const std::vector<EXPENSE_FACTOR>& factors)
{
    out.Write(static_cast<int32_t>(factors.size()));
    for (const EXPENSE_FACTOR& factor : factors)
        out.Write(factor);
}

std::vector<EXPENSE_FACTOR> ReadFactors(LineReader& in)
{
    std::vector<EXPENSE_FACTOR> factors(in.ReadCount(sizeof(EXPENSE_FACTOR)));
    for (EXPENSE_FACTOR& factor : factors)
        factor = in.Read<EXPENSE_FACTOR>();
    return factors;
}

void WriteAdditionalData(LineWriter& out, const AdditionalData& items)
{
    // The count and each item's length are filled in once the items have written themselves.
    const size_t countAt = out.Reserve();
    int32_t kept = 0;
    for (const auto& [key, item] : items) {
        const auto persist = QueryAs<IPersistStream>(item.Get());
        CLSID classId{};
        if (!persist || FAILED(persist->GetClassID(&classId)))
            continue;
        const size_t lengthAt = out.Reserve();
        out.Write(key);
        out.Write(classId);
        ThrowIfFailed(persist->Save(&out.AppendingStream(), FALSE));
        out.Fill(lengthAt, static_cast<int32_t>(out.Size() - lengthAt - sizeof(int32_t)));
        ++kept;
    }
    out.Fill(countAt, kept);
}

AdditionalData ReadAdditionalData(LineReader& in)
{
    AdditionalData items;
    for (size_t count = in.ReadCount(sizeof(int32_t)); count > 0; --count) {
        const Bytes data = in.ReadBytes();
        if (data.size() < 2 * sizeof(GUID))
            continue;
        const GUID key = ValueAt<GUID>(data, 0);
        const CLSID classId = ValueAt<GUID>(data, sizeof(GUID));
        ComPtr<IPersistStream> persist;
        if (FAILED(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistStream,
                                    persist.PutVoid())) ||
            !persist)
            continue;
        const ComPtr<IStream> stream = CreateMemoryStream(Bytes(data.begin() + 2 * sizeof(GUID), data.end()));
        if (SUCCEEDED(persist->Load(stream.Get())))
            items[key] = AsUnknown(persist.Get());
    }
    return items;
}

} // namespace devhost
