#include "ui/pages/values_page.h"

#include "common/text.h"
#include "ui/resource_ids.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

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
    if (value.wideValue.empty()) {
        item.pszText = const_cast<char*>(value.value.c_str());
        list.Send(LVM_SETITEMTEXTA, row, &item);
        return;
    }
    LVITEMW wide{};
    wide.iSubItem = 1;
    wide.pszText = const_cast<wchar_t*>(value.wideValue.c_str());
    list.Send(LVM_SETITEMTEXTW, row, &wide);
}

constexpr char kNameCaption[] = "Показатель";
constexpr char kValueCaption[] = "Значение";
/// What the list draws of a cell beside its text: a margin at either end.
constexpr int kCellPadding = 12;

/// The width that the widest of the texts takes in a cell of the list, caption included.
int WidestCell(CWindowRef list, const char* caption, const std::vector<ShownValue>& values,
               std::string ShownValue::*text)
{
    const auto width = [&](const std::string& cell) {
        return static_cast<int>(list.Send(LVM_GETSTRINGWIDTHA, 0, cell.c_str()));
    };
    int widest = width(caption);
    for (const ShownValue& value : values)
        widest = std::max(widest, width(value.*text));
    // Drawn, a long text reaches a little past the width measured for it (a pixel every forty or so).
    return widest + widest / 40 + kCellPadding;
}

/// The widths of the names and the values, with room for a vertical scroll bar so that no horizontal one is
/// needed: each as wide as its widest text, the values taking what the names leave. Where the two do not fit
/// side by side, a column of short texts keeps its width and the other takes the rest, or they share the
/// width when both are long; a text cut short shows whole under the pointer.
std::pair<int, int> ColumnWidths(CWindowRef list, const std::vector<ShownValue>& values)
{
    const int width = list.ClientSize().cx - GetSystemMetrics(SM_CXVSCROLL);
    const int names = WidestCell(list, kNameCaption, values, &ShownValue::name);
    const int shown = WidestCell(list, kValueCaption, values, &ShownValue::value);
    const int shortColumn = width * 3 / 5;
    int nameWidth = width / 2;
    if (names + shown <= width || names <= shortColumn)
        nameWidth = names;
    else if (shown <= shortColumn)
        nameWidth = width - shown;
    return {nameWidth, width - nameWidth};
}

} // namespace

ShownValue RecordTextRow(std::string name, std::wstring_view text)
{
    return {std::move(name), ToAnsi(text), std::wstring(text)};
}

CValuesPage::CValuesPage(std::string title, CCategoryIdentifier category)
    : CDlgPropBaseTamsorel(std::move(title), std::move(category), IDD_VALUES_PAGE)
{
}

void ShowValues(CWindowRef list, const std::vector<ShownValue>& values)
{
    // A value wider than its column shows whole under the pointer.
    constexpr DWORD kStyles = LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP;
    list.Send(LVM_SETEXTENDEDLISTVIEWSTYLE, kStyles, kStyles);
    const auto [nameWidth, valueWidth] = ColumnWidths(list, values);
    AddColumn(list, 0, kNameCaption, nameWidth);
    AddColumn(list, 1, kValueCaption, valueWidth);
    int row = 0;
    for (const ShownValue& value : values)
        AddRow(list, row++, value);
}

bool CValuesPage::OnInitDialog()
{
    CDlgPropBaseTamsorel::OnInitDialog();
    ShowValues(Item(IDC_VALUES), Values());
    return true;
}
