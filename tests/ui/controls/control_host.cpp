#include "tests/ui/controls/control_host.h"

#include <gtest/gtest.h>

ControlHost::ControlHost(int checkMode, std::vector<std::string> comboItems)
    : CMFCDialog(IDD_CONTROLS), list("<Нет наименования>", checkMode), m_comboItems(std::move(comboItems))
{
    using namespace ListBoxNotice;
    for (const UINT message : {SelectionChanged, ItemAdded, MovedUp, MovedDown, CheckChanged}) {
        HandleMessage(message, [this, message](WPARAM wParam, LPARAM) {
            Record(message, wParam);
            return 0;
        });
    }
    HandleMessage(Removing, [this](WPARAM row, LPARAM) {
        Record(Removing, row);
        onRemoving(static_cast<int>(row));
        return 0;
    });
    HandleMessage(QueryImage,
                  [this](WPARAM row, LPARAM data) { return imageOf(static_cast<int>(row), data); });
    HandleNotify(IDC_LIST, NM_DBLCLK, [this](NMHDR&) {
        Record(WM_NOTIFY, NM_DBLCLK);
        return 0;
    });
    HandleCommand(IDC_COMMAND_BUTTON, [this] { Record(WM_COMMAND, IDC_COMMAND_BUTTON); });
    HandleCommand(IDC_CHECK, [this] {
        m_checkStateAtClick = check.GetCheckState();
        Record(WM_COMMAND, IDC_CHECK);
    });
    EXPECT_TRUE(Create(IDD_CONTROLS, nullptr));
    Show(true);
}

ControlHost::~ControlHost()
{
    Destroy();
}

bool ControlHost::OnInitDialog()
{
    CMFCDialog::OnInitDialog();
    for (const std::string& item : m_comboItems)
        combo.Send(CB_ADDSTRING, 0, item.c_str());
    verticalBar.Attach(*this, IDC_VERTICAL_BAR);
    verticalBar.AddLeftControl(IDC_LEFT_PANE);
    verticalBar.AddRightControl(IDC_RIGHT_PANE);
    horizontalBar.Attach(*this, IDC_HORIZONTAL_BAR);
    for (const int id : {IDC_LEFT_PANE, IDC_VERTICAL_BAR, IDC_RIGHT_PANE})
        horizontalBar.AddTopControl(id);
    horizontalBar.AddBottomControl(IDC_BOTTOM_PANE);
    return true;
}

void ControlHost::DoDataExchange(CDataExchange& exchange)
{
    DDX_Control(exchange, IDC_LIST, list);
    DDX_Control(exchange, IDC_EDIT, edit);
    DDX_Control(exchange, IDC_COMBO, combo);
    DDX_Control(exchange, IDC_PICTURE_BUTTON, pictureButton);
    DDX_Control(exchange, IDC_CHECK, check);
    DDX_Control(exchange, IDC_RADIO_FIRST, firstRadio);
    DDX_Control(exchange, IDC_RADIO_SECOND, secondRadio);
    DDX_Control(exchange, IDC_GROUP, group);
    DDX_Control(exchange, IDC_TIP_LIST, tipList);
}

std::vector<Notice> ControlHost::TakeNotices()
{
    return std::exchange(m_notices, {});
}

void ClickAt(CWindowRef window, POINT point, bool twice)
{
    const LPARAM where = MAKELPARAM(point.x, point.y);
    window.Send(WM_LBUTTONDOWN, MK_LBUTTON, where);
    window.Send(WM_LBUTTONUP, 0, where);
    if (twice) {
        window.Send(WM_LBUTTONDBLCLK, MK_LBUTTON, where);
        window.Send(WM_LBUTTONUP, 0, where);
    }
}
