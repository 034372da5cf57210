#pragma once

// Amounts kept by key (definer, indexation job kind, indirect-cost job kind, amount type): adding one under
// its key and its partial keys, and the packed forms in which line data keeps them.

#include "host/calc_engine.h"
#include "host/line_records.h"
#include "host/master_protocol.h"
#include "master/expense/engine_state.h"

#include <cstddef>
#include <cstdint>
#include <memory>

/// Seven values by key, in the order of the key bytes like KeyedAmounts.
using KeyedTotalValues = std::map<AMOUNT_KEY, TOTAL_VALUE, AmountKeyBytesLess>;

/// Adds `value` under the key; a value nearly 0 creates no key. Null arguments do nothing.
void AccumulateAmount(const AMOUNT_KEY* key, double value, KeyedAmounts* amounts);

/// Adds `*value` under the key and under its partial keys: the definer for all job kinds, the whole
/// estimate for all job kinds, per indexation job kind, per indirect-cost job kind and per pair (each only
/// where the key's parts call for it). Job-kind parts of -2 mean "all job kinds".
void AddKeyedTotals(const AMOUNT_KEY* key, const double* value, KeyedAmounts* amounts);

/// Add x into fields of the TOTAL_VALUE of the key and of its partial keys: 1 direct cost and wages, 2
/// direct cost and machines, 3 direct cost and materials, 5 direct cost, 6 machinists' labour hours, 7
/// machinists' wages; 4 adds a whole record field by field. Values nearly 0 (all seven, for 4) change
/// nothing.
void AddKeyedCostValue1(const AMOUNT_KEY* key, double x, KeyedTotalValues* totals);
void AddKeyedCostValue2(const AMOUNT_KEY* key, double x, KeyedTotalValues* totals);
void AddKeyedCostValue3(const AMOUNT_KEY* key, double x, KeyedTotalValues* totals);
void AddKeyedCostValue4(const AMOUNT_KEY* key, const TOTAL_VALUE* value, KeyedTotalValues* totals);
void AddKeyedCostValue5(const AMOUNT_KEY* key, double x, KeyedTotalValues* totals);
void AddKeyedCostValue6(const AMOUNT_KEY* key, double x, KeyedTotalValues* totals);
void AddKeyedCostValue7(const AMOUNT_KEY* key, double x, KeyedTotalValues* totals);

/// The typed amounts of a TOTAL_VALUE, in its field order: AT_DIRECT, AT_SALARY, AT_MACHINES,
/// AT_MACH_SALARY, AT_MATERIALS, AT_LABOUR_COST, AT_MACH_LABOUR_COST.
inline constexpr int kTotalValueTypes[7] = {1, 2, 3, 5, 4, 6, 7};
/// The seven values of a record in field order.
inline const double* TotalValueFields(const TOTAL_VALUE& value)
{
    return &value.dblDir;
}

/// Adds the seven values of `value` into `sum`.
void AddTotalValue(TOTAL_VALUE& sum, const TOTAL_VALUE& value);
/// Adds every entry of `values` into `sums`, key by key.
void AddTotalValues(const KeyedTotalValues& values, KeyedTotalValues& sums);

/// Replaces the map by the entries of a counted block of (key, value) of `size` bytes. False, with the map
/// empty, when the block is null or shorter than its count says. A later duplicate key wins.
bool LoadIntoMap(const KEYED_VALUE_ARRAY* block, std::size_t size, KeyedAmounts& amounts);
bool LoadIntoMap(const KEYED_RECORD_ARRAY* block, std::size_t size, KeyedTotalValues& totals);

/// A packed copy of an amount map as line data keeps it: the count, then (key, double) entries in map
/// order.
class CPackedKeyedValues
{
public:
    /// Packs the map; false, with no buffer, for a null map or when the buffer cannot be made.
    bool Pack(const KeyedAmounts* amounts);
    /// Replaces the map by the entries of a buffer of `size` bytes; the buffer stays the caller's. False
    /// for a null buffer or map and for a buffer shorter than its count says.
    bool Unpack(const std::uint8_t* buffer, std::size_t size, KeyedAmounts* amounts);
    void Free();

    int32_t Size() const { return m_size; }
    const std::uint8_t* Buffer() const { return m_buffer.get(); }

private:
    int32_t m_size = 0;
    std::unique_ptr<std::uint8_t[]> m_buffer;
};
