// The conditions that the host asks of a line, for the commands it offers on it.

#include "master/expense/expense_master.h"

HRESULT CExpenseMaster::FilterLineCommands(IFormLine* line, ILineCommandList* commands)
{
    return CSimpleExpenseMaster::FilterLineCommands(line, commands);
}
