#pragma once

#include "platform/window.h"

#include <commctrl.h>

/// A push button that shows a picture, made in place of a dialog's button. The picture comes from a bitmap
/// cut into images of equal width: the first is the button's face, the second (when there is one) the
/// pressed face and the third the disabled one; without a third the face is shown faded.
class CButtonEx : public CWindow
{
public:
    ~CButtonEx() override;

    /// From the bitmap `bitmapId` of the current resource module, `mask` the transparent colour. False when
    /// there is no such bitmap; the button then shows its text.
    bool LoadImages(UINT bitmapId, int imageCount, COLORREF mask);
    int ImageCount() const { return m_images ? ImageList_GetImageCount(m_images) : 0; }

protected:
    void OnSubclassed() override;
    bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void Draw(const DRAWITEMSTRUCT& item) const;

    HIMAGELIST m_images = nullptr;
};
