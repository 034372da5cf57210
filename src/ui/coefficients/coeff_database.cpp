#include "ui/coefficients/coeff_database.h"

#include "common/resource_proxy.h"
#include "platform/message_box.h"
#include "platform/resource_handle.h"
#include "platform/wait_cursor.h"
#include "ui/coefficients/coefficient_editor_ids.h"

#include <commctrl.h>

#include <algorithm>

namespace {

constexpr char kListCaption[] = "Коэффициенты";
constexpr wchar_t kFilterCue[] = L"Введите название коэффициента, его обоснование или их часть...";
constexpr char kDeleteQuestion[] = "Удалить коэффициент из базы?";
constexpr int kKindImageSize = 24;
/// Posted when a deletion was declined: the list has removed the row already, and is filled again.
constexpr UINT kRefillList = WM_APP + 1;
constexpr SIZE kSmallestSize{300, 200};
constexpr UINT kCueBanner = 0x1703; // CB_SETCUEBANNER

HINSTANCE ResourceLibrary()
{
    return GetResourceProxy().GetResourceHandle();
}

} // namespace

CCoeffDatabase::CCoeffDatabase(const std::vector<EXPENSE_FACTOR>* applied,
                               const std::vector<EXPENSE_FACTOR>* list1,
                               const std::vector<EXPENSE_FACTOR>* list2,
                               const std::vector<EXPENSE_FACTOR>* list3,
                               const std::vector<EXPENSE_FACTOR>* list4, const std::set<int>* excludedKinds,
                               const std::set<int>* allowedKinds, std::string fileName, HWND parent)
    : CDialogHelp(IDD_FACTOR_DATABASE, parent), m_base(std::move(fileName)), m_list(kNoFactorName, 1)
{
    FACTOR_BROWSER_INPUT input;
    input.applied = applied;
    input.readOnly[0] = list1;
    input.readOnly[1] = list2;
    input.readOnly[2] = list3;
    input.readOnly[3] = list4;
    input.excludedKinds = excludedKinds;
    input.allowedKinds = allowedKinds;
    m_model = std::make_unique<CFactorBrowserModel>(input, LoadFactorBase());

    HandleMessage(ListBoxNotice::SelectionChanged, [this](WPARAM, LPARAM) {
        UpdateButtons();
        return 0;
    });
    HandleMessage(ListBoxNotice::CheckChanged, [this](WPARAM, LPARAM) {
        OnCheckChanged();
        return 0;
    });
    HandleMessage(ListBoxNotice::QueryImage, [this](WPARAM, LPARAM data) -> LRESULT {
        return m_model->IsEntryIndex(data) ? GetFactorImageIndex(m_model->Entry(data).record.iType) : -1;
    });
    HandleMessage(ListBoxNotice::Removing, [this](WPARAM row, LPARAM) {
        OnListItemRemoving(static_cast<int>(row));
        return 0;
    });
    HandleMessage(kRefillList, [this](WPARAM, LPARAM) {
        ApplyFilter();
        return 0;
    });
    HandleNotify(IDC_FACTOR_DATABASE_LIST, NM_DBLCLK, [this](NMHDR&) {
        OnListDblClk();
        return 0;
    });
    HandleMessage(WM_DESTROY, [this](WPARAM wParam, LPARAM lParam) {
        OnDestroy();
        return DefaultProc(WM_DESTROY, wParam, lParam);
    });
    HandleMessage(WM_SIZE, [this](WPARAM, LPARAM) {
        RecalcLayout();
        return 0;
    });
    HandleMessage(WM_SIZING, [this](WPARAM edge, LPARAM rectangle) {
        ClampSizingRect(static_cast<UINT>(edge), *reinterpret_cast<RECT*>(rectangle));
        return TRUE;
    });
    HandleCommand(IDC_FACTOR_DATABASE_FIND, [this] { ApplyFilter(); });
    HandleCommand(IDC_FACTOR_DATABASE_MARKED, [this] { ApplyFilter(); });
    HandleControl(IDC_FACTOR_DATABASE_FILTER, CBN_DROPDOWN,
                  [this] { FitComboDropWidth(Item(IDC_FACTOR_DATABASE_FILTER)); });
}

