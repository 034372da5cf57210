#include "master/lines/line_sync.h"

#include "common/host_values.h"
#include "host/host_ids.h"
#include "master/expense/expense_master.h"

bool SyncLineText(CExpenseMaster& master, std::span<wchar_t> stored, IFormLine* line, int32_t field)
{
    if (!CopyLineTextIfChanged(stored, line, field))
        return false;
    master.NotifyDocument(Notice::LineChanged, line, 0);
    return true;
}

bool SyncLineDouble(CExpenseMaster& master, double& stored, IFormLine* line, int32_t field)
{
    if (!CopyLineDoubleIfChanged(stored, line, field))
        return false;
    master.NotifyDocument(Notice::LineChanged, line, 0);
    return true;
}
