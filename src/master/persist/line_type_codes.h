#pragma once

// The one table of the kinds of stored lines: the type code that a line's "Type" stream holds (a numbering
// of its own, not the line kind), and the writer and reader of the kind's streams.

#include "master/persist/line_storage_hooks.h"

#include <cstdint>

using LineWriter = bool (CLineStorageHooks::*)(IStorage*, IFormLine*, void*);
using LineReader = int32_t (CLineStorageHooks::*)(IStorage*, int32_t, int32_t*, ICopyContext*);

struct StoredLineKind
{
    int32_t kind;      ///< The line kind: line-type id less the master's base.
    int32_t typeCode;  ///< In "Type".
    LineWriter writer; ///< Null: the kind has no streams of its own, or they are written elsewhere.
    LineReader reader; ///< Null: nothing restores it here.
};

/// The entry of a line kind; a kind without a stored form answers type code 0 and neither operation.
const StoredLineKind& StoredKindOf(int32_t kind);
/// The first entry of a type code; null for a code that no kind is stored with. The machine, labour and
/// machinists' labour resources (19, 22, 33) have no reader: their rate brings them back.
const StoredLineKind* StoredKindOfCode(int32_t typeCode);

/// A kind without data of its own, whose line the loaders make themselves: the table's header and
/// subheader, empty lines and the line of special rates.
bool IsPlainKind(const StoredLineKind& stored);
