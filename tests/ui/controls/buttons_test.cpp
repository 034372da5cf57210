#include "tests/support/text_fit.h"
#include "tests/ui/controls/control_host.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

TEST(SelfDrawButtonTest, ClickFlipsTheStateBeforeTheParentHearsOfIt)
{
    ControlHost host;
    const DialogDriver dialog = host.Driver();

    dialog.Click(IDC_CHECK);
    EXPECT_EQ(host.CheckStateSeenAtClick(), 1);
    EXPECT_TRUE(host.check.IsChecked());
    dialog.Click(IDC_CHECK);
    EXPECT_EQ(host.CheckStateSeenAtClick(), 0);
    EXPECT_THAT(host.TakeNotices(),
                ElementsAre(Notice{WM_COMMAND, IDC_CHECK}, Notice{WM_COMMAND, IDC_CHECK}));

    // A quick second click is a second click, not a double click.
    const SIZE size = host.check.ClientSize();
    ClickAt(host.check, {5, size.cy / 2}, /*twice=*/true);
    EXPECT_EQ(host.check.GetCheckState(), 0);
}

TEST(SelfDrawButtonTest, RadioButtonsOfAGroupExcludeEachOther)
{
    ControlHost host;
    host.firstRadio.SetCheckState(1);

    host.Driver().Click(IDC_RADIO_SECOND);

    EXPECT_EQ(host.firstRadio.GetCheckState(), 0);
    EXPECT_EQ(host.secondRadio.GetCheckState(), 1);
    EXPECT_EQ(host.check.GetCheckState(), 0) << "the check box is of another group";
}

TEST(SelfDrawButtonTest, DataExchangeReadsAndWritesTheirStates)
{
    ControlHost host;
    CDataExchange showing(host, false);
    bool checked = true;
    int option = 1;
    DDX_Check(showing, IDC_CHECK, checked);
    DDX_Radio(showing, IDC_RADIO_FIRST, option);
    EXPECT_EQ(host.check.GetCheckState(), 1);
    EXPECT_EQ(host.secondRadio.GetCheckState(), 1);

    host.Driver().Click(IDC_RADIO_FIRST);
    CDataExchange saving(host, true);
    DDX_Radio(saving, IDC_RADIO_FIRST, option);
    EXPECT_EQ(option, 0);
}

/// The rightmost column of the control as it shows on the screen that has a pixel of the text's colour; -1
/// for none.
int RightmostTextPixel(const CWindow& control)
{
    RedrawWindow(control.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const SIZE size = control.ClientSize();
    const HDC dc = GetDC(control.Handle());
    int right = -1;
    for (int x = 0; x < size.cx; ++x)
        for (int y = 0; y < size.cy; ++y)
            if (GetPixel(dc, x, y) == GetSysColor(COLOR_BTNTEXT))
                right = x;
    ReleaseDC(control.Handle(), dc);
    return right;
}

TEST(SelfDrawButtonTest, CaptionShowsToTheLastPixelOfItsLastGlyph)
{
    ControlHost host;
    // Its last glyph reaches past the width that the caption measures.
    host.firstRadio.SetText("По статьям затрат");
    const RECT text = host.firstRadio.TextRect();
    const HDC dc = GetDC(host.firstRadio.Handle());
    const int ink = InkWidth(dc, reinterpret_cast<HFONT>(host.firstRadio.Send(WM_GETFONT)),
                             L"По статьям затрат", DT_SINGLELINE);
    ReleaseDC(host.firstRadio.Handle(), dc);
    ASSERT_GT(ink, text.right - text.left) << "the font puts no ink past the caption's width";
    ASSERT_LT(text.left + ink, host.firstRadio.ClientSize().cx) << "the caption fits its button";

    EXPECT_EQ(RightmostTextPixel(host.firstRadio), text.left + ink - 1);
}

TEST(ButtonExTest, CutsItsBitmapIntoItsImages)
{
    ControlHost host;

    EXPECT_TRUE(host.pictureButton.LoadImages(IDB_BUTTON_STRIP, 2, RGB(255, 255, 255)));
    EXPECT_EQ(host.pictureButton.ImageCount(), 2);
    EXPECT_FALSE(host.pictureButton.LoadImages(4711, 1, RGB(255, 255, 255)));
    EXPECT_EQ(host.pictureButton.ImageCount(), 2) << "a missing bitmap keeps the pictures";
}

TEST(ComboBox3Test, GreyBoxPaintsItsFaceGrey)
{
    ControlHost host;
    const HWND edit = FindWindowExA(host.combo.Handle(), nullptr, "Edit", nullptr);
    ASSERT_TRUE(edit);
    const HDC dc = GetDC(edit);

    const LRESULT white = host.combo.Send(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), edit);
    EXPECT_NE(GetBkColor(dc), CComboBox3::kGreyColour);
    host.combo.SetGrey(true);
    const LRESULT grey = host.combo.Send(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), edit);
    EXPECT_EQ(GetBkColor(dc), CComboBox3::kGreyColour);
    EXPECT_NE(grey, white);
    ReleaseDC(edit, dc);
}

TEST(SmartEditTest, KeepsTheCharactersThatTheCodePageLacks)
{
    ControlHost host;

    const std::wstring sand = L"Песок, м³";
    host.edit.SetWideText(sand);

    EXPECT_EQ(host.edit.WideText(), sand);
}

TEST(ControlsPictureTest, ShowsEveryControlWithItsText)
{
    ControlHost host;
    host.list.SetText("Примененные коэффициенты");
    host.list.SetStandardButtons(0xF);
    host.list.AddButton(IDB_BUTTON_STRIP, "Добавить из базы", 0, 0, IDC_COMMAND_BUTTON);
    host.list.AddItem(L"Песок природный, м³\nК=1,15");
    host.list.AddItem(L"");
    host.list.AddItem(L"Зимнее удорожание\nКзп=1,1; Кэмм=1,2; Кзпм=1,1; Кмат=1; Ктзт=1; Ктзтм=1; ");
    host.list.SelectItem(0);
    host.edit.SetWideText(L"Песок, м³");
    host.combo.SetGrey(true);
    host.firstRadio.SetCheckState(1);
    host.check.SetCheckState(1);
    host.pictureButton.LoadImages(IDB_BUTTON_STRIP, 2, RGB(255, 255, 255));
    host.tipList.Send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 60;
    column.pszText = const_cast<char*>("Тип");
    host.tipList.Send(LVM_INSERTCOLUMNA, 0, &column);
    column.cx = 200;
    column.pszText = const_cast<char*>("Наименование");
    host.tipList.Send(LVM_INSERTCOLUMNA, 1, &column);
    host.tipList.InsertItem(0, L"П");
    const std::wstring use = L"Расход на 1 м³";
    host.tipList.SetItemText(0, 1, use);

    host.Driver().Screenshot("controls");

    EXPECT_EQ(host.tipList.GetItemTextW(0, 1), use);
    EXPECT_THAT(CutTexts(host.Handle()), testing::IsEmpty());
    const std::vector<const CSelfDrawCheckButton*> buttons{&host.check, &host.firstRadio, &host.secondRadio};
    for (const CSelfDrawCheckButton* button : buttons)
        EXPECT_LE(button->TextRect().right, button->ClientSize().cx) << button->Text();
}

} // namespace
