#pragma once

#include "platform/window.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

/// One choice item of a column definition.
struct COOLGRID_LIST_ITEM
{
    char szText[2048];
    char szText2[256];
    int32_t nValue;
    uint8_t bFlag;
};

/// How a caller describes a column of a grid, in a static table.
struct COOLGRID_COLUMN_DEF
{
    char szCaption[256];
    int32_t nFormat;
    COOLGRID_LIST_ITEM items[8];
    /// Above 0 a weight of the grid's width, below 0 that many pixels.
    int32_t nWidth;
    int32_t nOption;
    /// GridColumnKind.
    int32_t nKind;
};

namespace GridColumnKind {
/// A column of check boxes whose cell text is a row state: "0" clear, "1" checked, "2" mixed, "3" blocked,
/// "4" locked checked, "5" locked mixed.
inline constexpr int32_t Check = 9;
} // namespace GridColumnKind

/// Bits of the grid's option word.
namespace GridFlag {
/// Cell texts wrap onto as many lines as they need; otherwise each row is one line high.
inline constexpr DWORD MultiLineText = 0x1;
/// The mouse wheel moves the current row; otherwise it scrolls.
inline constexpr DWORD WheelChangesRow = 0x20;
/// Kept for the callers that set it: this grid draws from its rows and keeps no cache.
inline constexpr DWORD NoCacheRefill = 0x400;
} // namespace GridFlag

/// Where the header's check box stands in its cell.
namespace HeaderCheckPlace {
inline constexpr int Left = 0x100;
inline constexpr int Centre = 0x300;
} // namespace HeaderCheckPlace

/// What a click on the header's check box does to the rows.
namespace HeaderClickMode {
inline constexpr int CheckAll = 1;
inline constexpr int UncheckAll = -1;
/// Checks all when none is checked, else unchecks all.
inline constexpr int Toggle = 0;
} // namespace HeaderClickMode

/// What NM_CLICK and NM_DBLCLK of a grid carry: the header, then the row (-1 for none).
struct NMCOOLGRID
{
    NMHDR hdr;
    int iRow;
};

/// The rules of the grid that need no window.
namespace CoolGridRules {
/// The text that a click on the check box of a cell in that state leaves: "1" becomes "0"; "2" becomes "1"
/// with `mixedClickChecks`, else "0"; "3", "4" and "5" stay; anything else becomes "1".
std::string ClickedCheckText(const std::string& text, bool mixedClickChecks);
/// The text that a click on the header's check box gives every row that is not blocked or locked.
std::string HeaderCheckText(int mode, bool anyChecked);
/// "1", "2", "4" and "5" count as checked.
bool IsCheckedText(const std::string& text);
/// A row state that a click does not change.
bool IsFixedCheckText(const std::string& text);
/// Whether a column sorts by number: every value consists of the characters "1234567890,.".
bool IsNumericText(const std::wstring& text);
} // namespace CoolGridRules

class CCoolGrid;

/// A column of a grid.
class CCoolGridCell
{
public:
    struct ListItem
    {
        std::string text;
        std::string secondText;
        int value = 0;
        uint8_t flag = 0;
    };

    CCoolGridCell(const COOLGRID_COLUMN_DEF& definition, int field);

    const std::string& GetCaption() const { return m_caption; }
    const std::string& GetText() const { return m_caption; }
    int GetWidth() const { return m_width; }
    void SetWidth(int width) { m_width = width; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    int GetKind() const { return m_kind; }
    int GetFormat() const { return m_format; }
    int GetOption() const { return m_option; }

    /// The first item's text is the column's key.
    void AddListItem(const std::string& text, const std::string& secondText, int value, uint8_t flag);
    const std::vector<ListItem>& ListItems() const { return m_items; }
    std::string Key() const { return m_items.empty() ? std::string() : m_items.front().text; }

    /// Where the column's texts are kept in a row, which its moves do not change.
    int Field() const { return m_field; }

private:
    std::string m_caption;
    int m_format;
    int m_width;
    int m_option;
    int m_kind;
    bool m_visible = true;
    int m_field;
    std::vector<ListItem> m_items;
};

/// The columns of a grid, in the order shown, and its sorting.
class CCoolGridHeader
{
public:
    explicit CCoolGridHeader(CCoolGrid& grid) : m_grid(grid) {}

    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    /// Null when out of range.
    CCoolGridCell* GetColumn(int index);
    const CCoolGridCell* GetColumn(int index) const;
    /// width := max(width, minimum). False when out of range.
    bool SetColumnWidth(int index, int width, int minimum);

