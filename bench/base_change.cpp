// The change of normative base over tables of a thousand and of ten thousand rates of ten resources each,
// driven through IDatabaseChange as a host drives it: every rate is reloaded by its code from the rate base
// with the current prices of its resources, then the current prices of the table are changed, each walk
// after the one before. Linear is 10. Under the instruction counter the tables are ten times smaller.
#include "bench/bench_host.h"
#include "bench/change_bench.h"

#include "common/text.h"
#include "host/host_ids.h"
#include "master/basechange/change_parameters.h"
#include "platform/task_memory.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace bench {
namespace {

/// The bench's saved table of that many rates, each chosen by its code as the user inserts it, opened in a
/// table of the class that changes: another process built it, so that the heap of this one holds none of
/// the blocks that building a table frees. The server knows each code also by the search pattern with which
/// the change asks for it.
ChangeTable Prepare(int rates)
{
    BenchHost& host = BenchHost::Get();
    devhost::RefBase& base = *host.Server().data.BaseById(devhost::sample::kRates2020Id);
    for (int index = 0; index < rates; ++index)
        if (const auto rate = base.rates.find(RateCode(index)); rate != base.rates.end())
            base.rates.emplace(L"~" + RateCode(index), rate->second);
    ChangeTable prepared = OpenChangeTable(rates);
    devhost::Form& form = prepared.document->Form();
    form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, devhost::sample::kRates2020);
    form.Master().SetCalcSuspended(true);
    TaskArray<int32_t> ids;
    ThrowIfFailed(form.Master().GetLineIds(ids.Put()));
    if (ids.size() != static_cast<size_t>(rates))
        throw std::runtime_error("the table opened with " + std::to_string(ids.size()) + " lines of " +
                                 std::to_string(rates));
    host.Server().ClearCalls();
    return prepared;
}

/// One change of normative base and of current prices over the table. A table changed before is changed
/// again with the same work: its rates come back from the same base.
void ChangeBase(ChangeTable& prepared, int rates)
{
    DATABASE_CHANGE_PARAMS params(nullptr);
    params.fChangeNormativeBase = 1;
    params.fChangeCurrentPrices = 1;
    params.strCurrentPricesBase = ToAnsi(devhost::sample::kPrices2020);
    ConflictList conflicts;
    const ConflictList none;
    CProgressWndDummyImpl progress;
    ThrowIfFailed(prepared.change->ChangeNormativeBase(&params, &conflicts, &progress, &none));
    const ConflictList earlier = conflicts;
    ThrowIfFailed(prepared.change->ChangeCurrentPrices(&params, &conflicts, &progress, &earlier));
    if (params.setBaseChangedLines.size() != static_cast<size_t>(rates))
        throw std::runtime_error("the change reloaded " + std::to_string(params.setBaseChangedLines.size()) +
                                 " rates of " + std::to_string(rates));
}

Figures MeasureBaseChange()
{
    Figures figures;
    std::vector<ChangeTable> tables;
    tables.reserve(2);
    for (const int size : {kSmallRates, kLargeRates}) {
        const int rates = RatesOfRun(size);
        ChangeTable& prepared = tables.emplace_back(Prepare(rates));
        figures.times[size == kSmallRates ? "small" : "large"] =
            BestMilliseconds([&] { ChangeBase(prepared, rates); });
    }
    return figures;
}

const Measurement kBaseChange("base_change", &MeasureBaseChange, &CountedSmallerLine, kRounds, true);

} // namespace
} // namespace bench
