#include "devhost/host/rate_resources.h"

#include "common/text.h"
#include "platform/com_ptr.h"
#include "platform/task_memory.h"

#include <cstring>
#include <cwchar>
#include <set>

namespace devhost {
namespace {

constexpr ResourceKind kKinds[] = {ResourceKind::Material, ResourceKind::Machine, ResourceKind::Labour};

/// The entries that a new array has room for.
constexpr int kLeastRoom = 4;

/// The entries that an array's block has room for; 0 for none.
size_t RoomOf(const _EXTENDED_DATA* items)
{
    if (!items)
        return 0;
    ComPtr<IMalloc> allocator;
    if (FAILED(CoGetMalloc(1, allocator.Put())))
        return 0;
    const SIZE_T bytes = allocator->GetSize(const_cast<_EXTENDED_DATA*>(items));
    return bytes == static_cast<SIZE_T>(-1) ? 0 : bytes / sizeof(_EXTENDED_DATA);
}

int16_t& PositionField(ResourceKind kind, _EXTENDED_DATA& entry)
{
    switch (kind) {
    case ResourceKind::Material:
        return entry.Material.iPos;
    case ResourceKind::Machine:
        return entry.Machine.iPos;
    case ResourceKind::Labour:
        break;
    }
    return entry.Labour.iPos;
}

void Fill(ResourceKind kind, _EXTENDED_DATA& entry, const void* record)
{
    switch (kind) {
    case ResourceKind::Material:
        entry.iType = RecordType::Material;
        std::memcpy(&entry.Material, record, sizeof(EXPENSE_MATERIAL));
        break;
    case ResourceKind::Machine:
        entry.iType = RecordType::Machine;
        std::memcpy(&entry.Machine, record, sizeof(EXPENSE_MACHINE));
        break;
    case ResourceKind::Labour:
        entry.iType = RecordType::Labour;
        std::memcpy(&entry.Labour, record, sizeof(LabourCost));
        break;
    }
}

} // namespace

int PositionOf(ResourceKind kind, const _EXTENDED_DATA& entry)
{
    return PositionField(kind, const_cast<_EXTENDED_DATA&>(entry));
}

RateResources::Array RateResources::ArrayOf(ResourceKind kind) const
{
    switch (kind) {
    case ResourceKind::Material:
        return {m_rate.iMaterialCount, m_rate.pMaterials};
    case ResourceKind::Machine:
        return {m_rate.iMachineCount, m_rate.pMachines};
    case ResourceKind::Labour:
        break;
    }
    return {m_rate.iLabourCount, m_rate.pLabourCosts};
}

int RateResources::LastPosition() const
{
    int last = 0;
    for (const ResourceKind kind : kKinds) {
        const Array array = ArrayOf(kind);
        for (int i = 0; array.items && i < array.count; ++i)
            last = std::max(last, PositionOf(kind, array.items[i]));
    }
    return last;
}

bool RateResources::IsTaken(int position) const
{
    for (const ResourceKind kind : kKinds)
        if (Find(kind, position))
            return true;
    return false;
}

int RateResources::Add(ResourceKind kind, const void* record, int index)
{
    _EXTENDED_DATA entry{};
    Fill(kind, entry, record);
    int16_t& position = PositionField(kind, entry);
    if (position <= 0 || IsTaken(position))
        position = static_cast<int16_t>(LastPosition() + 1);

    const Array array = ArrayOf(kind);
    const int count = array.items ? std::max(array.count, 0) : 0;
    if (index < 0 || index > count)
        index = count;
    // A full array grows by half again its size, as the resources of a line are added one by one; an array
    // that another made holds just its items, which its block's size tells.
    if (RoomOf(array.items) <= static_cast<size_t>(count)) {
        TaskPtr<_EXTENDED_DATA> grown = MakeTaskMemory<_EXTENDED_DATA>(count + count / 2 + kLeastRoom);
        if (count > 0)
            std::memcpy(grown.Get(), array.items, count * sizeof(_EXTENDED_DATA));
        CoTaskMemFree(array.items);
        array.items = grown.Detach();
    }
    std::memmove(array.items + index + 1, array.items + index, (count - index) * sizeof(_EXTENDED_DATA));
    array.items[index] = entry;
    array.count = count + 1;
    return position;
}

void RateResources::NumberUnnumbered()
{
    int last = LastPosition();
    std::set<int> given;
    for (const ResourceKind kind : kKinds) {
        const Array array = ArrayOf(kind);
        for (int i = 0; array.items && i < array.count; ++i) {
            int16_t& position = PositionField(kind, array.items[i]);
            if (position <= 0 || given.contains(position))
                position = static_cast<int16_t>(++last);
            given.insert(position);
        }
    }
}

bool RateResources::Delete(int position)
{
    for (const ResourceKind kind : kKinds) {
        const Array array = ArrayOf(kind);
        for (int i = 0; array.items && i < array.count; ++i) {
            if (PositionOf(kind, array.items[i]) != position)
                continue;
            std::memmove(array.items + i, array.items + i + 1,
                         (array.count - i - 1) * sizeof(_EXTENDED_DATA));
            if (--array.count == 0) {
                CoTaskMemFree(array.items);
                array.items = nullptr;
            }
            return true;
        }
    }
    return false;
}

_EXTENDED_DATA* RateResources::Find(ResourceKind kind, int position) const
{
    const Array array = ArrayOf(kind);
    for (int i = 0; array.items && i < array.count; ++i)
        if (PositionOf(kind, array.items[i]) == position)
            return &array.items[i];
    return nullptr;
}

int RateResources::IndexAfter(int position) const
{
    for (const ResourceKind kind : kKinds) {
        const Array array = ArrayOf(kind);
        for (int i = 0; array.items && i < array.count; ++i)
            if (PositionOf(kind, array.items[i]) == position)
                return i + 1;
    }
    return -1;
}

_EXTENDED_DATA* RateResources::FindLabourByCode(const LabourCost& labour) const
{
    const Array array = ArrayOf(ResourceKind::Labour);
    for (int i = 0; array.items && i < array.count; ++i)
        if (TextOf(array.items[i].Labour.wcCode) == TextOf(labour.wcCode))
            return &array.items[i];
    return nullptr;
}

} // namespace devhost
