#include "ui/number_field.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The tests run with a Russian user, whose decimal separator is the comma.

TEST(NumberFieldTest, NumbersAreShownWithTheUsersSeparatorAndFifteenDigits)
{
    EXPECT_EQ(FormatUserNumber(2.5), "2,5");
    EXPECT_EQ(FormatUserNumber(-0.5), "-0,5");
    EXPECT_EQ(FormatUserNumber(0.1 + 0.2), "0,3");
    EXPECT_EQ(FormatUserNumber(1234567.891), "1234567,891");
    EXPECT_EQ(FormatUserNumber(0.0), "0");
}

TEST(NumberFieldTest, EitherSeparatorReadsAndAnythingElseIsNoNumber)
{
    struct Case
    {
        const char* text;
        std::optional<double> number;
    };
    const Case cases[] = {
        {"2.5", 2.5}, {"2,5", 2.5},  {" 2,5 ", 2.5}, {"+3", 3.0},   {"-1,25", -1.25}, {"", {}},
        {"пять", {}}, {"2,5,1", {}}, {"2,5 м", {}},  {"1e999", {}}, {"inf", {}},      {"+-1", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseUserNumber(c.text), c.number) << '"' << c.text << '"';
}

} // namespace
