#pragma once

#include <windows.h>

#include <string>
#include <vector>

/// The static controls, check boxes, radio buttons and group boxes of `window` and of the windows within it
/// whose text is cut: each measured in its own font as it draws itself, against the room its width and height
/// leave; a greyed button's caption must also ink no wider than it measures, since the button draws it into
/// a picture of the measured width. One entry a control, in the ANSI code page, with its id, its text and the
/// room it needs and has; empty when every text shows whole. Controls without WS_VISIBLE are left out.
///
///     EXPECT_THAT(CutTexts(page.Handle()), testing::IsEmpty());
std::vector<std::string> CutTexts(HWND window);

/// How far the glyphs of `text` reach in `font` when DrawText draws it with `format` (a single line), in
/// pixels from where the text starts. A glyph's ink can go a pixel or two past the width that DrawText
/// measures, and whatever draws the text in a rectangle of that width cuts it there; the checks here count
/// the ink.
int InkWidth(HDC reference, HFONT font, const std::wstring& text, UINT format);

/// The cells and column captions of a list view in report mode that are wider than their column, in the ANSI
/// code page, each with its row (-1 for a caption), its column and its text; empty when all show whole.
std::vector<std::string> CutCells(HWND listView);

/// A cell of a window that draws its cells itself, as the window shows it: where its text goes, DrawText's
/// format, and the tip that the window shows over the cell.
struct DrawnCell
{
    int row;
    int column;
    std::wstring text;
    RECT room;
    UINT format;
    std::wstring tip;
};

/// The cells whose text, in `window`'s font, does not fit their room, in the form of CutCells. A cut cell
/// passes where its tip shows its whole text: the window then ends the text with an ellipsis.
std::vector<std::string> CutDrawnCells(HWND window, const std::vector<DrawnCell>& cells);
