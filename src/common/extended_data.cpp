#include "common/extended_data.h"

#include <objbase.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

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

// Copies `size` bytes unless `to` is already where they are.
void CopyUnlessSame(void* to, const void* from, std::size_t size)
{
    if (to != from && size > 0)
        std::memmove(to, from, size);
}

bool SameShape(const _EXTENDED_DATA& target, const _EXTENDED_DATA& source)
{
    if (target.iType != source.iType)
        return false;
    if (source.iType == RecordType::Expense) {
        for (const ResourceList& list : kResourceLists) {
            const int count = std::max(source.Expense.*list.count, 0);
            if (target.Expense.*list.count != count || (count > 0 && !(source.Expense.*list.entries)))
                return false;
        }
    } else if (source.iType == RecordType::Blocks) {
        for (int i = 0; i < LineBlock::Count; ++i) {
            const int size = source.Blocks.cbBlocks[i] > 0 ? source.Blocks.cbBlocks[i] : 0;
            if (target.Blocks.cbBlocks[i] != size || (size > 0 && !source.Blocks.pBlocks[i]))
                return false;
            // A block moved to another place of the same record would be overwritten before it is read.
            for (int j = 0; j < LineBlock::Count; ++j)
                if (j != i && size > 0 && source.Blocks.pBlocks[i] == target.Blocks.pBlocks[j])
                    return false;
        }
    }
    return true;
}

} // namespace

bool OverwriteSameShape(_EXTENDED_DATA& target, const _EXTENDED_DATA& source)
{
    if (&target == &source)
        return true;
    if (!SameShape(target, source))
        return false;
    if (source.iType == RecordType::Expense) {
        SINGLE_EXPENSE kept = target.Expense;
        for (const ResourceList& list : kResourceLists)
            CopyUnlessSame(kept.*list.entries, source.Expense.*list.entries,
                           static_cast<std::size_t>(kept.*list.count) * sizeof(_EXTENDED_DATA));
        std::memmove(&target, &source, sizeof target);
        for (const ResourceList& list : kResourceLists)
            target.Expense.*list.entries = kept.*list.entries;
    } else if (source.iType == RecordType::Blocks) {
        LINE_BLOCKS kept = target.Blocks;
        for (int i = 0; i < LineBlock::Count; ++i)
            CopyUnlessSame(kept.pBlocks[i], source.Blocks.pBlocks[i],
                           static_cast<std::size_t>(kept.cbBlocks[i]));
        std::memmove(&target, &source, sizeof target);
        for (int i = 0; i < LineBlock::Count; ++i) {
            target.Blocks.pBlocks[i] = kept.pBlocks[i];
            target.Blocks.cbBlocks[i] = kept.cbBlocks[i];
        }
    } else {
        std::memmove(&target, &source, sizeof target);
    }
    return true;
}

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
            CoTaskMemFree(std::exchange(data.Expense.*list.entries, nullptr));
            data.Expense.*list.count = 0;
        }
    } else if (data.iType == RecordType::Blocks) {
        for (int i = 0; i < LineBlock::Count; ++i) {
            CoTaskMemFree(std::exchange(data.Blocks.pBlocks[i], nullptr));
            data.Blocks.cbBlocks[i] = 0;
        }
    }
    CoTaskMemFree(std::exchange(*record, nullptr));
}

bool ReplaceBlock(LINE_BLOCKS& blocks, int index, const void* bytes, std::size_t size)
{
    void* copy = CopyBlock(bytes, size, 1);
    if (!copy)
        return false;
    CoTaskMemFree(blocks.pBlocks[index]);
    blocks.pBlocks[index] = copy;
    blocks.cbBlocks[index] = static_cast<int>(size);
    return true;
}
