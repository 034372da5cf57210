#include "ui/controls/splitters.h"

#include <algorithm>

bool CSplitterBar::Attach(CWindowRef parent, int itemId)
{
    const HWND item = parent.Item(itemId).Handle();
    if (!item)
        return false;
    Subclass(item);
    return true;
}

void CSplitterBar::SetMinSizes(int before, int after)
{
    m_minBefore = before;
    m_minAfter = after;
}

std::pair<int, int> CSplitterBar::Range() const
{
    const CWindowRef parent = Parent();
    const SIZE client = parent.ClientSize();
    RECT bar = Bounds();
    const LONG thickness = Trail(bar) - Lead(bar);

    // Without controls on a side the parent's edge bounds the bar.
    LONG first = LONG_MAX;
    for (const int id : m_before) {
        if (const CWindowRef control = parent.Item(id); control.Handle()) {
            RECT bounds = control.Bounds();
            first = std::min(first, Lead(bounds));
        }
    }
    LONG last = LONG_MIN;
    for (const int id : m_after) {
        if (const CWindowRef control = parent.Item(id); control.Handle()) {
            RECT bounds = control.Bounds();
            last = std::max(last, Trail(bounds));
        }
    }
    if (first == LONG_MAX)
        first = 0;
    if (last == LONG_MIN)
        last = m_vertical ? client.cx : client.cy;
    return {first + m_minBefore, last - m_minAfter - thickness};
}

void CSplitterBar::RecalcLayout(bool repaint)
{
    const CWindowRef parent = Parent();
    RECT bar = Bounds();
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW);
    const auto place = [&](int id, bool before) {
        const CWindowRef control = parent.Item(id);
        if (!control.Handle())
            return;
        RECT bounds = control.Bounds();
        if (before)
            Trail(bounds) = Lead(bar) - 1;
        else
            Lead(bounds) = Trail(bar) + 1;
        SetWindowPos(control.Handle(), nullptr, bounds.left, bounds.top,
                     std::max(0L, bounds.right - bounds.left), std::max(0L, bounds.bottom - bounds.top),
                     flags);
    };
    for (const int id : m_before)
        place(id, true);
    for (const int id : m_after)
        place(id, false);
    if (repaint)
        RedrawWindow(parent.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CSplitterBar::MoveBar(int lead)
{
    const auto [low, high] = Range();
    if (low > high)
        return;
    lead = std::clamp(lead, low, high);
    RECT bar = Bounds();
    if (Lead(bar) == lead)
        return;
    const LONG thickness = Trail(bar) - Lead(bar);
    Lead(bar) = lead;
    Trail(bar) = lead + thickness;
    SetWindowPos(m_hWnd, nullptr, bar.left, bar.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RecalcLayout(true);
}

LRESULT CSplitterBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_SETCURSOR:
        SetCursor(LoadCursor(nullptr, m_vertical ? IDC_SIZEWE : IDC_SIZENS));
        return TRUE;
    case WM_LBUTTONDOWN: {
        // Where the bar was taken, from its outer edge: its client area may lie inside a border.
        POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        MapWindowPoints(m_hWnd, GetParent(m_hWnd), &point, 1);
        RECT bar = Bounds();
        m_grip = Along(point) - Lead(bar);
        m_dragging = true;
        SetCapture(m_hWnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_dragging) {
            POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            MapWindowPoints(m_hWnd, GetParent(m_hWnd), &point, 1);
            MoveBar(Along(point) - m_grip);
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_dragging)
            ReleaseCapture();
        return 0;
    case WM_CAPTURECHANGED:
        m_dragging = false;
        return 0;
    default:
        return CWindow::WindowProc(message, wParam, lParam);
    }
}
