#pragma once

#include "platform/window.h"

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

/// What a list box tells its parent, by message. wParam names the row where it says so.
namespace ListBoxNotice {
inline constexpr UINT SelectionChanged = WM_USER + 0x7B;
/// The New button added a row without text and data (wParam): the parent gives it both.
inline constexpr UINT ItemAdded = WM_USER + 0x7C;
/// The row (wParam, its new index) went one up, or one down.
inline constexpr UINT MovedUp = WM_USER + 0x7E;
inline constexpr UINT MovedDown = WM_USER + 0x7F;
/// The user changed the check mark of the row (wParam).
inline constexpr UINT CheckChanged = WM_USER + 0x80;
/// The Delete button is about to remove the row (wParam). The row goes whatever the answer, unless the parent
/// took rows out itself meanwhile.
inline constexpr UINT Removing = WM_USER + 0x81;
/// Which image of the check list the row (wParam, its data in lParam) shows; -1 for none.
inline constexpr UINT QueryImage = WM_USER + 0x82;
} // namespace ListBoxNotice

/// The buttons that SetStandardButtons makes, by their button ids.
inline constexpr int AFX_VSLISTBOX_BTN_NEW_ID = -11;
inline constexpr int AFX_VSLISTBOX_BTN_DELETE_ID = -12;
inline constexpr int AFX_VSLISTBOX_BTN_UP_ID = -13;
inline constexpr int AFX_VSLISTBOX_BTN_DOWN_ID = -14;

/// A list of rows of several lines each, under a caption and a row of buttons, made in place of a dialog
/// control (usually a static) when it is subclassed. Rows hold wide texts, so that a unit such as "м³" shows
/// as it is stored, and an item data of the caller's. In check-box mode each row has a check mark and may
/// show an image of a strip.
///
/// What the user does is told to the parent (ListBoxNotice); what the caller does is not, with one
/// exception: SelectItem tells the parent SelectionChanged, as a click would, so that the parent shows the
/// row. RemoveItem and RemoveAll never send Removing: the caller who removes knows it. Operations without a
/// window answer -1 (counts and indices) or 0.
class CMultiLineVSListBox : public CWindow
{
public:
    /// `emptyText` is shown for a row without text. `checkMode` 1 gives the rows check marks. With
    /// `standardPainting` the selected row is painted in the selection colours, else only framed.
    /// `checkMargin` and `checkGap` (pixels) place the check mark in its row: from the left edge, and before
    /// the image or text.
    explicit CMultiLineVSListBox(std::string emptyText = "", int checkMode = 0, bool standardPainting = true,
                                 int checkMargin = 2, int checkGap = 4);
    ~CMultiLineVSListBox() override;

    /// Makes the buttons of `flags`: 1 New, 2 Delete, 4 Up, 8 Down, after those already added.
    bool SetStandardButtons(UINT flags);
    /// A button that sends WM_COMMAND with `commandId` to the parent. Its picture is the first square of the
    /// bitmap `imageId` of the current resource module. The hot key and the flags are not used.
    bool AddButton(UINT imageId, const std::string& toolTip, UINT hotKey, UINT flags, int commandId);
    /// The place of a button among the buttons, -1 when there is none of that id.
    int GetButtonNum(int buttonId) const;
    void EnableButton(int buttonId, bool enable = true);
    bool IsButtonEnabled(int buttonId) const;
    /// Delete, Up and Down as the selection allows; New stays as it is.
    void UpdateButtons();

    /// Inserts before `index`, or at the end for -1. Answers the row's index.
    int AddItem(const std::wstring& text, LPARAM data = 0, int index = -1);
    int AddItem(const std::string& text, LPARAM data = 0, int index = -1);
    bool RemoveItem(int index);
    void RemoveAll();
    int GetCount() const;
    /// -1 when no row is selected.
    int GetSelItem() const;
    /// Selects the row (-1: none) and tells the parent.
    bool SelectItem(int index);

    /// Empty for a row that does not exist.
    std::wstring GetItemTextW(int index) const;
    /// By the thread's code page.
    std::string GetItemText(int index) const;
    bool SetItemText(int index, const std::wstring& text);
    bool SetItemText(int index, const std::string& text);
    LPARAM GetItemData(int index) const;
    bool SetItemData(int index, LPARAM data);

    /// Check-box mode: 1 when the row is marked.
    int GetCheck(int index) const;
    bool SetCheck(int index, int state);
    /// Rows show the image of the strip (bitmap `stripId` of `module`, images `width` by `height`, white
    /// transparent) whose index the parent answers to QueryImage.
    bool ConfigureCheckList(UINT stripId, HINSTANCE module, int width, int height);

    /// The list inside and the window of a button, for the tests of what they do.
    CWindowRef ListWindow() const { return m_list; }
    CWindowRef ButtonWindow(int buttonId) const;

protected:
    void OnSubclassed() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Item
    {
        std::wstring text;
        LPARAM data = 0;
        int check = 0;
    };

    struct Button
    {
        int id = 0;
        HWND window = nullptr;
        HIMAGELIST image = nullptr;
    };

    class CInnerList;

    void CreateChildren();
    int ButtonsWidth() const;
    /// 1, or 2 when the caption stands above the buttons.
    int HeaderRows() const;
    void LayOut();
    int AddButtonWindow(int id, const std::string& toolTip, HIMAGELIST image);
    const Button* FindButton(int id) const;

    void Paint();
    void MeasureItem(MEASUREITEMSTRUCT& item) const;
    void DrawItem(const DRAWITEMSTRUCT& item) const;
    void DrawButton(const DRAWITEMSTRUCT& item) const;
    int ItemHeight(int index) const;
    void RefreshHeight(int index) const;
    RECT CheckRect(const RECT& row) const;

    void OnButton(int id);
    void AddNew();
    void DeleteSelected();
    void Move(int step);
    void ToggleCheck(int index);
    /// True when the click at the point of the inner list hit a check mark and was taken.
    bool OnListClick(POINT point);
    bool OnListKey(UINT key);

    LRESULT Notify(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    std::wstring m_emptyText;
    bool m_checkMode;
    bool m_standardPainting;
    int m_checkMargin;
    int m_checkGap;

    std::vector<Item> m_items;
    std::vector<Button> m_buttons;
    HWND m_list = nullptr;
    HWND m_toolTip = nullptr;
    HIMAGELIST m_strip = nullptr;
    SIZE m_imageSize{};
    std::unique_ptr<CInnerList> m_listObject;
};
