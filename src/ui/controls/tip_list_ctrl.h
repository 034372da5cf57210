#pragma once

#include "platform/window.h"
#include "ui/controls/tracking_tip.h"

#include <string>

/// A list view in report style, made in place of a dialog's list view, that shows the whole text of a cell
/// in a tip while the pointer is on a cell too narrow for it. Its texts also go the wide way, for the
/// characters that the narrow code page lacks.
class CTipListCtrl : public CWindow
{
public:
    /// Answers the new row's index, -1 when it was not inserted.
    int InsertItem(int index, const std::wstring& text, LPARAM data = 0);
    bool SetItemText(int item, int column, const std::wstring& text);
    std::wstring GetItemTextW(int item, int column) const;

    /// The text of the tip shown now; empty when none is.
    const std::wstring& ShownTip() const { return m_shownTip; }
    /// The tip for the pointer at `point` (client coordinates): the text of the cell under it when the cell
    /// cuts it off, else nothing.
    std::wstring TipAt(POINT point) const;

protected:
    void OnSubclassed() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Track(POINT point);
    void HideTip();

    CTrackingTip m_tip;
    std::wstring m_shownTip;
    bool m_tracking = false;
};
