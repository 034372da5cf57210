#include "ui/controls/cool_grid.h"

#include "common/text.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <utility>

namespace CoolGridRules {

std::string ClickedCheckText(const std::string& text, bool mixedClickChecks)
{
    if (text == "1")
        return "0";
    if (text == "2")
        return mixedClickChecks ? "1" : "0";
    if (IsFixedCheckText(text))
        return text;
    return "1";
}

std::string HeaderCheckText(int mode, bool anyChecked)
{
    switch (mode) {
    case HeaderClickMode::CheckAll:
        return "1";
    case HeaderClickMode::UncheckAll:
        return "0";
    default:
        return anyChecked ? "0" : "1";
    }
}

bool IsCheckedText(const std::string& text)
{
    return text == "1" || text == "2" || text == "4" || text == "5";
}

bool IsFixedCheckText(const std::string& text)
{
    return text == "3" || text == "4" || text == "5";
}

bool IsNumericText(const std::wstring& text)
{
    return text.find_first_not_of(L"1234567890,.") == std::wstring::npos;
}

} // namespace CoolGridRules

namespace {

double NumberOf(const std::wstring& text)
{
    std::wstring number = text;
    std::replace(number.begin(), number.end(), L',', L'.');
    return std::wcstod(number.c_str(), nullptr);
}

int CompareTexts(const std::wstring& a, const std::wstring& b)
{
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()),
                          b.c_str(), static_cast<int>(b.size())) -
           CSTR_EQUAL;
}

} // namespace

CCoolGridCell::CCoolGridCell(const COOLGRID_COLUMN_DEF& definition, int field)
    : m_caption(std::string(TextOf(definition.szCaption))), m_format(definition.nFormat),
      m_width(definition.nWidth), m_option(definition.nOption), m_kind(definition.nKind), m_field(field)
{
}

void CCoolGridCell::AddListItem(const std::string& text, const std::string& secondText, int value,
                                uint8_t flag)
{
    m_items.push_back({text, secondText, value, flag});
}

CCoolGridCell* CCoolGridHeader::GetColumn(int index)
{
    return index >= 0 && index < GetColumnCount() ? &m_columns[index] : nullptr;
}

const CCoolGridCell* CCoolGridHeader::GetColumn(int index) const
{
    return index >= 0 && index < GetColumnCount() ? &m_columns[index] : nullptr;
}

bool CCoolGridHeader::SetColumnWidth(int index, int width, int minimum)
{
    CCoolGridCell* column = GetColumn(index);
    if (!column)
        return false;
    column->SetWidth(std::max(width, minimum));
    m_grid.Refresh();
    return true;
}

void CCoolGridHeader::SetSortColumn(int index)
{
    m_nSortColumn = GetColumn(index) ? index : -1;
    if (m_nSortColumn >= 0)
        SortRows(m_nSortColumn);
    m_grid.Refresh();
}

void CCoolGridHeader::SortRows(int column)
{
    const CCoolGridCell* cell = GetColumn(column);
    if (!m_bSortEnabled || !cell)
        return;
    auto& rows = m_grid.m_rows;
    const int field = cell->Field();
    const bool numeric = std::all_of(rows.begin(), rows.end(), [field](const CCoolGrid::Row& row) {
        return CoolGridRules::IsNumericText(row.cells[field]);
    });

    // The current row and the selection follow their rows.
    const int current = m_grid.m_currentRow;
    std::vector<int> order(rows.size());
    for (size_t index = 0; index < order.size(); ++index)
        order[index] = static_cast<int>(index);
    // Each value is read as a number once, not at every comparison.
    std::vector<double> numbers;
    if (numeric) {
        numbers.reserve(rows.size());
        for (const CCoolGrid::Row& row : rows)
            numbers.push_back(NumberOf(row.cells[field]));
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int comparison = numeric ? (numbers[a] < numbers[b] ? -1 : numbers[b] < numbers[a])
                                       : CompareTexts(rows[a].cells[field], rows[b].cells[field]);
        return m_bSortAscending ? comparison < 0 : comparison > 0;
    });
    std::vector<CCoolGrid::Row> sorted;
    sorted.reserve(rows.size());
    std::set<int> selected;
    int newCurrent = -1;
    for (size_t index = 0; index < order.size(); ++index) {
        sorted.push_back(std::move(rows[order[index]]));
        if (m_grid.m_selectedRows.count(order[index]))
            selected.insert(static_cast<int>(index));
        if (order[index] == current)
            newCurrent = static_cast<int>(index);
    }
    rows = std::move(sorted);
    m_grid.m_selectedRows = std::move(selected);
    m_grid.m_currentRow = newCurrent;
    m_grid.Refresh();
}

