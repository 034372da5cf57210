#include "master/recalc/keyed_totals.h"

#include "common/numbers.h"

#include <array>
#include <cstring>
#include <new>

namespace {

constexpr int32_t kAllJobKinds = -2;

/// The key itself and the partial keys it counts under, in the order they are added.
struct KeyFamily
{
    std::array<AMOUNT_KEY, 6> keys;
    std::size_t count = 0;

    void Add(const AMOUNT_KEY& key) { keys[count++] = key; }
    const AMOUNT_KEY* begin() const { return keys.data(); }
    const AMOUNT_KEY* end() const { return keys.data() + count; }
};

KeyFamily FamilyOf(const AMOUNT_KEY& key)
{
    const auto [definer, indexing, indirect, type] = key;
    const bool hasIndexing = indexing >= -1;
    const bool hasIndirect = indirect >= -1;
    KeyFamily family;
    family.Add(key);
    if (hasIndexing && hasIndirect)
        family.Add({definer, kAllJobKinds, kAllJobKinds, type});
    if (definer != 0)
        family.Add({0, kAllJobKinds, kAllJobKinds, type});
    if (hasIndexing)
        family.Add({0, indexing, kAllJobKinds, type});
    if (hasIndirect)
        family.Add({0, kAllJobKinds, indirect, type});
    if (definer != 0 && hasIndexing && hasIndirect)
        family.Add({0, indexing, indirect, type});
    return family;
}

using CostField = double TOTAL_VALUE::*;

/// Adds x into the given fields of the record of each key of the family.
void AddCostValue(const AMOUNT_KEY* key, double x, KeyedTotalValues* totals,
                  std::initializer_list<CostField> fields)
{
    if (!key || !totals || IsNearlyEqual(x, 0.0))
        return;
    for (const AMOUNT_KEY& each : FamilyOf(*key)) {
        TOTAL_VALUE& value = (*totals)[each]; // a new key starts with seven zeros
        for (const CostField field : fields)
            value.*field += x;
    }
}

bool IsAllZero(const TOTAL_VALUE& value)
{
    const double* fields = TotalValueFields(value);
    for (int i = 0; i < 7; ++i)
        if (!IsNearlyEqual(fields[i], 0.0))
            return false;
    return true;
}

/// Whether a counted block of `size` bytes holds the items its count says.
template <class Block, class Item>
bool HoldsItsCount(const Block* block, std::size_t size)
{
    if (!block || size < sizeof(Block) || block->iCount < 0)
        return false;
    return static_cast<std::size_t>(block->iCount) <= (size - sizeof(Block)) / sizeof(Item);
}

} // namespace

void AccumulateAmount(const AMOUNT_KEY* key, double value, KeyedAmounts* amounts)
{
    if (!key || !amounts || IsNearlyEqual(value, 0.0))
        return;
    (*amounts)[*key] += value;
}

void AddKeyedTotals(const AMOUNT_KEY* key, const double* value, KeyedAmounts* amounts)
{
    if (!key || !value || !amounts)
        return;
    for (const AMOUNT_KEY& each : FamilyOf(*key))
        AccumulateAmount(&each, *value, amounts);
}

void AddKeyedCostValue1(const AMOUNT_KEY* key, double x, KeyedTotalValues* totals)
{
    AddCostValue(key, x, totals, {&TOTAL_VALUE::dblDir, &TOTAL_VALUE::dblSal});
}

void AddKeyedCostValue2(const AMOUNT_KEY* key, double x, KeyedTotalValues* totals)
{
    AddCostValue(key, x, totals, {&TOTAL_VALUE::dblDir, &TOTAL_VALUE::dblMach});
}

void AddKeyedCostValue3(const AMOUNT_KEY* key, double x, KeyedTotalValues* totals)
{
    AddCostValue(key, x, totals, {&TOTAL_VALUE::dblDir, &TOTAL_VALUE::dblMat});
}

void AddKeyedCostValue4(const AMOUNT_KEY* key, const TOTAL_VALUE* value, KeyedTotalValues* totals)
{
    if (!key || !value || !totals || IsAllZero(*value))
        return;
    for (const AMOUNT_KEY& each : FamilyOf(*key))
        AddTotalValue((*totals)[each], *value);
}

void AddTotalValue(TOTAL_VALUE& sum, const TOTAL_VALUE& value)
{
    double* target = const_cast<double*>(TotalValueFields(sum));
    const double* source = TotalValueFields(value);
    for (int i = 0; i < 7; ++i)
        target[i] += source[i];
}

void AddTotalValues(const KeyedTotalValues& values, KeyedTotalValues& sums)
{
    for (const auto& [key, value] : values)
        AddTotalValue(sums[key], value);
}

void AddKeyedCostValue5(const AMOUNT_KEY* key, double x, KeyedTotalValues* totals)
{
    AddCostValue(key, x, totals, {&TOTAL_VALUE::dblDir});
}

void AddKeyedCostValue6(const AMOUNT_KEY* key, double x, KeyedTotalValues* totals)
{
    AddCostValue(key, x, totals, {&TOTAL_VALUE::dblMachLC});
}

void AddKeyedCostValue7(const AMOUNT_KEY* key, double x, KeyedTotalValues* totals)
{
    AddCostValue(key, x, totals, {&TOTAL_VALUE::dblMachSal});
}

bool LoadIntoMap(const KEYED_VALUE_ARRAY* block, std::size_t size, KeyedAmounts& amounts)
{
    amounts.clear();
    if (!HoldsItsCount<KEYED_VALUE_ARRAY, KEYED_VALUE>(block, size))
        return false;
    for (int32_t i = 0; i < block->iCount; ++i)
        amounts[block->Items()[i].key] = block->Items()[i].dblValue;
    return true;
}

bool LoadIntoMap(const KEYED_RECORD_ARRAY* block, std::size_t size, KeyedTotalValues& totals)
{
    totals.clear();
    if (!HoldsItsCount<KEYED_RECORD_ARRAY, KEYED_RECORD>(block, size))
        return false;
    for (int32_t i = 0; i < block->iCount; ++i)
        totals[block->Items()[i].key] = block->Items()[i].tvValue;
    return true;
}

bool CPackedKeyedValues::Pack(const KeyedAmounts* amounts)
{
    Free();
    if (!amounts)
        return false;
    const std::size_t size = sizeof(KEYED_VALUE_ARRAY) + amounts->size() * sizeof(KEYED_VALUE);
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[size]());
    if (!buffer)
        return false;
    auto* block = reinterpret_cast<KEYED_VALUE_ARRAY*>(buffer.get());
    block->iCount = static_cast<int32_t>(amounts->size());
    KEYED_VALUE* entry = block->Items();
    for (const auto& [key, value] : *amounts)
        *entry++ = {key, value};
    m_buffer = std::move(buffer);
    m_size = static_cast<int32_t>(size);
    return true;
}

bool CPackedKeyedValues::Unpack(const std::uint8_t* buffer, std::size_t size, KeyedAmounts* amounts)
{
    Free();
    if (!buffer || !amounts)
        return false;
    return LoadIntoMap(reinterpret_cast<const KEYED_VALUE_ARRAY*>(buffer), size, *amounts);
}

void CPackedKeyedValues::Free()
{
    m_buffer.reset();
    m_size = 0;
}
