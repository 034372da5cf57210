#include "master/base/property_values.h"

#include "common/host_values.h"
#include "common/text.h"
#include "platform/com_ptr.h"

SYSTEMTIME FirstOfMonth(int32_t month, int32_t year)
{
    SYSTEMTIME date{};
    date.wYear = static_cast<WORD>(year);
    date.wMonth = static_cast<WORD>(month);
    date.wDay = 1;
    return date;
}

bool SetCellDate(IQVCellData* value, const SYSTEMTIME& date)
{
    const ComPtr<IQVDateCellData> asDate = QueryAs<IQVDateCellData>(value);
    return asDate && asDate->SetDate(&date) == S_OK;
}

bool SetCellMonthYear(IQVCellData* value, int32_t month, int32_t year)
{
    return SetCellDate(value, FirstOfMonth(month, year));
}

void SetMasterPropertyMonthYear(CQVKMaster* master, int32_t id, int32_t month, int32_t year)
{
    if (!master)
        return;
    ComPtr<IQVCellData> current;
    ComPtr<IQVCellData> clone;
    master->GetProperty(id, current.Put());
    if (current)
        current->Clone(clone.Put());
    if (!clone)
        return;
    SetCellMonthYear(clone.Get(), month, year);
    master->SetProperty(id, clone.Get());
}

std::string GetValueObjectTextA(IQVCellData* value)
{
    return ToAnsi(GetValueObjectText(value));
}

std::string GetLinePropertyTextA(IFormLine* line, int32_t field)
{
    return ToAnsi(GetLinePropertyText(line, field));
}
