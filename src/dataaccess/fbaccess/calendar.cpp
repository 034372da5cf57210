#include "dataaccess/fbaccess/calendar.h"

#include "dataaccess/fbaccess/errors.h"

#include <windows.h>

#include <chrono>

namespace fbaccess_detail {
namespace {

constexpr int32_t kEngineDateOfDayZero = 15019;
constexpr int kMonthsInYear = 12;
constexpr int32_t kSecondsInMinute = 60;
constexpr int32_t kMinutesInHour = 60;
constexpr int32_t kHoursInDay = 24;
constexpr int32_t kTicksInSecond = 10000;
constexpr int32_t kTicksInMinute = kTicksInSecond * kSecondsInMinute;
constexpr int32_t kTicksInHour = kTicksInMinute * kMinutesInHour;
constexpr int32_t kTicksInDay = kTicksInHour * kHoursInDay;
constexpr char kOutOfRange[] = "Out of range";

bool IsValidDay(int64_t dayNumber)
{
    return dayNumber >= Date::kFirstDay && dayNumber <= Date::kLastDay;
}

bool IsBelow(int value, int limit)
{
    return value >= 0 && value < limit;
}

struct CalendarDay
{
    int year = 0;
    int month = 0;
    int day = 0;
};

CalendarDay PartsOf(const Date& date, const char* origin)
{
    CalendarDay parts;
    Require(DateFromDayNumber(date.GetDate(), &parts.year, &parts.month, &parts.day), origin, kOutOfRange);
    return parts;
}

int32_t DayNumberOf(int year, int month, int day, const char* origin)
{
    int32_t dayNumber = 0;
    Require(DayNumberFromDate(dayNumber, year, month, day), origin, kOutOfRange);
    return dayNumber;
}

SYSTEMTIME LocalTime()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now;
}

} // namespace

bool DayNumberFromDate(int32_t& dayNumber, int year, int month, int day)
{
    // In a year that begins in March the leap day comes last, and every five months have 153 days.
    constexpr int kMarch = 3;
    constexpr int kDaysFromMarchToJanuary = 306;
    const bool early = month < kMarch;
    const int64_t y = int64_t{year} - (early ? 1 : 0);
    const int64_t m = int64_t{month} + (early ? kMonthsInYear : 0);
    const int64_t daysBeforeMonth = (153 * m - 457) / 5;
    const int64_t daysBeforeYear = 365 * y + y / 4 - y / 100 + y / 400 - kDaysFromMarchToJanuary;
    const int64_t number = Date::kNoDate + daysBeforeYear + daysBeforeMonth + day;
    if (!IsValidDay(number))
        return false;
    dayNumber = static_cast<int32_t>(number);
    return true;
}

bool DateFromDayNumber(int32_t dayNumber, int* year, int* month, int* day)
{
    using namespace std::chrono_literals;
    constexpr std::chrono::sys_days kDayZero = 1899y / std::chrono::December / 31d;
    if (!IsValidDay(dayNumber))
        return false;
    const std::chrono::year_month_day date = kDayZero + std::chrono::days(dayNumber);
    StoreIfWanted(year, static_cast<int>(date.year()));
    StoreIfWanted(month, static_cast<unsigned>(date.month()));
    StoreIfWanted(day, static_cast<unsigned>(date.day()));
    return true;
}

void TimeFromParts(int32_t& value, int hour, int minute, int second, int fraction)
{
    value = hour * kTicksInHour + minute * kTicksInMinute + second * kTicksInSecond + fraction;
}

void PartsFromTime(int32_t value, int* hour, int* minute, int* second, int* fraction)
{
    StoreIfWanted(hour, value / kTicksInHour);
    StoreIfWanted(minute, value % kTicksInHour / kTicksInMinute);
    StoreIfWanted(second, value % kTicksInMinute / kTicksInSecond);
    StoreIfWanted(fraction, value % kTicksInSecond);
}