CCoolGrid::CCoolGrid(int) : m_header(*this) {}

CCoolGrid::~CCoolGrid()
{
    Destroy();
    if (m_titleFont)
        DeleteObject(m_titleFont);
}

void CCoolGrid::AddColumns(const COOLGRID_COLUMN_DEF* definitions, int count, int width)
{
    int weights = 0;
    for (int index = 0; index < count; ++index)
        weights += std::max(0, definitions[index].nWidth);
    for (int index = 0; index < count; ++index) {
        CCoolGridCell column(definitions[index], m_nextField++);
        const int given = definitions[index].nWidth;
        if (given > 0)
            column.SetWidth(weights ? static_cast<int>(given * (static_cast<double>(width) / weights) + 0.5)
                                    : 0);
        else
            column.SetWidth(-given);
        m_header.m_columns.push_back(std::move(column));
        for (Row& row : m_rows)
            row.cells.resize(m_nextField);
    }
    m_flags |= GridFlag::NoCacheRefill;
}

void CCoolGrid::SetCheckBoxSize(int size)
{
    m_checkBoxSize = size;
    Refresh();
}

void CCoolGrid::SetGridFlags(DWORD flags)
{
    if (flags == m_flags)
        return;
    m_flags = flags;
    Refresh();
}

int CCoolGrid::AddRow(const std::vector<std::string>& texts)
{
    std::vector<std::wstring> wide;
    for (const std::string& text : texts)
        wide.push_back(ToWide(text));
    return AddRow(wide);
}

int CCoolGrid::AddRow(const std::vector<std::wstring>& texts)
{
    Row row;
    row.cells.resize(m_nextField);
    for (int column = 0; column < m_header.GetColumnCount() && column < static_cast<int>(texts.size());
         ++column)
        row.cells[m_header.m_columns[column].Field()] = texts[column];
    m_rows.push_back(std::move(row));
    Refresh();
    return GetRowCount() - 1;
}

void CCoolGrid::SetRowData(int row, int data)
{
    if (row >= 0 && row < GetRowCount())
        m_rows[row].data = data;
}

int CCoolGrid::GetRowData(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_rows[row].data : 0;
}

void CCoolGrid::DeleteRow(int row)
{
    if (row < 0 || row >= GetRowCount())
        return;
    m_rows.erase(m_rows.begin() + row);
    std::set<int> selected;
    for (const int index : m_selectedRows) {
        if (index != row)
            selected.insert(index > row ? index - 1 : index);
    }
    m_selectedRows = std::move(selected);
    if (m_currentRow > row || m_currentRow >= GetRowCount())
        --m_currentRow;
    Refresh();
}

void CCoolGrid::DeleteAllRows()
{
    m_rows.clear();
    m_selectedRows.clear();
    m_currentRow = -1;
    m_firstRow = 0;
    Refresh();
}

void CCoolGrid::SetCurRow(int row, bool clearSelection)
{
    row = std::clamp(row, -1, GetRowCount() - 1);
    if (clearSelection)
        m_selectedRows.clear();
    const int old = m_currentRow;
    m_currentRow = row;
    EnsureVisible(row);
    Refresh();
    NotifyCurrentRow(old, row);
}

const std::wstring* CCoolGrid::Cell(int row, int column) const
{
    const CCoolGridCell* cell = m_header.GetColumn(column);
    if (!cell || row < 0 || row >= GetRowCount())
        return nullptr;
    return &m_rows[row].cells[cell->Field()];
}

std::wstring* CCoolGrid::Cell(int row, int column)
{
    return const_cast<std::wstring*>(std::as_const(*this).Cell(row, column));
}

bool CCoolGrid::GetCellText(int row, int column, std::wstring& text) const
{
    const std::wstring* cell = Cell(row, column);
    if (!cell)
        return false;
    text = *cell;
    return true;
}

