#include "master/jobkinds/factor_sets.h"

#include "common/expense_factors.h"
#include "common/host_objects.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/job_kind_sides.h"

#include <algorithm>

namespace {

constexpr std::array<int, 8> kIndirectTypes = {SI_OVERHEAD,
                                               SI_PROFIT,
                                               SI_OVERHEAD_BASE,
                                               SI_PROFIT_BASE,
                                               SI_MACH_SALARY_OVERHEAD,
                                               SI_MACH_SALARY_PROFIT,
                                               SI_MACH_SALARY_OVERHEAD_BASE,
                                               SI_MACH_SALARY_PROFIT_BASE};

} // namespace

int NormIndex(int type)
{
    const auto found = std::find(kNormTypes.begin(), kNormTypes.end(), type);
    return found == kNormTypes.end() ? -1 : static_cast<int>(found - kNormTypes.begin());
}

bool IsCorrectionType(int type)
{
    return type >= SI_PROFIT_CORRECTION && type <= SI_PROFIT_BASE_CORRECTION;
}

bool ReadJobKindIndexingFactors(IJobKindData* data, INDEXING_FACTOR_SET* set)
{
    if (!data || !set)
        return false;
    for (const EXPENSE_FACTOR& factor : ReadJobKindFactors(*data, kIndexingSide))
        if (factor.iType == SI_INDEXING)
            set->jobKind.push_back(factor);
    return true;
}

bool ReadJobKindIndirectFactors(IJobKindData* data, INDIRECT_FACTOR_SETS* sets)
{
    if (!data || !sets)
        return false;
    for (const EXPENSE_FACTOR& factor : ReadJobKindFactors(*data, kIndirectSide)) {
        const auto type = std::find(kIndirectTypes.begin(), kIndirectTypes.end(), factor.iType);
        if (type == kIndirectTypes.end())
            continue;
        sets->jobKind[static_cast<size_t>(type - kIndirectTypes.begin())].push_back(factor);
        sets->all.push_back(factor);
    }
    return true;
}

bool SplitLineFactorsForIndexing(ICoefficient* list, LINE_FACTOR_GROUPS* groups, INDEXING_FACTOR_SET* set)
{
    if (!list || !groups || !set)
        return false;
    for (const EXPENSE_FACTOR& factor : ReadLineFactors(*list)) {
        if (const int norm = NormIndex(factor.iType); norm >= 0)
            groups->norms[static_cast<size_t>(norm)].push_back(factor);
        else if (IsCorrectionType(factor.iType))
            groups->corrections.push_back(factor);
        else if (factor.iType == SI_INDEXING && (factor.dwFlags & LF_JOBKIND_INDICIAL)) {
            // The first job-kind index the line holds wins over the job kind's present list.
            if (!set->replaced) {
                set->replaced = true;
                set->jobKind.assign(1, factor);
            }
        } else if (factor.iType == SI_INDEXING)
            set->own.push_back(factor);
        else
            groups->others.push_back(factor);
    }
    return true;
}

bool SplitLineFactorsForIndirect(ICoefficient* list, LINE_FACTOR_GROUPS* groups, INDIRECT_FACTOR_SETS* sets)
{
    if (!list || !groups || !sets)
        return false;
    for (const EXPENSE_FACTOR& factor : ReadLineFactors(*list)) {
        if (const int norm = NormIndex(factor.iType); norm >= 0) {
            const auto index = static_cast<size_t>(norm);
            if (!(factor.dwFlags & LF_JOBKIND_INDIRECT))
                sets->own[index].push_back(factor);
            else if (!sets->replaced[index]) {
                sets->replaced[index] = true;
                sets->jobKind[index].assign(1, factor);
            }
        } else if (factor.iType == SI_INDEXING)
            groups->indexing.push_back(factor);
        else if (!IsCorrectionType(factor.iType))
            groups->others.push_back(factor);
    }
    return true;
}

bool AppendFactors(FactorList& destination, const FactorList& source)
{
    destination.insert(destination.end(), source.begin(), source.end());
    return !source.empty();
}

void MarkFactors(FactorList& factors, uint32_t flag)
{
    for (EXPENSE_FACTOR& factor : factors)
        factor.dwFlags |= flag;
}

uint32_t FindJobKindValue(const FactorList* factors, int type, uint32_t fallback)
{
    if (factors)
        for (const EXPENSE_FACTOR& factor : *factors)
            if (factor.iType == type)
                return factor.dwFlags;
    return fallback;
}

bool TakeFirstJobKindFactor(ICoefficient* list, FactorList* others, FactorList* corrections)
{
    if (!list || !others || !corrections)
        return false;
    for (int32_t index = 0; index < list->GetCount(); ++index) {
        EXPENSE_FACTOR factor = MakeFactorReadDefaults();
        if (FAILED(list->GetFactor(index, &factor)) ||
            !(factor.dwFlags & (LF_JOBKIND_INDICIAL | LF_JOBKIND_INDIRECT)))
            continue;
        list->DeleteFactor(index);
        (IsCorrectionType(factor.iType) ? corrections : others)->push_back(factor);
        break;
    }
    return true;
}

void WriteFactorsToLine(ICoefficient* list, const FactorList& factors)
{
    if (!list)
        return;
    for (const EXPENSE_FACTOR& factor : factors)
        list->AddFactor(&factor);
}

FactorList CollectLineFactors(ICoefficient* list, double neutral)
{
    FactorList factors;
    if (!list)
        return factors;
    for (int32_t index = 0; index < list->GetCount(); ++index) {
        EXPENSE_FACTOR factor = MakeFactorReadDefaults();
        if (SUCCEEDED(list->ReadFactor(index, &factor)) && !IsNeutralFactor(factor, neutral))
            factors.push_back(factor);
    }
    return factors;
}

bool AreLineFactorListsEqual(ICoefficient* first, ICoefficient* second, bool amounts)
{
    if (!first || !second)
        return false;
    const double neutral = amounts ? 0.0 : 1.0;
    const FactorList a = CollectLineFactors(first, neutral);
    const FactorList b = CollectLineFactors(second, neutral);
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const EXPENSE_FACTOR& x, const EXPENSE_FACTOR& y) {
               return AreFactorRecordsEqual(x, y);
           });
}

void ResetFactorListMultipliers(FactorList& factors)
{
    for (EXPENSE_FACTOR& factor : factors)
        ResetFactorMultipliers(&factor);
}

bool MoveCorrectionsLast(ICoefficient* list)
{
    if (!list)
        return false;
    FactorList others;
    FactorList corrections;
    for (const EXPENSE_FACTOR& factor : ReadLineFactors(*list))
        (IsCorrectionType(factor.iType) ? corrections : others).push_back(factor);
    if (corrections.empty())
        return true;
    AppendFactors(others, corrections);
    RewriteLineFactors(*list, others);
    return true;
}
