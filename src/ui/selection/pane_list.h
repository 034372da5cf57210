#pragma once

// The report lists of the selection window's panes: one column, the same look, and a row chosen by the
// pane itself.

#include "platform/window.h"

/// Gives the list its column (left-aligned, 150 pixels wide) and the panes' look: grid lines, columns that
/// can be dragged, whole rows selected, texts too long for their cell shown as a tip that stays 30 s. The
/// caption is drawn across its whole header item, so that no glyph of it is cut.
void SetUpPaneList(CWindowRef list, const char* caption);

/// Selects and focuses the row and makes it the list's selection mark.
void SelectPaneListRow(CWindowRef list, int row);
