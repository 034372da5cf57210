#include "master/expense/line_attributes.h"

#include "common/line_items.h"
#include "host/calc_engine.h"
#include "host/host_line.h"
#include "host/line_records.h"
#include "platform/task_memory.h"

namespace {

constexpr size_t kBaseNameCapacity = 99;

} // namespace

void SetLineBaseName(IFormLine* line, AnsiView name)
{
    if (line)
        SetLineItemBaseName(line, name.substr(0, kBaseNameCapacity));
}

bool EnsureTotalIntBlock(IFormLine* line)
{
    _EXTENDED_DATA* data = line ? line->GetData() : nullptr;
    if (!data || data->iType != RecordType::Blocks || data->Blocks.pBlocks[LineBlock::TotalRecords])
        return false;
    // The record owns its blocks.
    TaskPtr<KEYED_RECORD_ARRAY> empty = MakeTaskMemory<KEYED_RECORD_ARRAY>(1);
    empty->iCount = 0;
    data->Blocks.cbBlocks[LineBlock::TotalRecords] = sizeof(KEYED_RECORD_ARRAY);
    data->Blocks.pBlocks[LineBlock::TotalRecords] = empty.Detach();
    return true;
}
