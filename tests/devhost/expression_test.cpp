#include "devhost/host/expression.h"

#include <gtest/gtest.h>

namespace devhost {
namespace {

TEST(ExpressionTest, EvaluatesWithPrecedenceVariablesAndEitherSeparator)
{
    EXPECT_EQ(EvaluateFormula(L" 2 + 3 * (1,5 - -0.5) / 4"), 3.5);
    EXPECT_EQ(EvaluateFormula(L"8-2-1"), 5);
    EXPECT_EQ(EvaluateFormula(L"Длина_1*2", {{L"Длина_1", 6}}), 12);
    for (const wchar_t* text : {L"", L"2+", L"(2", L"2 3", L"1.2.3", L"1/0", L"x"})
        EXPECT_EQ(EvaluateFormula(text), std::nullopt) << text;
    EXPECT_TRUE(IsWellFormedFormula(L"x/0"));
    EXPECT_FALSE(IsWellFormedFormula(std::wstring(100000, L'(')));
}

TEST(ExpressionTest, APlainNumberIsNoFormula)
{
    EXPECT_EQ(ParsePlainNumber(L" -12,5 "), -12.5);
    EXPECT_EQ(ParsePlainNumber(L"2*3"), std::nullopt);
    EXPECT_EQ(ParsePlainNumber(L"(2)"), std::nullopt);
}

TEST(ExpressionTest, RoundsAndPrintsAsOnPaper)
{
    EXPECT_EQ(RoundDecimal(1.005, 2), 1.01);
    EXPECT_EQ(RoundDecimal(-2.5, 0), -3);
    EXPECT_EQ(RoundDecimal(1.0049, 2), 1);
    EXPECT_EQ(RoundDecimal(1.2345, -1), 1.2345);
    EXPECT_EQ(NumberToText(0.1 + 0.2), L"0.3");
    EXPECT_EQ(NumberToText(-0.0), L"0");
    EXPECT_EQ(NumberToText(1e6), L"1000000");
}

} // namespace
} // namespace devhost
