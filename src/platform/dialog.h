#pragma once

#include "platform/data_exchange.h"
#include "platform/window.h"

#include <exception>
#include <optional>

/// A dialog, modal or modeless, made from a template of the current resource module (resource_handle.h).
/// An exception that leaves OnInitDialog destroys the window and comes out of Create or DoModal.
class CDialog : public CWindow
{
public:
    /// What DoModal answers when no window could be made.
    static constexpr int kNotCreated = -1;

    /// `parent` owns the modal dialog; null means the active window.
    explicit CDialog(UINT templateId, HWND parent = nullptr);

    /// Makes the modeless window; false when that fails.
    virtual bool Create(UINT templateId, HWND parent);

    /// Runs the dialog until EndDialog and answers what was given to it.
    virtual int DoModal();
    /// Ends a modal dialog; hides a modeless one.
    void EndDialog(int result);

    /// Runs DoDataExchange: with `save` from the controls into the members, else the other way. False when a
    /// control's content was refused; the members exchanged before it have then been read already. Commands
    /// that the controls send meanwhile reach no handler.
    bool UpdateData(bool save);

    /// Moves the focus as the Tab key would, selecting the text of an edit.
    void GotoControl(int id) const;

    bool PreTranslateMessage(MSG& message) override;

protected:
    /// Loads the controls. True leaves the focus to the first of them.
    virtual bool OnInitDialog();
    virtual void DoDataExchange(CDataExchange&) {}
    virtual void OnOK();
    virtual void OnCancel();

    /// Null when there is no such template.
    virtual const DLGTEMPLATE* FindTemplate(UINT templateId) const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT TemplateId() const { return m_templateId; }
    /// Dialog units as pixels.
    SIZE ToPixels(SIZE units) const;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void RunModalLoop();

    UINT m_templateId;
    HWND m_parent;
    bool m_modal = false;
    bool m_exchanging = false;
    std::optional<int> m_result;
    std::exception_ptr m_initError;
};
