#include "master/zevu/unit_price_explanation.h"

#include "common/host_values.h"
#include "common/rate_amounts.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/line_records.h"
#include "master/zevu/expense_tabrelon.h"

#include <algorithm>
#include <optional>

namespace {

constexpr char kFormula[] = "%.2f - (%.2f - %.2f) * (%.2f - %.2f) / (%.2f - %.2f)";

double NormValue(const SINGLE_EXPENSE& rate, const wchar_t* name, double fallback)
{
    double value = fallback;
    return GetNamedValue(&rate, name, value) ? value : fallback;
}

/// The formula towards the neighbour whose half of the way the quantity lies in; none when it lies in
/// neither.
std::optional<std::string> Interpolation(const SINGLE_EXPENSE& rate)
{
    const double p = NormValue(rate, L"P", rate.dblDirectCost);
    const double a = NormValue(rate, L"A", 0.0);
    const double prevP = NormValue(rate, L"prevP", 0.0);
    const double prevA = NormValue(rate, L"prevA", 0.0);
    const double nextP = NormValue(rate, L"nextP", 0.0);
    const double nextA = NormValue(rate, L"nextA", 0.0);
    const double x = rate.dblQuantity;

    if (prevA != 0.0 && (prevA + a) * 0.5 <= x && x < a)
        return StrFormat(kFormula, p, a, x, p, prevP, a, prevA);
    if (nextA != 0.0 && a < x && x <= (nextA + a) * 0.5)
        return StrFormat(kFormula, p, a, x, p, nextP, a, nextA);
    return std::nullopt;
}

} // namespace

void ExplainUnitPrice(CExpenseTabrelon& table, IFormLine* line, std::string& text)
{
    if (GetMasterPropertyInt(&table, Property::ExplainCostFormula) == 0)
        return;
    const _EXTENDED_DATA* data = line ? line->GetData() : nullptr;
    if (!data || data->iType != RecordType::Expense)
        return;
    const std::optional<std::string> formula = Interpolation(data->Expense);
    if (!formula)
        return;
    const std::string rest = text.substr(std::min(text.find_first_not_of(" \t\r\n"), text.size()));
    text = rest.empty() ? StrFormat("Ст. Ед. = %s", *formula) : StrFormat("Ст. Ед. = %s; %s", *formula, rest);
}