CCoeffDatabase::~CCoeffDatabase() = default;

void CCoeffDatabase::DoDataExchange(CDataExchange& exchange)
{
    DDX_Control(exchange, IDC_FACTOR_DATABASE_LIST, m_list);
}

bool CCoeffDatabase::OnInitDialog()
{
    const CResourceHandleSwitch resources(ResourceLibrary());
    CDialogHelp::OnInitDialog();
    m_list.SetStandardButtons(2);
    m_list.EnableButton(AFX_VSLISTBOX_BTN_DELETE_ID, false);
    m_list.SetText(kListCaption);
    m_list.ConfigureCheckList(IDB_FACTOR_KINDS, ResourceLibrary(), kKindImageSize, kKindImageSize);

    m_initialised = true;
    if (GetKeyState(VK_CONTROL) >= 0)
        RestorePlacement();
    if (const CWindowRef edit = FilterEdit(); edit.Handle())
        Item(IDC_FACTOR_DATABASE_FILTER).Send(kCueBanner, 0, kFilterCue);

    RecalcLayout();
    ApplyFilter();
    for (int row = 0; row < m_list.GetCount(); ++row) {
        const LPARAM entry = m_list.GetItemData(row);
        if (!m_model->IsEntryIndex(entry))
            continue;
        if (m_model->Entry(entry).marked)
            OnEntryCheckChanged(entry, row, true);
        m_model->SetMarked(entry, m_list.GetCheck(row) == 1);
    }
    LoadFilterHistory();
    Item(IDC_FACTOR_DATABASE_FILTER).Focus();
    return false;
}

std::string CCoeffDatabase::FormatFactorInfo(size_t entry) const
{
    return m_model->FormatFactorInfo(entry, GetValueSuffix());
}

void CCoeffDatabase::ApplyFilter()
{
    const CWaitCursor wait;
    const CWindowRef box = Item(IDC_FACTOR_DATABASE_FILTER);
    const std::string filter = box.Text();
    if (!filter.empty()) {
        m_history.Add(filter);
        ShowHistory();
        box.SetText(filter);
    }

    // Hidden while it fills; before the dialog shows, the list's own style says whether it is to be seen.
    const bool visible = (m_list.Style() & WS_VISIBLE) != 0;
    m_list.Show(false);
    // Shown again however the filling ends, so that the window stays usable after a failure.
    const std::unique_ptr<CMultiLineVSListBox, void (*)(CMultiLineVSListBox*)> shown(
        visible ? &m_list : nullptr, [](CMultiLineVSListBox* list) { list->Show(true); });
    const int selected = m_list.GetSelItem();
    const LPARAM remembered = selected >= 0 ? m_list.GetItemData(selected) : -1;
    m_list.RemoveAll();
    const bool markedOnly = Item(IDC_FACTOR_DATABASE_MARKED).IsChecked();
    if (!FillListCustom()) {
        const auto shown = [this](size_t entry) { return FormatFactorInfo(entry); };
        for (const size_t entry : m_model->ListedEntries(filter, markedOnly, shown)) {
            const int row = m_list.AddItem(FormatFactorInfo(entry), static_cast<LPARAM>(entry));
            m_list.SetCheck(row, m_model->Entry(entry).marked ? 1 : 0);
            if (static_cast<LPARAM>(entry) == remembered)
                m_list.SelectItem(row);
        }
    }
    if (m_list.GetSelItem() < 0 && m_list.GetCount() > 0)
        m_list.SelectItem(0);
    UpdateButtons();
}

