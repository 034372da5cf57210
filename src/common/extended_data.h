#pragma once

#include "host/line_records.h"

#include <cstddef>
#include <memory>

/// A type-5 record whose block 0 is the `size` bytes at `record`, as a line copies it in SetData. It owns
/// nothing: the record must outlive it.
inline _EXTENDED_DATA MakeBlockData(void* record, int size)
{
    _EXTENDED_DATA data{};
    data.iType = RecordType::Blocks;
    data.Blocks.pBlocks[LineBlock::Record] = record;
    data.Blocks.cbBlocks[LineBlock::Record] = size;
    return data;
}

template <class Record>
_EXTENDED_DATA MakeBlockData(Record& record)
{
    return MakeBlockData(&record, static_cast<int>(sizeof(Record)));
}

/// Makes `*copy` a new task-memory record that owns deep copies of the arrays (type 4) or blocks (type 5)
/// that `source` points to. Nothing happens when either argument is null. Never fails loudly: a record that
/// cannot be allocated leaves `*copy` null, and an array or block that cannot be allocated stays null with
/// count or size 0, so that a copy is always safe to free.
void CloneExtendedData(const _EXTENDED_DATA* source, _EXTENDED_DATA** copy);

/// Frees `*record` with everything it owns and sets it to null. A null record is left alone.
void FreeExtendedData(_EXTENDED_DATA** record);

struct ExtendedDataDeleter
{
    void operator()(_EXTENDED_DATA* record) const { FreeExtendedData(&record); }
};

/// Owns a record made by CloneExtendedData.
using ExtendedDataPtr = std::unique_ptr<_EXTENDED_DATA, ExtendedDataDeleter>;

/// The same copy, owned; null for a null source or when no record could be allocated.
ExtendedDataPtr CloneExtendedData(const _EXTENDED_DATA* source);

/// Puts a copy of `size` bytes in place of block `index` of a type-5 record, which owns its blocks: the old
/// block is freed. False, with the block unchanged, when the copy cannot be allocated.
bool ReplaceBlock(LINE_BLOCKS& blocks, int index, const void* bytes, std::size_t size);
