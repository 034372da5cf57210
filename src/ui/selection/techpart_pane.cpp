#include "ui/selection/techpart_pane.h"

#include "common/numbers.h"
#include "common/resource_proxy.h"
#include "platform/window.h"
#include "ui/controls/columns_menu.h"
#include "ui/controls/local_popup_menu.h"
#include "ui/selection/selection_ids.h"

#include <windowsx.h>

namespace {

constexpr char kHistoryKey[] = "QVExp\\Views\\TechpartSelectDialog";
constexpr char kHistoryPrefix[] = "search";
constexpr char kGridTitle[] = "Коэфф.тех. частей";
/// The grid's options: multi-line cells and the wheel moving the current row, which the menu switches,
/// and the grid's own bits.
constexpr DWORD kGridFlags = 0x100521;
constexpr int kCheckBoxSize = 16;
constexpr int kMinimumColumnWidth = 15;

COOLGRID_COLUMN_DEF Column(const char* caption, int weight, int kind)
{
    COOLGRID_COLUMN_DEF column{};
    std::snprintf(column.szCaption, sizeof column.szCaption, "%s", caption);
    column.nFormat = 2;
    column.nWidth = weight;
    column.nKind = kind;
    return column;
}

const COOLGRID_COLUMN_DEF* ColumnTable()
{
    static const COOLGRID_COLUMN_DEF columns[] = {
        Column("", 10, GridColumnKind::Check), Column("Шифр", 30, 0),     Column("Категория", 30, 0),
        Column("Наименование", 90, 0),         Column("Значения", 25, 0), Column("Обоснование", 35, 0),
    };
    return columns;
}
constexpr int kColumnCount = 6;
constexpr const char* kColumnKeys[kColumnCount] = {"check", "code", "cat", "name", "val", "docname"};
/// The columns that the menu cannot hide.
constexpr char kFixedColumns[] = "check, name";

/// The menu of the pane: deleting a user coefficient, the columns, and the grid's options.
class CTechpartSelectPopupMenu : public CMFCLocalPopupMenu
{
public:
    CTechpartSelectPopupMenu(CCoolGrid& grid, int category) : m_pGrid(&grid), m_nCategory(category) {}

protected:
    bool FillMenu() override
    {
        constexpr SIZE kImageSize = {17, 17};
        const auto image = [&](UINT bitmapId) {
            return LookupPopupImage(GetPopupImageIndex(), bitmapId, kImageSize);
        };
        if (m_nCategory >= Category::User && m_nCategory <= Category::UserBaseCorrections)
            InsertItem(std::make_unique<CColumnsToolBarMenuButton>(
                IDM_TECHPART_DELETE, nullptr, image(IDB_TECHPART_DELETE), "Удалить коэффициент"));
        auto columns = std::make_unique<CColumnsToolBarMenuButton>(IDM_TECHPART_COLUMNS, nullptr,
                                                                   image(IDB_TECHPART_COLUMNS), "Столбцы");
        BuildColumnsMenu(*columns, *m_pGrid, IDM_TECHPART_FIRST_COLUMN, kFixedColumns);
        InsertItem(std::move(columns));
        return true;
    }

private:
    CCoolGrid* m_pGrid;
    int m_nCategory;
};

} // namespace

