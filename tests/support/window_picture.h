#pragma once

#include <windows.h>

#include <string>
#include <vector>

/// What a top-level window shows, with its frame: rows of 24-bit pixels (blue, green, red) from the top, each
/// row padded to whole DWORDs as a bitmap's rows are.
struct WindowPicture
{
    int width = 0;
    int height = 0;
    std::vector<BYTE> pixels;

    size_t RowBytes() const { return (static_cast<size_t>(width) * 3 + 3) / 4 * 4; }
};

/// The window that holds `window`, redrawn whole and taken with its frame, so that a caption that does not
/// fit shows. The caret is left out: it blinks, and the same window would not give the same picture twice.
WindowPicture TakePicture(HWND window);

/// The picture as a bitmap file.
void WriteBitmapFile(const std::string& path, const WindowPicture& picture);

/// The picture as the bytes of a PNG file; empty when the platform's image encoder cannot make one.
std::string EncodePng(const WindowPicture& picture);
