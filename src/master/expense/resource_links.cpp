#include "master/expense/resource_links.h"

#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "master/expense/line_kinds.h"

namespace {

bool IsMaterialResourceKind(int32_t kind)
{
    return kind == LT_RESOURCE || kind == LT_RESOURCE_BACK;
}

/// The byte size of the record a resource line of the kind keeps; 0 for another kind.
int32_t RecordSizeOf(int32_t kind)
{
    switch (kind) {
    case LT_RESOURCE:
    case LT_RESOURCE_BACK:
        return sizeof(EXP_MATERIAL);
    case LT_MACHINE_RESOURCE:
        return sizeof(EXPENSE_MACHINE);
    case LT_LABOUR_RESOURCE:
    case LT_MACHINIST_LABOUR_RESOURCE:
        return sizeof(LabourCost);
    default:
        return 0;
    }
}

/// The line's resource record when its data is a block of the size of its kind.
void* ResourceRecord(IFormLine* line, int32_t kind)
{
    const _EXTENDED_DATA* data = line ? line->GetData() : nullptr;
    const int32_t size = RecordSizeOf(kind);
    if (!data || !size || data->iType != RecordType::Blocks ||
        data->Blocks.cbBlocks[LineBlock::Record] != size)
        return nullptr;
    const ComPtr<IExpenseLineData> lineData = QueryExpenseLine(line);
    return lineData ? lineData->GetRecord() : nullptr;
}

int16_t* PositionIn(void* record, int32_t kind)
{
    if (IsMaterialResourceKind(kind))
        return &static_cast<EXP_MATERIAL*>(record)->iPos;
    if (kind == LT_MACHINE_RESOURCE)
        return &static_cast<EXPENSE_MACHINE*>(record)->iPos;
    return &static_cast<LabourCost*>(record)->iPos;
}

HRESULT ClearOrDetach(IFormLine* line, int32_t kind, int32_t rateId)
{
    const ComPtr<IExpenseLineData> lineData = QueryExpenseLine(line);
    if (!lineData)
        return E_FAIL;
    RESOURCE_LINK link;
    if (!lineData->GetRecord() || (ReadResourceLink(line, kind, link) && link.rateId == rateId))
        line->SetData(nullptr);
    else
        DetachResourceLine(line, kind);
    return S_OK;
}

} // namespace

bool ReadResourceLink(IFormLine* line, int32_t kind, RESOURCE_LINK& link)
{
    void* record = ResourceRecord(line, kind);
    if (!record)
        return false;
    link.rateId = IsMaterialResourceKind(kind) ? static_cast<EXP_MATERIAL*>(record)->liExpenceLineID
                                               : GetLinePropertyInt(line, LineField::ParentRate);
    link.position = *PositionIn(record, kind);
    return true;
}

void DetachResourceLine(IFormLine* line, int32_t kind)
{
    void* record = ResourceRecord(line, kind);
    if (!record)
        return;
    if (IsMaterialResourceKind(kind))
        static_cast<EXP_MATERIAL*>(record)->liExpenceLineID = -1;
    else
        SetLinePropertyInt(line, LineField::ParentRate, -1);
    *PositionIn(record, kind) = 0;
}

HRESULT ClearOrDetachResourceLine(CExpenseMaster& master, IFormLine* line, int32_t rateId)
{
    return ClearOrDetach(line, LineKindOf(master, line), rateId);
}

HRESULT ClearOrDetachMaterialResourceLine(CExpenseMaster& master, IFormLine* line, int32_t rateId)
{
    return ClearOrDetach(line, LineKindOf(master, line), rateId);
}
