#include "ui/coefficients/correction_sheet.h"

#include "common/registry_key.h"
#include "common/resource_proxy.h"
#include "host/master_protocol.h"
#include "platform/resource_handle.h"
#include "ui/coefficients/coefficient_editor_ids.h"
#include "ui/coefficients/report_list.h"

#include <commctrl.h>

namespace {

constexpr char kSheetCaption[] = "Расчет:";
constexpr char kStepTitle[] = "Расчет : ";
constexpr DWORD kOfferedListStyle = LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT;
constexpr DWORD kUsedListStyle = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT;
constexpr DWORD kTabStyle = 0x54004800;
/// Posted by a step that came to the front: the sheet names its calculation once it has shown the step, for
/// a step-by-step sheet puts the step's own caption there on the way.
constexpr UINT kShowTitle = WM_APP + 1;

void AddColumns(CWindowRef list, DWORD style)
{
    list.Send(LVM_SETEXTENDEDLISTVIEWSTYLE, style, style);
    AddReportColumn(list, 0, "Наименование коэффициента", 250);
    AddReportColumn(list, 1, "НР", 50);
    AddReportColumn(list, 2, "СП", 50);
}

void SetCell(CWindowRef list, int row, int column, const std::string& text)
{
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text.c_str());
    list.Send(LVM_SETITEMTEXTA, row, &item);
}

void Fill(CWindowRef list, const std::vector<CORRECTION_ROW>& rows, bool checks)
{
    list.Send(LVM_DELETEALLITEMS);
    for (const CORRECTION_ROW& row : rows) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(list.Send(LVM_GETITEMCOUNT));
        item.pszText = const_cast<char*>(row.name.c_str());
        const int index = static_cast<int>(list.Send(LVM_INSERTITEMA, 0, &item));
        SetCell(list, index, 1, row.overhead);
        SetCell(list, index, 2, row.profit);
        if (checks)
            ListView_SetCheckState(list.Handle(), index, row.used);
    }
    FitReportColumns(list);
}

std::string ClassNameOf(IUnknown* calculation)
{
    const auto master = QueryAs<CQVKMaster>(calculation, IID_CQVKMaster);
    CLSID classId{};
    return master && SUCCEEDED(master->GetClassID(&classId)) ? GetClassDisplayName(classId) : std::string();
}

} // namespace

CChoseCorrectedPage::CChoseCorrectedPage(CChoseCorrectSheet& sheet, CCorrectionChoicePage& choice)
    : CPropPageHelp(IDD_CORRECTION_CHOICE), m_sheet(sheet), m_choice(choice)
{
    HandleNotify(IDC_CORRECTION_TABS, TCN_SELCHANGE, [this](NMHDR&) {
        OnTabSelChange();
        return 0;
    });
    HandleCommand(IDC_CORRECTION_ALL, [this] { OnChoose(); });
    HandleMessage(kShowTitle, [this](WPARAM, LPARAM) {
        if (m_sheet.Handle())
            m_sheet.SetText(m_title);
        return 0;
    });
}

void CChoseCorrectedPage::DoDataExchange(CDataExchange& exchange)
{
    DDX_Control(exchange, IDC_CORRECTION_OFFERED, m_offered);
    DDX_Control(exchange, IDC_CORRECTION_USED, m_used);
    DDX_Check(exchange, IDC_CORRECTION_ALL, m_applyToAll);
    m_choice.SetApplyToAll(m_applyToAll);
}

bool CChoseCorrectedPage::OnInitDialog()
{
    const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
    CPropPageHelp::OnInitDialog();
    AddColumns(m_offered, kOfferedListStyle);
    AddColumns(m_used, kUsedListStyle);
    m_choice.Initialise();
    if (m_choice.HasBaseTab())
        CreateTabs();
    FillFactorList();
    FillUsedList();
    Item(IDC_CORRECTION_ALL).Enable(m_choice.IsApplyToAllAllowed());
    Item(IDC_CORRECTION_SECTION).SetText(m_choice.SectionName());
    return true;
}

