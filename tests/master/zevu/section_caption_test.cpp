#include "common/host_text.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "host/jobkind_record.h"
#include "host/line_kinds.h"
#include "tests/master/zevu/zevu_table.h"

#include <gmock/gmock.h>

namespace {

class SectionCaptionTest : public ZevuTableTest
{
protected:
    /// The master sits in a section of that name.
    void InSection(const std::wstring& name)
    {
        form.DefineSection(1, name);
        table.SetSectionEx(1, true);
    }

    std::pair<std::wstring, std::wstring> Caption()
    {
        ComPtr<IHostText> full;
        ComPtr<IHostText> part;
        EXPECT_EQ(table.GetJobKindText(full.Put(), part.Put()), S_OK);
        return {HostTextW(full.Get()), HostTextW(part.Get())};
    }

    std::wstring SectionName(int32_t id)
    {
        ComPtr<IHostSection> section;
        form.GetFormSection(id, section.Put());
        return section ? HostTextW(section.Get()) : L"";
    }
};

TEST_F(SectionCaptionTest, NumbersTheSectionByTheUsersFormatWithoutPrintf)
{
    InSection(L"Земляные работы");
    form.SetProperty(165, devhost::ValueClass::Number, L"1");
    // A format with more than one number, or with a text, cannot make the title read what it was not given.
    form.SetProperty(167, devhost::ValueClass::Text, L"Раздел %d (%d) %s. ");
    EXPECT_EQ(Caption(), std::make_pair(std::wstring(L"Раздел 1 (1)  s. Земляные работы"),
                                        std::wstring(L"Земляные работы")));
    EXPECT_EQ(GetFormPropertyText(&form, 167), "Раздел %d (%d)  s. ");

    form.SetProperty(165, devhost::ValueClass::Number, L"0");
    EXPECT_EQ(Caption().first, L"Земляные работы");
}

TEST_F(SectionCaptionTest, ReadsTheSectionAsItsJobKindsWhereTheOptionsTakeThemBySection)
{
    InSection(L"A; B");
    table.Options().jobKindOptions = SELECT_SECTION_INDIRECT;
    EXPECT_EQ(Caption().second, L"B");
    EXPECT_EQ(SectionName(table.GetSection()), L"<Нет вида работ>; B");

    InSection(L"A; B");
    table.Options().jobKindOptions = SELECT_SECTION_INDICIAL;
    EXPECT_EQ(Caption().second, L"A");
    EXPECT_EQ(SectionName(table.GetSection()), L"A; <Нет вида работ>");
}

// The expense master's own caption, which the registered table overrides: under one section option the master
// goes to the section named by that job kind alone.
TEST_F(SectionCaptionTest, TheExpenseMastersCaptionFollowsTheSectionOfItsJobKind)
{
    form.SetProperty(165, devhost::ValueClass::Number, L"1");
    form.SetProperty(167, devhost::ValueClass::Text, L"%d. ");
    const auto caption = [&] {
        ComPtr<IHostText> full;
        ComPtr<IHostText> part;
        EXPECT_EQ(table.CExpenseMaster::GetJobKindText(full.Put(), part.Put()), S_OK);
        return std::make_pair(HostTextW(full.Get()), HostTextW(part.Get()));
    };
    InSection(L"A; B");
    table.Options().jobKindOptions = SELECT_SECTION_INDICIAL;
    EXPECT_EQ(caption(), std::make_pair(std::wstring(L"1. A"), std::wstring(L"A")));
    EXPECT_EQ(SectionName(table.GetSection()), L"A");

    InSection(L"A; B");
    table.Options().jobKindOptions = SELECT_SECTION_INDIRECT;
    EXPECT_EQ(caption().second, L"B");
    EXPECT_EQ(SectionName(table.GetSection()), L"B");

    InSection(L"A; <Нет вида работ>");
    table.Options().jobKindOptions = SELECT_SECTION_INDICIAL | SELECT_SECTION_INDIRECT;
    EXPECT_EQ(caption().second, L"A");
    EXPECT_EQ(table.GetSection(), 1) << "both per section: the master stays";

    // A section-name line of the expense master shows the whole caption.
    const auto line = Insert({kZevuLineTypeBase + LT_SECTION, 0, 0});
    EXPECT_TRUE(table.CLineSetupHooks::SetupExpenseLineData(line.Get()));
    EXPECT_EQ(GetLinePropertyText(line.Get(), 0), L"1. A");
    EXPECT_FALSE(table.CLineSetupHooks::SetupExpenseLineData(nullptr));
}

TEST_F(SectionCaptionTest, DropsTheMissingJobKindFromTheName)
{
    InSection(L"A; <Нет вида работ>");
    table.Options().jobKindOptions = 0;
    EXPECT_EQ(Caption().second, L"A");

    // Under one section option a name without a separator gives no caption and moves nothing.
    InSection(L"A");
    table.Options().jobKindOptions = SELECT_SECTION_INDICIAL;
    EXPECT_EQ(Caption().second, L"");
    EXPECT_EQ(table.GetSection(), 1);
}

TEST_F(SectionCaptionTest, WithoutASectionThereIsNoCaption)
{
    ComPtr<IHostText> full;
    EXPECT_EQ(table.GetJobKindText(full.Put(), nullptr), E_FAIL);
    EXPECT_FALSE(table.SetupExpenseLineData(Insert({4907, 0, 0}).Get()));
}

TEST_F(SectionCaptionTest, ASectionLineShowsTheCaption)
{
    InSection(L"Фундаменты");
    const ComPtr<IFormLine> line = Insert({4909, 0, 0});
    EXPECT_TRUE(table.SetupExpenseLineData(line.Get()));
    EXPECT_EQ(GetLinePropertyText(line.Get(), 0), L"Фундаменты");
}

} // namespace
