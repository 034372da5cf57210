// Whether two masters match: the same settings, and the same total and factor lines in the same order.
// Comparing only reads.

#include "common/host_values.h"
#include "host/expense_master.h"
#include "host/factor_kz.h"
#include "host/host_ids.h"
#include "host/jobkind_interfaces.h"
#include "host/line_kinds.h"
#include "host/price_index.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/jobkinds/factor_sets.h"
#include "master/summary/line_comparison.h"
#include "master/summary/resumptive_master.h"
#include "platform/com_error.h"
#include "platform/task_memory.h"

#include <cwchar>
#include <vector>

namespace {

struct TOTAL_AND_FACTOR_LINES
{
    std::vector<int> kinds;
    std::vector<int> ids;
};

/// Two tables compare by their totals and their lines of coefficients, the lines that make what the table
/// sums up of its positions; the host hands in the kinds and ids that the other table gave.
TOTAL_AND_FACTOR_LINES CollectTotalAndFactorLines(CExpenseMaster& master)
{
    TOTAL_AND_FACTOR_LINES lines;
    for (const LineEntry& entry : master.Lines()) {
        LINE_TYPE_KEY key{};
        entry.line->GetLineType(&key);
        const int kind = master.KindOf(key.iTypeID);
        if (master.LineKinds().Row(kind).comparedWithOtherTable) {
            lines.kinds.push_back(kind);
            lines.ids.push_back(entry.id);
        }
    }
    return lines;
}

int32_t DefinerOf(IFormLine& line)
{
    int32_t definer = 0;
    line.GetDefiner(&definer);
    return definer;
}

bool CompareTotalLines(IFormLine* a, IFormLine* b)
{
    if (!a || !b || (a->GetCalcFlags() & LineFlag::InTotal) != (b->GetCalcFlags() & LineFlag::InTotal) ||
        DefinerOf(*a) != DefinerOf(*b))
        return false;
    const TOTAL_BLOCK* x = GetLineTotalBlock(a);
    const TOTAL_BLOCK* y = GetLineTotalBlock(b);
    if (!x || !y || std::wcsncmp(x->wcCaption, y->wcCaption, std::size(x->wcCaption)) != 0 ||
        x->dwTotalFlags != y->dwTotalFlags)
        return false;
    return !(x->dwTotalFlags & TotalFlag::ByDefiner) || x->iDefiner == y->iDefiner;
}

bool CompareLineFactorLists(IFormLine* a, IFormLine* b)
{
    const auto x = QueryAs<ICoefficient>(a);
    const auto y = QueryAs<ICoefficient>(b);
    return x && y && AreLineFactorListsEqual(x.Get(), y.Get(), true);
}

/// The used records of a list; none for a null list.
std::vector<_FACTORKZCALC> CollectUsedFactorsKZ(IFactorsKZList* list, int baseList)
{
    std::vector<_FACTORKZCALC> used;
    if (!list)
        return used;
    TaskArray<_FACTORKZCALC> factors;
    if (FAILED(list->GetFactors(factors.Put(), baseList)))
        return used;
    for (const _FACTORKZCALC& factor : factors)
        if (factor.fUsed)
            used.push_back(factor);
    return used;
}

bool SameProperties(CQVKMaster* a, CQVKMaster* b, std::initializer_list<int> ids)
{
    for (const int id : ids)
        if (GetMasterPropertyInt(a, id) != GetMasterPropertyInt(b, id))
            return false;
    return true;
}

bool SameSettings(CExpenseMaster& own, CQVKMaster& other)
{
    CLSID ownClass{};
    CLSID otherClass{};
    own.GetClassID(&ownClass);
    other.GetClassID(&otherClass);
    if (ownClass != otherClass)
        return false;
    if (!SameProperties(&own, &other,
                        {Property::InTotalOfAllSections, Property::SingleNumberDigits,
                         Property::SingleMoneyDigits, Property::NumberDigits, Property::MoneyDigits}))
        return false;

    const auto ownPI = QueryAs<IExpenseMasterPI>(static_cast<CQVKMaster*>(&own));
    const auto otherPI = QueryAs<IExpenseMasterPI>(&other);
    if (!ownPI || !otherPI || ownPI->GetPIMode() != otherPI->GetPIMode())
        return false;

    const auto ownJobKinds = QueryAs<IJobKindModule>(static_cast<CQVKMaster*>(&own));
    const auto otherJobKinds = QueryAs<IJobKindModule>(&other);
    if (!ownJobKinds || !otherJobKinds)
        return false;
    constexpr uint32_t kCompared = USE_INDICIAL | USE_JOBKIND_INDIRECT;
    uint32_t ownOptions = 0;
    uint32_t otherOptions = 0;
    if (FAILED(ownJobKinds->GetOptions(&ownOptions)) || FAILED(otherJobKinds->GetOptions(&otherOptions)) ||
        (ownOptions & kCompared) != (otherOptions & kCompared))
        return false;

    const auto ownFactors = QueryAs<IFactorsKZList>(static_cast<CQVKMaster*>(&own));
    const auto otherFactors = QueryAs<IFactorsKZList>(&other);
    if (!ownFactors || !otherFactors)
        return false;
    const int otherFilter = otherFactors->Reserved5();
    if (ownFactors->Reserved5() != otherFilter ||
        UsedFactorListsDiffer(CollectUsedFactorsKZ(ownFactors.Get(), 0),
                              CollectUsedFactorsKZ(otherFactors.Get(), 0)) ||
        !SameProperties(&own, &other, {Property::IndirectRateDigits}))
        return false;
    if (otherFilter == 0 && (UsedFactorListsDiffer(CollectUsedFactorsKZ(ownFactors.Get(), 1),
                                                   CollectUsedFactorsKZ(otherFactors.Get(), 1)) ||
                             !SameProperties(&own, &other, {Property::BaseIndirectRateDigits})))
        return false;

    if (!SameProperties(&own, &other,
                        {Property::CountFactorLines, Property::AddWithUnusedMaterials,
                         Property::SumUnusedMaterials, Property::SumUnusedMachines,
                         Property::FactorOnUnusedMaterials, Property::RoundUnitValues,
                         Property::RoundEachIteration, Property::ComputedColumn}))
        return false;
    constexpr int kColumnWithIndirect = 2;
    if (GetMasterPropertyInt(&own, Property::ComputedColumn) == kColumnWithIndirect &&
        !SameProperties(&own, &other, {Property::TotalWithIndirect}))
        return false;
    if (!SameProperties(&own, &other, {Property::CostKind}))
        return false;

    const auto ownModel = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&own));
    const auto otherModel = QueryAs<IExpenseMaster>(&other);
    return ownModel && otherModel && ownModel->Reserved4() == otherModel->Reserved4() &&
           ownModel->Reserved3() == otherModel->Reserved3();
}

} // namespace