    /// Sorts the rows by that column in the current direction, and shows it as sorted; -1 shows no column as
    /// sorted and leaves the rows in their order.
    void SetSortColumn(int index);
    /// Sorts the rows by that column in the current direction: by number when every value of the column is
    /// a number, else by text; rows that compare equal keep their order. Nothing while sorting is off.
    void SortRows(int column);

    /// The sorted column, -1 for none; true sorts ascending.
    int m_nSortColumn = -1;
    bool m_bSortAscending = true;
    /// False: neither SortRows nor a click on a column's caption sorts.
    bool m_bSortEnabled = true;

private:
    friend class CCoolGrid;

    CCoolGrid& m_grid;
    std::vector<CCoolGridCell> m_columns;
};

/// A grid of rows of texts under a header of columns, with an optional title band, made in place of a
/// dialog control. Rows, checks, the current row, selections and sorting work without a window; the window
/// draws them and turns the user's clicks into the rules of CoolGridRules.
///
/// Texts are taken narrow, by the thread's code page, or wide where the code page lacks a character (a unit
/// such as "м³"); the grid keeps them wide and shows them as given.
///
/// What the grid tells its parent, as WM_NOTIFY with NMCOOLGRID:
/// - NM_CLICK after every left button release on a row, with the current row; a release on a row's check box
///   in a check column has first rewritten that cell (CoolGridRules::ClickedCheckText).
/// - NM_CLICK with row -1 after a click on the header's check box has rewritten every row's
///   (HeaderCheckText): no single row was clicked, and a parent that ignores clicks on a blocked or locked
///   row must still take in the change of all the others.
/// - NM_DBLCLK on a double click, with the row under the pointer.
/// - LVN_ITEMCHANGING and LVN_ITEMCHANGED (NMLISTVIEW) when SetCurRow, the keys or a click changes the
///   current row.
class CCoolGrid : public CWindow
{
public:
    explicit CCoolGrid(int = 0);
    ~CCoolGrid() override;

    /// Makes the grid in place of `controlId`, a child of `parent`, with copies of the definitions; each
    /// positive width becomes that share of the placeholder's width. False when the parent, the definitions
    /// or the count is missing, or the control is not a child of the parent.
    bool CreateFromControl(const COOLGRID_COLUMN_DEF* definitions, int count, CWindowRef parent,
                           const std::string& title, int controlId);
    /// Adds the columns without a window, as CreateFromControl would for a grid `width` pixels wide.
    void AddColumns(const COOLGRID_COLUMN_DEF* definitions, int count, int width);

    CCoolGridHeader& Header() { return m_header; }
    const CCoolGridHeader& Header() const { return m_header; }

    void SetCheckBoxSize(int size);
    /// GridFlag bits; redraws when they changed.
    void SetGridFlags(DWORD flags);
    DWORD GetGridFlags() const { return m_flags; }
    /// The text of the title band above the header; empty hides the band.
    void SetTitle(const std::string& title);
    const std::string& GetTitle() const { return m_title; }

    /// One text per column, in the order shown; missing ones are empty. Answers the new row's index.
    int AddRow(const std::vector<std::string>& texts);
    int AddRow(const std::vector<std::wstring>& texts);
    void SetRowData(int row, int data);
    /// 0 for a row that does not exist.
    int GetRowData(int row) const;
    void DeleteRow(int row);
    void DeleteAllRows();
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }

    /// -1 when there is none.
    int GetCurRow() const { return m_currentRow; }
    /// Clamps the row to the rows (-1 for none), keeps it in view and tells the parent.
    void SetCurRow(int row, bool clearSelection);
    /// The rows that the clicks selected, ascending.
    const std::set<int>& GetSelectedRows() const { return m_selectedRows; }

