#pragma once

// The coefficient list editor: a page of the host's sheet that edits the ordered coefficients of one line
// beside a base of coefficients to pick from and an edit area for the current one. The lists, commands and
// edit area are CFactorListModel's; the page shows them and writes the result when the sheet applies it.
//
// Two variants. The general one edits the host's coefficient lists (`ICoefficient`), offers the editor's own
// user base and the reference database's coefficients of the line's rate, and rewrites the lists that
// changed. The master one edits the records that an MTSN master keeps for a rate line and hands the result to
// the master (`IExpenseMasterMTSN::ApplyLineFactors`); its kinds, value mode, names and user base are locked.

#include "common/property_page.h"
#include "host/expense_master.h"
#include "host/host_line.h"
#include "ui/coefficients/factor_bases.h"
#include "ui/coefficients/factor_list_model.h"
#include "ui/controls/button_ex.h"
#include "ui/controls/control_tool_tip.h"
#include "ui/controls/tip_list_ctrl.h"

#include <optional>
#include <string>
#include <vector>

class CCoefDropDownEx : public CDlgPropBaseTamsorel
{
public:
    /// The general variant over `lists`; the first gives the records to edit and names the line whose rate
    /// the database is asked about. `document` (may be null) allows that lookup; `normCode`, `month` and
    /// `year` ask for the rate's indexation coefficients when the user's settings want them.
    CCoefDropDownEx(std::vector<ComPtr<ICoefficient>> lists, IUnknown* document, std::string normCode,
                    int month, int year);
    /// The master variant, as the MTSN master makes it for a rate line: `records` (may be null) are the
    /// line's coefficients, and `master`, which must outlive the page, receives the result. No reference is
    /// held on the master.
    CCoefDropDownEx(IExpenseMasterMTSN* master, IFormLine* line, const std::vector<EXPENSE_FACTOR>* records,
                    IUnknown* document);
    ~CCoefDropDownEx() override;

    const CFactorListModel& Model() const { return m_model; }
    bool IsMasterMode() const { return m_model.IsMasterMode(); }

    bool PreTranslateMessage(MSG& message) override;

protected:
    void DoDataExchange(CDataExchange& exchange) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    /// The file that a template is saved to or loaded from; nothing when the user cancelled.
    virtual std::optional<std::string> ChooseTemplateFile(bool save);

private:
    void RegisterHandlers();
    void LoadUserBase();
    void SaveUserBase();

    // The edit area.
    FACTOR_EDIT_AREA ReadEditArea() const;
    void ShowCurrentFactor();
    void StoreCurrentFactor();
    void ApplyValueMode(bool single);
    void SelectKind(int code);
    void FillKindCombo();

    // The lists.
    void FillAppliedList();
    void RefreshAppliedRows(int from, bool all);
    void FillBaseList();
    void SelectAppliedRow(int row);
    int AppliedSelectionMark() const;
    int FirstSelectedAppliedRow() const;
    void ApplyMasterLock();
    void UpdateMoveButtons();

    // The commands.
    void OnApplyFactor();
    void OnDeleteFactor();
    void OnMoveUp();
    void OnMoveDown();
    void OnSaveFactorToBase();
    void OnDeleteFactorFromBase();
    void OnSaveTemplate();
    void OnLoadTemplate();
    void OnValueModeChanged();
    void OnValueChange();
    void OnAppliedItemChanged(const NMLISTVIEW& change);
    void OnBaseItemChanged(const NMLISTVIEW& change);

    CFactorListModel m_model;
    std::vector<ComPtr<ICoefficient>> m_lstCoefficients;
    ComPtr<ICoefficient> m_pFirstCoefficient;
    IExpenseMasterMTSN* m_pMaster1 = nullptr;
    ComPtr<IFormLine> m_pLine;
    ComPtr<IUnknown> m_pDocument;
    std::string m_strNormCode;
    int m_nPriceMonth = 0;
    int m_nPriceYear = 0;
    /// Put before the name of the user base. Nothing sets it: the base has always been looked for in the root
    /// of the drive.
    std::string m_strFolder;
    CFactorBaseFile m_userBaseFile;

    CTipListCtrl m_baseList;
    CTipListCtrl m_appliedList;
    CButtonEx m_buttons[6];
    CControlToolTip m_toolTip;
    /// While the page fills the controls, their notices change nothing.
    bool m_filling = false;
    bool m_kindPicked = false;
};
