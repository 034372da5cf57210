#pragma once

// The blocks of a type-5 line that the family's line objects read: the record and the component.

#include "host/host_line.h"
#include "host/line_records.h"

namespace lineobjects {

inline LINE_BLOCKS* LineBlocksOf(IFormLine* line)
{
    _EXTENDED_DATA* data = line ? line->GetData() : nullptr;
    return data && data->iType == RecordType::Blocks ? &data->Blocks : nullptr;
}

/// Block 1 when it is a component (552 bytes).
inline COMPONENT_DATA* FindComponentDataSecond(IFormLine* line)
{
    LINE_BLOCKS* blocks = LineBlocksOf(line);
    return blocks && blocks->pBlocks[1] && blocks->cbBlocks[1] == sizeof(COMPONENT_DATA)
               ? static_cast<COMPONENT_DATA*>(blocks->pBlocks[1])
               : nullptr;
}

/// The first component among blocks 1 to 9.
inline COMPONENT_DATA* FindComponentData(IFormLine* line)
{
    LINE_BLOCKS* blocks = LineBlocksOf(line);
    for (int i = 1; blocks && i < LineBlock::Count; ++i)
        if (blocks->pBlocks[i] && blocks->cbBlocks[i] == sizeof(COMPONENT_DATA))
            return static_cast<COMPONENT_DATA*>(blocks->pBlocks[i]);
    return nullptr;
}

inline long double ComponentProduct(const COMPONENT_DATA& component)
{
    return static_cast<long double>(component.dblPrice) * component.dblCorrection * component.dblWinterRise *
           component.dblCommon;
}

} // namespace lineobjects
