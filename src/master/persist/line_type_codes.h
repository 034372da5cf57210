#pragma once

// The type codes that a line's "Type" stream holds (a numbering of its own, not the line kind), and the
// shapes of the writer and reader of a kind's streams. Which kind is stored under which code, with which
// writer and reader, is the row of the kind (master/expense/line_kind_table.h).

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
