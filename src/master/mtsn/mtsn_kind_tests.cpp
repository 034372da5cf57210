// The MTSN master's tests of the kinds of its lines: the regional master's special lines, which it knows but
// never makes, and the labour, rows and special lines that follow a rate.

#include "host/line_kinds.h"
#include "master/expense/line_kinds.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/mtsn/regional_line_kinds.h"

bool CExpenseMasterMTSNNew::IsRegionalLineKind1(int32_t kind)
{
    return kind == LT_SALARY_UNIVERSAL;
}

bool CExpenseMasterMTSNNew::IsRegionalLineKind2(int32_t kind)
{
    return kind == LT_MACHINES_UNIVERSAL;
}

bool CExpenseMasterMTSNNew::IsRegionalLineKind3(int32_t kind)
{
    return kind == LT_SOIL_VOLUME;
}

bool CExpenseMasterMTSNNew::IsRegionalLineKind4(int32_t kind)
{
    return kind == LT_DEBRIS_MASS;
}

bool CExpenseMasterMTSNNew::IsRegionalLineKind5(int32_t kind)
{
    return kind == LT_OTHER_MATERIALS;
}

bool CExpenseMasterMTSNNew::IsRegionalLineKind6(int32_t kind)
{
    return kind == LT_OTHER_MACHINES;
}

bool CExpenseMasterMTSNNew::IsRegionalLineKind7(int32_t kind)
{
    return kind == LT_EQUIPMENT_MASS;
}

bool CExpenseMasterMTSNNew::IsRegionalLineKind8(int32_t kind)
{
    return kind == LT_OTHERS;
}

bool CExpenseMasterMTSNNew::IsMachineOrLabourResourceType(int32_t lineType)
{
    const int32_t kind = KindOf(lineType);
    return kind == LT_LABOUR_RESOURCE || (kind >= LT_COMPONENT && kind <= LT_OTHERS);
}
