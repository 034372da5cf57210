#pragma once

#include "tests/support/dialog_driver.h"
#include "tests/ui/controls/control_test_ids.h"
#include "ui/controls/button_ex.h"
#include "ui/controls/combo_box3.h"
#include "ui/controls/mfc_dialog.h"
#include "ui/controls/multi_line_list_box.h"
#include "ui/controls/self_draw_buttons.h"
#include "ui/controls/smart_edit.h"
#include "ui/controls/splitters.h"
#include "ui/controls/tip_list_ctrl.h"

#include <functional>
#include <vector>

/// What a control told its dialog.
struct Notice
{
    UINT message;
    WPARAM wParam;

    bool operator==(const Notice&) const = default;
};

/// A dialog with one of each control on it, shown, that records what the controls tell it.
class ControlHost : public CMFCDialog
{
public:
    /// `checkMode` is the list's; the combo box gets the items before the dialog fits its drop-down.
    explicit ControlHost(int checkMode = 0, std::vector<std::string> comboItems = {});
    ~ControlHost() override;

    DialogDriver Driver() const { return DialogDriver(*this); }
    /// The notices of the list, its double clicks and its command buttons, and the clicks of the check box
    /// and radio buttons, in order; then forgets them.
    std::vector<Notice> TakeNotices();
    /// The check state that the check box had when its click reached the dialog.
    int CheckStateSeenAtClick() const { return m_checkStateAtClick; }

    /// What the dialog does when the list tells it that a row is about to go.
    std::function<void(int row)> onRemoving = [](int) {};
    /// The image index that the dialog answers the list for a row and its data.
    std::function<int(int row, LPARAM data)> imageOf = [](int, LPARAM) { return -1; };

    CMultiLineVSListBox list;
    CSmartEdit edit;
    CComboBox3 combo;
    CButtonEx pictureButton;
    CSelfDrawCheckButton check;
    CSelfDrawRadioButton firstRadio;
    CSelfDrawRadioButton secondRadio;
    CSelfDrawGroupBox group;
    CTipListCtrl tipList;
    CVerticalSplitter verticalBar;
    CHorizontalSplitter horizontalBar;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& exchange) override;

private:
    void Record(UINT message, WPARAM wParam) { m_notices.push_back({message, wParam}); }

    std::vector<Notice> m_notices;
    std::vector<std::string> m_comboItems;
    int m_checkStateAtClick = -1;
};

/// Sends a click of the left button at a point of the window's client area, as the user's would come.
void ClickAt(CWindowRef window, POINT point, bool twice = false);
