#include "bench/change_bench.h"

#include "bench/bench_host.h"
#include "master/expense/master_object.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace bench {
namespace {

constexpr double kGrowthLimit = 13.0;
constexpr double kWorkGrowthLimit = 11.0;

/// A table of that class, which `put` puts on its form and prepares as the host does.
template <class Put>
ChangeTable MakeChangeTable(Put put)
{
    BenchHost::Get();
    ChangeTable prepared;
    const auto object = MakeCom<CMasterObject<ChangingTable>>();
    prepared.table = object.Get();
    CQVKMaster& master = put(prepared.document->Form(), static_cast<CQVKMaster*>(object.Get()));
    prepared.change = QueryAs<IDatabaseChange>(&master);
    if (!prepared.change)
        throw std::runtime_error("the table offers no change");
    return prepared;
}

} // namespace

ChangeTable NewChangeTable()
{
    return MakeChangeTable([](devhost::Form& form, CQVKMaster* object) -> CQVKMaster& {
        CQVKMaster& master = form.AddMaster(object);
        master.InitNew();
        return master;
    });
}

ChangeTable OpenChangeTable(int rates)
{
    const SavedTable& saved = BenchHost::Get().Saved(rates);
    return MakeChangeTable([&](devhost::Form& form, CQVKMaster* object) -> CQVKMaster& {
        if (!form.OpenMaster(object, saved.own.Clone().Get(), saved.table.Clone().Get()))
            throw std::runtime_error("the host could not open the table");
        return form.Master();
    });
}

int RatesOfRun(int rates)
{
    return CountingWork() ? rates / kCountedFewer : rates;
}

MeasurementResult CountedSmallerLine(const Figures& figures)
{
    MeasurementResult result = ChangeLine(figures);
    if (figures.work.contains("small"))
        result.line += " (work counted at " + std::to_string(kSmallRates / kCountedFewer) + " and " +
                       std::to_string(kLargeRates / kCountedFewer) + " rates)";
    return result;
}

MeasurementResult ChangeLine(const Figures& figures)
{
    const double small = figures.times.at("small");
    const double large = figures.times.at("large");
    const double growth = large / small;
    char line[200];
    int length =
        std::snprintf(line, sizeof line, "small_ms=%.1f large_ms=%.1f growth=%.1f", small, large, growth);
    bool within = growth <= kGrowthLimit;
    const auto smallWork = figures.work.find("small");
    const auto largeWork = figures.work.find("large");
    if (smallWork != figures.work.end() && largeWork != figures.work.end()) {
        const double workGrowth = largeWork->second.instructions / smallWork->second.instructions;
        std::snprintf(line + length, sizeof line - length, " work_growth=%.1f", workGrowth);
        within = within && workGrowth <= kWorkGrowthLimit;
    }
    return {line, within};
}

} // namespace bench
