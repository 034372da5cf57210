// A wide text compared with its narrow form.

#include "common/text.h"
#include "master/expense/line_field_services.h"

#include <gmock/gmock.h>

TEST(TextDiffersFromAnsiTest, ComparesInTheAnsiCodePage)
{
    EXPECT_FALSE(TextDiffersFromAnsi(L"Щебень", ToAnsi(L"Щебень")));
    EXPECT_TRUE(TextDiffersFromAnsi(L"Щебень", ToAnsi(L"щебень"))) << "letter case counts";
    EXPECT_TRUE(TextDiffersFromAnsi(L"Щебень", ToAnsi(L"Щебень ")));
}
