// The product of a line's correction coefficients of an indirect cost, and the folding of position numbers
// into ranges.

#include "lineobjects/correction_product.h"

#include "common/expense_factors.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/expense_factor.h"
#include "host/host_line.h"
#include "master/expense/expense_master.h"

#include <cstdlib>
#include <vector>

namespace {

/// The type of the correction coefficients of an indirect cost; 0 for a type that has none.
int CorrectionTypeOf(int indirectType)
{
    switch (indirectType) {
    case SI_OVERHEAD:
        return SI_OVERHEAD_CORRECTION;
    case SI_PROFIT:
        return SI_PROFIT_CORRECTION;
    case SI_OVERHEAD_BASE:
        return SI_OVERHEAD_BASE_CORRECTION;
    case SI_PROFIT_BASE:
        return SI_PROFIT_BASE_CORRECTION;
    default:
        return 0;
    }
}

} // namespace

double CExpenseMaster::GetCorrectionProduct(int32_t indirectType, ICoefficient* list, std::string* formula,
                                            std::string* reasons)
{
    double product = 1.0;
    std::string formulaText;
    std::string reasonsText;
    const int correctionType = CorrectionTypeOf(indirectType);
    for (int32_t i = 0; list && correctionType && i < list->GetCount(); ++i) {
        EXPENSE_FACTOR factor{};
        factor.cbSize = sizeof(factor);
        SetFactorMultipliersToOne(&factor);
        if (FAILED(list->GetFactor(i, &factor)) || factor.iType != correctionType ||
            IsNearlyEqual(factor.dblDir, 1.0))
            continue;
        product *= factor.dblDir;
        const std::string value = FormatNumberTrimmed(factor.dblDir, 6);
        formulaText += "*" + (factor.dblDir < 0 ? "(" + value + ")" : value);
        const std::string reason = Trim(ToAnsi(TextOf(factor.wcReason)));
        if (!reason.empty())
            reasonsText += (reasonsText.empty() ? "" : "; ") + reason;
    }
    if (formula)
        *formula = formulaText;
    if (reasons)
        *reasons = reasonsText;
    return product;
}

void AppendNumberToRangeText(std::string& list, const std::string& number)
{
    if (list.empty()) {
        list = number;
        return;
    }
    std::vector<std::string> tokens;
    for (size_t start = 0; start < list.size();) {
        const size_t end = list.find_first_of(", -", start);
        if (end != start)
            tokens.push_back(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    const long added = std::atol(number.c_str());
    const long last = tokens.empty() ? 0 : std::atol(tokens.back().c_str());
    const long previous = tokens.size() < 2 ? 0 : std::atol(tokens[tokens.size() - 2].c_str());
    if (added != last + 1) {
        list += ", " + number;
        return;
    }
    const size_t hyphen = list.rfind('-');
    const size_t comma = list.rfind(',');
    if (hyphen != std::string::npos && (comma == std::string::npos || hyphen > comma)) {
        list.erase(hyphen);
        list += "-" + number;
    } else if (previous != 0 && last == previous + 1) {
        if (comma != std::string::npos)
            list.erase(comma);
        list += "-" + number;
    } else {
        list += ", " + number;
    }
}
