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
/// Under the instruction counter, a change that reloads every rate runs on tables this many times smaller.
constexpr int kCountedFewer = 10;

} // namespace

ChangeTable NewChangeTable()
{
    BenchHost::Get();
    ChangeTable prepared;
    const auto object = MakeCom<CMasterObject<ChangingTable>>();
    prepared.table = object.Get();
    CQVKMaster& master = prepared.document->Form().AddMaster(static_cast<CQVKMaster*>(object.Get()));
    master.InitNew();
    prepared.change = QueryAs<IDatabaseChange>(&master);
    if (!prepared.change)
        throw std::runtime_error("the table offers no change");
    return prepared;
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
