#pragma once

#include "platform/popup_menu.h"

#include <string>

struct COOLGRID_COLUMN_DEF;
class CCoolGrid;

/// Gives the button a submenu with an item per column of the grid, command `firstId` plus the column's
/// index, checked, with the column's caption. A column whose key is found in `excludedNames` gets no item;
/// its command id is still counted.
void BuildColumnsMenu(CMFCToolBarMenuButton& button, const CCoolGrid& grid, UINT firstId,
                      const std::string& excludedNames);

/// Shows the column at `index` when it is hidden and hides it when it is shown; nothing without the table
/// of the grid's columns.
void ToggleColumnFromMenu(int index, CCoolGrid& grid, const COOLGRID_COLUMN_DEF* columns);

/// The item of a column's command: enabled when the column exists, checked while it is shown.
void UpdateColumnMenuItem(CCmdUI& item, UINT firstId, const CCoolGrid& grid);
