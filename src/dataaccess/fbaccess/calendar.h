// Dates and times between calendar parts, the layer's values and the engine's words.
#pragma once

#include "dataaccess/fbaccess/detail.h"

#include <ibase.h>

namespace fbaccess_detail {

// These two answer false, and write nothing, for a day outside the years 1 to 9999.
bool DayNumberFromDate(int32_t& dayNumber, int year, int month, int day);
bool DateFromDayNumber(int32_t dayNumber, int* year, int* month, int* day);
void TimeFromParts(int32_t& value, int hour, int minute, int second, int fraction);
void PartsFromTime(int32_t value, int* hour, int* minute, int* second, int* fraction);

void ToEngineDate(ISC_DATE& out, const Date& date);
void ToEngineTime(ISC_TIME& out, const Time& time);
void ToEngineTimestamp(ISC_TIMESTAMP& out, const Timestamp& timestamp);
// These three throw LogicException for a word out of range.
void FromEngineDate(Date& out, ISC_DATE date);
void FromEngineTime(Time& out, ISC_TIME time);
void FromEngineTimestamp(Timestamp& out, const ISC_TIMESTAMP& timestamp);

} // namespace fbaccess_detail
