#include "ui/controls/combo_box3.h"

CComboBox3::~CComboBox3()
{
    Destroy();
    if (m_brush)
        DeleteObject(m_brush);
}

void CComboBox3::SetGrey(bool grey)
{
    m_grey = grey;
    if (m_hWnd)
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

HBRUSH CComboBox3::Colour(HDC dc) const
{
    if (!m_grey)
        return nullptr;
    auto& self = const_cast<CComboBox3&>(*this);
    if (!self.m_brush)
        self.m_brush = CreateSolidBrush(kGreyColour);
    SetBkColor(dc, kGreyColour);
    return m_brush;
}

LRESULT CComboBox3::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The edit of a combo box that can be typed into asks the box itself.
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX || message == WM_CTLCOLORSTATIC) {
        if (const HBRUSH brush = Colour(reinterpret_cast<HDC>(wParam)))
            return reinterpret_cast<LRESULT>(brush);
    }
    return CWindow::WindowProc(message, wParam, lParam);
}

bool CComboBox3::OnReflected(UINT message, WPARAM wParam, LPARAM, LRESULT& result)
{
    // A box that only lists asks its parent.
    if (message != WM_CTLCOLOREDIT && message != WM_CTLCOLORLISTBOX && message != WM_CTLCOLORSTATIC)
        return false;
    const HBRUSH brush = Colour(reinterpret_cast<HDC>(wParam));
    result = reinterpret_cast<LRESULT>(brush);
    return brush != nullptr;
}
