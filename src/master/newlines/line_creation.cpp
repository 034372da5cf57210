// New lines of the master's fixed kinds and their empty records.

#include "common/extended_data.h"
#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/text.h"
#include "host/calc_engine.h"
#include "host/host_ids.h"
#include "host/line_extra_data.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "master/expense/expense_master.h"

#include <cstring>

namespace {

constexpr wchar_t kTotalCaption[] = L"ИТОГО:";

HRESULT CreateLineOfKind(CExpenseMaster& master, int32_t kind, int32_t variant, IFormLine** line)
{
    if (!line)
        return E_POINTER;
    const LINE_TYPE_KEY key{master.LineTypes().base + kind, 0, variant};
    *line = NewLine(&master, -1, key, CreateMode::Filled).Detach();
    return S_OK;
}

/// Runs a filler of an empty record: the answer of an initialising operation.
template <class Fill>
HRESULT InitLineData(IFormLine* line, Fill&& fill)
{
    if (!line)
        return E_INVALIDARG;
    return ComBoundary([&] {
        fill();
        return S_OK;
    });
}

void AttachEmptyExtraData(IFormLine* line)
{
    if (const auto extra = QueryAs<ILineExtraData>(line)) {
        LINE_EXTRA_DATA empty;
        ClearLineExtraData(empty);
        extra->SetData(&empty);
    }
}

_EXTENDED_DATA RecordOfType(int type)
{
    _EXTENDED_DATA data;
    std::memset(&data, 0, sizeof data);
    data.iType = type;
    return data;
}

/// A type-5 record with its first block; the line copies the block.
template <class Record>
void SetRecordBlock(IFormLine* line, Record& record)
{
    const _EXTENDED_DATA data = MakeBlockData(record);
    ThrowIfFailed(line->SetData(&data));
}

void SetFreeLineRecord(IFormLine* line, MaterialUsage usage)
{
    EXP_MATERIAL2 record{};
    record.fUsed = static_cast<uint8_t>(usage);
    SetRecordBlock(line, record);
}

} // namespace

HRESULT CLineCreationHooks::CreateAdditionalSumLine(IFormLine** line)
{
    return CreateLineOfKind(MasterOf(*this), LT_ADDITIONAL_SUM, 0, line);
}

HRESULT CLineCreationHooks::CreateFactorLine(IFormLine** line)
{
    return CreateLineOfKind(MasterOf(*this), LT_FACTOR, 0, line);
}

HRESULT CLineCreationHooks::CreateTotalLine(IFormLine** line)
{
    return CreateLineOfKind(MasterOf(*this), LT_TOTAL, 0, line);
}

HRESULT CLineCreationHooks::CreateExpenseLine(IFormLine** line)
{
    return CreateLineOfKind(MasterOf(*this), LT_EXPENSE, 0, line);
}

HRESULT CLineCreationHooks::CreateMaterialLine(IFormLine** line)
{
    return CreateLineOfKind(MasterOf(*this), LT_MATERIAL, 0, line);
}

HRESULT CLineCreationHooks::CreateMachineLine(IFormLine** line)
{
    return CreateLineOfKind(MasterOf(*this), LT_MACHINE, 0, line);
}

HRESULT CLineCreationHooks::CreateTransportLine(IFormLine** line)
{
    return CreateLineOfKind(MasterOf(*this), LT_TRANSPORT, 0, line);
}

HRESULT CLineCreationHooks::CreateLoadingLine(IFormLine** line)
{
    return CreateLineOfKind(MasterOf(*this), LT_LOAD_UNLOAD, 0, line);
}

HRESULT CLineCreationHooks::CreateUnloadingLine(IFormLine** line)
{
    return CreateLineOfKind(MasterOf(*this), LT_LOAD_UNLOAD, 1, line);
}

HRESULT CLineCreationHooks::CreateTextLine(IFormLine** line)
{
    return CreateLineOfKind(MasterOf(*this), LT_TEXT, 0, line);
}

HRESULT CLineCreationHooks::InitAdditionalSumLineData(IFormLine* line)
{
    return InitLineData(line, [&] {
        const _EXTENDED_DATA data = RecordOfType(RecordType::Expense);
        ThrowIfFailed(line->SetData(&data));
    });
}

HRESULT CLineCreationHooks::InitFactorLineData(IFormLine* line)
{
    return InitAdditionalSumLineData(line);
}

HRESULT CLineCreationHooks::InitExpenseLineData(IFormLine* line)
{
    return InitLineData(line, [&] {
        const _EXTENDED_DATA data = RecordOfType(RecordType::Expense);
        ThrowIfFailed(line->SetData(&data));
        line->SetDefiner(0);
        AttachEmptyExtraData(line);
    });
}

HRESULT CLineCreationHooks::InitTotalLineData(IFormLine* line)
{
    return InitLineData(line, [&] {
        TOTAL_ITEM item{};
        TOTAL_BLOCK total{};
        total.iDefiner = 0;
        total.dwTotalFlags = TotalFlag::IncludePrevious;
        CopyText(total.wcCaption, kTotalCaption);
        // An empty array of keyed values, as the engine sizes it, and an empty one of keyed records.
        uint8_t values[2 * sizeof(int32_t)] = {};
        KEYED_RECORD_ARRAY records{};
        _EXTENDED_DATA data = RecordOfType(RecordType::Blocks);
        data.Blocks.pBlocks[LineBlock::TotalItem] = &item;
        data.Blocks.cbBlocks[LineBlock::TotalItem] = sizeof item;
        data.Blocks.pBlocks[LineBlock::Total] = &total;
        data.Blocks.cbBlocks[LineBlock::Total] = sizeof total;
        data.Blocks.pBlocks[LineBlock::TotalValues] = values;
        data.Blocks.cbBlocks[LineBlock::TotalValues] = sizeof values;
        data.Blocks.pBlocks[LineBlock::TotalRecords] = &records;
        data.Blocks.cbBlocks[LineBlock::TotalRecords] = sizeof records;
        ThrowIfFailed(line->SetData(&data));
    });
}

HRESULT CLineCreationHooks::InitMaterialLineData(IFormLine* line)
{
    return InitLineData(line, [&] {
        EXP_MATERIAL2 record{};
        record.iOldDBID = 1;
        record.dblRate = 1.0;
        record.liExpenceLineID = -1;
        SetRecordBlock(line, record);
        AttachEmptyExtraData(line);
    });
}

HRESULT CLineCreationHooks::InitMachineLineData(IFormLine* line)
{
    return InitLineData(line, [&] {
        EXP_MACHINE2 record{};
        record.dblMachLabourCost = 1.0;
        SetRecordBlock(line, record);
        AttachEmptyExtraData(line);
    });
}

HRESULT CLineCreationHooks::InitTransportLineData(IFormLine* line)
{
    return InitLineData(line, [&] { SetFreeLineRecord(line, UM_TRANSPORT); });
}

HRESULT CLineCreationHooks::InitLoadingLineData(IFormLine* line)
{
    return InitLineData(line, [&] { SetFreeLineRecord(line, UM_LOADING); });
}

HRESULT CLineCreationHooks::InitUnloadingLineData(IFormLine* line)
{
    return InitLineData(line, [&] { SetFreeLineRecord(line, UM_UNLOADING); });
}

HRESULT CLineCreationHooks::InitTextLineData(IFormLine* line)
{
    return line ? S_OK : E_INVALIDARG;
}

bool CLineCreationHooks::EnsureTotalIntBlock(IFormLine* line)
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
