#pragma once

// Dates and texts of value objects, as the masters set and read them.

#include "host/host_line.h"
#include "host/host_values.h"
#include "host/master_protocol.h"

#include <string>

/// Sets a master property to the 1st of a month through a clone, so that the document hears of it.
void SetMasterPropertyMonthYear(CQVKMaster* master, int32_t id, int32_t month, int32_t year);
/// False when the value is no date or refuses it.
bool SetCellDate(IQVCellData* value, const SYSTEMTIME& date);
bool SetCellMonthYear(IQVCellData* value, int32_t month, int32_t year);
/// The 1st of a month at midnight.
SYSTEMTIME FirstOfMonth(int32_t month, int32_t year);

/// The text in the ANSI code page; empty for a null value or text.
std::string GetValueObjectTextA(IQVCellData* value);
std::string GetLinePropertyTextA(IFormLine* line, int32_t field);
