#include "ui/pages/values_page.h"

#include "ui/resource_ids.h"

#include <commctrl.h>

namespace {

void AddColumn(CWindowRef list, int index, const char* caption, int width)
{
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<char*>(caption);
    column.cx = width;
    column.iSubItem = index;
    list.Send(LVM_INSERTCOLUMNA, index, &column);
}

void AddRow(CWindowRef list, int row, const ShownValue& value)
{
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<char*>(value.name.c_str());
    list.Send(LVM_INSERTITEMA, 0, &item);
    item.iSubItem = 1;
    item.pszText = const_cast<char*>(value.value.c_str());
    list.Send(LVM_SETITEMTEXTA, row, &item);
}

} // namespace

CValuesPage::CValuesPage(std::string title, CCategoryIdentifier category)
    : CDlgPropBaseTamsorel(std::move(title), std::move(category), IDD_VALUES_PAGE)
{
}

bool CValuesPage::OnInitDialog()
{
    CDlgPropBaseTamsorel::OnInitDialog();
    const CWindowRef list = Item(IDC_VALUES);
    // A value wider than its column shows whole under the pointer.
    constexpr DWORD kStyles = LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP;
    list.Send(LVM_SETEXTENDEDLISTVIEWSTYLE, kStyles, kStyles);
    // The names take three fifths of the width and the values the rest, leaving room for a vertical scroll
    // bar, so that no horizontal one is needed.
    const LONG width = list.ClientSize().cx - GetSystemMetrics(SM_CXVSCROLL);
    AddColumn(list, 0, "Показатель", width * 3 / 5);
    AddColumn(list, 1, "Значение", width - width * 3 / 5);
    int row = 0;
    for (const ShownValue& value : Values())
        AddRow(list, row++, value);
    return true;
}
