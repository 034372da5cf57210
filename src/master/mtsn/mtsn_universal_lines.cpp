// The steps of the regional master's universal lines of wages and of machines, which the MTSN master's
// calculation names; no line of those kinds stands in this master.

#include "master/mtsn/expense_master_mtsn.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/mtsn/mtsn_rows.h"
#include "master/mtsn/regional_line_kinds.h"

void CExpenseMasterMTSNNew::CalcUniversalSalaryCost(IFormLine* line)
{
    COST_PROFIT_DATA* special = GetSpecialLineData(line);
    IFormLine* rateLine = special ? MtsnRows::RateLineOfId(*this, special->iExpenseLineID) : nullptr;
    const SINGLE_EXPENSE* rate = GetLineExpenseRecord(rateLine);
    if (!rate)
        return;
    const int32_t wanted = GetLineIndex(line) == 0 ? 0 : 2;
    MtsnRows::ForEachLineAfter(*this, rateLine, [&](IFormLine* other, int32_t kind, int32_t variant) {
        const EXP_MATERIAL* material = GetExpMaterial(other);
        COMPONENT_DATA* component = GetComponentData(other);
        // The universal wages line of the variant, with both its blocks.
        if (kind != LT_SALARY_UNIVERSAL || variant != wanted || !material || !component)
            return true;
        if (material->liExpenceLineID == special->iExpenseLineID) {
            component->dblTotal = static_cast<double>(ComponentProduct(*component));
            special->dblTotal = component->dblTotal * special->dblCoefficient * rate->dblQuantity;
        }
        return false;
    });
}

void CExpenseMasterMTSNNew::CalcUniversalMachinesCost(IFormLine* line)
{
    COST_PROFIT_DATA* special = GetSpecialLineData(line);
    IFormLine* rateLine = special ? MtsnRows::RateLineOfId(*this, special->iExpenseLineID) : nullptr;
    SINGLE_EXPENSE* rate = GetLineExpenseRecord(rateLine);
    if (!rate)
        return;
    double sum = 0.0;
    MtsnRows::ForEachLineAfter(*this, rateLine, [&](IFormLine* other, int32_t kind, int32_t) {
        // The universal machines, soil volume and other materials of the rate, up to one of another rate.
        if (kind != LT_MACHINES_UNIVERSAL && kind != LT_SOIL_VOLUME && kind != LT_OTHER_MATERIALS)
            return true;
        const COST_PROFIT_DATA* block = GetSpecialLineData(other);
        if (!block)
            return true;
        if (block->iExpenseLineID != special->iExpenseLineID)
            return false;
        sum += block->dblTotal;
        return true;
    });
    const double cost = rate->dblDirectCost + sum;
    special->dblCoefficient = cost;
    special->dblTotal = cost * rate->dblQuantity;
    rate->dblDirectCost = cost;
    rate->dblDirectTotal = cost * rate->dblQuantity;
}
