#include "master/expense/line_identity.h"

#include "host/copy_context.h"
#include "host/line_records.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"

namespace {

/// The block of a type-5 record; null for another record or an empty block.
void* RecordBlock(IFormLine* line)
{
    const _EXTENDED_DATA* data = line ? line->GetData() : nullptr;
    if (!data || data->iType != RecordType::Blocks)
        return nullptr;
    return data->Blocks.pBlocks[LineBlock::Record];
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
    switch (DispatchKindOf(master, line)) {
    case LT_EXPENSE: {
        _EXTENDED_DATA* data = line->GetData();
        return data && data->iType == RecordType::Expense ? PlaceIn(&data->Expense) : LINE_IDENTITY_PLACE{};
    }
    case LT_MATERIAL:
    case LT_TRANSPORT:
    case LT_LOAD_UNLOAD:
    case LT_TRANSPORT_ALTERNATIVE:
    case LT_LOAD_UNLOAD_ALTERNATIVE:
        return PlaceIn(static_cast<EXP_MATERIAL2*>(RecordBlock(line)));
    case LT_MACHINE:
        return PlaceIn(static_cast<EXP_MACHINE2*>(RecordBlock(line)));
    default:
        return {};
    }
}

void EnsureUniqueLineGuid(CExpenseMaster& master, IFormLine* line)
{
    const LINE_IDENTITY_PLACE own = FindIdentityPlace(master, line);
    if (!own.IsMarked())
        return;
    const int32_t id = line->GetLineID();
    for (const LineEntry& entry : master.Lines()) {
        if (entry.id == id)
            continue;
        const LINE_IDENTITY_PLACE other = FindIdentityPlace(master, entry.line.Get());
        if (other.IsMarked() && *other.guid == *own.guid) {
            CoCreateGuid(own.guid);
            return;
        }
    }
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
