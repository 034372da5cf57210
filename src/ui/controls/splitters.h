#pragma once

#include "platform/window.h"

#include <vector>

/// A bar between two groups of controls of a dialog, made from a dialog item (usually a static), that the
/// user drags to share the room between them. After a drag or RecalcLayout the controls before the bar end
/// one pixel before it and those after it start one pixel after it; their other edges stay. The bar stays
/// where each side keeps its minimum size.
///
/// The two kinds differ only in their axis: CVerticalSplitter is a vertical bar that moves left and right,
/// CHorizontalSplitter a horizontal one that moves up and down.
class CSplitterBar : public CWindow
{
public:
    /// False when the parent has no such item.
    bool Attach(CWindowRef parent, int itemId);
    /// The least room, in pixels, between the bar and the far edge of the controls on each side.
    void SetMinSizes(int before, int after);
    void RecalcLayout(bool repaint = true);

    /// Where a drag may put the bar's leading edge, in the parent's client coordinates.
    std::pair<int, int> Range() const;

protected:
    explicit CSplitterBar(bool vertical) : m_vertical(vertical) {}

    void AddBefore(int id) { m_before.push_back(id); }
    void AddAfter(int id) { m_after.push_back(id); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    /// The coordinate of the bar's axis: x for a vertical bar, y for a horizontal one.
    LONG& Lead(RECT& rect) const { return m_vertical ? rect.left : rect.top; }
    LONG& Trail(RECT& rect) const { return m_vertical ? rect.right : rect.bottom; }
    LONG Along(POINT point) const { return m_vertical ? point.x : point.y; }
    void MoveBar(int lead);

    bool m_vertical;
    std::vector<int> m_before;
    std::vector<int> m_after;
    int m_minBefore = 0;
    int m_minAfter = 0;
    bool m_dragging = false;
    LONG m_grip = 0;
};

class CVerticalSplitter : public CSplitterBar
{
public:
    CVerticalSplitter() : CSplitterBar(true) {}

    void AddLeftControl(int id) { AddBefore(id); }
    void AddRightControl(int id) { AddAfter(id); }
};

class CHorizontalSplitter : public CSplitterBar
{
public:
    CHorizontalSplitter() : CSplitterBar(false) {}

    void AddTopControl(int id) { AddBefore(id); }
    void AddBottomControl(int id) { AddAfter(id); }
};
