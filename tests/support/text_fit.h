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
