#include "ui/selection/categories_pane.h"

#include "common/resource_proxy.h"
#include "ui/selection/pane_list.h"
#include "ui/selection/selection_ids.h"

#include <commctrl.h>

CCategoriesSelectDialog::CCategoriesSelectDialog(CCategoryCatalogue& catalogue)
    : CMFCDialog(IDD_CATEGORIES_PANE), m_catalogue(catalogue)
{
    HandleNotify(IDC_CATEGORIES_LIST, LVN_ITEMCHANGED, [this](NMHDR& header) -> LRESULT {
        const NMLISTVIEW& change = reinterpret_cast<NMLISTVIEW&>(header);
        if (m_showing || !(change.uChanged & LVIF_STATE) || !(change.uNewState & LVIS_SELECTED))
            return 0;
        const std::vector<std::string>& rows = m_catalogue.Rows();
        if (change.iItem < 0 || change.iItem >= static_cast<int>(rows.size()))
            return 0;
        const std::vector<std::string> before = rows;
        m_catalogue.OnCategoryChanged(rows[static_cast<size_t>(change.iItem)]);
        if (m_catalogue.Rows() != before)
            ShowRows();
        if (m_shown)
            m_shown();
        return 0;
    });
    HandleMessage(WM_SIZE, [this](WPARAM, LPARAM) -> LRESULT {
        OnSize();
        return 0;
    });
}

bool CCategoriesSelectDialog::OnInitDialog()
{
    const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
    CMFCDialog::OnInitDialog();
    m_ctlCategories = Item(IDC_CATEGORIES_LIST);
    SetUpPaneList(m_ctlCategories, "Категории");
    return true;
}

void CCategoriesSelectDialog::ShowRows()
{
    const CWindowRef list = m_ctlCategories;
    m_showing = true;
    list.Send(LVM_DELETEALLITEMS);
    const std::vector<std::string>& rows = m_catalogue.Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<char*>(rows[i].c_str());
        list.Send(LVM_INSERTITEMA, 0, &item);
    }
    list.Send(LVM_SETCOLUMNWIDTH, 0, std::max<LONG>(list.ClientSize().cx, 60));
    if (const int selected = m_catalogue.SelectedRow(); selected >= 0) {
        SelectPaneListRow(list, selected);
    }
    m_showing = false;
}

int CCategoriesSelectDialog::FindCategoryRow(const std::string& caption) const
{
    const CWindowRef list = m_ctlCategories;
    const int count = list.Handle() ? static_cast<int>(list.Send(LVM_GETITEMCOUNT)) : 0;
    for (int row = 0; row < count; ++row) {
        char text[256] = {};
        LVITEMA item{};
        item.pszText = text;
        item.cchTextMax = sizeof text;
        list.Send(LVM_GETITEMTEXTA, static_cast<WPARAM>(row), &item);
        if (caption == text)
            return row;
    }
    return -1;
}

void CCategoriesSelectDialog::OnSize()
{
    const CWindowRef list = m_ctlCategories;
    if (!list.Handle())
        return;
    const SIZE client = ClientSize();
    const RECT bounds = list.Bounds();
    list.SetBounds(bounds.left, bounds.top, client.cx - 3 - bounds.left, client.cy - 3 - bounds.top);
    list.Send(LVM_SETCOLUMNWIDTH, 0, client.cx - 3 - 15);
}
