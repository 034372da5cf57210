#pragma once

// The list views of the coefficient windows, in report style.

#include "platform/window.h"

/// Appends a left-aligned column of that caption and width (pixels) as column `index`.
void AddReportColumn(CWindowRef list, int index, const char* caption, int width);

/// Widens each column of a filled list to its caption and its longest text, the first also to the room that
/// the others leave; where the texts need more room than the list has, the list scrolls sideways.
void FitReportColumns(CWindowRef list);
