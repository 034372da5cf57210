#include "master/lines/line_copies.h"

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

void CopyLineCellAttributes(IUnknown* source, IUnknown* destination)
{
    const auto from = QueryAs<IFormLine>(source);
    const auto to = QueryAs<IFormLine>(destination);
    if (!from || !to)
        return;
    TaskPtr<BYTE> block;
    int32_t size = 0;
    // A block that could not be read is no block to copy: the destination keeps its own.
    if (FAILED(from->GetCellAttributeBlock(0, 0, block.Put(), &size)))
        return;
    int32_t value = 0;
    from->GetLineValue(&value);
    to->SetLineValue(0);
    to->SetCellAttributeBlock(0, 0, block.Get(), size);
    to->SetLineValue(value);
}
