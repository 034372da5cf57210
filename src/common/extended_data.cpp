#include "common/extended_data.h"

#include "platform/task_memory.h"

#include <objbase.h>

#include <cstdint>
#include <cstring>

namespace {

// A copy that runs out of memory keeps going with what it could copy, so nothing here throws.
void* CopyBlock(const void* source, std::size_t count, std::size_t itemSize)
{
    if (!source || count == 0 || count > SIZE_MAX / itemSize)
        return nullptr;
    void* copy = CoTaskMemAlloc(count * itemSize);
    if (copy)
        std::memcpy(copy, source, count * itemSize);
    return copy;
}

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

void CloneResourceLists(const SINGLE_EXPENSE& source, SINGLE_EXPENSE& copy)
{
    for (const ResourceList& list : kResourceLists) {
        const int count = source.*list.count;
        copy.*list.entries = nullptr;
        copy.*list.count = 0;
        if (count <= 0)
            continue;
        copy.*list.entries = static_cast<_EXTENDED_DATA*>(
            CopyBlock(source.*list.entries, static_cast<std::size_t>(count), sizeof(_EXTENDED_DATA)));
        if (copy.*list.entries)
            copy.*list.count = count;
    }
}

void CloneBlocks(const LINE_BLOCKS& source, LINE_BLOCKS& copy)
{
    for (int i = 0; i < LineBlock::Count; ++i) {
        const int size = source.cbBlocks[i];
        copy.pBlocks[i] = nullptr;
        copy.cbBlocks[i] = 0;
        if (size <= 0)
            continue;
        copy.pBlocks[i] = CopyBlock(source.pBlocks[i], static_cast<std::size_t>(size), 1);
        if (copy.pBlocks[i])
            copy.cbBlocks[i] = size;
    }
}

} // namespace

void CloneExtendedData(const _EXTENDED_DATA* source, _EXTENDED_DATA** copy)
{
    if (!source || !copy)
        return;
    *copy = static_cast<_EXTENDED_DATA*>(CopyBlock(source, 1, sizeof(_EXTENDED_DATA)));
    if (!*copy)
        return;
    if (source->iType == RecordType::Expense)
        CloneResourceLists(source->Expense, (*copy)->Expense);
    else if (source->iType == RecordType::Blocks)
        CloneBlocks(source->Blocks, (*copy)->Blocks);
}

ExtendedDataPtr CloneExtendedData(const _EXTENDED_DATA* source)
{
    _EXTENDED_DATA* copy = nullptr;
    CloneExtendedData(source, &copy);
    return ExtendedDataPtr(copy);
}

void FreeExtendedData(_EXTENDED_DATA** record)
{
    if (!record || !*record)
        return;
    _EXTENDED_DATA& data = **record;
    if (data.iType == RecordType::Expense) {
        for (const ResourceList& list : kResourceLists) {
            FreeField(data.Expense.*list.entries);
            data.Expense.*list.count = 0;
        }
    } else if (data.iType == RecordType::Blocks) {
        for (int i = 0; i < LineBlock::Count; ++i) {
            FreeField(data.Blocks.pBlocks[i]);
            data.Blocks.cbBlocks[i] = 0;
        }
    }
    FreeField(*record);
}

bool ReplaceBlock(LINE_BLOCKS& blocks, int index, const void* bytes, std::size_t size)
{
    void* copy = CopyBlock(bytes, size, 1);
    if (!copy)
        return false;
    PutInField(blocks.pBlocks[index], TaskPtr<void>(copy));
    blocks.cbBlocks[index] = static_cast<int>(size);
    return true;
}
