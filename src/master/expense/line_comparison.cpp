#include "master/expense/line_comparison.h"

#include "common/numbers.h"
#include "common/text.h"
#include "host/factor_kz.h"
#include "host/jobkind_interfaces.h"
#include "platform/task_memory.h"

#include <algorithm>
#include <vector>

namespace {

bool ReadSorted(IFactorsKZList& list, bool baseList, std::vector<_FACTORKZCALC>& factors)
{
    TaskArray<_FACTORKZCALC> held;
    if (FAILED(list.GetFactors(held.Put(), baseList ? 1 : 0)))
        return false;
    factors.assign(held.begin(), held.end());
    std::stable_sort(factors.begin(), factors.end(), [](const _FACTORKZCALC& x, const _FACTORKZCALC& y) {
        return TextOf(x.wcCorrectFactor) < TextOf(y.wcCorrectFactor);
    });
    return true;
}

} // namespace

bool CompareLineFactorsKZ(IFactorsKZList* a, IFactorsKZList* b, bool compareUsed, bool baseLists)
{
    if (!a || !b)
        return true;
    std::vector<_FACTORKZCALC> first;
    std::vector<_FACTORKZCALC> second;
    if (!ReadSorted(*a, baseLists, first) || !ReadSorted(*b, baseLists, second) ||
        first.size() != second.size())
        return true;
    for (size_t i = 0; i < first.size(); ++i) {
        const _FACTORKZCALC& x = first[i];
        const _FACTORKZCALC& y = second[i];
        if (TextOf(x.wcCorrectFactor) != TextOf(y.wcCorrectFactor) ||
            !IsNearlyEqual(x.dblOverhead, y.dblOverhead) || !IsNearlyEqual(x.dblProfit, y.dblProfit) ||
            x.iID != y.iID || (compareUsed && x.fUsed != y.fUsed))
            return true;
    }
    return false;
}
