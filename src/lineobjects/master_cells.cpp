// The grid's cells of the table's lines: the columns each line kind shows, and reading and writing them.

#include "master/expense/expense_master.h"

const COLUMN_INFO* CExpenseMaster::GetColumnInfo(int32_t column)
{
    return CSimpleExpenseMaster::GetColumnInfo(column);
}

HRESULT CExpenseMaster::GetLineColumns(IFormLine* line, std::vector<const COLUMN_INFO*>& columns)
{
    return CSimpleExpenseMaster::GetLineColumns(line, columns);
}

HRESULT CExpenseMaster::GetCellFlags(IFormLine* line, int32_t column, int32_t* flags)
{
    return CSimpleExpenseMaster::GetCellFlags(line, column, flags);
}

HRESULT CExpenseMaster::SetCellValue(IFormLine* line, int32_t column, IQVCellData* editor)
{
    return CSimpleExpenseMaster::SetCellValue(line, column, editor);
}

HRESULT CExpenseMaster::GetCellValue(IFormLine* line, int32_t column, IQVCellData** editor)
{
    return CSimpleExpenseMaster::GetCellValue(line, column, editor);
}

HRESULT CExpenseMaster::EditCell(IFormLine* line, int32_t column, IQVCellData* editor)
{
    return CSimpleExpenseMaster::EditCell(line, column, editor);
}
