#include "tests/ui/controls/control_host.h"

#include <gmock/gmock.h>

namespace {

struct Edges
{
    LONG leftPaneRight, rightPaneLeft, barLeft;
};

Edges Read(const ControlHost& host)
{
    return {host.Item(IDC_LEFT_PANE).Bounds().right, host.Item(IDC_RIGHT_PANE).Bounds().left,
            host.Item(IDC_VERTICAL_BAR).Bounds().left};
}

/// Drags the bar by that many pixels along its axis.
void Drag(CWindowRef bar, POINT by)
{
    bar.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    bar.Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(1 + by.x, 1 + by.y));
    bar.Send(WM_LBUTTONUP, 0, MAKELPARAM(1 + by.x, 1 + by.y));
}

TEST(SplitterTest, ControlsOnEachSideEndOnePixelFromTheBar)
{
    ControlHost host;
    const RECT bar = host.Item(IDC_VERTICAL_BAR).Bounds();

    host.verticalBar.RecalcLayout(true);

    const Edges edges = Read(host);
    EXPECT_EQ(edges.leftPaneRight, bar.left - 1);
    EXPECT_EQ(edges.rightPaneLeft, bar.right + 1);
}

TEST(SplitterTest, DragMovesTheBarAndItsControlsAsFarAsTheMinimumsAllow)
{
    ControlHost host;
    const RECT left = host.Item(IDC_LEFT_PANE).Bounds();
    const RECT right = host.Item(IDC_RIGHT_PANE).Bounds();
    const RECT bar = host.Item(IDC_VERTICAL_BAR).Bounds();
    const LONG thickness = bar.right - bar.left;
    host.verticalBar.SetMinSizes(50, 80);

    struct Case
    {
        LONG by;
        LONG barLeft;
    };
    for (const Case& c :
         {Case{-20, bar.left - 20}, Case{-1000, left.left + 50}, Case{+1000, right.right - 80 - thickness}}) {
        Drag(host.verticalBar, {c.by, 0});
        const Edges edges = Read(host);
        EXPECT_EQ(edges.barLeft, c.barLeft) << c.by;
        EXPECT_EQ(edges.leftPaneRight, c.barLeft - 1) << c.by;
        EXPECT_EQ(edges.rightPaneLeft, c.barLeft + thickness + 1) << c.by;
        EXPECT_EQ(host.Item(IDC_LEFT_PANE).Bounds().left, left.left) << "the far edges stay";
        EXPECT_EQ(host.Item(IDC_RIGHT_PANE).Bounds().right, right.right);
    }
}

TEST(SplitterTest, HorizontalBarMovesTheControlsAboveAndBelow)
{
    ControlHost host;
    const RECT bar = host.Item(IDC_HORIZONTAL_BAR).Bounds();

    Drag(host.horizontalBar, {0, -10});

    const LONG top = bar.top - 10;
    EXPECT_EQ(host.Item(IDC_HORIZONTAL_BAR).Bounds().top, top);
    for (const int id : {IDC_LEFT_PANE, IDC_VERTICAL_BAR, IDC_RIGHT_PANE})
        EXPECT_EQ(host.Item(id).Bounds().bottom, top - 1) << id;
    EXPECT_EQ(host.Item(IDC_BOTTOM_PANE).Bounds().top, top + (bar.bottom - bar.top) + 1);
}

} // namespace
