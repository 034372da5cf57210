#pragma once

// One resource line under a rate as the passes that keep resource lines and rates in step see it: its kind,
// the resource record it holds, the resource's number and the rate whose resource it shows. With it the
// numbering of a rate's hidden resources, which the passes keep right as resources come and go.

#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "host/resource_entry.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/lines/resource_record.h"
#include "platform/com_ptr.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ResourceLines {

inline bool IsMachinistCode(const LabourCost& labour)
{
    return TextOf(labour.wcCode) == kMachinistsLabourCode;
}

/// The entries of one of a rate's lists; none for an empty or missing list.
inline std::span<_EXTENDED_DATA> Entries(int count, _EXTENDED_DATA* entries)
{
    return entries && count > 0 ? std::span(entries, static_cast<size_t>(count))
                                : std::span<_EXTENDED_DATA>();
}

/// One resource line as the passes see it.
class CResourceLine
{
public:
    CResourceLine(CExpenseMaster& master, IFormLine* line)
        : m_line(line), m_kind(LineKindOf(master, line)), m_shown(master.LineKinds().Row(m_kind).resource),
          m_data(QueryExpenseLine(line))
    {
        Reread();
    }

    IFormLine* Line() const { return m_line; }
    int32_t Id() const { return m_line->GetLineID(); }
    int32_t Kind() const { return m_kind; }
    ShownResource Shown() const { return m_shown; }
    bool HasData() const { return m_data != nullptr; }
    /// Takes the record again, after something changed it.
    void Reread() { m_record = CResourceRecord(m_data.Get()); }

    /// The line's resource record, when it is there in full.
    const void* Resource() const
    {
        switch (m_shown) {
        case ShownResource::Material:
            return m_record.As<EXPENSE_MATERIAL>();
        case ShownResource::Machine:
            return m_record.As<EXPENSE_MACHINE>();
        default:
            return m_record.As<LabourCost>();
        }
    }
    const CResourceRecord& Record() const { return m_record; }

    int16_t Position() const { return *PositionField(); }
    void SetPosition(int32_t position) const { *PositionField() = static_cast<int16_t>(position); }

    /// The rate the line shows a resource of; -1 for none. A material line keeps it in its record, a record
    /// too short for it shows none.
    int32_t Parent() const
    {
        if (m_shown != ShownResource::Material)
            return GetLinePropertyInt(m_line, LineField::ParentRate);
        const auto* material = m_record.As<EXP_MATERIAL>();
        return material ? material->liExpenceLineID : -1;
    }
    void SetParent(int32_t rateId) const
    {
        if (m_shown != ShownResource::Material)
            SetLinePropertyInt(m_line, LineField::ParentRate, rateId);
        else if (auto* material = m_record.As<EXP_MATERIAL>())
            material->liExpenceLineID = rateId;
    }

    const wchar_t* Code() const
    {
        return static_cast<const wchar_t*>(
            static_cast<const void*>(static_cast<const uint8_t*>(Resource()) + CodeOffset()));
    }

private:
    size_t CodeOffset() const { return m_shown == ShownResource::Labour ? 0 : sizeof(int); }
    int16_t* PositionField() const
    {
        switch (m_shown) {
        case ShownResource::Material:
            return &m_record.As<EXPENSE_MATERIAL>()->iPos;
        case ShownResource::Machine:
            return &m_record.As<EXPENSE_MACHINE>()->iPos;
        default:
            return &m_record.As<LabourCost>()->iPos;
        }
    }

    IFormLine* m_line;
    int32_t m_kind;
    ShownResource m_shown;
    ComPtr<IExpenseLineData> m_data;
    CResourceRecord m_record;
};

/// Finds the hidden entries of the rates that a pass meets in table order. Rates mostly follow one another by
/// id as they do in the table, so the rate after the last one found is tried before the map is searched: a
/// search goes through nodes far apart in memory. The finder keeps its place in the master's map, and so a
/// pass makes it forget that place before anything that may add entries to the map or remove them.
class CHiddenEntries
{
public:
    explicit CHiddenEntries(CExpenseMaster& master);

    /// The entries of the rate; null when it has none.
    std::vector<RESOURCE_ENTRY>* Of(int32_t rateId);
    /// The entries that follow those found last in the map, most often those of the next rate, without
    /// moving; null when there are none or nothing was found since the place was forgotten.
    const std::vector<RESOURCE_ENTRY>* Following() const;
    void Forget() { m_last = m_map.end(); }

private:
    HiddenResourceMap& m_map;
    HiddenResourceMap::iterator m_last;
};

/// The entries of a rate whose resources are no longer in its list lose their number: a material or machine
/// entry that no resource of its kind carries any more. An entry whose code changed takes the new code.
void CheckHiddenResources(std::vector<RESOURCE_ENTRY>* entries, const SINGLE_EXPENSE& rate);
/// Entries of a rate without a number take the number of the first resource of their kind and code whose
/// number no entry has; so do the machinists' wage items of its machines.
void NumberHiddenResources(CExpenseMaster& master, std::vector<RESOURCE_ENTRY>* entries, int32_t rateId,
                           const SINGLE_EXPENSE& rate);
/// A material or machine line of a rate shows the price base its hidden resource names, and an entry of
/// its code without a number takes the line's.
void MatchHiddenResource(CExpenseMaster& master, const CResourceLine& line);

} // namespace ResourceLines
