#pragma once

// The sub-dialogs of the coefficients page: one child dialog for each group of kinds, made once and shown
// below the entry's type. The page talks to them by three messages; what they hold and how a record fills
// them is the value editors' (coefficient_values.h), these are the windows over them.

#include "common/dialog_help.h"
#include "ui/coefficients/coeff_capabilities.h"
#include "ui/coefficients/coefficient_values.h"
#include "ui/controls/multi_line_list_box.h"

#include <map>
#include <memory>
#include <set>
#include <string>

/// The messages between the page and its sub-dialogs.
namespace CoeffMessage {
/// Page to sub-dialog: wParam the kind the page chose, lParam the record to show. Answers 1.
inline constexpr UINT LoadRecord = WM_USER + 0x64;
/// Page to sub-dialog: wParam the address of the value to store (0 for 0.0), lParam the record. Answers 1.
inline constexpr UINT SaveRecord = WM_USER + 0x6E;
/// Sub-dialog to page: the user changed a value or the mode.
inline constexpr UINT Changed = WM_USER + 0x78;
} // namespace CoeffMessage

/// A sub-dialog of the page. Enter and Esc inside it go to the window that holds the page; it never closes
/// itself.
class CCoeffTypeBaseDlg : public CDialogHelp
{
public:
    /// The kind of sub-dialog is the editor's; `help` may be null.
    CCoeffTypeBaseDlg(std::unique_ptr<CCoeffValueEditor> editor, const ControlHelpTopic* help);
    ~CCoeffTypeBaseDlg() override;

    int DialogTemplate() const { return m_templateId; }
    /// What the page hands down after creating the window.
    void SetPageMode(int mode) { m_pageMode = mode; }
    void SetCapabilities(int capabilities) { m_capabilities = capabilities; }

    /// Whether kind `b` may stand where one of kind `a` stands; no dialog asks.
    virtual bool AreKindsCompatible(int a, int b) const;

protected:
    /// Fills the controls from the record; answers 1.
    virtual int LoadFromRecord(const EXPENSE_FACTOR& factor, int kind);
    /// Reads the controls into the record; answers 1.
    virtual int SaveToRecord(EXPENSE_FACTOR& factor, double value);
    void UpdateControls();
    void NotifyPage() const;
    int Capabilities() const { return m_capabilities; }

    void DoDataExchange(CDataExchange& exchange) override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnValueLeft(int id);
    void OnModeChanged(bool notify);

    std::unique_ptr<CCoeffValueEditor> m_editor;
    int m_templateId;
    int m_pageMode = 1;
    int m_capabilities = CoeffCapability::All;
};

class CCoeffNoneDlg : public CCoeffTypeBaseDlg
{
public:
    CCoeffNoneDlg();
};

class CCoeffIndexDlg : public CCoeffTypeBaseDlg
{
public:
    CCoeffIndexDlg();
};

class CCoeffTerDlg : public CCoeffTypeBaseDlg
{
public:
    CCoeffTerDlg();
};

class CCoeffProfitDlg : public CCoeffTypeBaseDlg
{
public:
    CCoeffProfitDlg();
};

class CCoeffCorrectionDlg : public CCoeffTypeBaseDlg
{
public:
    CCoeffCorrectionDlg();
};

/// The entry that stands for the coefficients of several lines: the list of the kinds they carry, from
/// which the user takes kinds away. The page's set and names are not owned and may be null.
class CCoeffFakeDlg : public CCoeffTypeBaseDlg
{
public:
    CCoeffFakeDlg(std::set<int>* appliedKinds, const std::map<int, std::string>* kindNames);

    /// The kinds the list shows, for the tests of what the user sees.
    CMultiLineVSListBox& List() { return m_list; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& exchange) override;
    int LoadFromRecord(const EXPENSE_FACTOR& factor, int kind) override;
    int SaveToRecord(EXPENSE_FACTOR& factor, double value) override;

private:
    void UpdateFakeControls();

    std::set<int>* m_appliedKinds;
    const std::map<int, std::string>* m_kindNames;
    CMultiLineVSListBox m_list;
};
