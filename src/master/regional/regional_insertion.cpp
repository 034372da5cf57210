// New rate lines of the regional master: the rates the user picks, each with the rows of its block; a rate
// counts as put in only with them. One base of both prices makes the rates take their current prices from
// it.

#include "common/host_values.h"
#include "common/line_items.h"
#include "common/host_log.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "master/rates/expenses_loader.h"
#include "master/recalc/recalc_suppress_guard.h"
#include "master/regional/expense_master_msk.h"
#include "platform/task_memory.h"

#include <span>
#include <vector>

namespace {

constexpr wchar_t kNoRateInserted[] = L"Не вставлена расценка";

} // namespace

bool CExpenseMasterMsk::HasSamePriceBases()
{
    IHostForm* form = GetFormA();
    return GetFormPropertyText(form, FormProperty::BasePriceBase) ==
           GetFormPropertyText(form, FormProperty::CurrentPriceBase);
}

bool CExpenseMasterMsk::InitNewExpenseLine(IFormLine* line)
{
    if (!line)
        return false;
    const CRecalcSuppressGuard quiet(*this);
    const CExpensesLoader loader(RateLoaderOptions({}));
    if (loader.Count() == 0 || !loader.Record(loader.Count() - 1)) {
        ReportToHostLog(kNoRateInserted, 0);
        return false;
    }
    // The rates before the last go into new lines before the given one, in load order; each keeps the
    // lists of its own rate, whatever became of the rates before it.
    std::vector<int32_t> failed;
    const int32_t position = line->GetLineID();
    const size_t last = loader.Count() - 1;
    for (size_t i = 0; i < last; ++i) {
        ComPtr<IFormLine> added;
        if (FAILED(
                CreateLine(position, LineTypes().base + LT_EXPENSE, 0, 0, CreateMode::Filled, added.Put())) ||
            !added)
            continue;
        if (ApplyLoadedRate(added.Get(), loader, i, 0) && AddRateSpecialLines(added.Get()))
            KeepLoadedRateLists(loader, i, added->GetLineID());
        else
            failed.push_back(added->GetLineID());
    }
    TaskArray<int32_t> ids{std::span<const int32_t>(failed)};
    NotifyForm(ids.count, ids.items, 0);
    if (!ApplyLoadedRate(line, loader, last, 0) || !AddRateSpecialLines(line))
        return false;
    KeepLoadedRateLists(loader, last, line->GetLineID());
    return true;
}
