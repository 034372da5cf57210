// The recalculation, save and load of the tables of each family of `TableFamilies`, on tables of a thousand
// and of ten thousand rates of the bench's base, each inserted by its code with the rows that its family
// gives a rate, and what the large table holds. Each line is named after its family ("mtsn_recalculate") and
// reports as the operations of the registered table do; linear is 10. The saved tables that they open were
// built in another process, as the registered table's are, so that what each measures starts on a heap that
// no freed table has left its blocks in.
#include "bench/bench_host.h"
#include "bench/measurement.h"
#include "bench/table_family.h"
#include "bench/table_line.h"

#include <deque>
#include <stdexcept>
#include <string>

namespace bench {
namespace {

/// The best time of `run` on the opened table of each size. Both tables stay until the round ends, so that
/// the large one is measured on no blocks that the small one freed.
Figures OnBothSizes(const TableFamily& family, const std::function<double(FamilyTable&)>& run)
{
    Figures figures;
    std::deque<std::unique_ptr<FamilyTable>> tables;
    for (const int rates : {kSmallRates, kLargeRates}) {
        FamilyTable& table = *tables.emplace_back(OpenFamilyTable(family, rates));
        figures.times[rates == kSmallRates ? "small" : "large"] = BestOfRuns([&] { return run(table); });
    }
    return figures;
}

Figures MeasureRecalculate(const TableFamily& family)
{
    return OnBothSizes(
        family, [](FamilyTable& table) { return BestMilliseconds([&] { table.Table().Recalculate(); }, 1); });
}

/// The host's save into new map-backed storages. What each run saved stays until the round ends, as every
/// state that a run builds does, so that no run meets the blocks of the one before it.
Figures MeasureSave(const TableFamily& family)
{
    std::deque<std::pair<devhost::MemoryStorage, devhost::MemoryStorage>> saved;
    return OnBothSizes(family, [&](FamilyTable& table) {
        return BestMilliseconds([&] { saved.push_back(table.Save()); }, 1);
    });
}

/// The host's opening of the saved table in a new table of the family, each run from copies of the storages
/// and on a document of its own, made before the clock starts. Every table opened stays until the round
/// ends, so that no run meets the blocks of one freed before it.
Figures MeasureLoad(const TableFamily& family)
{
    struct Opening
    {
        std::unique_ptr<FamilyTable> table;
        devhost::MemoryStorage own;
        devhost::MemoryStorage saved;
    };
    std::deque<Opening> openings;
    Figures figures;
    for (const int rates : {kSmallRates, kLargeRates})
        figures.times[rates == kSmallRates ? "small" : "large"] = BestOfRuns([&] {
            const SavedTable& saved = BenchHost::Get().Saved(rates, &family);
            Opening& opening = openings.emplace_back(
                Opening{std::make_unique<FamilyTable>(family), saved.own.Clone(), saved.table.Clone()});
            const double milliseconds =
                BestMilliseconds([&] { opening.table->Open(opening.own.Get(), opening.saved.Get()); }, 1);
            RequireRows(family, *opening.table, rates);
            return milliseconds;
        });
    return figures;
}

/// What the large table holds, opened from what another process saved.
Figures MeasureMemory(const TableFamily& family)
{
    BenchHost::Get().Saved(kLargeRates, &family);
    std::unique_ptr<FamilyTable> table;
    return MemoryFigures([&]() -> CQVKMaster& {
        table = OpenFamilyTable(family, kLargeRates);
        return table->Table();
    });
}

/// The lines of every family, registered at start-up.
std::vector<Measurement> RegisterFamilies()
{
    std::vector<Measurement> lines;
    for (const TableFamily& family : TableFamilies()) {
        for (const auto& [operation, measure] : {std::pair{"_recalculate", &MeasureRecalculate},
                                                 {"_save", &MeasureSave},
                                                 {"_load", &MeasureLoad}})
            lines.emplace_back((family.name + std::string(operation)).c_str(),
                               [&family, measure] { return measure(family); }, &TableLine, kRounds, true);
        lines.emplace_back((family.name + std::string("_memory")).c_str(),
                           [&family] { return MeasureMemory(family); }, &MemoryLine, 1);
    }
    return lines;
}

const std::vector<Measurement> kFamilyLines = RegisterFamilies();

} // namespace
} // namespace bench
