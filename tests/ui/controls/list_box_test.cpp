#include "tests/ui/controls/control_host.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

using namespace ListBoxNotice;

class ListBoxTest : public testing::Test
{
protected:
    ListBoxTest()
    {
        host.list.SetStandardButtons(0xF);
        for (const wchar_t* name : {L"Первый", L"Второй", L"Третий"})
            host.list.AddItem(name, reinterpret_cast<LPARAM>(name));
        host.TakeNotices();
    }

    void Press(int button) { host.list.ButtonWindow(button).Send(BM_CLICK); }

    std::vector<std::wstring> Texts() const
    {
        std::vector<std::wstring> texts;
        for (int row = 0; row < host.list.GetCount(); ++row)
            texts.push_back(host.list.GetItemTextW(row));
        return texts;
    }

    ControlHost host;
};

TEST_F(ListBoxTest, TellsTheParentWhatTheButtonsDid)
{
    host.list.SelectItem(1);
    host.TakeNotices();

    Press(AFX_VSLISTBOX_BTN_UP_ID);
    EXPECT_THAT(host.TakeNotices(), ElementsAre(Notice{MovedUp, 0}));
    EXPECT_THAT(Texts(), ElementsAre(L"Второй", L"Первый", L"Третий"));

    Press(AFX_VSLISTBOX_BTN_DOWN_ID);
    EXPECT_THAT(host.TakeNotices(), ElementsAre(Notice{MovedDown, 1}));
    EXPECT_EQ(host.list.GetSelItem(), 1);

    Press(AFX_VSLISTBOX_BTN_DELETE_ID);
    EXPECT_THAT(host.TakeNotices(), ElementsAre(Notice{Removing, 1}, Notice{SelectionChanged, 1}));
    EXPECT_THAT(Texts(), ElementsAre(L"Первый", L"Третий"));

    Press(AFX_VSLISTBOX_BTN_NEW_ID);
    EXPECT_THAT(host.TakeNotices(), ElementsAre(Notice{ItemAdded, 2}));
    EXPECT_EQ(host.list.GetSelItem(), 2);
    EXPECT_EQ(host.list.GetItemData(2), 0);
}

TEST_F(ListBoxTest, ParentThatRemovesTheRowItselfLosesNoOtherRow)
{
    host.list.SelectItem(1);
    host.onRemoving = [this](int row) { host.list.RemoveItem(row); };

    Press(AFX_VSLISTBOX_BTN_DELETE_ID);

    EXPECT_THAT(Texts(), ElementsAre(L"Первый", L"Третий"));
    EXPECT_EQ(host.list.GetSelItem(), 1);
}

TEST_F(ListBoxTest, TellsTheParentOfTheCallersSelectionButNotOfItsRemovals)
{
    host.list.SelectItem(2);
    host.list.RemoveItem(2);
    host.list.RemoveAll();

    EXPECT_THAT(host.TakeNotices(), ElementsAre(Notice{SelectionChanged, 2}));
    EXPECT_EQ(host.list.GetCount(), 0);
}

TEST_F(ListBoxTest, EnablesTheButtonsThatTheSelectionAllows)
{
    struct Case
    {
        int selected;
        bool remove, up, down;
    };
    for (const Case& c : {Case{-1, false, false, false}, Case{0, true, false, true},
                          Case{1, true, true, true}, Case{2, true, true, false}}) {
        host.list.SelectItem(c.selected);
        EXPECT_EQ(host.list.IsButtonEnabled(AFX_VSLISTBOX_BTN_DELETE_ID), c.remove) << c.selected;
        EXPECT_EQ(host.list.IsButtonEnabled(AFX_VSLISTBOX_BTN_UP_ID), c.up) << c.selected;
        EXPECT_EQ(host.list.IsButtonEnabled(AFX_VSLISTBOX_BTN_DOWN_ID), c.down) << c.selected;
    }
    EXPECT_TRUE(host.list.IsButtonEnabled(AFX_VSLISTBOX_BTN_NEW_ID));
}

