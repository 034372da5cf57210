// Lines of this master made from the records of the reference database's positions buffer, and the rate
// that an automatic rate becomes: a material or machine line from a record keeps its component, indexed as
// the index base says, a machine is a line of the master's own machine kind, and a transport takes no job
// kinds of its own.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/line_extra_data.h"
#include "host/line_kinds.h"
#include "master/lines/line_attributes.h"
#include "master/lines/line_conversions.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/lines/line_copies.h"
#include "master/resources/record_lines.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/mtsn/mtsn_rows.h"
#include "platform/com_error.h"
#include "platform/task_memory.h"
#include "refdb/cost_converters.h"
#include "refdb/cost_records.h"

#include <cstring>
#include <iterator>

namespace {

/// The variant of a rate made automatically, which the user may turn into an ordinary rate.
constexpr int32_t kAutoRateVariant = 1;
/// The line property of a rate that holds the reason of its correction.
constexpr int32_t kCorrectionReasonField = 256;

/// The line that an insertion before `beforeId` made: the one before it, or the last line.
IFormLine* LineBefore(CExpenseMasterMTSNNew& master, int32_t beforeId)
{
    const CLineTree& lines = master.Lines();
    auto at = beforeId == -1 ? lines.end() : lines.Find(beforeId);
    if (at == lines.begin())
        return nullptr;
    return std::prev(at)->line.Get();
}

/// Whether a machine of the record is priced at the base date in the norms' own base, at a period that is
/// not the master's current one.
bool IsOfBasePeriod(CExpenseMasterMTSNNew& master, const BASE_MACHINE& machine)
{
    int32_t month = 1;
    int32_t year = 2000;
    if (!GetMasterPropertyMonthYear(&master, Property::BaseDate, &month, &year)) {
        month = 1;
        year = 2000;
    }
    return machine.iYear == year && machine.iMonth == month &&
           ToAnsi(TextOf(machine.wcFormText)) == master.GetFormPropertyText224() &&
           machine.iMonth != master.Month() && machine.iYear != master.Year();
}

/// The job characteristics and sub-contractor of the source line, given to the target.
void CopyExtraData(IFormLine* source, IFormLine* target)
{
    const auto from = QueryAs<ILineExtraData>(source);
    const auto to = QueryAs<ILineExtraData>(target);
    if (!from || !to || !from->GetData())
        return;
    LINE_EXTRA_DATA copy{};
    AssignLineExtraData(copy, *from->GetData());
    to->SetData(&copy);
}

} // namespace

bool CExpenseMasterMTSNNew::InsertMaterialLineFromRecord(int32_t beforeId, IQVExpObject* record)
{
    if (!CExpenseMasterPI::InsertMaterialLineFromRecord(beforeId, record))
        return false;
    IFormLine* line = LineBefore(*this, beforeId);
    if (COMPONENT_DATA* component = GetComponentDataSecond(line)) {
        component->dblTotal = 0.0;
        ApplyMaterialIndexFactors(GetExpMaterial2(line), component);
    }
    return true;
}

bool CExpenseMasterMTSNNew::InsertMachineLineFromRecord(int32_t beforeId, IQVExpObject* given)
{
    const BASE_MACHINE base = ReadBaseMachine(given);
    const LINE_TYPE_KEY key{LineTypes().base + LT_MACHINE_RESOURCE, 0, 0};
    if (!HasLineType(key))
        return false;
    // The master's line types, not its insertion rules, decide: those give a machine line no place.
    const ComPtr<IFormLine> line = CreateRecordLine(*this, beforeId, LT_MACHINE_RESOURCE, 0, false);
    EXP_MACHINE2 machine = TakeRecordMachine(*this, line.Get(), base);
    COMPONENT_DATA component = MakeComponentData(machine.dblPrice);
    if (IsOfBasePeriod(*this, base)) {
        machine.fUsed = UM_UNUSED_BASE;
        ApplyMachineIndexFactors(&machine, &component);
    }
    SetLineBlocks(line.Get(), {BlockOf(machine), BlockOf(component)});
    FinishRecordLine(*this, line.Get(), &CLineSetupHooks::SetupMachineLine, true);
    return true;
}

bool CExpenseMasterMTSNNew::InsertTransportLineFromRecord(int32_t beforeId, IQVExpObject* record)
{
    return InsertTransportFromRecord(*this, beforeId, record, false);
}

int32_t CExpenseMasterMTSNNew::CopyToNewExpenseLine(int32_t lineId)
{
    const CLineTree& lines = Lines();
    const auto entry = lines.Find(lineId);
    if (entry == lines.end())
        return -1;
    IFormLine* source = entry->line.Get();
    const LINE_TYPE_KEY key = LineKeyOf(source);
    if (KindOf(key.iTypeID) != LT_EXPENSE || key.iKey != kAutoRateVariant)
        return -1;
    const ComPtr<IFormLine> created =
        NewLine(this, lineId, {LineTypes().base + LT_EXPENSE, 0, 0}, CreateMode::Filled);
    if (!created)
        return -1;
    const int32_t newId = created->GetLineID();

    // The rows and resources under the rate name the new one.
    for (auto next = std::next(lines.Find(lineId)); next != lines.end(); ++next) {
        const RateLink link = LineKinds().Row(LineKindOf(*this, next->line.Get())).rateRow.link;
        if (link == RateLink::None)
            break;
        if (int32_t* rate = MtsnRows::RateIdFieldOf(next->line.Get(), link); rate && *rate == lineId)
            *rate = newId;
    }

    created->SetData(source->GetData());
    int32_t definer = 0;
    source->GetDefiner(&definer);
    created->SetDefiner(definer);
    created->SetCalcFlags(~0u, source->GetCalcFlags());
    created->SetPrintFlag(source->GetPrintFlag());
    CopyLineCellAttributes(source, created.Get());
    CopyLineCellFormats(source, created.Get());
    CopyExtraData(source, created.Get());
    CopyLineJobKinds(source, created.Get());
    if (const auto from = QueryAs<ICoefficient>(source))
        if (const auto to = QueryAs<ICoefficient>(created))
            to->CopyFrom(from.Get());
    CopyLineAdditionalData(source, created.Get());
    SetLinePropertyTextW(created.Get(), kCorrectionReasonField,
                         GetLinePropertyText(source, kCorrectionReasonField));

    TaskArray<int32_t> ids{std::span<const int32_t>(&lineId, 1)};
    NotifyForm(ids.count, ids.items, 0);
    return newId;
}
