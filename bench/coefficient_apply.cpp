// OK on the coefficients page of many selected rates, as the host's sheet applies it: every rate keeps its
// own five coefficients and gains the page's. Measured on 100 and 1,000 rates; linear is 10.
#include "bench/bench_host.h"
#include "bench/measurement.h"

#include "devhost/ui/property_sheet.h"
#include "host/coefficient_interfaces.h"
#include "host/expense_factor.h"
#include "host/host_line.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "platform/com_object.h"

#include <cstdio>
#include <cwchar>
#include <deque>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace bench {
namespace {

constexpr int kFewRates = 100;
constexpr int kManyRates = 1000;
constexpr int kOwnCoefficients = 5;
constexpr double kGrowthLimit = 13.0;

EXPENSE_FACTOR Coefficient(int type, int index)
{
    EXPENSE_FACTOR factor{};
    factor.cbSize = sizeof factor;
    factor.iType = type;
    factor.dwFlags = LF_DIRECT;
    std::swprintf(factor.wcName, std::size(factor.wcName), L"Коэффициент %d", index);
    for (double* value : {&factor.dblMachLC, &factor.dblDir, &factor.dblSal, &factor.dblMach, &factor.dblMat,
                          &factor.dblLC, &factor.dblMachSal, &factor.dblMat2})
        *value = 1.0;
    factor.dblDir = 1.0 + index / 100.0;
    factor.fSingle = 1;
    return factor;
}

/// A table of rates with their coefficients and the page of all of them, open in the host's sheet while it is
/// measured.
struct OpenPage
{
    std::unique_ptr<damage::EstimateSession> session;
    ComPtr<devhost::PropertySheet> sheet;
};

OpenPage Prepare(int rates)
{
    BenchHost::Get();
    OpenPage open{std::make_unique<damage::EstimateSession>(), MakeCom<devhost::PropertySheet>()};
    CQVKMaster& table = open.session->NewTable();
    const int types[kOwnCoefficients] = {SI_NONE, SI_TECH_UNIT, SI_INDEXING, SI_OVERHEAD, SI_PROFIT};
    std::vector<int> ids;
    for (int rate = 0; rate < rates; ++rate) {
        const ComPtr<IFormLine> line = open.session->Form().InsertLine(
            table, -1, {devhost::kLineTypeBase + LT_EXPENSE, 0, 0}, CreateMode::Filled);
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        std::wcsncpy(data.Expense.wcCode, RateCode(rate).c_str(), std::size(data.Expense.wcCode) - 1);
        ThrowIfFailed(line->SetData(&data));
        const ComPtr<ICoefficient> coefficients = QueryAs<ICoefficient>(line.Get());
        for (int i = 0; i < kOwnCoefficients; ++i) {
            const EXPENSE_FACTOR factor = Coefficient(types[i], i);
            coefficients->AddFactor(&factor);
        }
        ids.push_back(line->GetLineID());
    }
    ThrowIfFailed(QueryAs<IQVCoeffToolbarData>(&table)->EditLineFactors(
        open.sheet.Get(), static_cast<UINT>(ids.size()), ids.data(), 1));
    open.sheet->Open();
    if (!open.sheet->Select("Коэффициенты"))
        throw std::runtime_error("the coefficients page does not open");
    return open;
}

Figures MeasureApply()
{
    Figures figures;
    std::deque<OpenPage> pages;
    for (const int rates : {kFewRates, kManyRates})
        figures.times[rates == kFewRates ? "small" : "large"] = BestOfRuns([&] {
            OpenPage& page = pages.emplace_back(Prepare(rates));
            const double milliseconds = BestMilliseconds(
                [&] {
                    if (!page.sheet->Apply())
                        throw std::runtime_error("the page refused to apply");
                },
                1);
            // The tables stay until the round ends; their windows go at once, or the process would run out
            // of them.
            page.sheet->Destroy();
            page.sheet = nullptr;
            return milliseconds;
        });
    return figures;
}

MeasurementResult ApplyLine(const Figures& figures)
{
    const double small = figures.times.at("small");
    const double large = figures.times.at("large");
    char line[120];
    std::snprintf(line, sizeof line, "rates_100_ms=%.1f rates_1000_ms=%.1f growth=%.1f", small, large,
                  large / small);
    return {line, large / small <= kGrowthLimit};
}

const Measurement kCoefficientApply("coeff_apply", &MeasureApply, &ApplyLine);

} // namespace
} // namespace bench
