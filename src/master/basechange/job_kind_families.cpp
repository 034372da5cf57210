// The two families of job kinds that a change moves, as traits of the one algorithm: the indexation, whose
// job kind brings the indices of a rate, and the indirect costs, whose job kind brings the overhead and
// profit norms and, with the correction factors in use, their corrections.

#include "master/basechange/job_kind_change.h"

#include "common/expense_factors.h"
#include "common/text.h"
#include "host/database_change.h"
#include "host/line_kinds.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/conflict_kinds.h"
#include "master/basechange/job_kind_change_step.h"
#include "master/basechange/rate_factor_groups.h"
#include "master/expense/expense_master.h"
#include "master/jobkinds/factor_sets.h"
#include "master/jobkinds/job_kind_loaders.h"
#include "master/jobkinds/job_kind_sides.h"
#include "refdb/facade.h"
#include "refdb/facade_results.h"

namespace {

using P = DATABASE_CHANGE_PARAMS;
using Facade = QVEXP::CQVExpWrapperNew;

/// The job kinds of a name in the base, by the facade's look-up of the family. The fixed leading arguments
/// of the look-ups by code are the facade's own; they go to it as they are.
template <auto Facade::*LookUp>
std::vector<JOBKIND_RECORD> FindJobKindsByName(const std::string& name, const std::wstring& base)
{
    const Facade& facade = *QVEXP::GetWrapper();
    if (!(facade.*LookUp))
        return {};
    return FetchRecords<JOBKIND_RECORD>(
        [&](JOBKIND_RECORD** out) { return (facade.*LookUp)(name.c_str(), base.c_str(), 0, out); });
}

std::vector<JOBKIND_RECORD> FindIndexingJobKindsByCode(const std::string& code, const std::wstring& base,
                                                       int* preferredId)
{
    const Facade& facade = *QVEXP::GetWrapper();
    if (!facade.GetIndexingJobKindsOfExpense)
        return {};
    return FetchRecords<JOBKIND_RECORD>([&](JOBKIND_RECORD** out) {
        return facade.GetIndexingJobKindsOfExpense("", 2000, 1, code.c_str(), base.c_str(), out, preferredId);
    });
}

std::vector<JOBKIND_RECORD> FindIndirectJobKindsByCode(const std::string& code, const std::wstring& base,
                                                       int* preferredId)
{
    const Facade& facade = *QVEXP::GetWrapper();
    if (!facade.GetIndirectJobKindsOfExpense)
        return {};
    return FetchRecords<JOBKIND_RECORD>([&](JOBKIND_RECORD** out) {
        return facade.GetIndirectJobKindsOfExpense("", 2000, code.c_str(), out, preferredId, base.c_str());
    });
}

template <auto Reapply>
void ReapplyJobKinds(CExpenseMaster& master)
{
    (master.*Reapply)(false);
}

bool IsIndexingFactor(int type)
{
    return type == SI_INDEXING;
}

/// The overhead and profit norms of the current and base prices, of the workers' and machinists' wages.
bool IsNormFactor(int type)
{
    return type == SI_OVERHEAD || type == SI_PROFIT ||
           (type >= SI_MACH_SALARY_OVERHEAD && type <= SI_MACH_SALARY_PROFIT_BASE);
}

bool IsCorrectionOfNorms(int type)
{
    return type >= SI_PROFIT_CORRECTION && type <= SI_MACH_SALARY_PROFIT_BASE_CORRECTION;
}

/// The groups of a rate's coefficient list when its indexation coefficients are replaced: its own, then
/// the indirect-cost norms and their corrections, which stay behind the new indices.
int IndexingGroupOf(int type, uint32_t)
{
    if (IsIndexingFactor(type))
        return kDroppedFactor;
    return IsNormFactor(type) || IsCorrectionOfNorms(type) ? 1 : 0;
}

/// The groups of a rate's coefficient list when its norms are replaced: its own (with its corrections when
/// the job kind supplies none), then its indices; the old norms go, and the corrections where the job kind
/// supplies them.
int IndirectGroupOf(int type, uint32_t options)
{
    if (IsNormFactor(type) || (IsCorrectionOfNorms(type) && (options & USE_JOBKIND_INDIRECT)))
        return kDroppedFactor;
    return IsIndexingFactor(type) ? 1 : 0;
}

/// The same when only the corrections are taken anew: the norms stay, after the indices.
int CorrectionsOnlyGroupOf(int type, uint32_t options)
{
    return IsNormFactor(type) ? 2 : IndirectGroupOf(type, options);
}

/// The groups of a rate's coefficient list when its indirect-cost job kind is chosen anew: its own, then
/// its indices behind the new records; its norms and their corrections go.
int IndirectChoiceGroupOf(int type, uint32_t)
{
    if (IsNormFactor(type) || IsCorrectionOfNorms(type))
        return kDroppedFactor;
    return IsIndexingFactor(type) ? 1 : 0;
}

void RewriteIndexingFactors(ICoefficient& list, uint32_t options, const FactorList& factors,
                            const FactorList&)
{
    RegroupRateFactors(
        list, &IndexingGroupOf, options,
        {{.group = 0}, {.records = options & USE_INDICIAL ? &factors : nullptr}, {.group = 1}});
}

void RewriteIndirectFactors(ICoefficient& list, uint32_t options, const FactorList& norms,
                            const FactorList& corrections)
{
    const bool supplied = (options & USE_JOBKIND_INDIRECT) != 0;
    RegroupRateFactors(list, &IndirectGroupOf, options,
                       {{.group = 0},
                        {.group = 1},
                        {.records = supplied ? &norms : nullptr},
                        {.records = supplied ? &corrections : nullptr}});
}

/// A rate's list for the job kind chosen for it: its own, the chosen records, then what the family's
/// grouping puts behind them.
template <FactorGroupOf GroupOf>
void RegroupForChoice(ICoefficient& list, uint32_t options, const FactorList* chosen)
{
    RegroupRateFactors(list, GroupOf, options, {{.group = 0}, {.records = chosen}, {.group = 1}});
}

void IndexingProposals(const JobKindSources& sources, const std::wstring& code, const std::wstring& base,
                       std::vector<JOBKIND_RECORD>& found, int* preferredId)
{
    FindIndexingJobKindsForRate(ToWide(sources.priceZone), sources.year, sources.month, code, found,
                                preferredId, base);
}

void IndirectProposals(const JobKindSources& sources, const std::wstring& code, const std::wstring& base,
                       std::vector<JOBKIND_RECORD>& found, int* preferredId)
{
    FindIndirectJobKindsForRate(sources.normSet, sources.normYear, code, found, preferredId, base);
}

/// The indices of the job kind apply per cost component or to the direct cost; its other records keep
/// their flags.
void FlagChosenIndices(EXPENSE_FACTOR& factor, int mode)
{
    if (!IsIndexingFactor(factor.iType))
        return;
    factor.dwFlags &= ~(LF_COMPONENT | LF_DIRECT);
    factor.dwFlags |= mode ? LF_COMPONENT : LF_DIRECT;
}

/// Every norm of the job kind applies to the wage fund or to the direct cost.
void FlagChosenNorms(EXPENSE_FACTOR& factor, int mode)
{
    factor.dwFlags &= ~(LF_COMPONENT | LF_DIRECT | 0x4u | LF_FOT);
    factor.dwFlags |= mode ? LF_FOT : LF_DIRECT;
}

} // namespace

