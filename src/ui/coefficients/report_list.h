#pragma once

// The list views of the coefficient windows, in report style.

#include "platform/window.h"

/// Appends a left-aligned column of that caption and width (pixels) as column `index`.
void AddReportColumn(CWindowRef list, int index, const char* caption, int width);
