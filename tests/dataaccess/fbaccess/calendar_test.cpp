// Dates, times, database keys and the texts of the layer's exceptions, without the engine.
#include "dataaccess/fbaccess/calendar.h"
#include "dataaccess/fbaccess/errors.h"
#include "tests/dataaccess/fbaccess/connection.h"

namespace {

using FbAccess::Date;
using FbAccess::DBKey;
using FbAccess::Time;

int32_t DayOf(int year, int month, int day)
{
    return Date(year, month, day).GetDate();
}

std::string Calendar(const Date& date)
{
    int year = 0, month = 0, day = 0;
    date.GetDate(&year, &month, &day);
    return std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day);
}

TEST(DateTest, CountsDaysFromTheLastDayOf1899)
{
    EXPECT_EQ(DayOf(1899, 12, 31), 0);
    EXPECT_EQ(DayOf(1900, 1, 1), 1);
    EXPECT_EQ(DayOf(1899, 12, 30), -1);
    EXPECT_EQ(DayOf(1, 1, 1), Date::kFirstDay);
    EXPECT_EQ(DayOf(9999, 12, 31), Date::kLastDay);
    EXPECT_FAILURE(Date(10000, 1, 1), "Date::SetDate", "Out of range");

    // Days and months beyond their range carry over.
    EXPECT_EQ(Calendar(Date(2023, 2, 31)), "2023-3-3");
    EXPECT_EQ(Calendar(Date(2024, 2, 31)), "2024-3-2");
    EXPECT_EQ(Calendar(Date(2023, 13, 1)), "2024-1-1");
    EXPECT_EQ(Calendar(Date(2023, 3, 0)), "2023-2-28");
}

TEST(DateTest, MovesWithinItsMonth)
{
    Date date(2024, 2, 10);
    date.EndOfMonth();
    EXPECT_EQ(Calendar(date), "2024-2-29");
    date.StartOfMonth();
    EXPECT_EQ(Calendar(date), "2024-2-1");
    Date december(2023, 12, 5);
    december.EndOfMonth();
    EXPECT_EQ(Calendar(december), "2023-12-31");

    Date last(9999, 12, 31);
    EXPECT_FAILURE(last.Add(1), "Date::Add()", "Out of range");
    EXPECT_EQ(last.GetDate(), Date::kLastDay);
    EXPECT_FAILURE(last.EndOfMonth(), "Date::EndOfMonth()", "Out of range");
}

TEST(DateTest, HoldsNoDateUntilOneIsSet)
{
    Date date;
    EXPECT_EQ(date.GetDate(), Date::kNoDate);
    EXPECT_FAILURE(date.Year(), "Date::Year", "Out of range");
    EXPECT_FAILURE(date.Day(), "Date::Day", "Out of range");
    EXPECT_FAILURE(date.Add(1), "Date::Add()", "Out of range");
    EXPECT_FAILURE(date.StartOfMonth(), "Date::StartOfMonth()", "Out of range");
    date.Today();
    EXPECT_GE(date.Year(), 2024);
}

TEST(DateTest, ConvertsToTheEnginesWords)
{
    ISC_DATE word = -1;
    fbaccess_detail::ToEngineDate(word, Date(1858, 11, 17));
    EXPECT_EQ(word, 0);
    Date back;
    fbaccess_detail::FromEngineDate(back, 0);
    EXPECT_EQ(Calendar(back), "1858-11-17");
    EXPECT_FAILURE(fbaccess_detail::FromEngineDate(back, -678576), "Date::SetDate", "Out of range");
    EXPECT_EQ(Calendar(back), "1858-11-17");
}

TEST(TimeTest, KeepsTenThousandthsOfASecondWithinADay)
{
    EXPECT_EQ(Time(23, 59, 59, 9999).GetTime(), 863'999'999);
    EXPECT_FAILURE(Time(24, 0, 0, 0), "Time::SetTime", "Invalid hour, minute, second values");
    Time time(12, 30, 15, 42);
    EXPECT_FAILURE(time.SetTime(864'000'000), "Time::SetTime", "Invalid time value");
    EXPECT_EQ(time.Hour() * 10000 + time.Minute() * 100 + time.Second(), 123015);
    EXPECT_EQ(time.Fraction(), 42);
}

TEST(DBKeyTest, PrintsEachGroupOfEightBytes)
{
    const uint8_t bytes[16] = {0x80, 0, 0, 0, 1, 0, 0, 0, 0x34, 0x12, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    DBKey key;
    key.SetKey(bytes, 8);
    EXPECT_STREQ(key.GetString(), "  80:       1");
    key.SetKey(bytes, 16);
    EXPECT_STREQ(key.GetString(), "  80:       1-1234:FFFFFFFF");

    uint8_t out[16] = {};
    EXPECT_FAILURE(key.GetKey(out, 8), "FbAccess::DBKey::GetKey", "Incompatible DBKey size detected.");
    EXPECT_FAILURE(key.SetKey(bytes, 12), "FbAccess::DBKey::SetKey", "Invalid DBKey size.");
    EXPECT_STREQ(key.GetString(), "  80:       1-1234:FFFFFFFF");
    key.Clear();
    EXPECT_FAILURE(key.GetString(), "FbAccess::DBKey::GetString", "DBKey not assigned.");
}

TEST(ExceptionTextTest, ComposesHeaderContextAndMessage)
{
    EXPECT_STREQ(fbaccess_detail::LogicExceptionImpl("", nullptr).what(),
                 "*** FbAccess::LogicException ***\n\n");
    EXPECT_STREQ(fbaccess_detail::LogicExceptionImpl("Date::SetDate", "Out of range").what(),
                 "*** FbAccess::LogicException ***\nContext: Date::SetDate\nMessage: Out of range\n\n");

    const std::string long_message(2000, 'x');
    const fbaccess_detail::LogicExceptionImpl cut("", "%s", long_message.c_str());
    EXPECT_EQ(std::string(cut.what()),
              "*** FbAccess::LogicException ***\nMessage: " + long_message.substr(0, 1023) + "\n\n");

    const fbaccess_detail::WrongTypeImpl wrong("Row::Get", SQL_VARYING | 1, fbaccess_detail::vtInt32, "x");
    EXPECT_THAT(wrong.what(), testing::EndsWith("VARCHAR  and  int32_t\n"));
    EXPECT_THROW(throw wrong, FbAccess::LogicException);
}

} // namespace
