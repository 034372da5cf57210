#include "ui/controls/button_ex.h"

#include "common/text.h"
#include "platform/resource_handle.h"
#include "ui/controls/drawing.h"

#include <algorithm>

CButtonEx::~CButtonEx()
{
    Destroy();
    if (m_images)
        ImageList_Destroy(m_images);
}

void CButtonEx::OnSubclassed()
{
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

bool CButtonEx::LoadImages(UINT bitmapId, int imageCount, COLORREF mask)
{
    HBITMAP bitmap = nullptr;
    for (const HINSTANCE module : {GetCurrentResourceHandle(), GetOwnResourceInstance()}) {
        if (!bitmap)
            bitmap = static_cast<HBITMAP>(
                LoadImageA(module, MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    }
    if (!bitmap || imageCount <= 0)
        return false;
    BITMAP shape{};
    GetObjectA(bitmap, sizeof(shape), &shape);
    if (m_images)
        ImageList_Destroy(m_images);
    m_images = ImageList_Create(std::max(1L, shape.bmWidth / imageCount), shape.bmHeight,
                                ILC_COLOR32 | ILC_MASK, imageCount, 1);
    ImageList_AddMasked(m_images, bitmap, mask);
    DeleteObject(bitmap);
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, TRUE);
    return true;
}

bool CButtonEx::OnReflected(UINT message, WPARAM, LPARAM lParam, LRESULT& result)
{
    if (message != WM_DRAWITEM)
        return false;
    Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    result = TRUE;
    return true;
}

void CButtonEx::Draw(const DRAWITEMSTRUCT& item) const
{
    const HDC dc = item.hDC;
    RECT face = item.rcItem;
    const bool pressed = item.itemState & ODS_SELECTED;
    const bool enabled = !(item.itemState & ODS_DISABLED);
    DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));

    const int count = ImageCount();
    if (count > 0) {
        int width = 0;
        int height = 0;
        ImageList_GetIconSize(m_images, &width, &height);
        int image = 0;
        UINT style = ILD_TRANSPARENT;
        if (!enabled && count > 2)
            image = 2;
        else if (!enabled)
            style |= ILD_BLEND50;
        else if (pressed && count > 1)
            image = 1;
        const int shift = pressed ? 1 : 0;
        ImageList_Draw(m_images, image, dc, (face.left + face.right - width) / 2 + shift,
                       (face.top + face.bottom - height) / 2 + shift, style);
    } else {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        RECT text = face;
        DrawWindowText(m_hWnd, dc, ToWide(Text()), text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    if (item.itemState & ODS_FOCUS) {
        RECT focus = face;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(dc, &focus);
    }
}
