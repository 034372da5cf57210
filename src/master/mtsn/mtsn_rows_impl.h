#pragma once

#include "common/host_objects.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"

template <class Visit>
void MtsnRows::ForEachLineAfter(CExpenseMaster& master, IFormLine* rateLine, Visit&& visit)
{
    if (!rateLine)
        return;
    const CLineTree& lines = master.Lines();
    auto entry = lines.Find(rateLine->GetLineID());
    if (entry == lines.end())
        return;
    for (++entry; entry != lines.end(); ++entry) {
        IFormLine* line = entry->line.Get();
        const LINE_TYPE_KEY key = LineKeyOf(line);
        if (!visit(line, master.KindOf(key.iTypeID), key.iKey))
            return;
    }
}
