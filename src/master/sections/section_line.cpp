// The caption of a section-name line: the master's section with its job kinds.

#include "common/host_values.h"
#include "host/host_ids.h"
#include "master/expense/expense_master.h"

bool CLineSetupHooks::SetupExpenseLineData(IFormLine* line)
{
    CExpenseMaster& master = MasterOf(*this);
    ComPtr<IHostText> caption;
    if (!line || FAILED(master.GetJobKindText(caption.Put(), nullptr)) || !caption)
        return false;
    SetLinePropertyHostText(line, LineField::Caption, caption);
    return true;
}