void RegroupCorrectionsOnly(ICoefficient& list, uint32_t options, const FactorList* corrections)
{
    RegroupRateFactors(list, &CorrectionsOnlyGroupOf, options,
                       {{.group = 0}, {.group = 1}, {.group = 2}, {.records = corrections}});
}

const JobKindChange kIndexChange{.side = kIndexingSide,
                                 .title = "Смена индексов",
                                 .base = &P::strIndicesBase,
                                 .enabled = &P::fChangeIndices,
                                 .byRate = &P::fSelectIndexJobKindsByRate,
                                 .onlyWithoutJobKind = &P::fOnlyLinesWithoutIndexJobKind,
                                 .useDefault = &P::fUseDefaultIndexJobKind,
                                 .fromPreviousRate = &P::fIndexJobKindFromPrevRate,
                                 .keepNotFound = &P::fKeepIndexJobKindNotFound,
                                 .keepFlags = &P::fKeepIndexFactorFlags,
                                 .found = ConflictKind::IndexingJobKindFound,
                                 .notFound = ConflictKind::IndexingJobKindNotFound,
                                 .several = ConflictKind::IndexingJobKindSeveral,
                                 .solutionSide = 1,
                                 .keep = &SetFactorMultipliersToOne,
                                 .supplies = &IsIndexingFactor,
                                 .findByName = &FindJobKindsByName<&Facade::FindJobKindByNameEx>,
                                 .findByCode = &FindIndexingJobKindsByCode,
                                 .reapply = &ReapplyJobKinds<&CExpenseMaster::ReapplyIndexingJobKinds>,
                                 .rewrite = &RewriteIndexingFactors,
                                 .proposals = &IndexingProposals,
                                 .regroupForChoice = &RegroupForChoice<&IndexingGroupOf>,
                                 .flagChosen = &FlagChosenIndices};

const JobKindChange kIndirectChange{.side = kIndirectSide,
                                    .title = "Смена косвенных затрат",
                                    .base = &P::strIndirectCostsBase,
                                    .enabled = &P::fChangeIndirectCosts,
                                    .byRate = &P::fSelectIndirectJobKindsByRate,
                                    .onlyWithoutJobKind = &P::fOnlyLinesWithoutIndirectJobKind,
                                    .useDefault = &P::fUseDefaultIndirectJobKind,
                                    .fromPreviousRate = &P::fIndirectJobKindFromPrevRate,
                                    .keepNotFound = &P::fKeepIndirectJobKindNotFound,
                                    .keepFlags = &P::fKeepIndirectFactorFlags,
                                    .found = ConflictKind::IndirectJobKindFound,
                                    .notFound = ConflictKind::IndirectJobKindNotFound,
                                    .several = ConflictKind::IndirectJobKindSeveral,
                                    .solutionSide = 0,
                                    .keep = &ResetFactorMultipliers,
                                    .supplies = &IsNormFactor,
                                    .findByName = &FindJobKindsByName<&Facade::GetJobKindRecordsEx>,
                                    .findByCode = &FindIndirectJobKindsByCode,
                                    .reapply = &ReapplyJobKinds<&CExpenseMaster::ReapplyIndirectJobKinds>,
                                    .rewrite = &RewriteIndirectFactors,
                                    .withCorrections = true,
                                    .carriageByOwnCode = kIndirectJobKindByOwnCode,
                                    .carriageByCode = &P::fTransportIndirectJobKindByCode,
                                    .correctionsOnly = &P::fUpdateFactorsKZOnly,
                                    .clearedRateState = LineFlag::OwnCorrections,
                                    .proposals = &IndirectProposals,
                                    .regroupForChoice = &RegroupForChoice<&IndirectChoiceGroupOf>,
                                    .flagChosen = &FlagChosenNorms};
