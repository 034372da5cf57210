#pragma once

#include <windows.h>

#include <string>
#include <vector>

/// The static controls, check boxes, radio buttons and group boxes of `window` and of the windows within it
/// whose text is cut: each measured in its own font as it draws itself, against the room its width and height
/// leave. One entry a control, in the ANSI code page, with its id, its text and the room it needs and has;
/// empty when every text shows whole. Controls without WS_VISIBLE are left out.
///
///     EXPECT_THAT(CutTexts(page.Handle()), testing::IsEmpty());
std::vector<std::string> CutTexts(HWND window);

/// The cells and column captions of a list view in report mode that are wider than their column, in the ANSI
/// code page, each with its row (-1 for a caption), its column and its text; empty when all show whole.
std::vector<std::string> CutCells(HWND listView);
