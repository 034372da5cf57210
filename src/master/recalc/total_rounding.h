#pragma once

// A cost total rounded by the master's rounding: its money values to one number of digits, its labour hours
// to another.

#include "host/line_records.h"

class CStandardMaster;

/// The five money values rounded to `moneyDigits`, the two labour hours to `labourDigits`, each by the
/// master's rounding.
TOTAL_VALUE RoundTotalValue(CStandardMaster& master, const TOTAL_VALUE& total, int labourDigits,
                            int moneyDigits);
