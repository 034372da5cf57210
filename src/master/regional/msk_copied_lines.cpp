// The lines that go with a regional rate: those that a copied rate takes along (its resources, labour,
// components, total and special lines, each once, after the rate), and those that an exchange between
// masters names as the rate's.

#include "common/host_objects.h"
#include "host/expense_master.h"
#include "master/base/counted_arrays.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/regional/expense_master_msk.h"
#include "platform/task_memory.h"

#include <iterator>
#include <set>
#include <vector>

HRESULT CExpenseMasterMsk::GetLinesToCopy(int32_t count, const int32_t* ids, LineIdArray* result,
                                          IStorage* destination)
{
    const HRESULT chosen = CExpenseMasterMTSNNew::GetLinesToCopy(count, ids, result, destination);
    if (FAILED(chosen))
        return chosen;
    return ComBoundary([&] {
        const std::vector<int32_t> selected(result->items, result->items + result->count);
        const std::set<int32_t> selection(selected.begin(), selected.end());
        std::set<int32_t> added;
        std::vector<int32_t> lines;
        for (const int32_t id : selected) {
            if (added.contains(id))
                continue;
            lines.push_back(id);
            const auto rate = Lines().Find(id);
            if (rate == Lines().end() || !IsRateLine(*this, rate->line.Get()))
                continue;
            for (auto entry = std::next(rate); entry != Lines().end(); ++entry) {
                IFormLine* line = entry->line.Get();
                if (IsRateLine(*this, line))
                    break;
                if (LineKindRowOf(*this, line).rateRow.copiedWithRate && !selection.contains(entry->id) &&
                    added.insert(entry->id).second)
                    lines.push_back(entry->id);
            }
        }
        ClearCountedArray(*result);
        MakeCountedArrayFromVector(*result, lines);
        return S_OK;
    });
}

HRESULT CExpenseMasterMsk::GetLineItemIds(int32_t lineId, CountedArray<int>* ids)
{
    if (!ids)
        return E_POINTER;
    TaskArray<int>::Adopt(*ids).Reset();
    return ComBoundary([&]() -> HRESULT {
        const ComPtr<IExpenseMaster> model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(this));
        const auto rate = Lines().Find(lineId);
        if (!model || rate == Lines().end() || !model->IsExpenseLine(GetLineType(rate->line.Get())))
            return E_INVALIDARG;
        std::vector<int> found;
        for (auto entry = std::next(rate); entry != Lines().end(); ++entry) {
            IFormLine* line = entry->line.Get();
            const int type = GetLineType(line);
            // The rate's lines end at the next priced line or line of its own.
            if (model->IsExpenseLine(type) || model->IsMaterialLine(type) || model->IsMachineLine(type) ||
                model->IsTransportLine(type) || model->IsFactorLine(type) ||
                model->IsAdditionalSumLine(type) || model->IsLoadingLine(line) ||
                model->IsUnloadingLine(line))
                break;
            // The lines that name their rate: its resources, labour, rows and special lines.
            if (LineKindRowOf(*this, line).rateRow.link != RateLink::None)
                found.push_back(entry->id);
        }
        *ids = TaskArray<int>(found).Detach();
        return S_OK;
    });
}
