#include "master/mtsn/expense_master_mtsn.h"

#include "lineobjects/mtsn/mtsn_line_objects.h"

HRESULT CExpenseMasterMTSNNew::EnumMaterials(IExpenseMaster* model, IEnumExpMaterials** materials)
{
    return lineobjects::CreateMaterialEnumeratorMTSN(model, false, materials);
}

HRESULT CExpenseMasterMTSNNew::CreateExpDataLine(IExpenseMaster* model, IFormLine* line,
                                                 IExpDataLine** object)
{
    return lineobjects::CreateLineObjectMTSN(model, line, object);
}
