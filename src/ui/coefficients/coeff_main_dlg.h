#pragma once

// The property page "Коэффициенты" of the selected lines: the window over the page's model
// (coeff_page_model.h). The list shows the entries, the edits on its right the selected one, and below its
// type the sub-dialog of its kind. OK writes the list into the lines.

#include "ui/coefficients/coeff_page_model.h"
#include "ui/coefficients/coeff_sub_dialogs.h"
#include "ui/controls/multi_line_list_box.h"
#include "ui/controls/smart_edit.h"
#include "ui/pages/job_kind_page.h"

#include <array>
#include <functional>
#include <memory>

class CCoeffMainNewDlg;

/// Command 4224, "Добавить из базы": the selection window of job kinds and technical-part coefficients,
/// which adds what the user chose to the page. Without one the command is not offered.
using CoeffSelectionCommand = std::function<void(CCoeffMainNewDlg& page)>;
void SetCoeffSelectionCommand(CoeffSelectionCommand command);

class CCoeffMainNewDlg : public CCommonJobKind
{
public:
    explicit CCoeffMainNewDlg(COEFF_PAGE_SETUP setup);
    ~CCoeffMainNewDlg() override;

    CCoeffPageModel& Model() { return m_model; }

    /// Stores what the controls show into the entry they show, and shows that entry's text anew.
    void SaveEntry();
    /// Places a chosen coefficient in the list as the selection window's choices are placed.
    void AddChosenEntry(const EXPENSE_FACTOR& factor);
    /// Shows the model's list again, with its selection.
    void RefreshList();

    /// Whether the type combo offers the kind.
    bool IsTypeOffered(int code) const { return m_model.KindNames().contains(code); }

    /// The sub-dialog shown, null when none; and the one of a template.
    CCoeffTypeBaseDlg* CurrentSubDialog() const { return m_current; }
    CCoeffTypeBaseDlg* SubDialog(int templateId) const;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& exchange) override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    bool OnActivatePage() override;

private:
    void FillTypes();
    void CreateSubDialogs();
    void SetUpList();

    /// The name, the reason, the values of the sub-dialog with `value` for its own multiplier, and the
    /// divide mark; the type is the user's choice alone.
    void SaveEntryFromControls(EXPENSE_FACTOR& factor, double value);
    void ShowEntry(EXPENSE_FACTOR* factor);
    void ShowSubDialog(EXPENSE_FACTOR& factor, int kind);
    void UpdateEditControls(const EXPENSE_FACTOR* factor);
    void UpdateButtons();
    bool IsLocked(const EXPENSE_FACTOR& factor) const;
    int IndexOf(const EXPENSE_FACTOR* factor) const;
    void SelectRow(int index);
    bool TakeSharedJobKinds(bool keepIndexingVariant);

    void OnListSelChanged();
    void OnListItemAdded(int index);
    void OnListItemRemoving(int index);
    void OnListItemMoved(int index, int from);
    void OnListDblClk();
    void OnFactorTypeChanged();
    void OnEntryEdited();
    void OnSaveFactorToBase();
    void OnSaveTemplate();
    void OnLoadTemplate();
    void OnApplyToSelection();

    CCoeffPageModel m_model;
    CMultiLineVSListBox m_list;
    CSmartEdit m_name;
    CSmartEdit m_reason;
    CCoeffNoneDlg m_none;
    CCoeffIndexDlg m_index;
    CCoeffProfitDlg m_profit;
    CCoeffCorrectionDlg m_correction;
    CCoeffTerDlg m_territorial;
    CCoeffFakeDlg m_fake;
    CCoeffTypeBaseDlg* m_current = nullptr;
    /// The entry whose values the controls show; controls are stored into no other.
    EXPENSE_FACTOR* m_shown = nullptr;
    /// Set by a double click on an entry: the next change of the selection stores nothing and shows its
    /// entry afresh, also the one shown. Leaving an edit and OK still store into the entry shown.
    bool m_reloadOnSelection = false;
    bool m_initialised = false;
    int m_selecting = 0;
    UINT m_cancelApplyMessage;
    BOOL m_smoothScrolling = FALSE;
};
