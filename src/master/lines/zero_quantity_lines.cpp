#include "master/lines/zero_quantity_lines.h"

#include "host/line_kinds.h"
#include "host/line_records.h"
#include "master/base/counted_arrays.h"
#include "master/expense/line_kind_table.h"
#include "master/lines/resource_record.h"

#include <optional>
#include <vector>

namespace {

/// Whether the quantity of a priced line is 0, read from the record that holds its own quantity; nothing
/// for a line of a kind without one.
std::optional<bool> ZeroQuantity(IdentityRecord record, IFormLine* line)
{
    const ComPtr<IExpenseLineData> data = QueryAs<IExpenseLineData>(line);
    if (!data)
        return std::nullopt;
    switch (record) {
    case IdentityRecord::Rate:
        if (const SINGLE_EXPENSE* rate = data->GetExpense())
            return rate->dblQuantity == 0.0;
        return std::nullopt;
    case IdentityRecord::Material:
        if (const auto* material = CResourceRecord(data.Get()).As<EXP_MATERIAL>())
            return material->dblQuantity == 0.0;
        return std::nullopt;
    case IdentityRecord::Machine:
        if (const auto* machine = CResourceRecord(data.Get()).As<EXP_MACHINE2>())
            return machine->dblQuantity == 0.0;
        return std::nullopt;
    case IdentityRecord::None:
        break;
    }
    return std::nullopt;
}

} // namespace

HRESULT CZeroQuantityLines::GetZeroQuantityLines(CountedArray<int>* ids)
{
    if (!ids)
        return E_POINTER;
    return ComBoundary([&] {
        ClearCountedArray(*ids);
        std::vector<int> found;
        bool zero = false;
        for (const LineEntry& entry : m_master.Lines()) {
            const LineKindRow& row = LineKindRowOf(m_master, entry.line.Get());
            if (row.inRateBlock) {
                if (zero)
                    found.push_back(entry.id);
            } else if (const std::optional<bool> quantityZero =
                           ZeroQuantity(row.identity, entry.line.Get())) {
                zero = *quantityZero;
                if (zero)
                    found.push_back(entry.id);
            }
        }
        if (found.empty())
            return E_FAIL;
        MakeCountedArrayFromVector(*ids, found);
        return S_OK;
    });
}
