#pragma once

// The one table of the kinds of stored lines: the type code that a line's "Type" stream holds (a numbering
// of its own, not the line kind), and the writer and reader of the kind's streams.

#include "master/persist/line_storage_hooks.h"

#include <cstdint>

using LineWriter = bool (CLineStorageHooks::*)(IStorage*, IFormLine*, void*);
using LineReader = int32_t (CLineStorageHooks::*)(IStorage*, int32_t, int32_t*, ICopyContext*);

/// The type codes that a line's "Type" stream holds, one a stored kind. Older documents know them; none may
/// change.
namespace StoredTypeCode {
constexpr int32_t Rate = 1;
constexpr int32_t Factor = 2;
constexpr int32_t AdditionalSum = 3;
constexpr int32_t Total = 4;
constexpr int32_t TableHeader = 5;
constexpr int32_t TableSubheader = 6;
constexpr int32_t Section = 7;
constexpr int32_t Empty = 8;
constexpr int32_t Material = 9;
constexpr int32_t Text = 10;
constexpr int32_t SpecialRates = 11;
constexpr int32_t Transport = 12;
constexpr int32_t LoadUnload = 13;
constexpr int32_t BackTotal = 14;
constexpr int32_t Machine = 15;
constexpr int32_t LabourResource = 19;
constexpr int32_t Resource = 20;
constexpr int32_t MachineResource = 22;
constexpr int32_t SubTotal = 32;
constexpr int32_t MachinistLabourResource = 33;
constexpr int32_t ResourceBack = 34;
} // namespace StoredTypeCode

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
