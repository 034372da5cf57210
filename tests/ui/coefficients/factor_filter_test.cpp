#include "ui/coefficients/factor_filter.h"

#include <gtest/gtest.h>

namespace {

// The tests run with a Russian user under the ANSI code page 1251, as the estimators do.

TEST(FactorFilterTest, FindsThePartsInOrderInAnyCaseAnywhere)
{
    struct Case
    {
        const char* filter;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {"", "что угодно", true},
        {"ПЕСОК", "Песок природный", true},
        {"ПЕСОК", "доставка: песок", true},
        {"песок", "ПЕСОК", true},
        {"ёж", "ЁЖ", true},
        {"abc", "xx aBc yy", true},
        {"abc", "Name\nК=1,2\nреason ABC", true},
        {"песок%карьер", "Песок из КАРЬЕРА", true},
        {"песок%карьер", "карьер, песок", false},
        {"%карьер", "из карьера", true},
        {"песок%", "песок", true},
        {"песок%%карьер", "песок и карьер", true},
        {"щебень", "Песок природный", false},
        {"(1*2)", "К=(1*2)", true},
        {"(1*2)", "К=112", false},
        {"a.c", "abc", false},
        {"a.c", "a.c", true},
        {"[x]", "x", false},
        {"1|2", "1", false},
        {"c:\\", "путь c:\\база", true},
        {"^$", "цена ^$", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchFactorFilter(c.filter, c.text), c.matches) << c.filter << " in " << c.text;
}

TEST(FactorFilterTest, OneFilterServesManyTexts)
{
    const CFactorFilter filter("кзп%1,5");
    EXPECT_TRUE(filter.Matches("Зима\nКЗП=1,5; Кэмм=1"));
    EXPECT_FALSE(filter.Matches("Зима\nКэмм=1,5; Кзп=1"));
}

} // namespace
