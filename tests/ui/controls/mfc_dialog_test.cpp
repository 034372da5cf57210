#include "tests/ui/controls/control_host.h"

#include <gmock/gmock.h>

namespace {

TEST(MFCDialogTest, TakesTheHostsIconInBothSlots)
{
    ControlHost host;

    EXPECT_TRUE(host.Send(WM_GETICON, ICON_SMALL));
    EXPECT_TRUE(host.Send(WM_GETICON, ICON_BIG));
}

TEST(MFCDialogTest, WidensTheDropDownToTheWidestItem)
{
    ControlHost host(0, {"Общие", std::string(120, 'Ш')});
    const LONG width = host.combo.Bounds().right - host.combo.Bounds().left;

    EXPECT_GT(host.combo.Send(CB_GETDROPPEDWIDTH), 2 * width);
}

TEST(MFCDialogTest, StaticsAndButtonsDrawOverTheDialogsBackground)
{
    ControlHost host;
    const CWindowRef label = host.Item(IDC_LABEL);
    const HDC dc = GetDC(label.Handle());

    const auto brush = host.Send(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), label.Handle());
    EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);

    SetBkMode(dc, OPAQUE);
    host.Send(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), host.Item(IDC_EDIT).Handle());
    EXPECT_EQ(GetBkMode(dc), OPAQUE) << "an edit keeps its own face";
    ReleaseDC(label.Handle(), dc);
}

} // namespace
