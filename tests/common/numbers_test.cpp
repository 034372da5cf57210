#include "common/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

TEST(NumbersTest, NearlyEqualIsPurelyRelative)
{
    EXPECT_TRUE(IsNearlyEqual(1.0, 1.0 + 1e-13));
    EXPECT_FALSE(IsNearlyEqual(1.0, 1.0 + 1e-11));
    EXPECT_TRUE(IsNearlyEqual(0.0, -0.0));
    EXPECT_FALSE(IsNearlyEqual(0.0, 1e-300));
    EXPECT_FALSE(IsNearlyEqual(std::nan(""), std::nan("")));
}

TEST(NumbersTest, HalvesRoundAwayFromZero)
{
    struct Case
    {
        double value;
        int digits;
        double rounded;
    };
    for (const Case& c : {Case{2.5, 0, 3}, Case{-2.5, 0, -3}, Case{2.4999, 0, 2}, Case{1.005, 2, 1.01},
                          Case{-1.005, 2, -1.01}, Case{123.456, 1, 123.5}, Case{0.0, 2, 0}}) {
        EXPECT_DOUBLE_EQ(RoundToDigits(c.value, c.digits), c.rounded) << c.value << " to " << c.digits;
    }
    EXPECT_EQ(RoundToDigits(1.23456, 64), 1.23456);
    EXPECT_EQ(RoundToDigits(1.23456, -1), 1.23456);
}

TEST(NumbersTest, IntegersAreWrittenPadded)
{
    EXPECT_EQ(FormatIntZeroPadded(7, 2), "07");
    EXPECT_EQ(FormatIntZeroPadded(7, 0), "7");
    EXPECT_EQ(FormatIntZeroPadded(123, 2), "123");
    EXPECT_EQ(IntToStr(-42), "-42");
}

TEST(NumbersTest, TrimmedNumbersLoseTheirTrailingZeros)
{
    struct Case
    {
        double value;
        int digits;
        const char* text;
    };
    for (const Case& c : {Case{2.50, 2, "2.5"}, Case{3.0, 20, "3"}, Case{1.23456789, -1, "1.234568"},
                          Case{10.0, 0, "10"}, Case{100, 2, "100"}, Case{1.5, 2, "1.5"}, Case{0.004, 2, "0"},
                          Case{-0.0, 2, "0"}, Case{-12.25, 1, "-12.3"}}) {
        EXPECT_EQ(FormatNumberTrimmed(c.value, c.digits), c.text) << c.value << " with " << c.digits;
    }
}

/// The C locale as a host may leave it.
class HostSwitchedLocale
{
public:
    explicit HostSwitchedLocale(const char* name) { std::setlocale(LC_ALL, name); }
    ~HostSwitchedLocale() { std::setlocale(LC_ALL, "C"); }
};

TEST(NumbersTest, NumbersAreReadWithEitherSeparatorAndTheCLocaleIsLeftAlone)
{
    for (const char* text : {"1,5", "1.5", " 1.5 руб."}) {
        double value = 0;
        EXPECT_EQ(ParseLocaleDouble(&value, text), S_OK) << text;
        EXPECT_EQ(value, 1.5) << text;
    }
    double untouched = 7;
    for (const char* text : {"", "пять", "inf", "-"})
        EXPECT_EQ(ParseLocaleDouble(&untouched, text), S_FALSE) << text;
    EXPECT_EQ(untouched, 7);
    EXPECT_EQ(ParseLocaleDouble(nullptr, "2"), S_OK);
    EXPECT_EQ(ParseLocaleDouble(&untouched, nullptr), E_POINTER);

    // What parsing the user's numbers once did to the whole process.
    EXPECT_EQ(std::atof("12.5"), 12.5);
    EXPECT_EQ(FormatNumberTrimmed(1.5, 2), "1.5");
}

TEST(NumbersTest, TextsOfNumbersDoNotDependOnTheCLocale)
{
    const HostSwitchedLocale russian("Russian");
    EXPECT_EQ(FormatNumberTrimmed(1.5, 2), "1.5");
    EXPECT_EQ(FloatToStr(-2.25, 3), "-2.25");
    EXPECT_EQ(TextToDouble("12.5"), 12.5);
    EXPECT_EQ(TextToDouble("12,5"), 12.5);
}

TEST(NumbersTest, WindowsShowNumbersWithTheUsersSeparator)
{
    const HostSwitchedLocale russian("Russian");
    const std::string point(1, GetUserDecimalPoint());
    EXPECT_EQ(WithUserDecimalPoint("Кзп=1.15; Кэмм=2; "), "Кзп=1" + point + "15; Кэмм=2; ");
    EXPECT_EQ(FormatUserNumberTrimmed(0.85, 6), "0" + point + "85");
    EXPECT_EQ(FormatUserNumberTrimmed(2, 6), "2") << "no separator is left without decimals";
    EXPECT_EQ(FormatUserNumberTrimmed(-1.5, 3), "-1" + point + "5");
}

TEST(NumbersTest, SqlNumbersHoldOnlyDigitsSignAndFullStop)
{
    EXPECT_EQ(FloatToStr(2.5, 2), "2.5");
    EXPECT_EQ(FloatToStr(3.0, 0), "3");
    EXPECT_EQ(FloatToStr(1.0 / 3, 100), "0.333333");
    EXPECT_EQ(FloatToStr(-0.5, 1), "-0.5");
    EXPECT_EQ(FloatToStr(1200, 2), "1200");
}

TEST(NumbersTest, DatesAndTimesArePadded)
{
    SYSTEMTIME time{};
    time.wYear = 2024;
    time.wMonth = 3;
    time.wDay = 7;
    time.wHour = 9;
    time.wMinute = 5;
    time.wSecond = 1;
    EXPECT_EQ(DateToStr(time), "07.03.2024");
    EXPECT_EQ(TimeToStr(time), "09:05:01");
}

} // namespace
