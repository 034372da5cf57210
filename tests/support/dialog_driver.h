#pragma once

#include "platform/window.h"

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

/// The user at a real dialog or page. Acting on a control that is missing, hidden or disabled fails the test.
class DialogDriver : public CWindowRef
{
public:
    DialogDriver(CWindowRef window) : CWindowRef(window) {}

    /// Replaces the text of an edit, key by key.
    void Type(int id, const std::string& text) const;
    void Click(int id) const;
    /// Chooses an item of a combo box or a list box.
    void Choose(int id, const std::string& item) const;
    /// Presses a key at the focused control, by way of pre-translation.
    void Press(int virtualKey) const;

    std::string TextOf(int id) const { return Item(id).Text(); }
    /// The texts of the items of the combo box of that id, in their order.
    std::vector<std::string> ComboItems(int id) const;
    /// The text of a cell of the list view of that id.
    std::string ListText(int id, int row, int column) const;
    bool IsShown(int id) const { return IsWindowVisible(Item(id).Handle()); }
    int FocusedId() const { return GetDlgCtrlID(GetFocus()); }

    /// Saves the whole top-level window, with its frame, as `<name>.bmp` in the folder that the environment
    /// variable CORVANT_SCREENSHOTS names; nothing when it is not set.
    void Screenshot(const std::string& name) const;

private:
    CWindowRef Usable(int id) const;
};

/// Plays the user at the modal dialogs that open while it lives, of this program or of the DLL:
///
///     ModalUser user([](DialogDriver dialog) { dialog.Type(IDC_RESOURCE_CODE, "101"); dialog.Click(IDOK);
///     }); resources->AddMaterial(rate);
///
/// Each dialog takes the next script, and is cancelled when the script leaves it open. A dialog without a
/// script, or a script without a dialog, fails the test. A dialog that is disabled when its turn comes, under
/// a modal one that it opened while it was being made, takes its script once it is enabled again; one that
/// closes before then takes none. Only one may live at a time.
class ModalUser
{
public:
    using Script = std::function<void(DialogDriver)>;

    explicit ModalUser(Script script);
    ModalUser(const ModalUser&) = delete;
    ModalUser& operator=(const ModalUser&) = delete;
    ~ModalUser();

    /// For a further dialog, also one that a script opens.
    void Then(Script script) { m_scripts.push_back(std::move(script)); }

    /// True while a ModalUser lives.
    static bool IsActive();

private:
    static LRESULT CALLBACK OnWindowMessage(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK OnQueuedMessage(int code, WPARAM wParam, LPARAM lParam);
    void Play(HWND dialog);

    std::deque<Script> m_scripts;
    /// Dialogs whose turn came while a modal dialog above them kept them disabled.
    std::set<HWND> m_waiting;
    HHOOK m_sentHook;
    HHOOK m_queueHook;
};

/// While it lives, no selection window of job kinds and coefficients opens unless a ModalUser plays it: its
/// launcher answers as after Cancel, and the tests of the host that do not look at the window go on as a user
/// who wants none of its choices would.
class SelectionWindowsCancelled
{
public:
    SelectionWindowsCancelled();
    SelectionWindowsCancelled(const SelectionWindowsCancelled&) = delete;
    SelectionWindowsCancelled& operator=(const SelectionWindowsCancelled&) = delete;
    ~SelectionWindowsCancelled();

private:
    static LRESULT CALLBACK OnWindowMessage(int code, WPARAM wParam, LPARAM lParam);
    HHOOK m_hook;
};

/// Handles the messages that are waiting, as the host's loop would.
void PumpMessages();
