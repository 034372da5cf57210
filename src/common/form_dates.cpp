#include "common/form_dates.h"

#include "common/host_values.h"

MonthYear GetFormPropertyMonthYearOr(IHostForm* form, int id, MonthYear fallback)
{
    MonthYear date;
    return GetFormPropertyMonthYear(form, id, &date.month, &date.year) ? date : fallback;
}
