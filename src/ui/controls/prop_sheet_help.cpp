#include "ui/controls/prop_sheet_help.h"

#include "common/dialog_help.h"
#include "common/paths.h"
#include "platform/resource_handle.h"

#include <commctrl.h>

#include <algorithm>

namespace {

// The sheet being made; its window comes before any page's.
CPropSheetHelp* g_openingSheet = nullptr;

} // namespace

CPropPageHelp::CPropPageHelp(UINT templateId, UINT captionId) : CDialog(templateId), m_captionId(captionId) {}

void CPropPageHelp::InitHelp(const std::string& fileName, DWORD topic)
{
    const std::string folder = GetHostFolder();
    m_helpFile = folder.empty() ? fileName : folder + "\\Help\\" + fileName;
    m_topic = topic;
}

bool CPropPageHelp::Describe(PROPSHEETPAGEA& page)
{
    const DLGTEMPLATE* layout = FindTemplate(TemplateId());
    if (!layout)
        return false;
    page = {};
    page.dwSize = sizeof(page);
    page.dwFlags = PSP_DLGINDIRECT | (m_helpFile.empty() ? 0 : PSP_HASHELP);
    page.hInstance = GetCurrentResourceHandle();
    page.pResource = layout;
    page.pfnDlgProc = &PageProc;
    page.lParam = reinterpret_cast<LPARAM>(this);
    if (m_captionId) {
        m_caption = LoadResourceString(m_captionId);
        page.dwFlags |= PSP_USETITLE;
        page.pszTitle = m_caption.c_str();
    }
    return true;
}

INT_PTR CALLBACK CPropPageHelp::PageProc(HWND window, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    auto* self = reinterpret_cast<CPropPageHelp*>(reinterpret_cast<const PROPSHEETPAGEA*>(lParam)->lParam);
    try {
        self->Subclass(window);
        const bool defaultFocus = self->OnInitDialog();
        for (HWND child = GetTopWindow(window); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (CWindowRef(child).IsOfClass("ComboBox"))
                FitComboDropWidth(child);
        }
        return defaultFocus;
    } catch (...) {
        ShowCurrentException();
        return TRUE;
    }
}

LRESULT CPropPageHelp::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HELP) {
        ShowHelp();
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
        if (header.code <= PSN_FIRST && header.code >= PSN_LAST) {
            const LRESULT result = OnPageNotify(*reinterpret_cast<const PSHNOTIFY*>(lParam));
            SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result);
            return result;
        }
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

LRESULT CPropPageHelp::OnPageNotify(const PSHNOTIFY& notice)
{
    switch (notice.hdr.code) {
    case PSN_SETACTIVE:
        return OnSetActive() ? 0 : -1;
    case PSN_KILLACTIVE:
        return OnKillActive() ? FALSE : TRUE;
    case PSN_WIZNEXT:
        return OnWizardNext();
    case PSN_WIZBACK:
        return OnWizardBack();
    case PSN_WIZFINISH: {
        const bool finish = OnWizardFinish();
        if (finish && m_sheet)
            m_sheet->m_finished = true;
        return finish ? FALSE : TRUE;
    }
    case PSN_APPLY: {
        const bool apply = OnApply();
        if (apply && m_sheet)
            m_sheet->m_applied = true;
        return apply ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
    }
    case PSN_RESET:
        OnReset();
        return 0;
    case PSN_HELP:
        ShowHelp();
        return 0;
    default:
        return 0;
    }
}

void CPropPageHelp::ShowHelp()
{
    if (!m_helpFile.empty() && !OpenManual(m_helpFile))
        WinHelpA(m_hWnd, m_helpFile.c_str(), m_topic ? HELP_CONTEXT : HELP_FINDER, m_topic);
}

CPropSheetHelp::CPropSheetHelp(std::string caption, HWND parent, UINT firstPage)
    : m_caption(std::move(caption)), m_parent(parent), m_firstPage(firstPage)
{
}

int CPropSheetHelp::DoModal()
{
    std::vector<PROPSHEETPAGEA> pages(m_pages.size());
    for (size_t index = 0; index < m_pages.size(); ++index) {
        m_pages[index]->m_sheet = this;
        if (!m_pages[index]->Describe(pages[index]))
            return CDialog::kNotCreated;
    }
    if (pages.empty())
        return CDialog::kNotCreated;

    PROPSHEETHEADERA header{};
    header.dwSize = sizeof(header);
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK | PSH_NOAPPLYNOW | (m_wizard ? PSH_WIZARD : 0);
    header.hwndParent = GetAncestor(m_parent ? m_parent : GetActiveWindow(), GA_ROOT);
    header.hInstance = GetCurrentResourceHandle();
    header.pszCaption = m_caption.c_str();
    header.nPages = static_cast<UINT>(pages.size());
    header.nStartPage = std::min<UINT>(m_firstPage, header.nPages - 1);
    header.ppsp = pages.data();
    header.pfnCallback = &SheetProc;

    m_finished = false;
    m_applied = false;
    g_openingSheet = this;
    const INT_PTR shown = PropertySheetA(&header);
    g_openingSheet = nullptr;
    for (CPropPageHelp* page : m_pages)
        page->m_sheet = nullptr;
    if (shown < 0)
        return CDialog::kNotCreated;
    if (m_finished)
        return ID_WIZFINISH;
    return m_applied ? IDOK : IDCANCEL;
}

int CALLBACK CPropSheetHelp::SheetProc(HWND window, UINT message, LPARAM)
{
    if (message == PSCB_INITIALIZED && g_openingSheet)
        std::exchange(g_openingSheet, nullptr)->Subclass(window);
    return 0;
}

int CPropSheetHelp::GetActiveIndex() const
{
    if (!m_hWnd)
        return -1;
    const HWND page = reinterpret_cast<HWND>(Send(PSM_GETCURRENTPAGEHWND));
    return static_cast<int>(Send(PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(page)));
}

int CPropSheetHelp::GetPageIndex(const CPropPageHelp& page) const
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), &page);
    return found == m_pages.end() ? -1 : static_cast<int>(found - m_pages.begin());
}

void CPropSheetHelp::SetTitle(const std::string& title)
{
    m_caption = title;
    // Posted: a step-by-step sheet shows the caption of the page that comes to the front once its
    // activation is over.
    if (m_hWnd)
        PostMessageA(m_hWnd, PSM_SETTITLEA, 0, reinterpret_cast<LPARAM>(m_caption.c_str()));
}

void CPropSheetHelp::SetWizardButtons(DWORD flags) const
{
    if (m_hWnd)
        PostMessageA(m_hWnd, PSM_SETWIZBUTTONS, 0, flags);
}
