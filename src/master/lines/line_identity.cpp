#include "master/lines/line_identity.h"

#include "host/copy_context.h"
#include "host/line_records.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"

#include <algorithm>

namespace {

/// The block of a type-5 record as `Record`; null for another record, or a block too short to hold it.
template <class Record>
Record* RecordBlock(IFormLine* line)
{
    const _EXTENDED_DATA* data = line ? line->GetData() : nullptr;
    if (!data || data->iType != RecordType::Blocks ||
        data->Blocks.cbBlocks[LineBlock::Record] < static_cast<int>(sizeof(Record)))
        return nullptr;
    return static_cast<Record*>(data->Blocks.pBlocks[LineBlock::Record]);
}

template <class Record>
LINE_IDENTITY_PLACE PlaceIn(Record* record)
{
    if (!record)
        return {};
    return {&record->wcIDFlag, &record->guidID, &record->dblQuantity};
}

} // namespace

bool LINE_IDENTITY_PLACE::IsMarked() const
{
    return marker && (*marker == IdentityMarker::First || *marker == IdentityMarker::Second);
}

LINE_IDENTITY_PLACE FindIdentityPlace(CExpenseMaster& master, IFormLine* line)
{
    switch (LineKindRowOf(master, line).identity) {
    case IdentityRecord::Rate: {
        _EXTENDED_DATA* data = line->GetData();
        return data && data->iType == RecordType::Expense ? PlaceIn(&data->Expense) : LINE_IDENTITY_PLACE{};
    }
    case IdentityRecord::Material:
        // The identity and the quantity lie within the material record that the longer one extends.
        return PlaceIn(RecordBlock<EXP_MATERIAL>(line));
    case IdentityRecord::Machine:
        return PlaceIn(RecordBlock<EXP_MACHINE2>(line));
    case IdentityRecord::None:
        break;
    }
    return {};
}

void EnsureUniqueLineGuid(CExpenseMaster& master, IFormLine* line)
{
    CLineIdentities(master).MakeUnique(line);
}

CLineIdentities::CLineIdentities(CExpenseMaster& master) : m_master(master)
{
    for (const LineEntry& entry : master.Lines())
        if (const LINE_IDENTITY_PLACE place = FindIdentityPlace(master, entry.line.Get()); place.IsMarked())
            m_holders[*place.guid].push_back(entry.id);
}

void CLineIdentities::MakeUnique(IFormLine* line)
{
    const LINE_IDENTITY_PLACE own = FindIdentityPlace(m_master, line);
    if (!own.IsMarked())
        return;
    const int32_t id = line->GetLineID();
    std::vector<int32_t>& holders = m_holders[*own.guid];
    if (std::ranges::all_of(holders, [&](int32_t holder) { return holder == id; }))
        return;
    if (const auto self = std::ranges::find(holders, id); self != holders.end())
        holders.erase(self);
    CoCreateGuid(own.guid);
    m_holders[*own.guid].push_back(id);
}

namespace {

void RenewGuid(ICopyContext* registry, std::uint16_t marker, GUID& guid)
{
    if (!registry)
        return;
    const bool marked = marker == IdentityMarker::First || marker == IdentityMarker::Second;
    GUID renewed{};
    if (marked && registry->GetValue(&guid, &renewed) == S_OK) {
        guid = renewed;
        return;
    }
    CoCreateGuid(&renewed);
    registry->SetValue(&guid, &renewed);
    guid = renewed;
}

} // namespace

void EnsureUniqueExpenseGuid(ICopyContext* registry, SINGLE_EXPENSE& rate)
{
    RenewGuid(registry, rate.wcIDFlag, rate.guidID);
}

void EnsureUniqueMaterialGuid(ICopyContext* registry, EXP_MATERIAL2& material)
{
    RenewGuid(registry, material.wcIDFlag, material.guidID);
}

void EnsureUniqueMachineGuid(ICopyContext* registry, EXP_MACHINE2& machine)
{
    RenewGuid(registry, machine.wcIDFlag, machine.guidID);
}
