#pragma once

#include "platform/window.h"

/// A combo box that can be shown grey, as one that is not in use now, while it still works.
class CComboBox3 : public CWindow
{
public:
    static constexpr COLORREF kGreyColour = 0xE0E0E0;

    ~CComboBox3() override;

    void SetGrey(bool grey);
    bool IsGrey() const { return m_grey; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    /// The brush of the box's face, or null to leave the face as it is.
    HBRUSH Colour(HDC dc) const;

    bool m_grey = false;
    HBRUSH m_brush = nullptr;
};
