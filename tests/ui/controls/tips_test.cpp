#include "tests/ui/controls/control_host.h"
#include "ui/controls/control_tool_tip.h"

#include <gmock/gmock.h>

namespace {

POINT CentreOf(CWindowRef control)
{
    const RECT bounds = control.Bounds();
    return {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
}

TEST(ControlToolTipTest, ShowsTheTipOfTheControlUnderThePointer)
{
    ControlHost host;
    CControlToolTip tips;
    tips.AttachToWindow(host);
    EXPECT_EQ(tips.AddControlTip(IDC_PICTURE_BUTTON, {"Применить(перенести)"}, 0xDCFFFF, 0), 1);
    EXPECT_EQ(tips.AddControlTip(IDC_EDIT, {}, 0xDCFFFF, 0), 0);

    tips.TrackMouse(CentreOf(host.Item(IDC_PICTURE_BUTTON)));
    EXPECT_EQ(tips.ShownControl(), IDC_PICTURE_BUTTON);
    EXPECT_TRUE(IsWindowVisible(tips.TipWindow().Handle()));

    tips.TrackMouse(CentreOf(host.Item(IDC_EDIT)));
    EXPECT_EQ(tips.ShownControl(), 0);
    EXPECT_FALSE(IsWindowVisible(tips.TipWindow().Handle()));
}

TEST(TipListCtrlTest, TipsTheWholeTextOfACellThatCutsItOff)
{
    ControlHost host;
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH;
    column.cx = 40;
    host.tipList.Send(LVM_INSERTCOLUMNA, 0, &column);
    column.cx = 400;
    host.tipList.Send(LVM_INSERTCOLUMNA, 1, &column);
    const std::wstring name = L"Коэффициент на расход материалов, м³";
    host.tipList.InsertItem(0, name);
    host.tipList.SetItemText(0, 1, name);

    RECT cell{};
    cell.top = 0;
    cell.left = LVIR_LABEL;
    host.tipList.Send(LVM_GETSUBITEMRECT, 0, &cell);
    const LONG middle = (cell.top + cell.bottom) / 2;

    EXPECT_EQ(host.tipList.TipAt({10, middle}), name);
    EXPECT_EQ(host.tipList.TipAt({100, middle}), L"") << "the second column is wide enough";
    EXPECT_EQ(host.tipList.TipAt({10, 500}), L"") << "no row there";
}

} // namespace
