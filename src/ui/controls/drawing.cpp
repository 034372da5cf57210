#include "ui/controls/drawing.h"

#include <algorithm>
#include <array>

void DrawParentBackground(HWND control, HDC dc)
{
    const HWND parent = GetParent(control);
    if (!parent)
        return;
    POINT origin{0, 0};
    MapWindowPoints(control, parent, &origin, 1);
    POINT saved{};
    OffsetWindowOrgEx(dc, origin.x, origin.y, &saved);
    SendMessageA(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    SetWindowOrgEx(dc, saved.x, saved.y, nullptr);
}

void DrawGlyph(HDC dc, const RECT& area, Glyph glyph, bool enabled)
{
    const COLORREF colour = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    const int size = std::max<LONG>(4, std::min(area.right - area.left, area.bottom - area.top) / 2);
    const int x = (area.left + area.right) / 2;
    const int y = (area.top + area.bottom) / 2;
    const int half = size / 2;

    const HPEN pen = CreatePen(PS_SOLID, 2, colour);
    const HBRUSH brush = CreateSolidBrush(colour);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    const HGDIOBJ oldBrush = SelectObject(dc, brush);
    switch (glyph) {
    case Glyph::New:
        MoveToEx(dc, x - half, y, nullptr);
        LineTo(dc, x + half + 1, y);
        MoveToEx(dc, x, y - half, nullptr);
        LineTo(dc, x, y + half + 1);
        break;
    case Glyph::Delete:
        MoveToEx(dc, x - half, y - half, nullptr);
        LineTo(dc, x + half + 1, y + half + 1);
        MoveToEx(dc, x + half, y - half, nullptr);
        LineTo(dc, x - half - 1, y + half + 1);
        break;
    case Glyph::Up:
    case Glyph::Down: {
        const int sign = glyph == Glyph::Up ? 1 : -1;
        const std::array<POINT, 3> points{{
            {x - half, y + sign * half / 2},
            {x + half, y + sign * half / 2},
            {x, y - sign * half / 2 - sign},
        }};
        SelectObject(dc, GetStockObject(NULL_PEN));
        Polygon(dc, points.data(), static_cast<int>(points.size()));
        break;
    }
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void DrawCheckBox(HDC dc, const RECT& box, int state, bool enabled)
{
    RECT frame = box;
    UINT flags = DFCS_BUTTONCHECK | DFCS_FLAT;
    if (state == 1)
        flags |= DFCS_CHECKED;
    if (state == 2)
        flags = DFCS_BUTTON3STATE | DFCS_CHECKED | DFCS_FLAT;
    if (!enabled)
        flags |= DFCS_INACTIVE;
    DrawFrameControl(dc, &frame, DFC_BUTTON, flags);
}

int DrawWindowText(HWND window, HDC dc, const std::wstring& text, RECT& area, UINT format)
{
    const CFontSelection font(dc, reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)));
    return DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
}