CTechpartSelectDialog::CTechpartSelectDialog(CTechpartSelection& model)
    : CMFCDialog(IDD_TECHPART_PANE), m_model(model), m_history(kHistoryKey, kHistoryPrefix)
{
    HandleCommand(IDC_PANE_SEARCH_BUTTON, [this] { OnSearch(); });
    HandleCommand(IDC_TECHPART_APPLIED_ONLY, [this] { OnClearSearch(); });
    HandleCommand(IDM_TECHPART_DELETE, [this] { OnDeleteFactor(); });
    HandleCommand(IDM_GRID_MULTI_LINE,
                  [this] { m_grid.SetGridFlags(m_grid.GetGridFlags() ^ GridFlag::MultiLineText); });
    HandleCommand(IDM_GRID_WHEEL_ROW,
                  [this] { m_grid.SetGridFlags(m_grid.GetGridFlags() ^ GridFlag::WheelChangesRow); });
    for (int id = IDM_TECHPART_FIRST_COLUMN; id <= IDM_TECHPART_LAST_COLUMN; ++id)
        HandleCommand(
            id, [this, id] { ToggleColumnFromMenu(id - IDM_TECHPART_FIRST_COLUMN, m_grid, ColumnTable()); });
    HandleNotify(IDC_TECHPART_GRID, NM_CLICK, [this](NMHDR& header) -> LRESULT {
        OnGridClick(reinterpret_cast<NMCOOLGRID&>(header).iRow);
        return 0;
    });
    HandleNotify(IDC_TECHPART_GRID, NM_DBLCLK, [this](NMHDR& header) -> LRESULT {
        OnGridDblClk(reinterpret_cast<NMCOOLGRID&>(header).iRow);
        return 0;
    });
    HandleMessage(WM_SIZE, [this](WPARAM, LPARAM) -> LRESULT {
        OnSize();
        return 0;
    });
    // The context menu shows which columns are shown and which options of the grid are on.
    HandleMessage(WM_INITMENUPOPUP, [this](WPARAM menu, LPARAM) -> LRESULT {
        UpdateMenuCommands(reinterpret_cast<HMENU>(menu), [this](CCmdUI& item) {
            if (item.m_nID >= IDM_TECHPART_FIRST_COLUMN && item.m_nID <= IDM_TECHPART_LAST_COLUMN)
                UpdateColumnMenuItem(item, IDM_TECHPART_FIRST_COLUMN, m_grid);
            else if (item.m_nID == IDM_TECHPART_COLUMNS)
                item.Enable(true);
            else if (item.m_nID == IDM_GRID_MULTI_LINE)
                item.SetCheck((m_grid.GetGridFlags() & GridFlag::MultiLineText) ? 1 : 0);
            else if (item.m_nID == IDM_GRID_WHEEL_ROW)
                item.SetCheck((m_grid.GetGridFlags() & GridFlag::WheelChangesRow) ? 1 : 0);
        });
        return 0;
    });
    m_model.SetFocusGrid([this] {
        if (m_grid.Handle())
            m_grid.Focus();
    });
}

bool CTechpartSelectDialog::OnInitDialog()
{
    const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
    CMFCDialog::OnInitDialog();
    m_chkAppliedOnly.Subclass(Item(IDC_TECHPART_APPLIED_ONLY).Handle());
    m_cbSearch.Subclass(Item(IDC_PANE_SEARCH).Handle());
    m_grpFrame.Subclass(Item(IDC_PANE_FRAME).Handle());
    m_btnSearch = Item(IDC_PANE_SEARCH_BUTTON);
    LoadSearchHistory();
    m_pColumnDefs = ColumnTable();

    m_grid.SetCheckBoxSize(kCheckBoxSize);
    m_grid.m_bHeaderCheckBox = true;
    m_grid.m_nHeaderCheckPlace = HeaderCheckPlace::Centre;
    m_grid.m_nHeaderClickMode = HeaderClickMode::UncheckAll;
    m_grid.m_bMixedClickChecks = false;
    m_grid.CreateFromControl(m_pColumnDefs, kColumnCount, *this, kGridTitle, IDC_TECHPART_GRID);
    m_grid.SetGridFlags(kGridFlags);
    Render();
    if (m_grid.Handle()) {
        const RECT bounds = m_grid.Bounds();
        const double width = bounds.right - bounds.left - 30;
        const double shares[kColumnCount] = {0, 0.2, 0.15, 0.4, 0.15, 0.2};
        for (int column = 0; column < kColumnCount; ++column)
            m_grid.Header().SetColumnWidth(
                column, column == 0 ? 30 : static_cast<int>(width * shares[column]), kMinimumColumnWidth);
        for (int column = 0; column < kColumnCount; ++column)
            m_grid.Header().GetColumn(column)->AddListItem(kColumnKeys[column], "", 0, 0);
        m_grid.Refresh();
    }
    m_tips.AttachToWindow(*this);
    m_tips.AddControlTips(IDC_TECHPART_GRID, [this](POINT point) { return m_grid.TipAt(point); });
    return true;
}

int CTechpartSelectDialog::CheckColumn() const
{
    const CCoolGridHeader& header = m_grid.Header();
    for (int column = 0; column < header.GetColumnCount(); ++column)
        if (header.GetColumn(column)->GetKind() == GridColumnKind::Check &&
            header.GetColumn(column)->IsVisible())
            return column;
    return -1;
}

