#pragma once

// The dates that a form gives for prices, with the date the module takes where it gives none.

struct IHostForm;

/// A month of a year, as the date properties hold it.
struct MonthYear
{
    int month = 0;
    int year = 0;
};

/// The price date the module takes where the form gives none: January 2000.
inline constexpr MonthYear kDefaultPriceDate{1, 2000};

/// The form's date property `id`; `fallback` when the form gives no date there.
MonthYear GetFormPropertyMonthYearOr(IHostForm* form, int id, MonthYear fallback);
