#pragma once

// What the master keeps of the calculation engine: which class computes its table, the object itself once
// created, the classes the user may choose from, and what the engine answered.

#include "host/calc_engine.h"
#include "host/external_part.h"
#include "host/line_records.h"
#include "host/master_protocol.h"
#include "platform/com_ptr.h"

#include <cstring>
#include <map>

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
/// Seven values by key, in the order of the key bytes like KeyedAmounts.
using KeyedTotalValues = std::map<AMOUNT_KEY, TOTAL_VALUE, AmountKeyBytesLess>;

struct CEngineState
{
    /// The class the next engine is created from; property 236 holds its key in `classes`.
    GUID engineClass = CLSID_ExpenseCalcEngine;
    /// Created by the first recalculation, released when the class changes.
    ComPtr<ICalcEngine> engine;
    /// The engine classes the user may choose, by the key that property 236 shows.
    std::map<int32_t, GUID> classes;
    /// The resource totals of the last recalculation, as the engine gave them; stored as "ResTotal".
    KeyedAmounts resourceTotals;
    KeyedAmounts secondTotals;
    ComPtr<IExternalPartCalculator> externalPart;
};
