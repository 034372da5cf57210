#pragma once

// What the master keeps of the calculation engine: which class computes its table, the object itself once
// created, the classes the user may choose from, and what the engine answered.

#include "host/calc_engine.h"
#include "host/external_part.h"
#include "host/master_protocol.h"
#include "platform/com_ptr.h"

#include <cstring>
#include <map>

/// The engine that the expense master names by default, before its class chooses its own.
constexpr GUID kDefaultEngineClass = {
    0x56FDB99A, 0x7514, 0x43D2, {0xB1, 0xB3, 0x6A, 0x23, 0xA0, 0xD9, 0x1C, 0x1C}};
/// The engine of a document that names none.
constexpr GUID kUnnamedDocumentEngineClass = {
    0x5384391A, 0x5AE0, 0x426F, {0x90, 0xD3, 0x72, 0x5E, 0x45, 0x17, 0xE0, 0x85}};

/// Keyed totals sort by the bytes of their keys as stored, little-endian, and not by value: the engine
/// hands them over in that order and stored documents keep it.
struct AmountKeyBytesLess
{
    bool operator()(const AMOUNT_KEY& a, const AMOUNT_KEY& b) const
    {
        return std::memcmp(&a, &b, sizeof(AMOUNT_KEY)) < 0;
    }
};

using KeyedAmounts = std::map<AMOUNT_KEY, double, AmountKeyBytesLess>;

struct CEngineState
{
    /// The class the next engine is created from; property 236 holds its key in `classes`.
    GUID engineClass = kDefaultEngineClass;
    /// Created by the first recalculation, released when the class changes.
    ComPtr<ICalcEngine> engine;
    /// The engine classes the user may choose, by the key that property 236 shows.
    std::map<int32_t, GUID> classes;
    /// The resource totals of the last recalculation, as the engine gave them; stored as "ResTotal".
    KeyedAmounts resourceTotals;
    KeyedAmounts secondTotals;
    ComPtr<IExternalPartCalculator> externalPart;
};
