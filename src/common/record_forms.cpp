#include "common/record_forms.h"

#include "common/text.h"

#include <cstdint>
#include <cstring>

namespace {

// The stored rate: the fields before the resource lists as they lie in memory, the three lists as
// (count, pointer) pairs of 32-bit words, then the fields after them.
constexpr std::size_t kHeadSize = offsetof(SINGLE_EXPENSE, iMaterialCount);
constexpr std::size_t kStoredListSize = 2 * sizeof(std::int32_t);
constexpr std::size_t kTailOffset = offsetof(SINGLE_EXPENSE, dblQuantity);
constexpr std::size_t kTailSize = sizeof(SINGLE_EXPENSE) - kTailOffset;
static_assert(kHeadSize + 3 * kStoredListSize + kTailSize == StoredForm<SINGLE_EXPENSE>::kSize);

constexpr int SINGLE_EXPENSE::*kListCounts[] = {
    &SINGLE_EXPENSE::iMaterialCount, &SINGLE_EXPENSE::iMachineCount, &SINGLE_EXPENSE::iLabourCount};

} // namespace

void StoredForm<SINGLE_EXPENSE>::Store(const SINGLE_EXPENSE& value, std::byte* bytes)
{
    std::memcpy(bytes, &value, kHeadSize);
    std::byte* list = bytes + kHeadSize;
    for (int SINGLE_EXPENSE::*count : kListCounts) {
        const std::int32_t stored[2] = {value.*count, 0};
        std::memcpy(list, stored, kStoredListSize);
        list += kStoredListSize;
    }
    std::memcpy(list, reinterpret_cast<const std::byte*>(&value) + kTailOffset, kTailSize);
}

void StoredForm<SINGLE_EXPENSE>::Load(SINGLE_EXPENSE& value, const std::byte* bytes)
{
    std::memcpy(static_cast<void*>(&value), bytes, kHeadSize);
    value.iMaterialCount = value.iMachineCount = value.iLabourCount = 0;
    value.pMaterials = value.pMachines = value.pLabourCosts = nullptr;
    std::memcpy(reinterpret_cast<std::byte*>(&value) + kTailOffset, bytes + kHeadSize + 3 * kStoredListSize,
                kTailSize);
    TerminateText(value.wcCode);
    TerminateText(value.wcName);
    TerminateText(value.wcText);
    TerminateText(value.wcUnit);
}
