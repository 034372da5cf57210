#pragma once

// The summary totals of the master's storage: "ResTotal" with the whole store, and for older host
// documents the views "Definer" and "WorkType", one stream per value type. Nothing reads the views back
// but ReadKeyValueMap, which the module itself never calls.

#include "master/expense/engine_state.h"

#include <objidl.h>

#include <cstdint>
#include <map>

using KeyValueMap = std::map<int32_t, double>;

/// Count, then per entry the four key fields and the value, in the order of the key's fields.
/// E_INVALIDARG for a null argument; a failed write is posted and answered.
HRESULT WriteResTotalMap(IStream* stream, const KeyedAmounts* totals);
/// Replaces the store. The older layout of 28-byte entries is tried first, then the current one: a current
/// stream with entries therefore posts one short read. A failure of the second pass keeps what it read.
HRESULT ReadResTotalMap(IStream* stream, KeyedAmounts* totals);

/// Count, then key and value per entry.
HRESULT WriteKeyValueMap(IStream* stream, const KeyValueMap& values);
HRESULT ReadKeyValueMap(IStream* stream, KeyValueMap* values);

/// The values of one type, by definer (only the entries split by neither job kind) or by work-type key
/// (the entries split by a job kind); a later entry in key order wins.
void ExtractTotalsByKey(int32_t type, bool byDefiner, const KeyedAmounts& source, KeyValueMap& target);

/// The storage "ResTotal" with its stream "Res".
HRESULT WriteResTotalStorage(IStorage* storage, const KeyedAmounts& totals);
/// Keeps the store as it was when "ResTotal" or "Res" cannot be opened.
HRESULT ReadResTotalStorage(IStorage* storage, KeyedAmounts& totals);
/// The storages "Definer" and "WorkType" with a stream per value type.
HRESULT WriteTotalViews(IStorage* storage, const KeyedAmounts& totals);