void CChoseCorrectedPage::CreateTabs()
{
    const RECT left = m_offered.Bounds();
    const RECT right = m_used.Bounds();
    m_tabs =
        CreateWindowExA(0, WC_TABCONTROLA, "", kTabStyle, left.left, left.top, right.right - left.left,
                        right.bottom - left.top, m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_CORRECTION_TABS)), nullptr, nullptr);
    m_tabs.Send(WM_SETFONT, Send(WM_GETFONT), TRUE);
    TCITEMA tab{};
    tab.mask = TCIF_TEXT;
    tab.pszText = const_cast<char*>("Текущие");
    m_tabs.Send(TCM_INSERTITEMA, 0, &tab);
    tab.pszText = const_cast<char*>("Базовые");
    m_tabs.Send(TCM_INSERTITEMA, 1, &tab);

    RECT display{0, 0, right.right - left.left, right.bottom - left.top};
    m_tabs.Send(TCM_ADJUSTRECT, FALSE, &display);
    RECT gap{0, 0, 4, 0};
    MapDialogRect(m_hWnd, &gap);
    const int width = (display.right - display.left - gap.right) / 2;
    const int x = left.left + display.left;
    const int y = left.top + display.top;
    const int height = display.bottom - display.top;
    SetWindowPos(m_offered.Handle(), HWND_TOP, x, y, width, height, 0);
    SetWindowPos(m_used.Handle(), HWND_TOP, x + width + gap.right, y, width, height, 0);
    // The tab control paints its whole face: both lists lie above it, so that it never paints over them.
    SetWindowPos(m_tabs.Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_tabs.Send(TCM_SETCURSEL, 0);
}

void CChoseCorrectedPage::FillFactorList()
{
    Fill(m_offered, m_choice.OfferedRows(), true);
}

void CChoseCorrectedPage::FillUsedList()
{
    Fill(m_used, m_choice.UsedRows(), false);
}

std::vector<bool> CChoseCorrectedPage::Marks() const
{
    std::vector<bool> marks;
    const int count = static_cast<int>(m_offered.Send(LVM_GETITEMCOUNT));
    for (int row = 0; row < count; ++row)
        marks.push_back(ListView_GetCheckState(m_offered.Handle(), row) != 0);
    return marks;
}

void CChoseCorrectedPage::StoreChoices()
{
    UpdateData(true);
    m_choice.StoreChoices(Marks());
}

void CChoseCorrectedPage::OnTabSelChange()
{
    UpdateData(true);
    m_choice.SelectTab(m_tabs.Send(TCM_GETCURSEL) == 1, Marks());
    FillFactorList();
    FillUsedList();
}

bool CChoseCorrectedPage::OnSetActive()
{
    m_title = kStepTitle + ClassNameOf(m_choice.Calculation().Get());
    m_sheet.SetTitle(m_title);
    PostMessageA(m_hWnd, kShowTitle, 0, 0);
    PostWizardButtons();
    return true;
}

void CChoseCorrectedPage::OnChoose()
{
    UpdateData(true);
    PostWizardButtons();
}

void CChoseCorrectedPage::PostWizardButtons() const
{
    int flags = 0;
    const int buttons = m_choice.WizardButtons();
    if (buttons & WizardButton::Back)
        flags |= PSWIZB_BACK;
    if (buttons & WizardButton::Next)
        flags |= PSWIZB_NEXT;
    if (buttons & WizardButton::Finish)
        flags |= PSWIZB_FINISH;
    m_sheet.SetWizardButtons(flags);
}

LRESULT CChoseCorrectedPage::OnWizardNext()
{
    StoreChoices();
    return 0;
}

LRESULT CChoseCorrectedPage::OnWizardBack()
{
    StoreChoices();
    return 0;
}

bool CChoseCorrectedPage::OnWizardFinish()
{
    StoreChoices();
    m_sheet.Choice().Finish();
    return true;
}

CChoseCorrectSheet::CChoseCorrectSheet(const std::vector<_FACTORKZCALC>* offered, IUnknown* form,
                                       const std::vector<ComPtr<IUnknown>>& calculations,
                                       bool applyToAllAllowed, bool baseLists)
    : CPropSheetHelp(kSheetCaption), m_choice(offered, form, calculations, applyToAllAllowed, baseLists),
      m_calculations(calculations)
{
    const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
    for (size_t i = 0; i < m_choice.PageCount(); ++i) {
        m_pages.push_back(std::make_unique<CChoseCorrectedPage>(*this, m_choice.Page(i)));
        AddPage(*m_pages.back());
    }
}

CChoseCorrectSheet::~CChoseCorrectSheet() = default;

int CChoseCorrectSheet::DoModal()
{
    const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
    return CPropSheetHelp::DoModal();
}
