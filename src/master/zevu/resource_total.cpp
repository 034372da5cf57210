// The total of a resource line as the line objects read it.

#include "host/host_line.h"
#include "host/line_records.h"
#include "master/lines/resource_record.h"
#include "master/zevu/expense_tabrelon.h"

HRESULT CExpenseTabrelon::GetMappedValueEx(double* value, IFormLine* line, int column)
{
    if (!value)
        return E_POINTER;
    LINE_TYPE_KEY key{};
    if (line)
        line->GetLineType(&key);
    const auto model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(this));
    if (!model || !model->IsReturnableMaterialResourceLine(key.iTypeID))
        return CExpenseMasterPI::GetMappedValueEx(value, line, column);
    const ComPtr<IExpenseLineData> data = QueryAs<IExpenseLineData>(line);
    const auto* material = data ? CResourceRecord(data.Get()).As<EXP_MATERIAL>() : nullptr;
    if (!material)
        return E_FAIL;
    *value = material->dblTotal;
    return S_OK;
}