    /// False when the cell does not exist.
    bool GetCellText(int row, int column, std::string& text) const;
    bool GetCellText(int row, int column, std::wstring& text) const;
    void SetCellValue(int row, int column, const std::string& text);
    void SetCellValue(int row, int column, const std::wstring& text);

    /// Moves the column at `from` so that it stands at `to`.
    void MoveColumn(int from, int to);
    /// Draws the grid again, as after a change made to one of its columns.
    void Refresh();

    /// Where a cell, or with row -1 a column's header, is drawn now, in client coordinates; empty when it is
    /// scrolled out of view or hidden.
    RECT CellRect(int row, int column) const;

    /// The whole text of the cell or column caption under `point` (client coordinates) when it is too small
    /// to show it all, and empty over one that shows its text whole, a check box or no row. The grid ends a
    /// text that it cuts with an ellipsis.
    std::wstring TipAt(POINT point) const;

    /// What a left button release on a row does, with or without the window: makes the row current and, on
    /// the check box of a check column (`column` shown index), rewrites its state; then tells the parent.
    void ClickRow(int row, int column, bool onCheckBox);
    /// What a click on the header's check box does.
    void ClickHeaderCheckBox();

    /// Shown before the window exists: a check column with an empty caption gets a check box in its header,
    /// placed by HeaderCheckPlace; a click on it acts by HeaderClickMode; a click on a mixed row's check box
    /// checks it (else clears it).
    bool m_bHeaderCheckBox = false;
    int m_nHeaderCheckPlace = HeaderCheckPlace::Centre;
    int m_nHeaderClickMode = HeaderClickMode::Toggle;
    bool m_bMixedClickChecks = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CCoolGridHeader;

    struct Row
    {
        /// By field, not by the order of the columns.
        std::vector<std::wstring> cells;
        int data = 0;
    };

    struct Hit
    {
        int row = -1;
        int column = -1;
        bool inHeader = false;
        bool onCheckBox = false;
        /// The column whose right border is under the pointer, -1 for none.
        int border = -1;
    };

    const std::wstring* Cell(int row, int column) const;
    std::wstring* Cell(int row, int column);
    int CheckColumn() const;
    void Notify(int code, int row);
    void NotifyCurrentRow(int oldRow, int newRow);

    // The window's part: cool_grid_window.cpp.
    void OnPaint();
    void DrawHeader(HDC dc, const RECT& client) const;
    void DrawRows(HDC dc, const RECT& client) const;
    void DrawCheck(HDC dc, const RECT& cell, const std::wstring& state) const;
    RECT CheckBoxRect(const RECT& cell) const;
    /// DrawText's format of the rows' texts.
    UINT TextFormat() const;
    int TitleHeight() const { return m_titleHeight; }
    int HeaderHeight() const;
    int RowHeight(int row) const;
    /// Measures the fonts again.
    void MeasureFonts();
    RECT ColumnRect(int column) const;
    /// Where the column's caption is drawn in its header.
    RECT CaptionRect(int column) const;
    Hit HitTest(POINT point) const;
    void UpdateScrollBars();
    void EnsureVisible(int row);
    void OnLeftButtonDown(POINT point);
    void OnLeftButtonUp(POINT point);
    void OnMouseMove(POINT point);
    void OnKey(UINT key);
    void OnWheel(int delta);
    void OnScroll(int bar, UINT code);
    int VisibleRowCount() const;

    CCoolGridHeader m_header;
    std::vector<Row> m_rows;
    std::set<int> m_selectedRows;
    int m_currentRow = -1;
    DWORD m_flags = 0;
    int m_checkBoxSize = 13;
    std::string m_title;
    int m_nextField = 0;

    /// The parent's font, not owned; the title's, owned.
    HFONT m_font = nullptr;
    HFONT m_titleFont = nullptr;
    int m_lineHeight = 0;
    int m_titleHeight = 0;
    /// The scroll bars are set anew before the next painting.
    bool m_layoutChanged = true;
    int m_firstRow = 0;
    int m_scrollX = 0;
    int m_resizing = -1;
    int m_resizeOrigin = 0;
    int m_pressedColumn = -1;
    bool m_releaseEndsDoubleClick = false;
};
