#pragma once

// The text-fit check of the grid's cells, for the tests that show a grid.

#include "tests/support/text_fit.h"

#include "common/text.h"
#include "ui/controls/cool_grid.h"

/// The column captions and the cells of the rows in view whose text is cut, as CutDrawnCells finds them (row
/// -1 for a caption): a cut one passes where the grid's tip over it shows its whole text.
inline std::vector<std::string> CutGridCells(const CCoolGrid& grid)
{
    // The margin that the grid leaves around a text, and the room of the sorted column's triangle.
    constexpr int kPadding = 3;
    constexpr int kSortMark = 12;
    const UINT format = (grid.GetGridFlags() & GridFlag::MultiLineText) ? UINT{DT_WORDBREAK | DT_NOPREFIX}
                                                                        : UINT{DT_SINGLELINE | DT_NOPREFIX};
    std::vector<DrawnCell> cells;
    for (int column = 0; column < grid.Header().GetColumnCount(); ++column) {
        const RECT header = grid.CellRect(-1, column);
        if (IsRectEmpty(&header))
            continue;
        RECT room = header;
        InflateRect(&room, -kPadding, 0);
        if (column == grid.Header().m_nSortColumn)
            room.right -= kSortMark;
        cells.push_back({-1, column, ToWide(grid.Header().GetColumn(column)->GetCaption()), room,
                         UINT{DT_SINGLELINE | DT_NOPREFIX},
                         grid.TipAt({(header.left + header.right) / 2, (header.top + header.bottom) / 2})});
    }
    for (int row = 0; row < grid.GetRowCount(); ++row) {
        for (int column = 0; column < grid.Header().GetColumnCount(); ++column) {
            const RECT cell = grid.CellRect(row, column);
            if (IsRectEmpty(&cell) || grid.Header().GetColumn(column)->GetKind() == GridColumnKind::Check)
                continue;
            std::wstring text;
            grid.GetCellText(row, column, text);
            RECT room = cell;
            InflateRect(&room, -kPadding, -kPadding);
            cells.push_back({row, column, text, room, format,
                             grid.TipAt({(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2})});
        }
    }
    return CutDrawnCells(grid.Handle(), cells);
}
