#pragma once

#include <cstdint>
#include <string>

// A failing operation of these values throws LogicException and leaves the value as it was.
namespace FbAccess {

// A day of the proleptic Gregorian calendar, counted from 1899-12-31. A new one holds no date.
class Date
{
public:
    static constexpr int32_t kFirstDay = -693594; // 0001-01-01
    static constexpr int32_t kLastDay = 2958464;  // 9999-12-31
    static constexpr int32_t kNoDate = kFirstDay - 1;

    Date() = default;
    Date(int year, int month, int day) { SetDate(year, month, day); }
    Date(const Date&) = default;
    Date& operator=(const Date&) = default;
    virtual ~Date() = default;

    void Clear() { m_day = kNoDate; }
    int32_t GetDate() const { return m_day; }
    // Any output may be null.
    void GetDate(int* year, int* month, int* day) const;
    void SetDate(int32_t dayNumber);
    // Months and days beyond their range carry over: 31 February is a day in March.
    void SetDate(int year, int month, int day);
    void Today();
    int Year() const;
    int Month() const;
    int Day() const;
    void Add(int32_t days);
    void StartOfMonth();
    void EndOfMonth();

private:
    int32_t m_day = kNoDate;
};

// A time of day in ten-thousandths of a second. A new one holds midnight.
class Time
{
public:
    Time() = default;
    Time(int hour, int minute, int second, int fraction = 0) { SetTime(hour, minute, second, fraction); }
    Time(const Time&) = default;
    Time& operator=(const Time&) = default;
    virtual ~Time() = default;

    void Clear() { m_time = 0; }
    int32_t GetTime() const { return m_time; }
    // Any output may be null.
    void GetTime(int* hour, int* minute, int* second, int* fraction = nullptr) const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Fraction() const;
    void SetTime(int32_t value);
    void SetTime(int hour, int minute, int second, int fraction = 0);
    void Now();

private:
    int32_t m_time = 0;
};

class Timestamp : public Date, public Time
{
public:
    Timestamp() = default;
    explicit Timestamp(const Date& date, const Time& time = {}) : Date(date), Time(time) {}

    void Clear()
    {
        Date::Clear();
        Time::Clear();
    }
};

// The RDB$DB_KEY of a row: eight bytes for each table the row comes from.
class DBKey
{
public:
    void Clear();
    void SetKey(const void* key, int32_t size);
    // `size` must be the size of the key.
    void GetKey(void* key, int32_t size) const;
    // The printable form; valid until the key changes.
    const char* GetString() const;

private:
    std::string m_key;
    mutable std::string m_printable;
};

// A user of a server's security database. An empty text or an id of 0 means "not given".
struct ServiceUser
{
    std::string username;
    std::string password;
    std::string firstname;
    std::string middlename;
    std::string lastname;
    uint32_t userid = 0;
    uint32_t groupid = 0;

    void Clear() { *this = {}; }
};

} // namespace FbAccess
