#include "master/expense/line_kinds.h"

#include "common/host_objects.h"
#include "host/line_records.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"

int32_t LineKindOf(const CExpenseMaster& master, IFormLine* line)
{
    return master.KindOf(LineKeyOf(line).iTypeID);
}

int32_t FirstTotalLineId(const CExpenseMaster& master)
{
    const CLineTree& lines = master.Lines();
    const CLineTree::iterator first = lines.FirstOfType(master.LineTypes().base + LT_TOTAL);
    return first == lines.end() ? -1 : first->id;
}

int32_t LastTotalLineId(const CExpenseMaster& master)
{
    const CLineTree& lines = master.Lines();
    const CLineTree::iterator last = lines.LastOfType(master.LineTypes().base + LT_TOTAL);
    return last == lines.end() ? -1 : last->id;
}

bool UsesAlternativeLineTypes(CExpenseMaster& master)
{
    return master.MasterKind() == MasterKindCode::AlternativeNumbering;
}

bool CheckResourceChangeMode(CExpenseMaster& master)
{
    const int32_t kind = master.MasterKind();
    return kind == 2 || kind == 1 || kind == 4 || kind == 8;
}

LINE_TYPE_KEY GetTransportLineType(CExpenseMaster& master)
{
    const int32_t kind = UsesAlternativeLineTypes(master) ? LT_TRANSPORT_ALTERNATIVE : LT_TRANSPORT;
    return {master.LineTypes().base + kind, 0, 0};
}

LINE_TYPE_KEY GetLoadUnloadLineType(CExpenseMaster& master)
{
    const int32_t kind = UsesAlternativeLineTypes(master) ? LT_LOAD_UNLOAD_ALTERNATIVE : LT_LOAD_UNLOAD;
    return {master.LineTypes().base + kind, 0, 0};
}

int32_t DispatchKindOf(CExpenseMaster& master, IFormLine* line)
{
    const int32_t kind = LineKindOf(master, line);
    if (master.LineKinds().Row(kind).alternative && !UsesAlternativeLineTypes(master))
        return kUnknownKind;
    return kind;
}

SINGLE_EXPENSE* GetLineExpenseRecord(IFormLine* line)
{
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(line);
    return data ? data->GetExpense() : nullptr;
}

namespace {

template <class Block>
Block* LineBlockOf(IFormLine* line, int index)
{
    _EXTENDED_DATA* data = line ? line->GetData() : nullptr;
    if (!data || data->iType != RecordType::Blocks || !data->Blocks.pBlocks[index] ||
        data->Blocks.cbBlocks[index] < static_cast<int>(sizeof(Block)))
        return nullptr;
    return static_cast<Block*>(data->Blocks.pBlocks[index]);
}

} // namespace

TOTAL_BLOCK* GetLineTotalBlock(IFormLine* line)
{
    return LineBlockOf<TOTAL_BLOCK>(line, LineBlock::Total);
}

const TOTAL_ITEM* GetLineTotalItem(IFormLine* line)
{
    // The first block of a resource line is its record, always longer than a total's values.
    return IsTotalLineOfKind(line, sizeof(TOTAL_ITEM)) ? LineBlockOf<TOTAL_ITEM>(line, LineBlock::TotalItem)
                                                       : nullptr;
}

bool IsTotalLineOfKind(IFormLine* line, int32_t size)
{
    const _EXTENDED_DATA* data = line ? line->GetData() : nullptr;
    return data && data->iType == RecordType::Blocks && data->Blocks.cbBlocks[LineBlock::Record] == size;
}
