// The recalculation, save and load of the tables of each family of `TableFamilies`, on tables of a thousand
// and of ten thousand rates of the bench's base, each inserted by its code with the rows that its family
// gives a rate. Each line is named after its family ("mtsn_recalculate") and reports as the operations of the
// registered table do; linear is 10.
#include "bench/bench_host.h"
#include "bench/measurement.h"
#include "bench/table_family.h"
#include "bench/table_line.h"

#include <deque>
#include <stdexcept>
#include <string>

namespace bench {
namespace {

/// A table of that many rates; throws unless each rate brought lines beside itself.
std::unique_ptr<FamilyTable> Filled(const TableFamily& family, int rates)
{
    auto table = std::make_unique<FamilyTable>(family);
    table->InsertRates(rates);
    if (table->LineCount() <= 2 * static_cast<size_t>(rates))
        throw std::runtime_error(std::string(family.name) + ": " + std::to_string(rates) + " rates gave " +
                                 std::to_string(table->LineCount()) + " lines");
    return table;
}

/// The best time of `run` on a filled table of each size. Both tables stay until the round ends, so that
/// the large one is measured on no blocks that the small one freed.
Figures OnBothSizes(const TableFamily& family, const std::function<double(FamilyTable&)>& run)
{
    Figures figures;
    std::deque<std::unique_ptr<FamilyTable>> tables;
    for (const int rates : {kSmallRates, kLargeRates}) {
        FamilyTable& table = *tables.emplace_back(Filled(family, rates));
        figures.times[rates == kSmallRates ? "small" : "large"] = BestOfRuns([&] { return run(table); });
    }
    return figures;
}

Figures MeasureRecalculate(const TableFamily& family)
{
    return OnBothSizes(
        family, [](FamilyTable& table) { return BestMilliseconds([&] { table.Table().Recalculate(); }, 1); });
}

Figures MeasureSave(const TableFamily& family)
{
    return OnBothSizes(family, [](FamilyTable& table) { return BestMilliseconds([&] { table.Save(); }, 1); });
}

/// The host's opening of the saved table in a new table of the family. Every table opened stays until the
/// round ends, as the saved one does.
Figures MeasureLoad(const TableFamily& family)
{
    std::deque<std::unique_ptr<FamilyTable>> opened;
    return OnBothSizes(family, [&](FamilyTable& table) {
        const auto [own, saved] = table.Save();
        const devhost::MemoryStorage ownCopy = own.Clone();
        const devhost::MemoryStorage savedCopy = saved.Clone();
        const double milliseconds = BestMilliseconds(
            [&] { opened.push_back(std::make_unique<FamilyTable>(family, ownCopy.Get(), savedCopy.Get())); },
            1);
        if (opened.back()->LineCount() != table.LineCount())
            throw std::runtime_error(std::string(family.name) + ": the table opened with " +
                                     std::to_string(opened.back()->LineCount()) + " lines of " +
                                     std::to_string(table.LineCount()));
        return milliseconds;
    });
}

/// The three lines of every family, registered at start-up.
std::vector<Measurement> RegisterFamilies()
{
    std::vector<Measurement> lines;
    for (const TableFamily& family : TableFamilies())
        for (const auto& [operation, measure] : {std::pair{"_recalculate", &MeasureRecalculate},
                                                 {"_save", &MeasureSave},
                                                 {"_load", &MeasureLoad}})
            lines.emplace_back((family.name + std::string(operation)).c_str(),
                               [&family, measure] { return measure(family); }, &TableLine, kRounds, true);
    return lines;
}

const std::vector<Measurement> kFamilyLines = RegisterFamilies();

} // namespace
} // namespace bench
