#pragma once

// The pane of the selection window that lists the coefficients of one category on a grid, where the user
// checks those to apply. A shell over CTechpartSelection: the grid shows its rows, and the pane hands it
// the clicks, keys and commands.

#include "ui/controls/combo_box3.h"
#include "ui/controls/control_tool_tip.h"
#include "ui/controls/cool_grid.h"
#include "ui/controls/mfc_dialog.h"
#include "ui/controls/self_draw_buttons.h"
#include "ui/selection/search_history.h"
#include "ui/selection/selection_settings.h"
#include "ui/selection/techpart_selection.h"

#include <functional>

class CTechpartSelectDialog : public CMFCDialog
{
public:
    explicit CTechpartSelectDialog(CTechpartSelection& model);

    /// Called after every change of the chosen coefficients, with the text of their count.
    void SetCountShown(std::function<void(const std::string&)> show) { m_showCount = std::move(show); }

    /// The categories pane chose a category: the rows again.
    void OnResetGrid();
    /// The grid's title, as the categories pane names the category.
    void SetGridTitle(const std::string& title) { m_grid.SetTitle(title); }

    void LoadSearchHistory();
    void SaveSearchHistory() const { m_history.Save(); }
    GridState ColumnState();
    void RestoreColumnState();

    CCoolGrid& Grid() { return m_grid; }
    /// The tips of the pane's controls: the whole text of a cell of the grid too small for it.
    const CControlToolTip& Tips() const { return m_tips; }

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    bool PreTranslateMessage(MSG& message) override;

private:
    void OnSearch();
    void OnClearSearch();
    void OnGridClick(int row);
    void OnGridDblClk(int row);
    void OnDeleteFactor();
    void ShowContextMenu();
    void OnSize();
    /// The rows of the model on the grid.
    void Render();
    /// The grid's order and check states into the model.
    void TakeGrid();
    void ShowCount();
    void ShowHistory();
    int CheckColumn() const;

    CTechpartSelection& m_model;
    CCoolGrid m_grid;
    CSelfDrawCheckButton m_chkAppliedOnly;
    CComboBox3 m_cbSearch;
    CWindowRef m_btnSearch;
    CSelfDrawGroupBox m_grpFrame;
    /// The definitions of the grid's columns, which the columns menu shows and hides.
    const COOLGRID_COLUMN_DEF* m_pColumnDefs = nullptr;
    CSearchHistory m_history;
    CControlToolTip m_tips;
    std::function<void(const std::string&)> m_showCount;
};