void CCoeffDatabase::UpdateButtons()
{
    if (!m_initialised)
        return;
    const int row = m_list.GetSelItem();
    const LPARAM entry = row >= 0 ? m_list.GetItemData(row) : -1;
    m_list.EnableButton(AFX_VSLISTBOX_BTN_DELETE_ID,
                        m_model->IsEntryIndex(entry) && m_model->CanDelete(entry));
    Item(IDOK).Enable(m_model->AnyMarked());
}

void CCoeffDatabase::SyncChecks()
{
    for (int row = 0; row < m_list.GetCount(); ++row) {
        const LPARAM entry = m_list.GetItemData(row);
        if (!m_model->IsEntryIndex(entry))
            continue;
        const bool marked = m_list.GetCheck(row) == 1;
        if (marked != m_model->Entry(entry).marked)
            OnEntryCheckChanged(entry, row, marked);
        m_model->SetMarked(entry, marked);
    }
}

void CCoeffDatabase::OnCheckChanged()
{
    SyncChecks();
    if (Item(IDC_FACTOR_DATABASE_MARKED).IsChecked())
        ApplyFilter();
    else
        UpdateButtons();
}

void CCoeffDatabase::OnListItemRemoving(int row)
{
    const LPARAM entry = row >= 0 ? m_list.GetItemData(row) : -1;
    if (m_model->IsEntryIndex(entry) && m_model->CanDelete(entry)) {
        // The file is written when the window closes, so the user confirms each deletion here.
        if (ShowMessageBox(kDeleteQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES)
            m_model->Delete(entry);
        else
            PostMessageA(m_hWnd, kRefillList, 0, 0);
    } else if (row >= 0) {
        PostMessageA(m_hWnd, kRefillList, 0, 0);
    }
    UpdateButtons();
}

void CCoeffDatabase::OnListDblClk()
{
    const int row = m_list.GetSelItem();
    if (row < 0)
        return;
    m_list.SetCheck(row, m_list.GetCheck(row) == 1 ? 0 : 1);
    OnCheckChanged();
}

void CCoeffDatabase::OnOK()
{
    m_result = m_model->MarkedRecords();
    EndDialog(IDOK);
}

void CCoeffDatabase::OnDestroy()
{
    SaveFilterHistory();
    SaveFactorBase();
    SavePlacement();
}

std::vector<EXPENSE_FACTOR> CCoeffDatabase::LoadFactorBase()
{
    return m_base.Load();
}

void CCoeffDatabase::SaveFactorBase()
{
    if (m_model->BaseChanged())
        m_base.Save(m_model->UserRecords());
}

bool CCoeffDatabase::PreTranslateMessage(MSG& message)
{
    const CWindowRef edit = FilterEdit();
    if (message.message != WM_KEYDOWN || !edit.Handle() || message.hwnd != edit.Handle())
        return CDialogHelp::PreTranslateMessage(message);
    // Keys typed into the filter stay there: Enter searches, and Tab, Esc and Enter do not reach the dialog.
    if (message.wParam == VK_RETURN) {
        ApplyFilter();
    } else {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return true;
}

void CCoeffDatabase::RecalcLayout()
{
    if (!m_hWnd || !m_list.Handle())
        return;
    const bool visible = IsWindowVisible(m_hWnd);
    if (visible)
        Send(WM_SETREDRAW, FALSE);
    const SIZE margins = ToPixels({2, 2});
    const SIZE bottomMargins = ToPixels({5, 5});
    const SIZE client = ClientSize();
    const CWindowRef marked = Item(IDC_FACTOR_DATABASE_MARKED);
    const CWindowRef find = Item(IDC_FACTOR_DATABASE_FIND);
    const CWindowRef filter = Item(IDC_FACTOR_DATABASE_FILTER);
    const CWindowRef ok = Item(IDOK);
    const CWindowRef cancel = Item(IDCANCEL);
    const auto size = [](CWindowRef control) {
        const RECT at = control.Bounds();
        return SIZE{at.right - at.left, at.bottom - at.top};
    };

    const SIZE markedSize = size(marked);
    marked.SetBounds(margins.cx, margins.cy, markedSize.cx, markedSize.cy);
    const SIZE findSize = size(find);
    find.SetBounds(client.cx - findSize.cx, 0, findSize.cx, findSize.cy);
    const SIZE filterSize = size(filter);
    const int filterLeft = margins.cx + markedSize.cx;
    filter.SetBounds(filterLeft, margins.cy,
                     std::max<int>(0, client.cx - findSize.cx - 2 * margins.cx - filterLeft), filterSize.cy);
    const SIZE cancelSize = size(cancel);
    const int buttonsTop = client.cy - bottomMargins.cy - cancelSize.cy;
    cancel.SetBounds(client.cx - bottomMargins.cx - cancelSize.cx, buttonsTop, cancelSize.cx, cancelSize.cy);
    const SIZE okSize = size(ok);
    const int okTop = client.cy - bottomMargins.cy - okSize.cy;
    ok.SetBounds(client.cx - 2 * bottomMargins.cx - cancelSize.cx - okSize.cx, okTop, okSize.cx, okSize.cy);
    const int listTop = filter.Bounds().bottom;
    const int listBottom = std::min(buttonsTop, okTop) - 2 * margins.cy;
    m_list.SetBounds(0, listTop, client.cx, std::max(0, listBottom - listTop));

    if (visible) {
        Send(WM_SETREDRAW, TRUE);
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_FRAME);
    }
}

void CCoeffDatabase::ClampSizingRect(UINT edge, RECT& rectangle) const
{
    const SIZE smallest = ToPixels(kSmallestSize);
    if (rectangle.right - rectangle.left < smallest.cx) {
        if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
            rectangle.left = rectangle.right - smallest.cx;
        else
            rectangle.right = rectangle.left + smallest.cx;
    }
    if (rectangle.bottom - rectangle.top < smallest.cy) {
        if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
            rectangle.top = rectangle.bottom - smallest.cy;
        else
            rectangle.bottom = rectangle.top + smallest.cy;
    }
}

void CCoeffDatabase::RestorePlacement()
{
    if (const std::optional<WINDOWPLACEMENT> placement = FactorBrowserSettings::ReadPlacement())
        SetWindowPlacement(m_hWnd, &*placement);
}

void CCoeffDatabase::SavePlacement() const
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (GetWindowPlacement(m_hWnd, &placement))
        FactorBrowserSettings::WritePlacement(placement);
}