TEST_F(ListBoxTest, DisabledButtonDoesNothing)
{
    host.list.SelectItem(0);
    host.list.EnableButton(AFX_VSLISTBOX_BTN_DELETE_ID, false);
    host.TakeNotices();

    host.list.Send(WM_COMMAND,
                   MAKEWPARAM(100 + host.list.GetButtonNum(AFX_VSLISTBOX_BTN_DELETE_ID), BN_CLICKED),
                   host.list.ButtonWindow(AFX_VSLISTBOX_BTN_DELETE_ID).Handle());

    EXPECT_TRUE(host.TakeNotices().empty());
    EXPECT_EQ(host.list.GetCount(), 3);
}

TEST_F(ListBoxTest, AddedButtonSendsItsCommandAndDoubleClickIsTold)
{
    ASSERT_TRUE(host.list.AddButton(IDB_BUTTON_STRIP, "Добавить из базы", 0, 0, IDC_COMMAND_BUTTON));
    EXPECT_EQ(host.list.GetButtonNum(IDC_COMMAND_BUTTON), 4);
    Press(IDC_COMMAND_BUTTON);

    RECT row{};
    host.list.ListWindow().Send(LB_GETITEMRECT, 0, &row);
    ClickAt(host.list.ListWindow(), {row.right / 2, (row.top + row.bottom) / 2}, /*twice=*/true);

    EXPECT_THAT(host.TakeNotices(), ElementsAre(Notice{WM_COMMAND, IDC_COMMAND_BUTTON},
                                                Notice{SelectionChanged, 0}, Notice{WM_NOTIFY, NM_DBLCLK}));
}

TEST_F(ListBoxTest, KeepsWideTextsAndTheCallersData)
{
    const std::wstring sand = L"Песок, м³\nК=1,15";
    host.list.SetItemText(0, sand);
    host.list.SetItemData(0, 42);

    EXPECT_EQ(host.list.GetItemTextW(0), sand);
    EXPECT_EQ(host.list.GetItemData(0), 42);
    EXPECT_EQ(host.list.GetItemText(1), "Второй");
    EXPECT_EQ(host.list.GetItemData(7), 0);
    // Two lines make a taller row.
    EXPECT_GT(host.list.ListWindow().Send(LB_GETITEMHEIGHT, 0),
              host.list.ListWindow().Send(LB_GETITEMHEIGHT, 1));
}

TEST(ListBoxWithoutWindowTest, AnswersAsTheEmptyList)
{
    CMultiLineVSListBox list;

    EXPECT_EQ(list.AddItem(L"Первый"), -1);
    EXPECT_EQ(list.GetCount(), -1);
    EXPECT_EQ(list.GetSelItem(), -1);
    EXPECT_EQ(list.GetItemData(0), 0);
    EXPECT_FALSE(list.SetStandardButtons(0xF));
}

TEST(CheckListTest, ClickOnTheMarkTogglesItAndAsksForTheImages)
{
    ControlHost host(/*checkMode=*/1);
    std::vector<std::pair<int, LPARAM>> asked;
    host.imageOf = [&](int row, LPARAM data) {
        asked.emplace_back(row, data);
        return row;
    };
    ASSERT_TRUE(host.list.ConfigureCheckList(IDB_BUTTON_STRIP, GetModuleHandleA(nullptr), 16, 16));
    host.list.AddItem(L"Коэффициент на стесненность", 7);
    host.list.AddItem(L"", 8);
    UpdateWindow(host.list.ListWindow().Handle());
    host.TakeNotices();

    RECT row{};
    host.list.ListWindow().Send(LB_GETITEMRECT, 1, &row);
    ClickAt(host.list.ListWindow(), {row.left + 6, (row.top + row.bottom) / 2});

    EXPECT_THAT(host.TakeNotices(), ElementsAre(Notice{SelectionChanged, 1}, Notice{CheckChanged, 1}));
    EXPECT_EQ(host.list.GetCheck(1), 1);
    EXPECT_EQ(host.list.GetCheck(0), 0);
    EXPECT_THAT(asked, testing::Contains(std::pair<int, LPARAM>(0, 7)));

    host.Driver().Screenshot("check_list");
}

} // namespace
