#include "master/mtsn/mtsn_blocks.h"

#include "common/text.h"
#include "host/host_line.h"
#include "platform/com_error.h"

#include <cstring>

void InitCostProfitData(COST_PROFIT_DATA* block)
{
    if (!block)
        return;
    std::memset(block, 0, sizeof *block);
    block->iExpenseLineID = -1;
    block->dblCoefficient = 1.0;
}

COMPONENT_DATA MakeComponentData(double price, double total, const wchar_t* name)
{
    COMPONENT_DATA component{};
    component.dblPrice = price;
    component.dblCorrection = 1.0;
    component.dblWinterRise = 1.0;
    component.dblCommon = 1.0;
    component.dblTotal = total;
    if (name)
        CopyText(component.wcName, name);
    return component;
}

LINE_BLOCKS* LineBlocksOf(IFormLine* line)
{
    _EXTENDED_DATA* data = line ? line->GetData() : nullptr;
    return data && data->iType == RecordType::Blocks ? &data->Blocks : nullptr;
}

void* LineBlockOfSize(IFormLine* line, int32_t index, int32_t size)
{
    LINE_BLOCKS* blocks = LineBlocksOf(line);
    if (!blocks || index < 0 || index >= LineBlock::Count || blocks->cbBlocks[index] != size)
        return nullptr;
    return blocks->pBlocks[index];
}

COMPONENT_DATA* FindComponentData(IFormLine* line)
{
    for (int32_t index = 1; index < LineBlock::Count; ++index) {
        if (void* block = LineBlockOfSize(line, index, BlockSize::Component))
            return static_cast<COMPONENT_DATA*>(block);
    }
    return nullptr;
}

COST_PROFIT_DATA* FindSpecialLineData(IFormLine* line)
{
    if (void* block = LineBlockOfSize(line, 0, BlockSize::CostProfit))
        return static_cast<COST_PROFIT_DATA*>(block);
    return static_cast<COST_PROFIT_DATA*>(LineBlockOfSize(line, 0, BlockSize::ExpTotal));
}

EXP_TOTAL_DATA* FindExpTotalData(IFormLine* line)
{
    return static_cast<EXP_TOTAL_DATA*>(LineBlockOfSize(line, 0, BlockSize::ExpTotal));
}

COMPONENT_DATA* FindComponentDataFirst(IFormLine* line)
{
    return static_cast<COMPONENT_DATA*>(LineBlockOfSize(line, 0, BlockSize::Component));
}

COMPONENT_DATA* FindComponentDataSecond(IFormLine* line)
{
    return static_cast<COMPONENT_DATA*>(LineBlockOfSize(line, 1, BlockSize::Component));
}

EXP_MATERIAL* FindExpMaterial(IFormLine* line)
{
    return static_cast<EXP_MATERIAL*>(LineBlockOfSize(line, 0, BlockSize::Material));
}

EXP_MATERIAL2* FindExpMaterial2(IFormLine* line)
{
    return static_cast<EXP_MATERIAL2*>(LineBlockOfSize(line, 0, BlockSize::Material2));
}

void SetLineBlocks(IFormLine* line, std::initializer_list<LineBlockSpec> blocks)
{
    if (!line)
        throw EInvalidArg();
    _EXTENDED_DATA data;
    std::memset(&data, 0, sizeof data);
    data.iType = RecordType::Blocks;
    int32_t index = 0;
    for (const LineBlockSpec& block : blocks) {
        if (index == LineBlock::Count)
            throw EInvalidArg();
        if (block.bytes && block.size > 0) {
            data.Blocks.pBlocks[index] = const_cast<void*>(block.bytes);
            data.Blocks.cbBlocks[index] = block.size;
        }
        ++index;
    }
    ThrowIfFailed(line->SetData(&data));
}

long double ComponentProduct(const COMPONENT_DATA& component)
{
    return static_cast<long double>(component.dblPrice) * component.dblCorrection * component.dblWinterRise *
           component.dblCommon;
}