void ToEngineDate(ISC_DATE& out, const Date& date)
{
    out = date.GetDate() + kEngineDateOfDayZero;
}

void ToEngineTime(ISC_TIME& out, const Time& time)
{
    out = static_cast<ISC_TIME>(time.GetTime());
}

void ToEngineTimestamp(ISC_TIMESTAMP& out, const Timestamp& timestamp)
{
    ToEngineDate(out.timestamp_date, timestamp);
    ToEngineTime(out.timestamp_time, timestamp);
}

void FromEngineDate(Date& out, ISC_DATE date)
{
    out.SetDate(static_cast<int32_t>(int64_t{date} - kEngineDateOfDayZero));
}

void FromEngineTime(Time& out, ISC_TIME time)
{
    out.SetTime(static_cast<int32_t>(time));
}

void FromEngineTimestamp(Timestamp& out, const ISC_TIMESTAMP& timestamp)
{
    FromEngineDate(out, timestamp.timestamp_date);
    FromEngineTime(out, timestamp.timestamp_time);
}

} // namespace fbaccess_detail

namespace FbAccess {

using namespace fbaccess_detail;

void Date::GetDate(int* year, int* month, int* day) const
{
    Require(DateFromDayNumber(m_day, year, month, day), "Date::GetDate", kOutOfRange);
}

void Date::SetDate(int32_t dayNumber)
{
    Require(IsValidDay(dayNumber), "Date::SetDate", kOutOfRange);
    m_day = dayNumber;
}

void Date::SetDate(int year, int month, int day)
{
    m_day = DayNumberOf(year, month, day, "Date::SetDate");
}

void Date::Today()
{
    const SYSTEMTIME now = LocalTime();
    m_day = DayNumberOf(now.wYear, now.wMonth, now.wDay, "Date::Today");
}

int Date::Year() const
{
    return PartsOf(*this, "Date::Year").year;
}

int Date::Month() const
{
    return PartsOf(*this, "Date::Month").month;
}

int Date::Day() const
{
    return PartsOf(*this, "Date::Day").day;
}

void Date::Add(int32_t days)
{
    Require(IsValidDay(m_day) && IsValidDay(int64_t{m_day} + days), "Date::Add()", kOutOfRange);
    m_day += days;
}

void Date::StartOfMonth()
{
    m_day -= PartsOf(*this, "Date::StartOfMonth()").day - 1;
}

void Date::EndOfMonth()
{
    constexpr char kOrigin[] = "Date::EndOfMonth()";
    const CalendarDay parts = PartsOf(*this, kOrigin);
    m_day = DayNumberOf(parts.year, parts.month + 1, 1, kOrigin) - 1;
}

void Time::GetTime(int* hour, int* minute, int* second, int* fraction) const
{
    PartsFromTime(m_time, hour, minute, second, fraction);
}

int Time::Hour() const
{
    return m_time / kTicksInHour;
}

int Time::Minute() const
{
    return m_time / kTicksInMinute % kMinutesInHour;
}

int Time::Second() const
{
    return m_time / kTicksInSecond % kSecondsInMinute;
}

int Time::Fraction() const
{
    return m_time % kTicksInSecond;
}

void Time::SetTime(int32_t value)
{
    Require(IsBelow(value, kTicksInDay), "Time::SetTime", "Invalid time value");
    m_time = value;
}

void Time::SetTime(int hour, int minute, int second, int fraction)
{
    Require(IsBelow(hour, kHoursInDay) && IsBelow(minute, kMinutesInHour) &&
                IsBelow(second, kSecondsInMinute) && IsBelow(fraction, kTicksInSecond),
            "Time::SetTime", "Invalid hour, minute, second values");
    TimeFromParts(m_time, hour, minute, second, fraction);
}

void Time::Now()
{
    const SYSTEMTIME now = LocalTime();
    TimeFromParts(m_time, now.wHour, now.wMinute, now.wSecond, 0);
}

} // namespace FbAccess
