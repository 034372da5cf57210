#include "master/expense/simple_expense_master.h"

#include "common/host_values.h"

std::string CSimpleExpenseMaster::FormPropertyText(int32_t id) const
{
    return ToAnsi(GetValueObjectText(GetFormProperty(FormProxy().Form(), id).Get()));
}

std::string CSimpleExpenseMaster::GetFormPropertyText218()
{
    return FormPropertyText(218);
}

std::string CSimpleExpenseMaster::GetFormPropertyText224()
{
    return FormPropertyText(224);
}

std::string CSimpleExpenseMaster::GetFormPropertyText269()
{
    return FormPropertyText(269);
}

std::string CSimpleExpenseMaster::GetFormPropertyText283()
{
    return FormPropertyText(283);
}

int32_t CSimpleExpenseMaster::GetDefaultCapacity()
{
    return GetFormPropertyInt(FormProxy().Form(), 271);
}
