#include "master/resources/resource_links.h"

#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"

namespace {

/// The byte size of the record a resource line that shows the resource keeps; 0 for none.
int32_t RecordSizeOf(ShownResource shown)
{
    switch (shown) {
    case ShownResource::Material:
        return sizeof(EXP_MATERIAL);
    case ShownResource::Machine:
        return sizeof(EXPENSE_MACHINE);
    case ShownResource::Labour:
        return sizeof(LabourCost);
    case ShownResource::None:
        break;
    }
    return 0;
}

/// The line's resource record when its data is a block of the size of its resource.
void* ResourceRecord(IFormLine* line, ShownResource shown)
{
    const _EXTENDED_DATA* data = line ? line->GetData() : nullptr;
    const int32_t size = RecordSizeOf(shown);
    if (!data || !size || data->iType != RecordType::Blocks ||
        data->Blocks.cbBlocks[LineBlock::Record] != size)
        return nullptr;
    const ComPtr<IExpenseLineData> lineData = QueryExpenseLine(line);
    return lineData ? lineData->GetRecord() : nullptr;
}

int16_t* PositionIn(void* record, ShownResource shown)
{
    if (shown == ShownResource::Material)
        return &static_cast<EXP_MATERIAL*>(record)->iPos;
    if (shown == ShownResource::Machine)
        return &static_cast<EXPENSE_MACHINE*>(record)->iPos;
    return &static_cast<LabourCost*>(record)->iPos;
}

HRESULT ClearOrDetach(IFormLine* line, ShownResource shown, int32_t rateId)
{
    const ComPtr<IExpenseLineData> lineData = QueryExpenseLine(line);
    if (!lineData)
        return E_FAIL;
    RESOURCE_LINK link;
    if (!lineData->GetRecord() || (ReadResourceLink(line, shown, link) && link.rateId == rateId))
        line->SetData(nullptr);
    else
        DetachResourceLine(line, shown);
    return S_OK;
}

} // namespace

bool ReadResourceLink(IFormLine* line, ShownResource shown, RESOURCE_LINK& link)
{
    void* record = ResourceRecord(line, shown);
    if (!record)
        return false;
    link.rateId = shown == ShownResource::Material ? static_cast<EXP_MATERIAL*>(record)->liExpenceLineID
                                                   : GetLinePropertyInt(line, LineField::ParentRate);
    link.position = *PositionIn(record, shown);
    return true;
}

void DetachResourceLine(IFormLine* line, ShownResource shown)
{
    void* record = ResourceRecord(line, shown);
    if (!record)
        return;
    if (shown == ShownResource::Material)
        static_cast<EXP_MATERIAL*>(record)->liExpenceLineID = -1;
    else
        SetLinePropertyInt(line, LineField::ParentRate, -1);
    *PositionIn(record, shown) = 0;
}

HRESULT ClearOrDetachResourceLine(CExpenseMaster& master, IFormLine* line, int32_t rateId)
{
    return ClearOrDetach(line, LineKindRowOf(master, line).resource, rateId);
}

HRESULT ClearOrDetachMaterialResourceLine(CExpenseMaster& master, IFormLine* line, int32_t rateId)
{
    return ClearOrDetach(line, LineKindRowOf(master, line).resource, rateId);
}
