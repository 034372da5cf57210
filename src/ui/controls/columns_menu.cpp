#include "ui/controls/columns_menu.h"

#include "ui/controls/cool_grid.h"

void BuildColumnsMenu(CMFCToolBarMenuButton& button, const CCoolGrid& grid, UINT firstId,
                      const std::string& excludedNames)
{
    const HMENU menu = CreatePopupMenu();
    const CCoolGridHeader& header = grid.Header();
    for (int index = 0; index < header.GetColumnCount(); ++index) {
        const CCoolGridCell& column = *header.GetColumn(index);
        // A column without a key is never taken for an excluded one.
        const std::string key = column.Key();
        if (!key.empty() && excludedNames.find(key) != std::string::npos)
            continue;
        AppendMenuA(menu, MF_STRING | MF_CHECKED, firstId + index, column.GetCaption().c_str());
    }
    button.SetSubMenu(menu);
}

void ToggleColumnFromMenu(int index, CCoolGrid& grid, const COOLGRID_COLUMN_DEF* columns)
{
    CCoolGridCell* column = grid.Header().GetColumn(index);
    if (!columns || !column)
        return;
    column->SetVisible(!column->IsVisible());
    grid.Refresh();
}

void UpdateColumnMenuItem(CCmdUI& item, UINT firstId, const CCoolGrid& grid)
{
    const CCoolGridCell* column = grid.Header().GetColumn(static_cast<int>(item.m_nID - firstId));
    item.Enable(column != nullptr);
    item.SetCheck(column && column->IsVisible());
}
