// Bringing a line's dependent data up to date after the host changed it: the dispatch to the step of the
// line's kind, the steps of total lines, and the re-creation of a material resource line as the other
// material kind.

#include "common/host_objects.h"
#include "common/line_items.h"
#include "host/host_ids.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/lines/line_sync.h"
#include "master/lines/resource_record.h"
#include "platform/task_memory.h"

void CExpenseMaster::SyncLine(IFormLine* line, int32_t value)
{
    if (!line)
        return;
    // After a failure the line stays as it is.
    ComVoidBoundary([&] {
        const LineVariantSteps& steps = LineVariantStepsOf(*this, line);
        if (steps.sync)
            (this->*steps.sync)(line, value);
        else if (steps.syncWhole)
            (this->*steps.syncWhole)(line);
    });
}

namespace {

bool SyncTotalName(CExpenseMaster& master, IFormLine* line, int32_t flag)
{
    TOTAL_BLOCK* total = GetLineTotalBlock(line);
    if (!total)
        return false;
    if (flag == 0)
        SyncLineText(master, total->wcCaption, line, LineField::Caption);
    return true;
}

} // namespace

bool CLineSetupHooks::SyncTotalLine(IFormLine* line, int32_t flag)
{
    return SyncTotalName(MasterOf(*this), line, flag);
}

bool CLineSetupHooks::SyncBackTotalLine(IFormLine* line, int32_t flag)
{
    return SyncTotalName(MasterOf(*this), line, flag);
}

bool CExpenseMaster::RetypeResourceLine(IFormLine* line)
{
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(line);
    const auto* material = CResourceRecord(data.Get()).As<EXP_MATERIAL>();
    if (!material)
        return false;
    // A material under a rate is a line of one of two kinds by whether it is returned: the one pair of kinds
    // that a record moves between.
    const int32_t kind = LineKindOf(*this, line);
    const bool returnable = material->fUsed == UM_BACK;
    int32_t other = 0;
    if (kind == LT_RESOURCE && returnable)
        other = LT_RESOURCE_BACK;
    else if (kind == LT_RESOURCE_BACK && !returnable)
        other = LT_RESOURCE;
    else
        return false;

    int32_t oldId = line->GetLineID();
    const ComPtr<IFormLine> retyped =
        NewLine(this, oldId, {LineTypes().base + other, 0, 0}, CreateMode::Filled);
    if (!retyped)
        return false;
    retyped->SetData(line->GetData());
    SetLineItemBaseCode(retyped.Get(), GetLineItemBaseCode(line));
    SetLineItemBaseName(retyped.Get(), GetLineItemBaseName(line));
    line->SetData(nullptr);
    if (const SetupLineStep setup = LineKinds().Row(other).calc.setup)
        (this->*setup)(retyped.Get());
    NotifyForm(1, &oldId, 0);
    return true;
}