void CCoeffDatabase::LoadFilterHistory()
{
    m_history = CFilterHistory(FactorBrowserSettings::ReadHistory());
    ShowHistory();
}

void CCoeffDatabase::SaveFilterHistory() const
{
    FactorBrowserSettings::WriteHistory(m_history.Items());
}

void CCoeffDatabase::ShowHistory()
{
    const CWindowRef box = Item(IDC_FACTOR_DATABASE_FILTER);
    const std::string typed = box.Text();
    box.Send(CB_RESETCONTENT);
    for (const std::string& item : m_history.Items())
        box.Send(CB_ADDSTRING, 0, item.c_str());
    box.SetText(typed);
}

CWindowRef CCoeffDatabase::FilterEdit() const
{
    return FindWindowExA(Item(IDC_FACTOR_DATABASE_FILTER).Handle(), nullptr, "EDIT", nullptr);
}

int OpenFactorDatabase(std::vector<EXPENSE_FACTOR>& result, const std::vector<EXPENSE_FACTOR>* applied,
                       const std::vector<EXPENSE_FACTOR>* techParts, const std::string& fileName, HWND parent)
{
    const CResourceHandleSwitch resources(ResourceLibrary());
    std::set<int> allowed;
    if (techParts)
        allowed.insert(SI_TECH_UNIT);
    CCoeffDatabase browser(applied, techParts, nullptr, nullptr, nullptr, nullptr, &allowed, fileName,
                           parent);
    if (browser.DoModal() != IDOK)
        return 0;
    result = browser.GetResult();
    return 1;
}
