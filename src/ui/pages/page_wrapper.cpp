#include "ui/pages/page_wrapper.h"

#include "platform/com_error.h"
#include "ui/resource_ids.h"

#include <algorithm>

namespace {

/// The client width that a window needs for its caption to show whole beside its icon and buttons.
LONG CaptionClientWidth(const std::string& caption)
{
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    const HFONT font = CreateFontIndirectA(&metrics.lfCaptionFont);
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE text{};
    GetTextExtentPoint32A(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    // The icon and the close button, each with a margin.
    return text.cx + 2 * (GetSystemMetrics(SM_CXSMICON) + GetSystemMetrics(SM_CXSIZE));
}

} // namespace

CDlgPropBaseWrapper::CDlgPropBaseWrapper(std::string caption, IDlgPropBase* page, HWND parent)
    : CDialogHelp(IDD_PAGE_WRAPPER, parent), m_caption(std::move(caption)), m_page(page)
{
}

bool CDlgPropBaseWrapper::OnInitDialog()
{
    CDialogHelp::OnInitDialog();
    SetText(m_caption);
    ThrowIfFailed(Deref(m_page.Get()).Create(m_hWnd));

    const SIZE page = CWindowRef(m_page->GetWindow()).ClientSize();
    const SIZE buttons = ClientSize();
    const LONG width = std::max({page.cx, buttons.cx, CaptionClientWidth(m_caption)});
    for (const int id : {IDOK, IDCANCEL}) {
        const RECT at = Item(id).Bounds();
        Item(id).SetBounds(at.left + width - buttons.cx, at.top + page.cy, at.right - at.left,
                           at.bottom - at.top);
    }
    SetClientSize({width, page.cy + buttons.cy});
    m_page->Move(HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
    m_page->Activate();
    return true;
}

void CDlgPropBaseWrapper::OnOK()
{
    if (m_page->SaveData() && m_page->Apply() && m_page->CanClose())
        EndDialog(IDOK);
}
