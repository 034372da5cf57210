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

TEST(ControlToolTipTest, ShowsTheTipThatAControlGivesForThePointer)
{
    ControlHost host;
    CControlToolTip tips;
    tips.AttachToWindow(host);
    tips.AddControlTip(IDC_PICTURE_BUTTON, {"Вверх"}, 0xDCFFFF, 0);
    // The edit tips its left half only, with the point as it sees it.
    const RECT edit = host.Item(IDC_EDIT).Bounds();
    const LONG half = (edit.right - edit.left) / 2;
    const std::wstring name = L"Коэффициент на расход материалов, м³";
    std::vector<POINT> asked;
    tips.AddControlTips(IDC_EDIT, [&](POINT point) {
        asked.push_back(point);
        return point.x < half ? name : L"";
    });

    const LONG middle = (edit.top + edit.bottom) / 2;
    tips.TrackMouse({edit.left + 6, middle});
    EXPECT_EQ(tips.ShownControl(), IDC_EDIT);
    EXPECT_EQ(tips.ShownText(), name);
    EXPECT_TRUE(IsWindowVisible(tips.TipWindow().Handle()));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].x, 6 - GetSystemMetrics(SM_CXEDGE)) << "in the edit's client area, within its border";

    tips.TrackMouse({edit.right - 2, middle});
    EXPECT_EQ(tips.ShownControl(), 0) << "nothing to tip there";
    EXPECT_FALSE(IsWindowVisible(tips.TipWindow().Handle()));

    tips.TrackMouse({edit.left + 3, middle});
    EXPECT_TRUE(IsWindowVisible(tips.TipWindow().Handle()));
    tips.Hide();
    EXPECT_FALSE(IsWindowVisible(tips.TipWindow().Handle()));
    EXPECT_EQ(tips.ShownText(), L"");
    tips.TrackMouse({edit.left + 3, middle});
    EXPECT_TRUE(IsWindowVisible(tips.TipWindow().Handle())) << "the next move shows it again";

    tips.TrackMouse(CentreOf(host.Item(IDC_PICTURE_BUTTON)));
    EXPECT_EQ(tips.ShownText(), L"Вверх") << "the fixed tips stay as they were";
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