HRESULT CResumptiveExpenseMaster::GetTotalAndFactorLines(CountedArray<int>* kinds, CountedArray<int>* ids)
{
    return ComBoundary([&] {
        if (!kinds || !ids)
            return E_POINTER;
        TaskArray<int>::Adopt(*kinds);
        TaskArray<int>::Adopt(*ids);
        const TOTAL_AND_FACTOR_LINES lines = CollectTotalAndFactorLines(m_master);
        *kinds = TaskArray<int>{lines.kinds}.Detach();
        *ids = TaskArray<int>{lines.ids}.Detach();
        return S_OK;
    });
}

HRESULT CResumptiveExpenseMaster::CompareTotalAndFactorLines(IUnknown* other, const CountedArray<int>* kinds,
                                                             const CountedArray<int>* ids)
{
    return ComBoundary([&] {
        const auto otherMaster = QueryAs<CQVKMaster>(other);
        if (!kinds || !ids || !otherMaster)
            return E_INVALIDARG;
        const TOTAL_AND_FACTOR_LINES own = CollectTotalAndFactorLines(m_master);
        if (own.kinds.size() != kinds->size() || own.ids.size() != ids->size())
            return S_FALSE;
        for (std::size_t i = own.kinds.size(); i-- > 0;) {
            if (own.kinds[i] != (*kinds)[i])
                return S_FALSE;
            ComPtr<IFormLine> mine;
            ComPtr<IFormLine> theirs;
            m_master.GetLine(own.ids[i], mine.Put());
            otherMaster->GetLine((*ids)[i], theirs.Put());
            const bool same = own.kinds[i] == LT_TOTAL ? CompareTotalLines(mine.Get(), theirs.Get())
                                                       : CompareLineFactorLists(mine.Get(), theirs.Get());
            if (!same)
                return S_FALSE;
        }
        return S_OK;
    });
}

HRESULT CResumptiveExpenseMaster::CompareSettings(IUnknown* other)
{
    return ComBoundary([&] {
        const auto otherMaster = QueryAs<CQVKMaster>(other);
        if (!otherMaster)
            return E_INVALIDARG;
        return SameSettings(m_master, *otherMaster.Get()) ? S_OK : S_FALSE;
    });
}
