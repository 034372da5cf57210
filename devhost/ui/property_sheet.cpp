#include "devhost/ui/property_sheet.h"

#include "common/text.h"
#include "platform/automation.h"

#include <commctrl.h>

#include <algorithm>

namespace devhost {
namespace {

constexpr int kTabs = 0x3020;
constexpr SIZE kMargin{5, 5};
constexpr SIZE kButton{54, 14};
constexpr SIZE kSmallestPage{200, 100};

/// A dialog without controls, in the form that the system reads.
struct alignas(DWORD) EmptyTemplate
{
    DLGTEMPLATE header{DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 0, 0, 0};
    WORD menu = 0;
    WORD windowClass = 0;
    wchar_t caption[9] = L"Свойства";
    WORD fontSize = 8;
    wchar_t font[13] = L"MS Shell Dlg";
};
constexpr EmptyTemplate kTemplate;

} // namespace

PropertySheet::PropertySheet() : CDialog(0)
{
    InitCommonControls();
    HandleCommand(kApplyButton, [this] { Apply(); });
    HandleNotify(kTabs, TCN_SELCHANGE,
                 [this](NMHDR&) { return SelectIndex(Item(kTabs).Send(TCM_GETCURSEL)); });
}

PropertySheet::~PropertySheet()
{
    Destroy();
}

HRESULT PropertySheet::AddPage(IDlgPropBase* page, int flag)
{
    if (!page)
        return E_POINTER;
    if (flag)
        m_current = m_pages.size();
    m_pages.emplace_back(page);
    m_flags.push_back(flag);
    return S_OK;
}

std::vector<std::string> PropertySheet::Titles() const
{
    std::vector<std::string> titles;
    for (const auto& page : m_pages) {
        Bstr title;
        ThrowIfFailed(page->GetTitle(title.Put()));
        titles.push_back(ToAnsi(title.View()));
    }
    return titles;
}

void PropertySheet::Open()
{
    if (!Create(0, nullptr))
        throw EFail();
    // A page may have closed the sheet while it was being made.
    if (!m_ended)
        Show(true);
}

const DLGTEMPLATE* PropertySheet::FindTemplate(UINT) const
{
    return &kTemplate.header;
}

CWindowRef PropertySheet::AddControl(const char* className, const char* text, DWORD style, int id)
{
    const CWindowRef control =
        CreateWindowA(className, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, 0, 0, 0, m_hWnd,
                      reinterpret_cast<HMENU>(INT_PTR{id}), nullptr, nullptr);
    control.Send(WM_SETFONT, Send(WM_GETFONT));
    return control;
}

bool PropertySheet::OnInitDialog()
{
    AddControl(WC_BUTTONA, "ОК", BS_DEFPUSHBUTTON | WS_GROUP, IDOK);
    AddControl(WC_BUTTONA, "Отмена", 0, IDCANCEL);
    AddControl(WC_BUTTONA, "При&менить", 0, kApplyButton);
    const CWindowRef tabs = AddControl(WC_TABCONTROLA, "", WS_CLIPSIBLINGS | WS_GROUP, kTabs);
    for (std::string& title : Titles()) {
        TCITEMA tab{};
        tab.mask = TCIF_TEXT;
        tab.pszText = title.data();
        tabs.Send(TCM_INSERTITEMA, m_pages.size(), &tab);
    }
    m_pageSize = ToPixels(kSmallestPage);
    if (!m_pages.empty()) {
        ThrowIfFailed(MakePage(m_current));
        tabs.Send(TCM_SETCURSEL, m_current);
        Page(m_current).Activate();
    } else {
        LayOut();
    }
    return true;
}

HRESULT PropertySheet::MakePage(size_t index)
{
    IDlgPropBase& page = Page(index);
    if (page.GetWindow())
        return S_OK;
    if (const HRESULT made = page.Create(m_hWnd); FAILED(made))
        return made;
    page.Deactivate();
    // The sheet grows to the largest page made so far.
    const SIZE size = CWindowRef(page.GetWindow()).ClientSize();
    m_pageSize = {std::max(m_pageSize.cx, size.cx), std::max(m_pageSize.cy, size.cy)};
    LayOut();
    return S_OK;
}

void PropertySheet::LayOut()
{
    const SIZE margin = ToPixels(kMargin);
    const SIZE button = ToPixels(kButton);
    const CWindowRef tabs = Item(kTabs);

    // The tab control knows the height of its row only once it has a size.
    tabs.SetBounds(0, 0, m_pageSize.cx, m_pageSize.cy);
    RECT frame{0, 0, m_pageSize.cx, m_pageSize.cy};
    tabs.Send(TCM_ADJUSTRECT, TRUE, &frame);
    const SIZE size{frame.right - frame.left, frame.bottom - frame.top};
    tabs.SetBounds(margin.cx, margin.cy, size.cx, size.cy);
    for (const auto& page : m_pages)
        if (page->GetWindow())
            page->Move(HWND_TOP, margin.cx - frame.left, margin.cy - frame.top, m_pageSize.cx, m_pageSize.cy,
                       0);

    int x = size.cx + 2 * margin.cx;
    const int y = size.cy + 2 * margin.cy;
    SetClientSize({x, y + button.cy + margin.cy});
    for (const int id : {kApplyButton, IDCANCEL, IDOK}) {
        x -= button.cx + margin.cx;
        Item(id).SetBounds(x, y, button.cx, button.cy);
    }
}

bool PropertySheet::Select(const std::string& title)
{
    const std::vector<std::string> titles = Titles();
    return SelectIndex(std::ranges::find(titles, title) - titles.begin());
}

bool PropertySheet::SelectIndex(size_t index)
{
    IDlgPropBase& next = Page(index);
    const bool left = Page(m_current).SaveData() && SUCCEEDED(MakePage(index));
    if (left) {
        Page(m_current).Deactivate();
        m_current = index;
        next.Activate();
    }
    Item(kTabs).Send(TCM_SETCURSEL, m_current);
    return left;
}

bool PropertySheet::IsShown(size_t index) const
{
    // A page is made when it is first shown. The page in front has been shown from the moment the sheet
    // opens, also to a page that asks the sheet to apply while it is being made.
    return index == m_current || m_pages[index]->GetWindow();
}

bool PropertySheet::ForShownPages(BOOL (STDMETHODCALLTYPE IDlgPropBase::*step)()) const
{
    for (size_t index = 0; index < m_pages.size(); ++index)
        if (IsShown(index) && !(m_pages[index].Get()->*step)())
            return false;
    return true;
}

bool PropertySheet::Apply()
{
    return ForShownPages(&IDlgPropBase::SaveData) && ForShownPages(&IDlgPropBase::Apply);
}

void PropertySheet::OnOK()
{
    if (Apply() && ForShownPages(&IDlgPropBase::CanClose)) {
        m_ended = true;
        EndDialog(IDOK);
    }
}

} // namespace devhost
