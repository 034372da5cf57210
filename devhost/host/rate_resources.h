#pragma once

// The resources of a rate, as its line keeps them: three task-memory arrays of records inside the rate's
// data, each resource known by its position number. Numbers are unique across the three kinds.

#include "host/line_records.h"

#include <cstddef>

namespace devhost {

enum class ResourceKind
{
    Material,
    Machine,
    Labour,
};

class RateResources
{
public:
    explicit RateResources(SINGLE_EXPENSE& rate) : m_rate(rate) {}

    /// The highest position number of the rate's resources; 0 when it has none.
    int LastPosition() const;

    /// Inserts a copy of the record (of the kind's own size) before the resource at `index`; -1, or an index
    /// past the end, appends. A record without a positive number, or with one already given out, receives
    /// the next. Answers the resource's number.
    int Add(ResourceKind kind, const void* record, int index);

    /// Gives the next numbers, in the order materials, machines, labour, to the resources that came without a
    /// positive number or with one that a resource before them already has, as a rate taken whole from the
    /// reference base brings them.
    void NumberUnnumbered();

    /// False when no resource has that number.
    bool Delete(int position);

    /// The entry of the resource with that number among those of the kind; null when there is none.
    _EXTENDED_DATA* Find(ResourceKind kind, int position) const;

    /// The index just after the resource with that number in its kind's array; -1 when there is none.
    int IndexAfter(int position) const;

    /// The labour entry with the same code as `labour`; null when there is none.
    _EXTENDED_DATA* FindLabourByCode(const LabourCost& labour) const;

private:
    struct Array
    {
        int& count;
        _EXTENDED_DATA*& items;
    };

    Array ArrayOf(ResourceKind kind) const;
    bool IsTaken(int position) const;

    SINGLE_EXPENSE& m_rate;
};

/// The position number of a resource entry of the kind.
int PositionOf(ResourceKind kind, const _EXTENDED_DATA& entry);

} // namespace devhost
