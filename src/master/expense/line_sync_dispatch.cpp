// Bringing a line's dependent data up to date after the host changed it: the dispatch on the line kind, the
// steps of total lines, and the re-creation of a material resource line as the other material kind.

#include "common/host_objects.h"
#include "common/line_items.h"
#include "host/host_ids.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "master/expense/line_sync.h"
#include "master/expense/resource_record.h"
#include "platform/task_memory.h"

void CExpenseMaster::SyncLine(IFormLine* line, int32_t value)
{
    if (!line)
        return;
    try {
        const int32_t variant = LineKeyOf(line).iKey;
        switch (DispatchKindOf(*this, line)) {
        case LT_EXPENSE:
            if (variant == 0)
                SyncExpenseLine(line, value);
            else if (variant == 1)
                SyncExpenseLineV1(line, value);
            else if (variant == 2)
                SyncExpenseLineV2(line, value);
            break;
        case LT_TOTAL:
            SyncTotalLine(line, value);
            break;
        case LT_ADDITIONAL_SUM:
            SyncAdditionalSumLine(line, value);
            break;
        case LT_FACTOR:
            SyncFactorLine(line);
            break;
        case LT_RESOURCE:
            SyncResourceLine(line, value);
            break;
        case LT_MATERIAL:
            if (variant == 0)
                SyncMaterialLine(line, value);
            else if (variant == 1)
                SyncMaterialLineV1(line, value);
            break;
        case LT_MACHINE_RESOURCE:
            SyncMachineResourceLine(line, value);
            break;
        case LT_LABOUR_RESOURCE:
            SyncLabourResourceLine(line, value);
            break;
        case LT_MACHINIST_LABOUR_RESOURCE:
            SyncMachinistLabourResourceLine(line, value);
            break;
        case LT_RESOURCE_BACK:
            SyncResourceBackLine(line, value);
            break;
        case LT_BACK_TOTAL:
            SyncBackTotalLine(line, value);
            break;
        case LT_TRANSPORT:
            SyncTransportLine(line, value);
            break;
        case LT_LOAD_UNLOAD:
            SyncLoadUnloadLine(line, value);
            break;
        case LT_MACHINE:
            SyncMachineLine(line, value);
            break;
        case LT_TRANSPORT_ALTERNATIVE:
            SyncTransportLine2(line, value);
            break;
        case LT_LOAD_UNLOAD_ALTERNATIVE:
            SyncLoadUnloadLine2(line, value);
            break;
        case LT_SUBTOTAL:
            SyncLineType38(line, value);
            break;
        default:
            break;
        }
    } catch (...) {
        // The line stays as it is.
    }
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
    if (other == LT_RESOURCE_BACK)
        SetupReturnableMaterialResourceLine(retyped.Get());
    else
        SetupMaterialResourceLine(retyped.Get());
    NotifyForm(1, &oldId, 0);
    return true;
}
