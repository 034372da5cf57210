#include "tests/ui/selection/selection_fixture.h"

#include "refdb/server_access.h"
#include "ui/selection/jobkind_picker.h"

namespace {

using namespace devhost::sample;
using testing::ElementsAre;
using testing::Field;

class JobKindPickerTest : public testing::Test
{
protected:
    ComPtr<IUnknown> Base(const wchar_t* code)
    {
        const ComPtr<IQVExpServer> created = QVEXP::CreateServer();
        return QVEXP::FindBaseByCode(*created.Get(), BaseKind::Indices, ToAnsi(code));
    }
    static std::vector<std::string> Names(const CJobKindPicker& picker)
    {
        std::vector<std::string> names;
        for (const CJobKindPicker::Item& item : picker.Items())
            names.push_back(item.name);
        return names;
    }

    devhost::ReferenceServer server;
};

TEST_F(JobKindPickerTest, ListsTheProposalsTheSearchOrTheWholeBaseUnderNoJobKind)
{
    CJobKindPicker picker(Base(kIndices2020).Get(), -1, ToAnsi(kExcavation), nullptr);
    EXPECT_EQ(picker.FrameCaption(), "Выберите вид работ для индексации");
    picker.Fill("", false);
    EXPECT_THAT(Names(picker), ElementsAre("<Нет вида работ>", "Земляные работы"));
    EXPECT_EQ(picker.SelectedRow(), 1);
    EXPECT_EQ(picker.CurrentId(), kEarthWorksId);

    picker.Fill("бетон", false);
    EXPECT_THAT(Names(picker), ElementsAre("<Нет вида работ>", "Бетонные работы"));
    picker.Fill("", true);
    EXPECT_THAT(Names(picker), ElementsAre("<Нет вида работ>", "Земляные работы", "Бетонные работы"));

    picker.Select(0);
    const ComPtr<IQVExpJobkind> none = picker.ApplySelection();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetId(), -1);
    picker.Select(2);
    EXPECT_EQ(picker.ApplySelection()->GetId(), 52);
}

TEST_F(JobKindPickerTest, BaseOfAClosedModelCannotListItsWholeBase)
{
    server.data.BaseByCode(kIndices2020)->code = L"ИБ8-2020";
    CJobKindPicker picker(Base(L"ИБ8-2020").Get(), -1, ToAnsi(kExcavation), nullptr);
    picker.Fill("", true);
    EXPECT_FALSE(picker.WholeBaseAllowed());
    EXPECT_THAT(Names(picker), ElementsAre("<Нет вида работ>", "Земляные работы"));
}

TEST(SearchHistoryTest, KeepsFifteenNewestWithoutRepeats)
{
    CSearchHistory history("QVExp\\Views\\Test", "search");
    for (int search = 0; search < 16; ++search)
        history.Add("поиск " + std::to_string(search));
    history.Add("ПОИСК 10");
    ASSERT_EQ(history.Entries().size(), 15u);
    EXPECT_EQ(history.Entries().front(), "ПОИСК 10");
    EXPECT_EQ(history.Entries().back(), "поиск 1");
    history.Save();

    CSearchHistory read("QVExp\\Views\\Test", "search");
    read.Load();
    EXPECT_EQ(read.Entries(), history.Entries());
}

} // namespace
