#include "common/debug_names.h"

#include <gmock/gmock.h>

namespace {

TEST(DebugNamesTest, CodesHaveTheirDebugNames)
{
    EXPECT_EQ(GetSummaryItemName(0), L"SI_NONE (0)");
    EXPECT_EQ(GetSummaryItemName(25), L"SI_OVERHEAD_BASE (25)");
    EXPECT_EQ(GetSummaryItemName(37), L"SI_MACH_SALARY_PROFIT_BASE_CORRECTION (37)");
    EXPECT_EQ(GetSummaryItemName(38), L"NO_TYPE");
    EXPECT_EQ(GetSummaryItemName(-1), L"NO_TYPE");

    std::string name = "old";
    EXPECT_TRUE(GetLineTypeDebugName(&name, 0));
    EXPECT_EQ(name, "AT_SIMPLE(0)");
    GetLineTypeDebugName(&name, 45);
    EXPECT_EQ(name, "AT_TOTAL_VALUE(45)");
    for (const int unknown : {46, -1, -2}) {
        GetLineTypeDebugName(&name, unknown);
        EXPECT_EQ(name, "AT_UNKNOWN_TYPE(-1)");
    }
    EXPECT_FALSE(GetLineTypeDebugName(nullptr, 1));
}

} // namespace