void CTechpartSelectDialog::Render()
{
    m_grid.DeleteAllRows();
    const CCoolGridHeader& header = m_grid.Header();
    const int check = CheckColumn();
    for (const TechpartRow& row : m_model.Rows()) {
        std::vector<std::string> texts(static_cast<size_t>(header.GetColumnCount()));
        for (int column = 0; column < header.GetColumnCount(); ++column) {
            const std::string& caption = header.GetColumn(column)->GetCaption();
            static const char* const captions[] = {"Шифр", "Категория", "Наименование", "Значения",
                                                   "Обоснование"};
            for (size_t field = 0; field < std::size(captions); ++field)
                if (caption == captions[field])
                    texts[static_cast<size_t>(column)] = row.texts[field];
        }
        if (check >= 0)
            texts[static_cast<size_t>(check)] = IntToStr(row.state);
        m_grid.SetRowData(m_grid.AddRow(texts), row.id);
    }
    if (header.m_nSortColumn >= 0) {
        m_grid.Header().SortRows(header.m_nSortColumn);
        TakeGrid();
    }
    ShowCount();
}

void CTechpartSelectDialog::TakeGrid()
{
    std::vector<int> ids;
    for (int row = 0; row < m_grid.GetRowCount(); ++row)
        ids.push_back(m_grid.GetRowData(row));
    m_model.MatchOrder(ids);
    const int check = CheckColumn();
    if (check < 0)
        return;
    for (int row = 0; row < m_grid.GetRowCount() && row < m_model.RowCount(); ++row) {
        std::string text;
        m_grid.GetCellText(row, check, text);
        m_model.SetRowState(row, text.empty() ? 0 : std::atoi(text.c_str()));
    }
}

void CTechpartSelectDialog::ShowCount()
{
    if (m_showCount)
        m_showCount(m_model.SelectedCountText());
}

void CTechpartSelectDialog::LoadSearchHistory()
{
    m_history.Load();
    ShowHistory();
}

void CTechpartSelectDialog::ShowHistory()
{
    const std::string text = m_cbSearch.Text();
    m_cbSearch.Send(CB_RESETCONTENT);
    for (const std::string& entry : m_history.Entries())
        m_cbSearch.Send(CB_ADDSTRING, 0, entry.c_str());
    m_cbSearch.SetText(text);
}

void CTechpartSelectDialog::OnResetGrid()
{
    m_model.ResetRows(m_cbSearch.Text(), m_chkAppliedOnly.GetCheckState() != 0);
    Render();
    if (m_grid.GetRowCount() > 0)
        m_grid.SetCurRow(0, true);
}

void CTechpartSelectDialog::OnSearch()
{
    const std::string text = m_cbSearch.Text();
    if (!text.empty()) {
        m_history.Add(text);
        ShowHistory();
    }
    m_model.RefillGrid(text, m_chkAppliedOnly.GetCheckState() != 0);
    Render();
    if (m_grid.GetRowCount() > 0)
        m_grid.SetCurRow(0, true);
}

void CTechpartSelectDialog::OnClearSearch()
{
    const bool appliedOnly = m_chkAppliedOnly.GetCheckState() != 0;
    m_cbSearch.SetText("");
    m_cbSearch.Enable(!appliedOnly);
    m_cbSearch.SetGrey(appliedOnly);
    TakeGrid();
    m_model.ToggleAppliedOnly(appliedOnly);
    Render();
}

void CTechpartSelectDialog::OnGridClick(int row)
{
    TakeGrid();
    m_model.OnGridClick(row);
    Render();
    if (row >= 0 && row < m_grid.GetRowCount())
        m_grid.SetCurRow(row, false);
}

void CTechpartSelectDialog::OnGridDblClk(int row)
{
    TakeGrid();
    m_model.ToggleRow(row);
    Render();
    if (m_model.CurrentRow() >= 0)
        m_grid.SetCurRow(m_model.CurrentRow(), true);
}

void CTechpartSelectDialog::OnDeleteFactor()
{
    const std::set<int>& selected = m_grid.GetSelectedRows();
    const int row = selected.empty() ? m_grid.GetCurRow() : *selected.begin();
    if (row < 0)
        return;
    TakeGrid();
    m_model.DeleteFactor(row);
    Render();
}

