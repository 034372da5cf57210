#include "master/summary/line_comparison.h"

#include "common/numbers.h"
#include "common/text.h"
#include "host/expense_factor.h"
#include "host/jobkind_interfaces.h"
#include "master/jobkinds/factor_records.h"
#include "master/summary/line_snapshot.h"
#include "platform/task_memory.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <set>
#include <string>
#include <tuple>

namespace {

template <std::size_t N>
bool SameField(const wchar_t (&a)[N], const wchar_t (&b)[N])
{
    return std::wcsncmp(a, b, N) == 0;
}

/// Both absent, or the same records byte for byte; a record that cannot be read makes them differ.
bool SameFactorBytes(ICoefficient* a, ICoefficient* b)
{
    if (!a || !b)
        return !a && !b;
    const int32_t count = a->GetCount();
    if (count != b->GetCount())
        return false;
    for (int32_t i = 0; i < count; ++i) {
        EXPENSE_FACTOR x = MakeFactorReadDefaults();
        EXPENSE_FACTOR y = MakeFactorReadDefaults();
        if (FAILED(a->GetFactor(i, &x)) || FAILED(b->GetFactor(i, &y)) || std::memcmp(&x, &y, sizeof x) != 0)
            return false;
    }
    return true;
}

template <class Record>
bool SameResourceRecord(const Record& a, const Record& b)
{
    return SameField(a.wcCode, b.wcCode) && SameField(a.wcName, b.wcName) && SameField(a.wcUnit, b.wcUnit) &&
           IsNearlyEqual(a.dblPrice, b.dblPrice);
}

/// The used factors of a list by name, overhead and profit; equal entries count once.
using UsedFactorSet = std::set<std::tuple<std::wstring, double, double>>;

UsedFactorSet UsedFactorsOf(const std::vector<_FACTORKZCALC>& factors)
{
    UsedFactorSet used;
    for (const _FACTORKZCALC& factor : factors)
        if (factor.fUsed)
            used.emplace(std::wstring(TextOf(factor.wcCorrectFactor)), factor.dblOverhead, factor.dblProfit);
    return used;
}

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

bool SameJobKindNames(IJobKindData* a, IJobKindData* b)
{
    JOBKIND_RECORD indexingA;
    JOBKIND_RECORD indirectA;
    JOBKIND_RECORD indexingB;
    JOBKIND_RECORD indirectB;
    ReadJobKinds(a, indexingA, indirectA);
    ReadJobKinds(b, indexingB, indirectB);
    return SameField(indexingA.wcName, indexingB.wcName) && SameField(indirectA.wcName, indirectB.wcName);
}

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

bool IsSameResumptiveData(const CResumptiveData& a, const CResumptiveData& b)
{
    if (a.Kind() != b.Kind())
        return false;
    const _EXTENDED_DATA* x = a.Data();
    const _EXTENDED_DATA* y = b.Data();
    if (!x || !y || a.Definer() != b.Definer())
        return false;
    switch (a.Kind()) {
    case SnapshotKind::Rate: {
        if (x->iType != RecordType::Expense || y->iType != RecordType::Expense)
            return false;
        const SINGLE_EXPENSE& p = x->Expense;
        const SINGLE_EXPENSE& q = y->Expense;
        return SameField(p.wcCode, q.wcCode) && SameField(p.wcName, q.wcName) &&
               SameField(p.wcUnit, q.wcUnit) && SameFactorBytes(a.Coefficients(), b.Coefficients()) &&
               SameJobKindNames(a.JobKindData(), b.JobKindData());
    }
    case SnapshotKind::Material:
    case SnapshotKind::Loading:
    case SnapshotKind::Unloading:
    case SnapshotKind::Transport: {
        const auto* p = static_cast<const EXP_MATERIAL2*>(BlockRecordOf(x, sizeof(EXP_MATERIAL2)));
        const auto* q = static_cast<const EXP_MATERIAL2*>(BlockRecordOf(y, sizeof(EXP_MATERIAL2)));
        if (!p || !q || !SameResourceRecord(*p, *q) || !SameJobKindNames(a.JobKindData(), b.JobKindData()))
            return false;
        return a.Kind() == SnapshotKind::Material || a.CalcFlags() == b.CalcFlags();
    }
    case SnapshotKind::Machine: {
        const auto* p = static_cast<const EXP_MACHINE2*>(BlockRecordOf(x, sizeof(EXP_MACHINE2)));
        const auto* q = static_cast<const EXP_MACHINE2*>(BlockRecordOf(y, sizeof(EXP_MACHINE2)));
        return p && q && SameResourceRecord(*p, *q) && IsNearlyEqual(p->dblMachSalary, q->dblMachSalary) &&
               IsNearlyEqual(p->dblMachLabourCost, q->dblMachLabourCost) && p->fUsed == q->fUsed &&
               SameJobKindNames(a.JobKindData(), b.JobKindData());
    }
    default:
        return false;
    }
}

bool UsedFactorListsEqual(const std::vector<_FACTORKZCALC>& a, const std::vector<_FACTORKZCALC>& b)
{
    const UsedFactorSet first = UsedFactorsOf(a);
    const UsedFactorSet second = UsedFactorsOf(b);
    if (first.size() != second.size())
        return false;
    return std::equal(first.begin(), first.end(), second.begin(), [](const auto& x, const auto& y) {
        return std::get<0>(x) == std::get<0>(y) && IsNearlyEqual(std::get<1>(x), std::get<1>(y)) &&
               IsNearlyEqual(std::get<2>(x), std::get<2>(y));
    });
}
