#pragma once

// The pane of the selection window in which the user picks a job kind of indexation or of indirect costs.

#include "ui/controls/mfc_dialog.h"
#include "ui/controls/self_draw_buttons.h"
#include "ui/selection/jobkind_picker.h"

#include <memory>

class CJobkindSelectDialog : public CMFCDialog
{
public:
    CJobkindSelectDialog();

    /// Before the window is made: the base (which tells the pane's purpose), the present job kind, the
    /// position's code and the request.
    void SetInputs(IUnknown* base, int currentId, const char* code, const SELECTION_REQUEST* request);
    bool HasInputs() const { return m_picker != nullptr; }

    /// On OK: the chosen job kind, and whether the second option was chosen.
    ComPtr<IQVExpJobkind> ApplySelection();
    bool SecondOption() const { return m_bSecondOption; }
    void SaveSearchHistory();

    CJobKindPicker* Picker() const { return m_picker.get(); }

protected:
    bool OnInitDialog() override;
    /// Enter runs the search; Escape does nothing.
    void OnOK() override { OnSearch(); }
    void OnCancel() override {}

private:
    void OnSearch();
    void OnClearSearch();
    void FillJobKindList();
    void ShowHistory();
    void OnSize();

    std::unique_ptr<CJobKindPicker> m_picker;
    CWindowRef m_cbSearch;
    CWindowRef m_listJobKinds;
    CSelfDrawCheckButton m_chkWholeBase;
    CSelfDrawGroupBox m_grpFrame;
    CSelfDrawRadioButton m_radioOption1;
    CSelfDrawRadioButton m_radioOption2;
    CWindowRef m_btnSearch;
    /// The job kind of the last OK, held until the next.
    ComPtr<IQVExpJobkind> m_pResult;
    bool m_bSecondOption = false;
    bool m_filling = false;
    int m_nColumnWidth = 300;
};
