#include "ui/pages/page_wrapper.h"

#include "platform/com_error.h"
#include "ui/resource_ids.h"

#include <algorithm>

CDlgPropBaseWrapper::CDlgPropBaseWrapper(std::string caption, IDlgPropBase* page, HWND parent)
    : CDialogHelp(IDD_PAGE_WRAPPER, parent), m_caption(std::move(caption)), m_page(page)
{
}

bool CDlgPropBaseWrapper::OnInitDialog()
{
    CDialogHelp::OnInitDialog();
    SetText(m_caption);
    ThrowIfFailed(Deref(m_page.Get()).Create(m_hWnd));

    const SIZE page = m_page->GetWindow()->ClientSize();
    const SIZE buttons = ClientSize();
    const LONG width = std::max(page.cx, buttons.cx);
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
