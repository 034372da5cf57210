// The window of the grid: its making, drawing, scrolling and what the mouse and the keys do.

#include "ui/controls/cool_grid.h"

#include "common/text.h"
#include "ui/controls/drawing.h"

#include <commctrl.h>

#include <algorithm>

namespace {

constexpr char kGridClass[] = "Corvant.CoolGrid";
constexpr int kCellPadding = 3;
constexpr int kBorderGrip = 3;
constexpr int kSmallestColumn = 5;
constexpr int kWheelRows = 3;
// The room at the right of the sorted column's caption where its triangle goes.
constexpr int kSortMarkWidth = 12;

void RegisterGridClass()
{
    static const bool registered = [] {
        WNDCLASSA grid{};
        grid.style = CS_DBLCLKS;
        grid.lpfnWndProc = DefWindowProcA;
        grid.hCursor = LoadCursor(nullptr, IDC_ARROW);
        grid.lpszClassName = kGridClass;
        return RegisterClassA(&grid) != 0;
    }();
    (void)registered;
}

POINT PointOf(LPARAM lParam)
{
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

UINT AlignmentOf(int format)
{
    switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT:
        return DT_RIGHT;
    case LVCFMT_CENTER:
        return DT_CENTER;
    default:
        return DT_LEFT;
    }
}

/// Draws into a bitmap and puts it on the screen at once, so that the grid does not flicker.
class CBufferedPaint
{
public:
    CBufferedPaint(HDC target, const RECT& area)
        : m_target(target), m_area(area), m_dc(CreateCompatibleDC(target)),
          m_bitmap(CreateCompatibleBitmap(target, area.right - area.left, area.bottom - area.top)),
          m_old(SelectObject(m_dc, m_bitmap))
    {
    }
    ~CBufferedPaint()
    {
        BitBlt(m_target, m_area.left, m_area.top, m_area.right - m_area.left, m_area.bottom - m_area.top,
               m_dc, 0, 0, SRCCOPY);
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    CBufferedPaint(const CBufferedPaint&) = delete;
    CBufferedPaint& operator=(const CBufferedPaint&) = delete;

    HDC Dc() const { return m_dc; }

private:
    HDC m_target;
    RECT m_area;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

} // namespace

bool CCoolGrid::CreateFromControl(const COOLGRID_COLUMN_DEF* definitions, int count, CWindowRef parent,
                                  const std::string& title, int controlId)
{
    const CWindowRef placeholder = parent.Item(controlId);
    if (!parent.Handle() || !definitions || count <= 0 || !placeholder.Handle() ||
        GetParent(placeholder.Handle()) != parent.Handle() || m_hWnd)
        return false;
    const RECT bounds = placeholder.Bounds();
    const HWND before = GetWindow(placeholder.Handle(), GW_HWNDPREV);
    DestroyWindow(placeholder.Handle());

    RegisterGridClass();
    const HWND window = CreateWindowExA(
        WS_EX_CLIENTEDGE, kGridClass, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, bounds.left,
        bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, parent.Handle(),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), nullptr, nullptr);
    if (!window)
        return false;
    // Where the placeholder was in the order of the keyboard.
    SetWindowPos(window, before ? before : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Subclass(window);
    m_font = reinterpret_cast<HFONT>(parent.Send(WM_GETFONT));
    MeasureFonts();
    if (!title.empty())
        SetTitle(title);
    AddColumns(definitions, count, bounds.right - bounds.left);
    UpdateScrollBars();
    return true;
}

void CCoolGrid::SetTitle(const std::string& title)
{
    m_title = title;
    if (!m_titleFont) {
        LOGFONTA bold{};
        bold.lfHeight = -16;
        bold.lfWeight = FW_BOLD;
        bold.lfCharSet = DEFAULT_CHARSET;
        lstrcpyA(bold.lfFaceName, "Tahoma");
        m_titleFont = CreateFontIndirectA(&bold);
    }
    MeasureFonts();
    Refresh();
}

void CCoolGrid::Refresh()
{
    if (!m_hWnd)
        return;
    // Many rows may come one by one: the scroll bars are set once, before the grid is painted.
    m_layoutChanged = true;
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CCoolGrid::MeasureFonts()
{
    if (!m_hWnd)
        return;
    const CClientDC dc(m_hWnd);
    TEXTMETRICW metrics{};
    {
        const CFontSelection font(dc, m_font);
        GetTextMetricsW(dc, &metrics);
        m_lineHeight = metrics.tmHeight;
    }
    m_titleHeight = 0;
    if (!m_title.empty()) {
        const CFontSelection font(dc, m_titleFont);
        GetTextMetricsW(dc, &metrics);
        m_titleHeight = metrics.tmHeight + 2 * kCellPadding;
    }
}

int CCoolGrid::HeaderHeight() const
{
    return std::max(m_lineHeight, m_checkBoxSize) + 2 * kCellPadding;
}

int CCoolGrid::RowHeight(int row) const
{
    const int single = HeaderHeight();
    if (!(m_flags & GridFlag::MultiLineText) || row < 0 || row >= GetRowCount())
        return single;
    const CClientDC dc(m_hWnd);
    const CFontSelection font(dc, m_font);
    int height = single;
    for (int column = 0; column < m_header.GetColumnCount(); ++column) {
        const CCoolGridCell& cell = *m_header.GetColumn(column);
        if (!cell.IsVisible() || cell.GetKind() == GridColumnKind::Check)
            continue;
        const std::wstring& text = m_rows[row].cells[cell.Field()];
        RECT area{0, 0, std::max(1, cell.GetWidth() - 2 * kCellPadding), 0};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        height = std::max<int>(height, area.bottom + 2 * kCellPadding);
    }
    return height;
}

RECT CCoolGrid::ColumnRect(int column) const
{
    int left = -m_scrollX;
    for (int index = 0; index < column; ++index) {
        const CCoolGridCell& cell = *m_header.GetColumn(index);
        if (cell.IsVisible())
            left += cell.GetWidth();
    }
    const CCoolGridCell* cell = m_header.GetColumn(column);
    const int width = cell && cell->IsVisible() ? cell->GetWidth() : 0;
    const int top = TitleHeight();
    return {left, top, left + width, top + HeaderHeight()};
}

RECT CCoolGrid::CellRect(int row, int column) const
{
    const CCoolGridCell* cell = m_header.GetColumn(column);
    if (!m_hWnd || !cell || !cell->IsVisible() || row >= GetRowCount() || (row >= 0 && row < m_firstRow))
        return {};
    RECT rect = ColumnRect(column);
    if (row < 0)
        return rect;
    const LONG bottom = ClientSize().cy;
    rect.top = rect.bottom;
    for (int index = m_firstRow; index < row && rect.top < bottom; ++index)
        rect.top += RowHeight(index);
    rect.bottom = rect.top + RowHeight(row);
    return rect.top < bottom ? rect : RECT{};
}

RECT CCoolGrid::CheckBoxRect(const RECT& cell) const
{
    const int size = m_checkBoxSize;
    const int left = (cell.left + cell.right - size) / 2;
    const int top = (cell.top + cell.bottom - size) / 2;
    return {left, top, left + size, top + size};
}

UINT CCoolGrid::TextFormat() const
{
    // A word wider than its cell ends in an ellipsis, as does a line too long for it.
    return DT_NOPREFIX | ((m_flags & GridFlag::MultiLineText) ? DT_WORDBREAK | DT_WORD_ELLIPSIS
                                                              : DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

RECT CCoolGrid::CaptionRect(int column) const
{
    RECT text = ColumnRect(column);
    InflateRect(&text, -kCellPadding, 0);
    if (column == m_header.m_nSortColumn)
        text.right -= kSortMarkWidth;
    return text;
}

std::wstring CCoolGrid::TipAt(POINT point) const
{
    if (!m_hWnd)
        return {};
    const Hit hit = HitTest(point);
    const CCoolGridCell* cell = m_header.GetColumn(hit.column);
    if (!cell || hit.onCheckBox ||
        (!hit.inHeader && (hit.row < 0 || cell->GetKind() == GridColumnKind::Check)))
        return {};
    std::wstring text;
    RECT area{};
    UINT format = DT_SINGLELINE | DT_NOPREFIX;
    if (hit.inHeader) {
        text = ToWide(cell->GetCaption());
        area = CaptionRect(hit.column);
    } else {
        text = m_rows[hit.row].cells[cell->Field()];
        area = CellRect(hit.row, hit.column);
        InflateRect(&area, -kCellPadding, -kCellPadding);
        format = TextFormat() & ~(DT_END_ELLIPSIS | DT_WORD_ELLIPSIS);
    }
    const CClientDC dc(m_hWnd);
    const CFontSelection font(dc, m_font);
    RECT needed{0, 0, std::max(1L, area.right - area.left), 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, format | DT_CALCRECT);
    const bool whole = needed.right <= area.right - area.left && needed.bottom <= area.bottom - area.top;
    return whole ? std::wstring() : text;
}

int CCoolGrid::VisibleRowCount() const
{
    const SIZE client = ClientSize();
    int y = TitleHeight() + HeaderHeight();
    int count = 0;
    for (int row = m_firstRow; row < GetRowCount() && y + RowHeight(row) <= client.cy; ++row) {
        y += RowHeight(row);
        ++count;
    }
    return std::max(1, count);
}

CCoolGrid::Hit CCoolGrid::HitTest(POINT point) const
{
    Hit hit;
    const int titleBottom = TitleHeight();
    if (point.y < titleBottom)
        return hit;
    for (int column = 0; column < m_header.GetColumnCount(); ++column) {
        if (!m_header.GetColumn(column)->IsVisible())
            continue;
        const RECT rect = ColumnRect(column);
        if (point.x >= rect.left && point.x < rect.right)
            hit.column = column;
        if (std::abs(point.x - rect.right) <= kBorderGrip)
            hit.border = column;
    }
    const int headerBottom = titleBottom + HeaderHeight();
    if (point.y < headerBottom) {
        hit.inHeader = true;
        const CCoolGridCell* cell = m_header.GetColumn(hit.column);
        if (m_bHeaderCheckBox && cell && cell->GetKind() == GridColumnKind::Check &&
            cell->GetCaption().empty()) {
            RECT box = CheckBoxRect(ColumnRect(hit.column));
            if (m_nHeaderCheckPlace == HeaderCheckPlace::Left)
                OffsetRect(&box, ColumnRect(hit.column).left + 1 - box.left, 0);
            hit.onCheckBox = PtInRect(&box, point) != 0;
        }
        return hit;
    }
    hit.border = -1;
    int y = headerBottom;
    for (int row = m_firstRow; row < GetRowCount(); ++row) {
        const int height = RowHeight(row);
        if (point.y < y + height) {
            hit.row = row;
            const CCoolGridCell* cell = m_header.GetColumn(hit.column);
            if (cell && cell->GetKind() == GridColumnKind::Check) {
                RECT area = ColumnRect(hit.column);
                area.top = y;
                area.bottom = y + height;
                const RECT box = CheckBoxRect(area);
                hit.onCheckBox = PtInRect(&box, point) != 0;
            }
            break;
        }
        y += height;
    }
    return hit;
}

void CCoolGrid::UpdateScrollBars()
{
    if (!m_hWnd)
        return;
    m_firstRow = std::clamp(m_firstRow, 0, std::max(0, GetRowCount() - 1));
    SCROLLINFO vertical{sizeof(vertical), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL};
    vertical.nMax = std::max(0, GetRowCount() - 1);
    vertical.nPage = static_cast<UINT>(VisibleRowCount());
    vertical.nPos = m_firstRow;
    SetScrollInfo(m_hWnd, SB_VERT, &vertical, TRUE);

    int width = 0;
    for (int column = 0; column < m_header.GetColumnCount(); ++column) {
        if (m_header.GetColumn(column)->IsVisible())
            width += m_header.GetColumn(column)->GetWidth();
    }
    const SIZE client = ClientSize();
    m_scrollX = std::clamp(m_scrollX, 0, std::max(0, width - static_cast<int>(client.cx)));
    SCROLLINFO horizontal{sizeof(horizontal), SIF_RANGE | SIF_PAGE | SIF_POS};
    horizontal.nMax = std::max(0, width - 1);
    horizontal.nPage = static_cast<UINT>(std::max(0L, client.cx));
    horizontal.nPos = m_scrollX;
    SetScrollInfo(m_hWnd, SB_HORZ, &horizontal, TRUE);
}

void CCoolGrid::EnsureVisible(int row)
{
    if (!m_hWnd || row < 0)
        return;
    if (row < m_firstRow) {
        m_firstRow = row;
        return;
    }
    // Walking up from the row over the rows that fit with it, to the first shown at most: the view scrolls
    // no further than the row needs, and a jump far down measures only the rows that end up in view.
    const int room = static_cast<int>(ClientSize().cy) - TitleHeight() - HeaderHeight();
    int first = row;
    for (int height = RowHeight(row); first > m_firstRow; --first) {
        const int above = RowHeight(first - 1);
        if (height + above > room)
            break;
        height += above;
    }
    m_firstRow = first;
}

void CCoolGrid::OnPaint()
{
    if (std::exchange(m_layoutChanged, false))
        UpdateScrollBars();
    PAINTSTRUCT paint{};
    const HDC target = BeginPaint(m_hWnd, &paint);
    const SIZE size = ClientSize();
    const RECT client{0, 0, size.cx, size.cy};
    if (size.cx > 0 && size.cy > 0) {
        const CBufferedPaint buffer(target, client);
        const HDC dc = buffer.Dc();
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        SetBkMode(dc, TRANSPARENT);
        if (!m_title.empty()) {
            RECT band{0, 0, size.cx, TitleHeight()};
            FillRect(dc, &band, GetSysColorBrush(COLOR_BTNFACE));
            const CFontSelection font(dc, m_titleFont);
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            band.left += kCellPadding;
            const std::wstring title = ToWide(m_title);
            DrawTextW(dc, title.c_str(), static_cast<int>(title.size()), &band,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        const CFontSelection font(dc, m_font);
        DrawHeader(dc, client);
        DrawRows(dc, client);
    }
    EndPaint(m_hWnd, &paint);
}

void CCoolGrid::DrawCheck(HDC dc, const RECT& cell, const std::wstring& state) const
{
    const RECT box = CheckBoxRect(cell);
    int shown = 0;
    if (state == L"1" || state == L"4")
        shown = 1;
    else if (state == L"2" || state == L"5")
        shown = 2;
    // Blocked and locked rows cannot be clicked, and look so.
    const bool enabled = state != L"3" && state != L"4" && state != L"5";
    DrawCheckBox(dc, box, shown, enabled && IsWindowEnabled(m_hWnd));
}

void CCoolGrid::DrawHeader(HDC dc, const RECT& client) const
{
    RECT band{0, TitleHeight(), client.right, TitleHeight() + HeaderHeight()};
    FillRect(dc, &band, GetSysColorBrush(COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (int column = 0; column < m_header.GetColumnCount(); ++column) {
        const CCoolGridCell& cell = *m_header.GetColumn(column);
        if (!cell.IsVisible())
            continue;
        RECT rect = ColumnRect(column);
        if (rect.right < 0 || rect.left > client.right)
            continue;
        DrawEdge(dc, &rect, EDGE_RAISED, BF_RECT | BF_SOFT);
        if (m_bHeaderCheckBox && cell.GetKind() == GridColumnKind::Check && cell.GetCaption().empty()) {
            RECT box = rect;
            if (m_nHeaderCheckPlace == HeaderCheckPlace::Left)
                box.right = box.left + 2 + m_checkBoxSize;
            DrawCheckBox(dc, CheckBoxRect(box), 0, IsWindowEnabled(m_hWnd));
            continue;
        }
        RECT text = CaptionRect(column);
        if (column == m_header.m_nSortColumn) {
            // A small triangle at the right tells the direction.
            const int x = text.right + kSortMarkWidth - 5;
            const int y = (text.top + text.bottom) / 2;
            const int sign = m_header.m_bSortAscending ? -1 : 1;
            const POINT arrow[] = {{x - 4, y - 2 * sign}, {x + 4, y - 2 * sign}, {x, y + 2 * sign}};
            const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
            const HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_BTNSHADOW));
            Polygon(dc, arrow, 3);
            SelectObject(dc, oldBrush);
            SelectObject(dc, oldPen);
        }
        const std::wstring caption = ToWide(cell.GetCaption());
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | AlignmentOf(cell.GetFormat()));
    }
}

void CCoolGrid::DrawRows(HDC dc, const RECT& client) const
{
    const bool focused = GetFocus() == m_hWnd;
    const HPEN line = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    const HGDIOBJ oldPen = SelectObject(dc, line);
    const UINT format = TextFormat();
    int y = TitleHeight() + HeaderHeight();
    for (int row = m_firstRow; row < GetRowCount() && y < client.bottom; ++row) {
        const int height = RowHeight(row);
        const bool marked = row == m_currentRow || m_selectedRows.count(row);
        RECT band{0, y, client.right, y + height};
        if (marked)
            FillRect(dc, &band, GetSysColorBrush(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
        SetTextColor(dc, GetSysColor(marked && focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        for (int column = 0; column < m_header.GetColumnCount(); ++column) {
            const CCoolGridCell& cell = *m_header.GetColumn(column);
            if (!cell.IsVisible())
                continue;
            RECT rect = ColumnRect(column);
            rect.top = y;
            rect.bottom = y + height;
            if (rect.right >= 0 && rect.left <= client.right) {
                const std::wstring& text = m_rows[row].cells[cell.Field()];
                if (cell.GetKind() == GridColumnKind::Check) {
                    DrawCheck(dc, rect, text);
                } else {
                    RECT area = rect;
                    InflateRect(&area, -kCellPadding, -kCellPadding);
                    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
                }
            }
            MoveToEx(dc, rect.right - 1, rect.top, nullptr);
            LineTo(dc, rect.right - 1, rect.bottom);
        }
        MoveToEx(dc, 0, y + height - 1, nullptr);
        LineTo(dc, client.right, y + height - 1);
        if (row == m_currentRow && focused)
            DrawFocusRect(dc, &band);
        y += height;
    }
    SelectObject(dc, oldPen);
    DeleteObject(line);
}

void CCoolGrid::OnLeftButtonDown(POINT point)
{
    SetFocus(m_hWnd);
    const Hit hit = HitTest(point);
    if (hit.inHeader && hit.border >= 0) {
        m_resizing = hit.border;
        m_resizeOrigin = ColumnRect(hit.border).left;
        SetCapture(m_hWnd);
    } else if (hit.inHeader) {
        m_pressedColumn = hit.column;
        SetCapture(m_hWnd);
    }
}

void CCoolGrid::OnMouseMove(POINT point)
{
    if (m_resizing < 0)
        return;
    if (CCoolGridCell* column = m_header.GetColumn(m_resizing)) {
        column->SetWidth(std::max(kSmallestColumn, static_cast<int>(point.x) - m_resizeOrigin));
        Refresh();
    }
}

void CCoolGrid::OnLeftButtonUp(POINT point)
{
    if (GetCapture() == m_hWnd)
        ReleaseCapture();
    const Hit hit = HitTest(point);
    if (m_resizing >= 0) {
        m_resizing = -1;
        return;
    }
    if (m_pressedColumn >= 0) {
        const int pressed = std::exchange(m_pressedColumn, -1);
        if (!hit.inHeader || hit.column != pressed)
            return;
        if (hit.onCheckBox) {
            ClickHeaderCheckBox();
        } else if (m_header.m_bSortEnabled) {
            if (m_header.m_nSortColumn == pressed)
                m_header.m_bSortAscending = !m_header.m_bSortAscending;
            m_header.SetSortColumn(pressed);
        }
        return;
    }
    // The release that ends a double click is no click of its own.
    if (std::exchange(m_releaseEndsDoubleClick, false))
        return;
    if (hit.row >= 0)
        ClickRow(hit.row, hit.column, hit.onCheckBox);
}

void CCoolGrid::OnKey(UINT key)
{
    const int page = VisibleRowCount();
    int row = m_currentRow;
    switch (key) {
    case VK_UP:
        row = std::max(0, row - 1);
        break;
    case VK_DOWN:
        row = row + 1;
        break;
    case VK_PRIOR:
        row = std::max(0, row - page);
        break;
    case VK_NEXT:
        row = row + page;
        break;
    case VK_HOME:
        row = 0;
        break;
    case VK_END:
        row = GetRowCount() - 1;
        break;
    default:
        return;
    }
    if (GetRowCount() > 0)
        SetCurRow(std::min(row, GetRowCount() - 1), true);
}

void CCoolGrid::OnWheel(int delta)
{
    const int steps = delta > 0 ? -1 : 1;
    if ((m_flags & GridFlag::WheelChangesRow) && GetRowCount() > 0) {
        SetCurRow(std::max(0, std::min(m_currentRow + steps, GetRowCount() - 1)), true);
        return;
    }
    m_firstRow = std::clamp(m_firstRow + steps * kWheelRows, 0, std::max(0, GetRowCount() - 1));
    Refresh();
}

void CCoolGrid::OnScroll(int bar, UINT code)
{
    SCROLLINFO info{sizeof(info), SIF_ALL};
    GetScrollInfo(m_hWnd, bar, &info);
    const int line = bar == SB_VERT ? 1 : 20;
    int position = info.nPos;
    switch (code) {
    case SB_LINEUP:
        position -= line;
        break;
    case SB_LINEDOWN:
        position += line;
        break;
    case SB_PAGEUP:
        position -= static_cast<int>(info.nPage);
        break;
    case SB_PAGEDOWN:
        position += static_cast<int>(info.nPage);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = info.nMin;
        break;
    case SB_BOTTOM:
        position = info.nMax;
        break;
    default:
        return;
    }
    (bar == SB_VERT ? m_firstRow : m_scrollX) = std::max(0, position);
    Refresh();
}

LRESULT CCoolGrid::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_SIZE:
        Refresh();
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        InvalidateRect(m_hWnd, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE: {
        // Enter on the grid is the grid's: it presses no default button of the window around it.
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        const bool enter = key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN;
        return DLGC_WANTARROWS | (enter ? DLGC_WANTMESSAGE : 0);
    }
    case WM_SETFONT:
        m_font = reinterpret_cast<HFONT>(wParam);
        MeasureFonts();
        Refresh();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font);
    case WM_SETCURSOR: {
        POINT point{};
        GetCursorPos(&point);
        ScreenToClient(m_hWnd, &point);
        const Hit hit = HitTest(point);
        if (LOWORD(lParam) == HTCLIENT && hit.inHeader && hit.border >= 0) {
            SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
            return TRUE;
        }
        break;
    }
    case WM_LBUTTONDOWN:
        OnLeftButtonDown(PointOf(lParam));
        return 0;
    case WM_LBUTTONDBLCLK: {
        SetFocus(m_hWnd);
        const Hit hit = HitTest(PointOf(lParam));
        if (hit.inHeader) {
            OnLeftButtonDown(PointOf(lParam));
            return 0;
        }
        m_releaseEndsDoubleClick = true;
        Notify(NM_DBLCLK, hit.row);
        return 0;
    }
    case WM_MOUSEMOVE:
        OnMouseMove(PointOf(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnLeftButtonUp(PointOf(lParam));
        return 0;
    case WM_CAPTURECHANGED:
        m_resizing = -1;
        return 0;
    case WM_KEYDOWN:
        OnKey(static_cast<UINT>(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        OnWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    case WM_VSCROLL:
        OnScroll(SB_VERT, LOWORD(wParam));
        return 0;
    case WM_HSCROLL:
        OnScroll(SB_HORZ, LOWORD(wParam));
        return 0;
    default:
        break;
    }
    return CWindow::WindowProc(message, wParam, lParam);
}
