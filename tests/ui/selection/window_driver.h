#pragma once

// Playing the user at the real selection window: its panes, its category list and the technical-part grid.

#include "devhost/reference/reference_data.h"
#include "host/expense_factor.h"
#include "host/reference_objects.h"
#include "tests/support/dialog_driver.h"
#include "ui/controls/cool_grid.h"
#include "ui/selection/selection_ids.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>

/// The technical part "Работы в охранной зоне" (id 31, every multiplier 1.2) that the tests' bases offer for
/// the excavation.
inline devhost::RefItem ProtectedZonePart()
{
    devhost::RefItem part;
    part.id = 31;
    part.kind = SI_TECH_UNIT;
    part.flags = LF_COMPONENT;
    part.Text(ExpText::CODE, L"ТЧ-3.1").Text(ExpText::NAME, L"Работы в охранной зоне");
    for (int number = ExpNumber::FDIRECTCOST; number <= ExpNumber::FLBRMACHSALARY; ++number)
        part.Number(number, 1.2);
    return part;
}

/// The pane of the window made over that placeholder.
inline DialogDriver Pane(DialogDriver window, int id)
{
    return DialogDriver(window.Item(id));
}

inline int ListCount(CWindowRef list)
{
    return static_cast<int>(list.Send(LVM_GETITEMCOUNT));
}

/// Selects a row of a list view as a click does.
inline void SelectListRow(CWindowRef list, int row)
{
    LVITEMA state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    list.Send(LVM_SETITEMSTATE, static_cast<WPARAM>(row), &state);
}

/// Selects the row of the window's category list with that caption.
inline void ChooseCategory(DialogDriver window, const std::string& caption)
{
    const DialogDriver categories = Pane(window, IDC_SELECTION_CATEGORIES_PANE);
    const CWindowRef list = categories.Item(IDC_CATEGORIES_LIST);
    for (int row = 0; row < ListCount(list); ++row)
        if (categories.ListText(IDC_CATEGORIES_LIST, row, 0) == caption)
            return SelectListRow(list, row);
    ADD_FAILURE() << "no category " << caption;
}

/// The grid of the window's technical-part pane.
inline CCoolGrid& TechpartGrid(DialogDriver window)
{
    const HWND grid = Pane(window, IDC_SELECTION_TECHPART_PANE).Item(IDC_TECHPART_GRID).Handle();
    auto* control = dynamic_cast<CCoolGrid*>(CWindow::FromHandle(grid));
    if (!control)
        throw std::runtime_error("the technical-part pane has no grid");
    return *control;
}

/// The grid's column of that caption, wherever the user moved it; -1 for none.
inline int ColumnOf(const CCoolGrid& grid, const std::string& caption)
{
    for (int column = 0; column < grid.Header().GetColumnCount(); ++column)
        if (grid.Header().GetColumn(column)->GetCaption() == caption)
            return column;
    return -1;
}

/// The grid's check column, wherever the user moved it; -1 for none.
inline int CheckColumnOf(const CCoolGrid& grid)
{
    for (int column = 0; column < grid.Header().GetColumnCount(); ++column)
        if (grid.Header().GetColumn(column)->GetKind() == GridColumnKind::Check)
            return column;
    return -1;
}

/// The first row whose name is `name`; -1 for none.
inline int RowNamed(CCoolGrid& grid, const std::string& name)
{
    const int column = ColumnOf(grid, "Наименование");
    for (int row = 0; row < grid.GetRowCount(); ++row) {
        std::string text;
        grid.GetCellText(row, column, text);
        if (text == name)
            return row;
    }
    return -1;
}

/// The text of the row's check cell: its state, "0" to "5".
inline std::string CheckStateOf(CCoolGrid& grid, int row)
{
    std::string text;
    grid.GetCellText(row, CheckColumnOf(grid), text);
    return text.empty() ? "0" : text;
}
