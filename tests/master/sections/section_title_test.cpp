#include "master/sections/section_title.h"

#include <gmock/gmock.h>

namespace {

TEST(SectionTitleTest, ASectionNameSplitsAtItsLastSeparatorIntoItsTwoJobKinds)
{
    struct Case
    {
        const wchar_t* name;
        const wchar_t* indexation;
        const wchar_t* indirect;
    };
    const Case cases[] = {
        {L"Земляные работы; Механизированные", L"Земляные работы", L"Механизированные"},
        {L"Земляные работы; ", L"Земляные работы", L""},
        {L"Земляные работы;", L"Земляные работы", L""},
        {L"; Механизированные", L"", L"Механизированные"},
        {L"А; Б; В", L"А; Б", L"В"},
    };
    for (const Case& item : cases) {
        const std::optional<SectionJobKinds> parts = SplitSectionName(item.name);
        ASSERT_TRUE(parts) << testing::PrintToString(std::wstring(item.name));
        EXPECT_EQ(parts->indexation, item.indexation);
        EXPECT_EQ(parts->indirect, item.indirect);
    }
    EXPECT_FALSE(SplitSectionName(L"Земляные работы")) << "a name of one job kind has no separator";
    EXPECT_FALSE(SplitSectionName(L""));
}

} // namespace
