// The small operations of the expense master that forward to another of its operations with what the
// document or the master's own objects give.

#include "common/text.h"
#include "host/jobkind_interfaces.h"
#include "master/expense/expense_master.h"
#include "platform/com_ptr.h"

uint32_t CExpenseMaster::GetJobKindModuleValue()
{
    uint32_t options = 0;
    const auto module = QueryAs<IJobKindModule>(static_cast<CQVKMaster*>(this));
    return module && SUCCEEDED(module->GetOptions(&options)) ? options : JobKindOption::Default;
}

HRESULT CExpenseMaster::ApplyLineValue(JOBKIND_RECORD* value)
{
    return LookupIndexJobKinds(ToWide(GetFormPropertyText218()), Month(), Year(), value);
}

HRESULT CExpenseMaster::ApplyLineValueEx(JOBKIND_RECORD* value)
{
    return LookupIndirectJobKinds(ToWide(GetFormPropertyText283()), GetDefaultCapacity(), value);
}
