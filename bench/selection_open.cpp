// The selection window's coefficient panes opened on a hundred and on a thousand selected rates with five
// coefficients each, and one click in the grid of the applied ones: the model behind the window, without
// the window. Linear growth is 10.
#include "bench/bench_host.h"
#include "bench/measurement.h"

#include "common/text.h"
#include "ui/selection/category_catalogue.h"
#include "ui/selection/techpart_selection.h"

#include <cstdio>
#include <stdexcept>

namespace bench {
namespace {

constexpr int kSmallPositions = 100;
constexpr int kLargePositions = 1000;
constexpr double kGrowthLimit = 13.0;

EXPENSE_FACTOR Coefficient(int type, const std::wstring& code, double value)
{
    EXPENSE_FACTOR factor{};
    factor.cbSize = sizeof factor;
    factor.iType = type;
    factor.dwFlags = type == SI_PROFIT ? LF_FOT : LF_COMPONENT;
    CopyText(factor.wcCode, code);
    CopyText(factor.wcName, L"Коэффициент " + code);
    for (double* multiplier : {&factor.dblMachLC, &factor.dblDir, &factor.dblSal, &factor.dblMach,
                               &factor.dblMat, &factor.dblLC, &factor.dblMachSal, &factor.dblMat2})
        *multiplier = value;
    return factor;
}

/// Each position carries two coefficients that all carry and three of its own; each rate of the base has
/// two technical parts that all share and one of its own.
std::vector<SELECTION_POSITION> Positions(int count)
{
    devhost::RefBase& base = *BenchHost::Get().Server().data.CurrentBase(BaseKind::Rates);
    std::vector<SELECTION_POSITION> positions;
    for (int index = 0; index < count; ++index) {
        const std::wstring code = RateCode(index);
        std::vector<devhost::RefItem>& parts = base.rates.at(code).factors;
        parts.clear();
        for (const int id : {1, 2, 1000 + index}) {
            devhost::RefItem part;
            part.id = id;
            part.kind = SI_TECH_UNIT;
            part.flags = LF_COMPONENT;
            part.Text(ExpText::CODE, L"ТЧ-" + std::to_wstring(id))
                .Text(ExpText::NAME, L"Часть " + std::to_wstring(id));
            for (int number = ExpNumber::FDIRECTCOST; number <= ExpNumber::FLBRMACHSALARY; ++number)
                part.Number(number, 1.0 + id / 10000.0);
            parts.push_back(part);
        }
        SELECTION_POSITION position{ToAnsi(code), "", {}};
        position.factors = {Coefficient(SI_PROFIT, L"СП", 0.9), Coefficient(SI_USER_DEFINED, L"ОБЩ", 1.1)};
        for (int own = 0; own < 3; ++own)
            position.factors.push_back(Coefficient(
                SI_USER_DEFINED, L"С-" + std::to_wstring(index) + L"-" + std::to_wstring(own), 1.2));
        positions.push_back(std::move(position));
    }
    return positions;
}

double OpenAndClick(const std::vector<SELECTION_POSITION>& positions)
{
    return BestMilliseconds([&] {
        std::vector<MARKED_FACTOR> removeMarks;
        std::vector<MARKED_FACTOR> applyMarks;
        std::vector<EXPENSE_FACTOR> userBase;
        for (int index = 0; index < 20; ++index)
            userBase.push_back(Coefficient(SI_USER_DEFINED, L"П-" + std::to_wstring(index), 1.3 + index));
        CSelectionWindowState window;
        window.m_setOfferedKinds = {SI_NONE,   SI_TECH_UNIT, SI_INDEXING,
                                    SI_PROFIT, SI_OVERHEAD,  SI_USER_DEFINED};
        window.m_pPositionFactors = &positions;
        window.m_pRemoveMarks = &removeMarks;
        window.m_pApplyMarks = &applyMarks;
        window.m_pUserBase = &userBase;
        CTechpartSelection techparts(window, [](const std::string&, unsigned) { return IDYES; });
        techparts.SetFromPage(true);
        techparts.SetRateFactors({Coefficient(SI_FAKE, std::wstring(), 1.0)});
        CCategoryCatalogue catalogue(window, &techparts);
        catalogue.SetRefresh([&] { techparts.ResetRows({}, false); });
        catalogue.Initialise();
        catalogue.OnCategoryChanged(CategoryCaption::kApplied);
        if (techparts.RowCount() < static_cast<int>(positions.size()))
            throw std::runtime_error("the applied coefficients hold " + std::to_string(techparts.RowCount()) +
                                     " rows");
        techparts.SetRowState(0, RowState::Unchecked);
        techparts.OnGridClick(0);
    });
}

constexpr char kSmallFigure[] = "small";
constexpr char kLargeFigure[] = "large";

Figures MeasureSelectionOpen()
{
    const std::vector<SELECTION_POSITION> small = Positions(kSmallPositions);
    const std::vector<SELECTION_POSITION> large = Positions(kLargePositions);
    Figures figures;
    figures.times[kSmallFigure] = OpenAndClick(small);
    figures.times[kLargeFigure] = OpenAndClick(large);
    return figures;
}

MeasurementResult SelectionLine(const Figures& figures)
{
    const double small = figures.times.at(kSmallFigure);
    const double large = figures.times.at(kLargeFigure);
    const double growth = large / small;
    char line[120];
    std::snprintf(line, sizeof line, "small_ms=%.1f large_ms=%.1f growth=%.1f (%d and %d rates)", small,
                  large, growth, kSmallPositions, kLargePositions);
    return {line, growth <= kGrowthLimit};
}

const Measurement kSelectionOpen("selection_open", &MeasureSelectionOpen, &SelectionLine);

} // namespace
} // namespace bench
