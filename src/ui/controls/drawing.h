#pragma once

#include <windows.h>

#include <string>

/// Small drawing steps that the controls share.

/// Paints what the parent shows behind the control into the control's device context, so that the control
/// can draw over it as if it had no background of its own.
void DrawParentBackground(HWND control, HDC dc);

/// The pictures of the standard buttons of a list.
enum class Glyph
{
    New,
    Delete,
    Up,
    Down,
};

/// Draws the glyph centred in the rectangle, greyed when disabled.
void DrawGlyph(HDC dc, const RECT& area, Glyph glyph, bool enabled);

/// A check box of the system's look, `state` 0 clear, 1 checked, 2 mixed; greyed when disabled.
void DrawCheckBox(HDC dc, const RECT& box, int state, bool enabled);

/// The same as DrawTextW, in the font of the window.
int DrawWindowText(HWND window, HDC dc, const std::wstring& text, RECT& area, UINT format);

/// Keeps a font selected into a device context for as long as it lives.
class CFontSelection
{
public:
    CFontSelection(HDC dc, HFONT font) : m_dc(dc), m_old(font ? SelectObject(dc, font) : nullptr) {}
    ~CFontSelection()
    {
        if (m_old)
            SelectObject(m_dc, m_old);
    }
    CFontSelection(const CFontSelection&) = delete;
    CFontSelection& operator=(const CFontSelection&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

/// The device context of a window's client area, for measuring.
class CClientDC
{
public:
    explicit CClientDC(HWND window) : m_window(window), m_dc(GetDC(window)) {}
    ~CClientDC() { ReleaseDC(m_window, m_dc); }
    CClientDC(const CClientDC&) = delete;
    CClientDC& operator=(const CClientDC&) = delete;

    operator HDC() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};
