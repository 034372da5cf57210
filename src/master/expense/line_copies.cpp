#include "master/expense/line_copies.h"

#include "host/host_line.h"
#include "host/host_values.h"
#include "platform/task_memory.h"

void CopyLineProperties(IFormLine* source, IFormLine* destination)
{
    if (!source || !destination)
        return;
    TaskArray<int32_t> ids;
    CountedArray<int32_t>* out = ids.Put();
    if (FAILED(source->GetPropertyIds(&out->items, &out->count)))
        return;
    for (const int32_t id : ids) {
        ComPtr<IQVCellData> from;
        ComPtr<IQVCellData> to;
        if (FAILED(source->GetProperty(id, from.Put())) || !from ||
            FAILED(destination->GetProperty(id, to.Put())) || !to)
            continue;
        ComPtr<IUnknown> held;
        if (const ComPtr<ICalcContextReceiver> holder = QueryAs<ICalcContextReceiver>(from))
            holder->GetCalcContext(held.Put());
        const ComPtr<ICalcContextReceiver> target = QueryAs<ICalcContextReceiver>(to);
        if (held && target)
            target->SetCalcContext(held.Get());
        else
            to->Assign(from.Get());
    }
}
