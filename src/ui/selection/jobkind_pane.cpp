#include "ui/selection/jobkind_pane.h"

#include "common/resource_proxy.h"
#include "ui/selection/pane_list.h"
#include "ui/selection/selection_ids.h"

#include <commctrl.h>

CJobkindSelectDialog::CJobkindSelectDialog() : CMFCDialog(IDD_JOBKIND_PANE)
{
    HandleCommand(IDC_PANE_SEARCH_BUTTON, [this] { OnSearch(); });
    HandleCommand(IDC_JOBKIND_WHOLE_BASE, [this] { OnClearSearch(); });
    HandleNotify(IDC_JOBKIND_LIST, LVN_ITEMCHANGED, [this](NMHDR& header) -> LRESULT {
        const NMLISTVIEW& change = reinterpret_cast<NMLISTVIEW&>(header);
        if (!m_filling && m_picker && (change.uChanged & LVIF_STATE) && (change.uNewState & LVIS_SELECTED))
            m_picker->Select(change.iItem);
        return 0;
    });
    HandleMessage(WM_SIZE, [this](WPARAM, LPARAM) -> LRESULT {
        OnSize();
        return 0;
    });
}

void CJobkindSelectDialog::SetInputs(IUnknown* base, int currentId, const char* code,
                                     const SELECTION_REQUEST* request)
{
    m_picker = std::make_unique<CJobKindPicker>(base, currentId, code ? code : "", request);
}

bool CJobkindSelectDialog::OnInitDialog()
{
    const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
    CMFCDialog::OnInitDialog();
    m_cbSearch = Item(IDC_PANE_SEARCH);
    m_listJobKinds = Item(IDC_JOBKIND_LIST);
    m_btnSearch = Item(IDC_PANE_SEARCH_BUTTON);
    m_chkWholeBase.Subclass(Item(IDC_JOBKIND_WHOLE_BASE).Handle());
    m_grpFrame.Subclass(Item(IDC_PANE_FRAME).Handle());
    m_radioOption1.Subclass(Item(IDC_JOBKIND_OPTION_1).Handle());
    m_radioOption2.Subclass(Item(IDC_JOBKIND_OPTION_2).Handle());
    m_picker->History().Load();
    ShowHistory();
    m_grpFrame.SetCaption(m_picker->FrameCaption());
    m_radioOption1.SetCheckState(1);

    SetUpPaneList(m_listJobKinds, "виды работ");

    m_cbSearch.SetText(m_picker->InitialSearchText());
    m_chkWholeBase.SetCheckState(m_picker->InitialWholeBase() ? 1 : 0);
    FillJobKindList();
    return true;
}

void CJobkindSelectDialog::ShowHistory()
{
    const CWindowRef box = m_cbSearch;
    const std::string text = box.Text();
    box.Send(CB_RESETCONTENT);
    for (const std::string& entry : m_picker->History().Entries())
        box.Send(CB_ADDSTRING, 0, entry.c_str());
    box.SetText(text);
}

void CJobkindSelectDialog::FillJobKindList()
{
    m_picker->Fill(m_cbSearch.Text(), m_chkWholeBase.GetCheckState() != 0);
    if (!m_picker->WholeBaseAllowed()) {
        m_chkWholeBase.SetCheckState(0);
        m_chkWholeBase.Enable(false);
    }
    const CWindowRef list = m_listJobKinds;
    m_filling = true;
    list.Send(LVM_DELETEALLITEMS);
    const auto& items = m_picker->Items();
    for (size_t i = 0; i < items.size(); ++i) {
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<char*>(items[i].name.c_str());
        item.lParam = items[i].id;
        list.Send(LVM_INSERTITEMA, 0, &item);
    }
    if (m_picker->SelectedRow() >= 0) {
        SelectPaneListRow(list, m_picker->SelectedRow());
    }
    m_filling = false;
    TEXTMETRICA metrics{};
    const HDC dc = GetDC(list.Handle());
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(list.Send(WM_GETFONT)));
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(list.Handle(), dc);
    m_nColumnWidth = metrics.tmAveCharWidth * static_cast<int>(m_picker->LongestName());
    list.Send(LVM_SETCOLUMNWIDTH, 0, std::max<LPARAM>(m_nColumnWidth, ClientSize().cx - 10));
}

void CJobkindSelectDialog::OnSearch()
{
    const std::string text = m_cbSearch.Text();
    if (!text.empty()) {
        m_picker->History().Add(text);
        ShowHistory();
    }
    FillJobKindList();
}

void CJobkindSelectDialog::OnClearSearch()
{
    const CWindowRef box = m_cbSearch;
    const std::string text = box.Text();
    box.SetText("");
    FillJobKindList();
    box.SetText(text);
    m_bSecondOption = m_radioOption2.GetCheckState() != 0;
}

ComPtr<IQVExpJobkind> CJobkindSelectDialog::ApplySelection()
{
    m_bSecondOption = m_radioOption2.GetCheckState() != 0;
    m_pResult = m_picker->ApplySelection();
    return m_pResult;
}

void CJobkindSelectDialog::SaveSearchHistory()
{
    if (m_picker)
        m_picker->History().Save();
}

void CJobkindSelectDialog::OnSize()
{
    const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
    const SIZE client = ClientSize();
    const auto place = [](CWindowRef control, LONG right, LONG bottom, bool keepLeft) {
        if (!control.Handle())
            return;
        RECT bounds = control.Bounds();
        const LONG width = bounds.right - bounds.left;
        const LONG height = bounds.bottom - bounds.top;
        if (right >= 0) {
            if (!keepLeft)
                bounds.left = right - width;
            bounds.right = right;
        }
        if (bottom >= 0) {
            bounds.top = bottom - height;
            bounds.bottom = bottom;
        }
        control.SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    };
    const LONG bottom = client.cy - 3;
    place(Item(IDC_JOBKIND_OPTION_1), -1, bottom, false);
    place(Item(IDC_JOBKIND_OPTION_2), -1, bottom, false);
    place(Item(IDC_JOBKIND_WHOLE_BASE), client.cx - 3, bottom, false);
    const CWindowRef whole = Item(IDC_JOBKIND_WHOLE_BASE);
    const LONG listBottom = whole.Handle() ? whole.Bounds().top - 2 : client.cy - 3;
    const CWindowRef list = m_listJobKinds;
    if (list.Handle()) {
        const RECT bounds = list.Bounds();
        list.SetBounds(bounds.left, bounds.top, client.cx - 3 - bounds.left, listBottom - bounds.top);
        list.Send(LVM_SETCOLUMNWIDTH, 0, std::max<LPARAM>(m_nColumnWidth, client.cx - 3 - 7));
    }
    place(m_btnSearch, client.cx - 3, -1, false);
    const CWindowRef button = m_btnSearch;
    const CWindowRef box = m_cbSearch;
    if (box.Handle()) {
        const RECT bounds = box.Bounds();
        const LONG right = button.Handle() ? button.Bounds().left - 2 : client.cx - 3;
        box.SetBounds(bounds.left, bounds.top, right - bounds.left, bounds.bottom - bounds.top);
    }
    const CWindowRef frame = Item(IDC_PANE_FRAME);
    if (frame.Handle())
        frame.SetBounds(1, 1, client.cx - 1, client.cy - 1);
}
