#include "ui/pages/new_machine.h"

#include "ui/number_field.h"
#include "ui/resource_ids.h"

CNewMachine::CNewMachine(CQVKMaster* master, IFormLine* rateLine, HWND parent)
    : CNewResource(IDD_NEW_MACHINE, master, rateLine, parent)
{
}

std::string CNewMachine::Caption() const
{
    return ResourceDialogCaption(m_bEditMode ? "Изменение машины" : "Новая машина", RateCodeOf(RateLine()));
}

void CNewMachine::DoDataExchange(CDataExchange& exchange)
{
    CNewResource::DoDataExchange(exchange);
    DDX_TextLocaleDouble(exchange, IDC_MACHINE_WAGE, m_dblMachSalary);
}