bool CTechpartSelectDialog::PreTranslateMessage(MSG& message)
{
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
        IsChild(m_cbSearch.Handle(), message.hwnd)) {
        OnSearch();
        return true;
    }
    if (message.message == WM_KEYDOWN && message.wParam == VK_SPACE && message.hwnd == m_grid.Handle()) {
        const int row = m_grid.GetCurRow();
        TakeGrid();
        const int state = m_model.GetRowState(row);
        if (state != RowState::Blocked && state != RowState::LockedChecked &&
            state != RowState::LockedMixed) {
            if (row >= 0)
                OnGridDblClk(row);
            else
                ShowCount();
        }
    }
    switch (message.message) {
    case WM_MOUSEMOVE: {
        POINT point = message.pt;
        ScreenToClient(m_hWnd, &point);
        m_tips.TrackMouse(point);
        break;
    }
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MOUSEWHEEL:
        m_tips.Hide();
        break;
    default:
        break;
    }
    if (message.message == WM_RBUTTONUP) {
        RECT search{};
        GetWindowRect(m_cbSearch.Handle(), &search);
        if (message.pt.y > search.bottom + 3)
            ShowContextMenu();
    }
    return CMFCDialog::PreTranslateMessage(message);
}

void CTechpartSelectDialog::ShowContextMenu()
{
    const DWORD position = GetMessagePos();
    auto* menu = new CTechpartSelectPopupMenu(m_grid, m_model.CurrentCategory());
    menu->CreateForView(Handle(), GET_X_LPARAM(position), GET_Y_LPARAM(position), nullptr);
}

GridState CTechpartSelectDialog::ColumnState()
{
    GridState state;
    const CCoolGridHeader& header = m_grid.Header();
    for (int column = 0; column < header.GetColumnCount(); ++column) {
        const CCoolGridCell& cell = *header.GetColumn(column);
        state.columns.push_back({cell.GetCaption(), cell.GetWidth(), cell.IsVisible()});
    }
    state.sortColumn = header.m_nSortColumn;
    state.sortAscending = header.m_bSortAscending;
    state.flags = m_grid.GetGridFlags();
    return state;
}

void CTechpartSelectDialog::RestoreColumnState()
{
    const GridState stored = RestoreGridState(ColumnState());
    CCoolGridHeader& header = m_grid.Header();
    for (size_t position = 0; position < stored.columns.size(); ++position) {
        const GridColumnState& wanted = stored.columns[position];
        for (int column = 0; column < header.GetColumnCount(); ++column)
            if (header.GetColumn(column)->GetCaption() == wanted.title) {
                if (column != static_cast<int>(position))
                    m_grid.MoveColumn(column, static_cast<int>(position));
                break;
            }
        CCoolGridCell& cell = *header.GetColumn(static_cast<int>(position));
        cell.SetWidth(wanted.width);
        cell.SetVisible(wanted.visible);
    }
    header.m_bSortAscending = stored.sortAscending;
    if (stored.sortColumn != header.m_nSortColumn)
        header.SetSortColumn(stored.sortColumn);
    m_grid.SetGridFlags(stored.flags);
    m_grid.Refresh();
    TakeGrid();
}

void CTechpartSelectDialog::OnSize()
{
    const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
    const SIZE client = ClientSize();
    LONG searchRight = client.cx;
    const CWindowRef button = m_btnSearch;
    if (button.Handle()) {
        const RECT bounds = button.Bounds();
        const LONG width = bounds.right - bounds.left;
        button.SetBounds(client.cx - 4 - width, bounds.top, width, bounds.bottom - bounds.top);
        searchRight = client.cx - 4 - width - 2;
    }
    if (m_cbSearch.Handle()) {
        const RECT bounds = m_cbSearch.Bounds();
        m_cbSearch.SetBounds(bounds.left, bounds.top, searchRight - bounds.left, bounds.bottom - bounds.top);
    }
    if (m_grpFrame.Handle()) {
        const RECT bounds = m_grpFrame.Bounds();
        m_grpFrame.SetBounds(bounds.left, bounds.top, client.cx - bounds.left, client.cy - 2 - bounds.top);
    }
    if (m_grid.Handle()) {
        const RECT bounds = m_grid.Bounds();
        m_grid.SetBounds(bounds.left, bounds.top, client.cx - 4 - bounds.left, client.cy - 3 - bounds.top);
    }
    RedrawWindow(Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}
