#pragma once

#include "platform/dialog.h"

/// The base of the selection window and its panes: a dialog that initialises under the module's own
/// resources inside the host's process, takes the host's icon, widens its combo-box drop-downs to their
/// items and paints its own background, which its static and button children let show through. It holds no
/// layout: each window sizes itself.
class CMFCDialog : public CDialog
{
public:
    explicit CMFCDialog(UINT templateId, HWND parent = nullptr);
    ~CMFCDialog() override = default;

protected:
    /// Derived windows call it first from their own. Sets the host's icon as the small and the big one.
    bool OnInitDialog() override;
    /// A pane inside another window answers Enter and Escape itself, as a dialog of its own does: Enter
    /// presses its focused button or reaches its OnOK, Escape its OnCancel, and the window around it hears of
    /// neither. Its other keys are the outer window's, which moves the focus across the panes.
    bool PreTranslateMessage(MSG& message) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    /// Called with the device context before the background is erased. Draws nothing here.
    virtual void DrawBackground(HDC) {}

    /// The window paints its background, and its statics and buttons draw without one of their own.
    bool m_themedBackground = true;

private:
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    LRESULT OnEraseBkgnd(HDC dc);
    LRESULT OnCtlColor(UINT message, WPARAM wParam, LPARAM lParam);
};
