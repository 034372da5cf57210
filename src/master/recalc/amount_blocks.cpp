#include "master/recalc/amount_blocks.h"

#include <cstring>
#include <tuple>

bool AmountKeyLessByValue::operator()(const AMOUNT_KEY& a, const AMOUNT_KEY& b) const
{
    return std::tie(a.iDefiner, a.iIndexJobKindID, a.iIndirectJobKindID, a.iType) <
           std::tie(b.iDefiner, b.iIndexJobKindID, b.iIndirectJobKindID, b.iType);
}

TaskPtr<std::uint8_t> WriteAmountBlock(const TotalsByKey& totals)
{
    const int32_t count = static_cast<int32_t>(totals.size());
    const size_t entry = sizeof(AMOUNT_KEY) + sizeof(TOTAL_VALUE);
    TaskPtr<std::uint8_t> block = MakeTaskMemory<std::uint8_t>(sizeof count + totals.size() * entry);
    std::uint8_t* at = block.Get();
    std::memcpy(at, &count, sizeof count);
    at += sizeof count;
    for (const auto& [key, value] : totals) {
        std::memcpy(at, &key, sizeof key);
        std::memcpy(at + sizeof key, &value, sizeof value);
        at += entry;
    }
    return block;
}

CountedArray<JOBKIND_RECORD> MakeJobKindRecordArray(std::span<const JOBKIND_RECORD> records)
{
    return TaskArray<JOBKIND_RECORD>(records).Detach();
}