bool CCoolGrid::GetCellText(int row, int column, std::string& text) const
{
    const std::wstring* cell = Cell(row, column);
    if (!cell)
        return false;
    text = ToAnsi(*cell);
    return true;
}

void CCoolGrid::SetCellValue(int row, int column, const std::wstring& text)
{
    if (std::wstring* cell = Cell(row, column)) {
        *cell = text;
        Refresh();
    }
}

void CCoolGrid::SetCellValue(int row, int column, const std::string& text)
{
    SetCellValue(row, column, ToWide(text));
}

void CCoolGrid::MoveColumn(int from, int to)
{
    auto& columns = m_header.m_columns;
    if (!m_header.GetColumn(from) || !m_header.GetColumn(to) || from == to)
        return;
    CCoolGridCell moved = std::move(columns[from]);
    columns.erase(columns.begin() + from);
    columns.insert(columns.begin() + to, std::move(moved));
    // The sorted column is the same column after the move.
    int& sorted = m_header.m_nSortColumn;
    if (sorted == from)
        sorted = to;
    else if (sorted >= 0 && from < sorted && sorted <= to)
        --sorted;
    else if (sorted >= 0 && to <= sorted && sorted < from)
        ++sorted;
    Refresh();
}

int CCoolGrid::CheckColumn() const
{
    for (int column = 0; column < m_header.GetColumnCount(); ++column) {
        const CCoolGridCell& cell = *m_header.GetColumn(column);
        if (cell.GetKind() == GridColumnKind::Check && cell.IsVisible())
            return column;
    }
    return -1;
}

void CCoolGrid::ClickRow(int row, int column, bool onCheckBox)
{
    if (row < 0 || row >= GetRowCount())
        return;
    const CCoolGridCell* cell = m_header.GetColumn(column);
    if (onCheckBox && cell && cell->GetKind() == GridColumnKind::Check) {
        std::string state;
        GetCellText(row, column, state);
        SetCellValue(row, column, CoolGridRules::ClickedCheckText(state, m_bMixedClickChecks));
    }
    m_selectedRows = {row};
    SetCurRow(row, false);
    Notify(NM_CLICK, m_currentRow);
}

void CCoolGrid::ClickHeaderCheckBox()
{
    const int column = CheckColumn();
    if (column < 0)
        return;
    bool anyChecked = false;
    for (int row = 0; row < GetRowCount(); ++row) {
        std::string state;
        GetCellText(row, column, state);
        anyChecked = anyChecked || CoolGridRules::IsCheckedText(state);
    }
    const std::string text = CoolGridRules::HeaderCheckText(m_nHeaderClickMode, anyChecked);
    for (int row = 0; row < GetRowCount(); ++row) {
        std::string state;
        GetCellText(row, column, state);
        if (!CoolGridRules::IsFixedCheckText(state))
            SetCellValue(row, column, text);
    }
    Notify(NM_CLICK, -1);
}

void CCoolGrid::Notify(int code, int row)
{
    if (!m_hWnd)
        return;
    NMCOOLGRID notice{};
    notice.hdr = {m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID(m_hWnd)), static_cast<UINT>(code)};
    notice.iRow = row;
    Parent().Send(WM_NOTIFY, notice.hdr.idFrom, &notice);
}

void CCoolGrid::NotifyCurrentRow(int oldRow, int newRow)
{
    if (!m_hWnd)
        return;
    NMLISTVIEW notice{};
    notice.hdr = {m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID(m_hWnd)), static_cast<UINT>(LVN_ITEMCHANGING)};
    notice.iItem = newRow;
    notice.uChanged = LVIF_STATE;
    notice.uNewState = newRow >= 0 ? LVIS_SELECTED | LVIS_FOCUSED : 0;
    notice.uOldState = oldRow == newRow && oldRow >= 0 ? LVIS_SELECTED | LVIS_FOCUSED : 0;
    Parent().Send(WM_NOTIFY, notice.hdr.idFrom, &notice);
    notice.hdr.code = LVN_ITEMCHANGED;
    Parent().Send(WM_NOTIFY, notice.hdr.idFrom, &notice);
}
