#pragma once

#include "platform/dialog.h"

#include <prsht.h>

#include <string>
#include <vector>

/// What DoModal of a step-by-step sheet answers when the user pressed Finish.
inline constexpr int ID_WIZFINISH = 0x3025;

class CPropSheetHelp;

/// A page of a CPropSheetHelp, from a template of the current resource module, with the help file of its
/// dialog. F1 and the sheet's Help button open it.
class CPropPageHelp : public CDialog
{
public:
    /// `captionId` names a string of the current resource module for the page's tab; 0 keeps the
    /// template's caption.
    explicit CPropPageHelp(UINT templateId, UINT captionId = 0);

    /// The help file in the host's "Help" folder and the page's topic (0 for none).
    void InitHelp(const std::string& fileName, DWORD topic);
    const std::string& HelpFilePath() const { return m_helpFile; }

    /// Null until the sheet shows the page.
    CPropSheetHelp* GetSheet() const { return m_sheet; }

protected:
    /// The page comes to the front; false refuses it.
    virtual bool OnSetActive() { return true; }
    /// The page is left; false keeps it in front. Reads the controls by default.
    virtual bool OnKillActive() { return UpdateData(true); }
    /// Next and Back of a step-by-step sheet: 0 goes on, -1 stays, anything else is the template id of the
    /// page to go to.
    virtual LRESULT OnWizardNext() { return 0; }
    virtual LRESULT OnWizardBack() { return 0; }
    /// False keeps the sheet open.
    virtual bool OnWizardFinish() { return true; }
    /// OK or Apply of a sheet of tabs; false keeps it open.
    virtual bool OnApply() { return true; }
    /// The sheet was cancelled.
    virtual void OnReset() {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CPropSheetHelp;

    static INT_PTR CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    /// How the sheet is to make the page; false when the page has no template.
    bool Describe(PROPSHEETPAGEA& page);
    LRESULT OnPageNotify(const PSHNOTIFY& notice);
    void ShowHelp();

    UINT m_captionId;
    std::string m_caption;
    std::string m_helpFile;
    DWORD m_topic = 0;
    CPropSheetHelp* m_sheet = nullptr;
};

/// A modal sheet of pages, as tabs or, in wizard mode, as steps with Back, Next and Finish.
class CPropSheetHelp : public CWindow
{
public:
    /// `parent` owns the sheet; null means the active window. `firstPage` is shown first.
    explicit CPropSheetHelp(std::string caption, HWND parent = nullptr, UINT firstPage = 0);

    /// The page is not owned and must outlive the sheet's window.
    void AddPage(CPropPageHelp& page) { m_pages.push_back(&page); }
    void SetWizardMode() { m_wizard = true; }
    bool IsWizard() const { return m_wizard; }

    /// IDOK, or ID_WIZFINISH in wizard mode, when the user closed it so; IDCANCEL otherwise, and
    /// CDialog::kNotCreated when the sheet could not be shown.
    int DoModal();

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    /// The page in front, -1 when the sheet is not shown.
    int GetActiveIndex() const;
    int GetPageIndex(const CPropPageHelp& page) const;
    /// Shows as the caption once the message in hand is handled.
    void SetTitle(const std::string& title);
    /// PSWIZB_ flags.
    void SetWizardButtons(DWORD flags) const;

private:
    friend class CPropPageHelp;

    static int CALLBACK SheetProc(HWND window, UINT message, LPARAM lParam);

    std::string m_caption;
    HWND m_parent;
    UINT m_firstPage;
    bool m_wizard = false;
    bool m_finished = false;
    bool m_applied = false;
    std::vector<CPropPageHelp*> m_pages;
};
