#pragma once

// What a master may change in the columns and cells it serves.

#include "host/host_line.h"
#include "host/host_values.h"
#include "host/master_protocol.h"

#include <cstdint>
#include <vector>

class CMasterCellHooks
{
public:
    virtual ~CMasterCellHooks() = default;

    /// The static descriptor of a column the master serves; null for another.
    virtual const COLUMN_INFO* GetColumnInfo(int32_t column) = 0;
    /// Appends the columns that the line shows.
    virtual HRESULT GetLineColumns(IFormLine* line, std::vector<const COLUMN_INFO*>& columns) = 0;
    /// A new editor of the column's class.
    virtual HRESULT CreateCellEditor(int32_t column, IQVCellData** editor) = 0;
    /// Move the base columns' flags between a line and an editor: into the line when `write`, else out.
    /// S_FALSE when the line already holds the value.
    virtual HRESULT TransferColumn9(IFormLine* line, IQVCellData* editor, int32_t column, bool write) = 0;
    virtual HRESULT TransferStateBit0(IFormLine* line, IQVCellData* editor, int32_t column, bool write) = 0;
    virtual HRESULT TransferPrintFlag(IFormLine* line, IQVCellData* editor, int32_t column, bool write) = 0;
    /// Whether a typed text may be parsed into the cell.
    virtual bool AcceptsTextInput(IFormLine*, int32_t) { return false; }
    /// The value that a typed text gives the cell: S_FALSE when the cell takes no text or the text is no
    /// number.
    virtual HRESULT ParseCellInput(IFormLine* line, int32_t column, IQVCellData* editor,
                                   IQVCellData** value) = 0;
};
