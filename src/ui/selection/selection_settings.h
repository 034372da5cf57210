#pragma once

// What the selection window keeps per user between openings: its place and size, the positions of its
// splitter bars and the columns of the technical-part grid. And the user base it writes back when the user
// deleted records from it.

#include "host/expense_factor.h"

#include <windows.h>

#include <string>
#include <vector>

/// The settings key of the window, below the application's section.
inline constexpr char kSelectionSettingsKey[] = "JKAndTPSettings";

/// Where the window opens when nothing is stored: left 280, top 227, right 1000, bottom 767.
inline constexpr RECT kDefaultSelectionRect = {280, 227, 1000, 767};

/// The stored rectangle of the window, repaired: sides swapped into order, an empty size replaced by the
/// default's, cut to the work area when `fit` is set and larger, and shifted back inside it.
RECT StoredWindowRect(const RECT& fallback, const RECT& workArea, bool fit);
/// The four sides of the window's screen rectangle, as StoredWindowRect reads them.
void StoreWindowRect(const RECT& rect);

/// Whether the window was closed maximized.
bool StoredMaximized();
void StoreMaximized(bool maximized);

/// A stored position of a splitter bar, or the fallback.
int StoredBarPosition(const char* name, int fallback);
void StoreBarPosition(const char* name, int position);

/// One column of the technical-part grid as the window keeps it.
struct GridColumnState
{
    std::string title; ///< Empty for the check column.
    int width = 0;
    bool visible = true;
};

/// The columns, their order and the grid's sorting and options.
struct GridState
{
    std::vector<GridColumnState> columns;
    int sortColumn = -1;
    bool sortAscending = true;
    DWORD flags = 0;
};

/// The key name of a column: its title, or "ЧекБокс" for the untitled check column.
std::string ColumnKeyName(const GridColumnState& column);
/// The state as stored over `current`: widths by key name, hidden columns, the stored order, sorting and
/// options (with 0x400 added).
GridState RestoreGridState(GridState current);
void SaveGridState(const GridState& state);

/// The same user-base record: kind, multipliers, the reserved value and the texts.
bool IsSameUserFactor(const EXPENSE_FACTOR& a, const EXPENSE_FACTOR& b);
/// Removes for each deleted record the first equal record of the base.
void RemoveDeletedUserFactors(std::vector<EXPENSE_FACTOR>& base, const std::vector<EXPENSE_FACTOR>& deleted);
