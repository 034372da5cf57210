// Where a line may go in a regional table: the block of a rate (its resources, components, overhead, profit
// and special lines) takes no other line, and holds at most one line of a kind and variant.

#include "common/host_objects.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/regional/expense_master_msk.h"
#include "master/mtsn/regional_line_kinds.h"
#include "platform/com_error.h"
#include "master/base/counted_arrays.h"

#include <vector>

namespace {

/// The kinds of the lines of a rate's block, before which neither an empty line nor a returnable total goes.
constexpr uint64_t kRateBlockKinds = KindSet(
    {LT_RESOURCE, LT_LABOUR_RESOURCE, LT_RESOURCE_BACK, LT_BACK_TOTAL, LT_COMPONENT, LT_COST, LT_PROFIT,
     LT_EXP_TOTAL, LT_COST_PROFIT, LT_SALARY_UNIVERSAL, LT_MACHINES_UNIVERSAL, LT_SOIL_VOLUME, LT_DEBRIS_MASS,
     LT_OTHER_MATERIALS, LT_OTHER_MACHINES, LT_EQUIPMENT_MASS, LT_OTHERS});
/// The new kinds that the block refuses so.
constexpr uint64_t kKeptOutOfRateBlock = KindSet({LT_TABLE_HEADER, LT_BACK_TOTAL});

bool HasKind(uint64_t kinds, int32_t kind)
{
    return kind >= 0 && kind < 64 && (kinds >> kind & 1u) != 0;
}

} // namespace

bool CExpenseMasterMsk::IsSpecialLineType(int32_t kind, int32_t atKind)
{
    return HasKind(kKeptOutOfRateBlock, kind) && HasKind(kRateBlockKinds, atKind);
}

bool CExpenseMasterMsk::CanInsertLine(const LINE_TYPE_KEY* key, int32_t position)
{
    if (!key)
        return false;
    const auto at = Lines().Find(position);
    if (at == Lines().end())
        return false;
    if (IsSpecialLineType(KindOf(key->iTypeID), LineKindOf(*this, at->line.Get())))
        return false;
    return CExpenseMasterMTSNNew::CanInsertLine(key, position);
}

bool CExpenseMasterMsk::IsLineTypeAllowed(int32_t lineId)
{
    ComPtr<IFormLine> line;
    if (FAILED(GetLine(lineId, line.Put())) || !line)
        return true;
    return !LineKindRowOf(*this, line.Get()).rateRow.refusedAsExisting;
}

HRESULT CExpenseMasterMsk::GetLineTypesOfGroup(int32_t group, LineTypeKeyArray* keys)
{
    if (!keys)
        return E_POINTER;
    const int32_t base = LineTypes().base;
    const bool buffered = HasLineType({base + LT_POSITIONS_BUFFER, 0, 0});
    std::vector<LINE_TYPE_KEY> answer;
    if (buffered && group == 0) {
        answer.push_back({base + LT_POSITIONS_BUFFER, 0, 0});
    } else if (group == (buffered ? 1 : 0)) {
        for (int32_t variant = 0; variant < LineKinds().Row(LT_EXPENSE).variantCount; ++variant)
            answer.push_back({base + LT_EXPENSE, 0, variant});
    } else {
        return CExpenseMasterMTSNNew::GetLineTypesOfGroup(group, keys);
    }
    return ComBoundary([&] {
        ClearCountedArray(*keys);
        MakeCountedArrayFromVector(*keys, answer);
        return S_OK;
    });
}
