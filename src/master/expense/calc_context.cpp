// The document's calculation context, handed to the formula fields of the priced lines.

#include "master/expense/line_calc_hooks.h"

#include "host/host_line.h"
#include "host/host_values.h"
#include "platform/com_ptr.h"
#include "platform/task_memory.h"

namespace {

/// Every field of the line that computes itself gets the context; a field that cannot is skipped.
void HandCalcContextToFields(IFormLine* line, IUnknown* context)
{
    if (!line || !context)
        return;
    TaskPtr<int32_t> ids;
    int32_t count = 0;
    if (FAILED(line->GetPropertyIds(ids.Put(), &count)) || !ids)
        return;
    for (int32_t i = 0; i < count; ++i) {
        ComPtr<IQVCellData> field;
        if (FAILED(line->GetProperty(ids[i], field.Put())) || !field)
            continue;
        if (const auto receiver = QueryAs<ICalcContextReceiver>(field))
            receiver->SetCalcContext(context);
    }
}

} // namespace

void CLineCalcHooks::SetLoadUnloadLineCalcContext(IFormLine* line, IUnknown* context)
{
    HandCalcContextToFields(line, context);
}

void CLineCalcHooks::SetTransportLineCalcContext(IFormLine* line, IUnknown* context)
{
    HandCalcContextToFields(line, context);
}

void CLineCalcHooks::SetMaterialLineCalcContext(IFormLine* line, IUnknown* context)
{
    HandCalcContextToFields(line, context);
}

void CLineCalcHooks::SetExpenseLineCalcContext(IFormLine* line, IUnknown* context)
{
    HandCalcContextToFields(line, context);
}

void CLineCalcHooks::SetMachineLineCalcContext(IFormLine* line, IUnknown* context)
{
    HandCalcContextToFields(line, context);
}
