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
#include <limits>
#include <string_view>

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

/// What separates the numbers and the ends of the ranges of a list.
constexpr std::string_view kRangeDelimiters = ", -";

/// The last number of the list before `end`, as written; empty when there is none. `end` moves to where it
/// starts, so that a second call gives the number before it.
std::string_view TokenBefore(std::string_view list, size_t& end)
{
    const size_t back = end == 0 ? std::string_view::npos : list.find_last_not_of(kRangeDelimiters, end - 1);
    if (back == std::string_view::npos) {
        end = 0;
        return {};
    }
    const size_t before = list.find_last_of(kRangeDelimiters, back);
    end = before == std::string_view::npos ? 0 : before + 1;
    return list.substr(end, back + 1 - end);
}

/// The number a text stands for, read as the C library reads decimals: 0 for what is none. A number too
/// large is the largest there is.
long long RangeNumber(std::string_view text)
{
    return std::strtoll(std::string(text).c_str(), nullptr, 10);
}

/// Whether `next` comes right after `number`.
bool Follows(long long next, long long number)
{
    return number < std::numeric_limits<long long>::max() && next == number + 1;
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
        // Products of a list are taken through its second read operation.
        if (FAILED(list->ReadFactor(i, &factor)) || factor.iType != correctionType ||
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
    // Only the end of the list is read: its last two numbers and the last comma or hyphen, so that a list
    // of many numbers grows in proportion to them.
    size_t end = list.size();
    const long long last = RangeNumber(TokenBefore(list, end));
    const long long previous = RangeNumber(TokenBefore(list, end));
    const long long added = RangeNumber(number);
    if (!Follows(added, last)) {
        list += ", " + number;
        return;
    }
    const size_t mark = list.find_last_of(",-");
    const bool endsInRange = mark != std::string::npos && list[mark] == '-';
    if (endsInRange || (previous != 0 && Follows(last, previous))) {
        // Cut at the range's hyphen, or at the comma before the two numbers that now become one range.
        if (mark != std::string::npos)
            list.erase(mark);
        list += "-" + number;
    } else {
        list += ", " + number;
    }
}
