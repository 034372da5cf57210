// The retry and the solution of a conflict of a job kind that a change could not match (none found, or
// several). Both are one step: obtain the job kind (the user's choice in the selected base, or the one the
// solution carries), then give it with its coefficients to the line of the conflict and to the lines of the
// conflict's children of the family, rebuilding the coefficient lists of the rates among them.

#include "master/basechange/conflict_frame.h"

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/text.h"
#include "host/database_change.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/jobkind_interfaces.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/conflict_kinds.h"
#include "master/basechange/conflict_search.h"
#include "master/basechange/job_kind_change_step.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "master/jobkinds/job_kind_assignment.h"
#include "master/jobkinds/job_kind_sides.h"
#include "refdb/facade.h"
#include "refdb/factor_records.h"

#include <optional>
#include <set>

namespace {

/// A job kind obtained for a conflict, with how its coefficients apply: non-zero per cost component
/// (indexation), resp. to the wage fund (indirect costs).
struct ChosenJobKind
{
    JOBKIND_RECORD jobKind;
    int mode;
};

bool IsIndexing(const JobKindChange& family)
{
    return &family == &kIndexChange;
}

/// The base of the family selected for the change.
std::wstring BaseOf(const JobKindChange& family, const DATABASE_CHANGE_PARAMS& params)
{
    return ToWide(params.*family.base);
}

/// The user chooses a job kind of the family in the selection window of the selected base, preset with the
/// present one; none when the user cancels.
std::optional<ChosenJobKind> ChooseInWindow(const JobKindChange& family, const ConflictCall& call,
                                            const JOBKIND_RECORD& present)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    ChosenJobKind chosen{present, 1};
    JOBKIND_SELECT_REQUEST request{};
    // Bit 1 tells the window that several job kinds were found.
    const uint32_t options = 2u | (call.conflict->GetKind() == family.several ? 1u : 0u);
    const std::wstring base = BaseOf(family, *call.params);
    const std::wstring presentName(TextOf(present.wcName));
    int* result = nullptr;
    if (IsIndexing(family)) {
        CopyText(request.wcIndexBaseCode, WideView(base));
        CopyText(request.wcText1, WideView(presentName));
        request.fIndexJobKind = 1;
        result = &request.iIndexResult;
    } else {
        CopyText(request.wcIndirectBaseCode, WideView(base));
        CopyText(request.wcText2, WideView(presentName));
        request.fIndirectJobKind = 1;
        result = &request.iIndirectResult;
    }
    request.dwOptions = options;
    TaskPtr<BASE_FACTOR> factors;
    const bool confirmed =
        facade.GetCurrentBaseFactors &&
        facade.GetCurrentBaseFactors(&request, IsIndexing(family) ? &chosen.jobKind : nullptr,
                                     IsIndexing(family) ? nullptr : &chosen.jobKind, factors.Put()) != 0;
    if (!confirmed)
        return std::nullopt;
    TerminateText(chosen.jobKind.wcName);
    chosen.mode = *result == 0 ? 1 : 0;
    return chosen;
}

/// The user chooses the rate's job kind of the family, as the rate's own choice of job kinds offers it;
/// none when the user cancels.
std::optional<ChosenJobKind> ChooseForRate(CExpenseMaster& master, const JobKindChange& family,
                                           IJobKindData& data, const SINGLE_EXPENSE& rate)
{
    const ComPtr<IJobKindAndWorkTypeSetup> setup =
        QueryAs<IJobKindAndWorkTypeSetup>(static_cast<CQVKMaster*>(&master));
    if (!setup)
        return std::nullopt;
    ChosenJobKind chosen{NoJobKind(), 1};
    family.side.Get(data, &chosen.jobKind);
    uint8_t byComponent = 1;
    const std::wstring code(TextOf(rate.wcCode));
    const std::wstring name(TextOf(rate.wcName));
    // The price level of the indices stands where the choice takes its year and its month.
    const int month = JobKindSourcesOf(master).month;
    const bool indexing = IsIndexing(family);
    if (!setup->ChooseLineJobKinds(code.c_str(), name.c_str(), L"", month, month, L"",
                                   master.GetDefaultCapacity(), 0, 0, 0, 0, 0, 0,
                                   indexing ? &chosen.jobKind : nullptr, indexing ? nullptr : &chosen.jobKind,
                                   indexing ? &byComponent : nullptr, indexing ? nullptr : &byComponent, 0))
        return std::nullopt;
    TerminateText(chosen.jobKind.wcName);
    chosen.mode = byComponent;
    return chosen;
}

/// The job kind of the family that the solution carries; none when it carries none.
std::optional<ChosenJobKind> TakeFromSolution(const JobKindChange& family, IConflictSolution& solution)
{
    ChosenJobKind chosen{NoJobKind(), 1};
    if (!solution.GetJobKind(&chosen.jobKind, &chosen.mode, family.solutionSide))
        return std::nullopt;
    TerminateText(chosen.jobKind.wcName);
    return chosen;
}

/// Where a retry or solution looks the coefficients of a job kind up: in the selected base of the family,
/// the indices with the master's own text for their load and its price level, the norms of indirect costs
/// under no norm set, their corrections with the master's own text for the load of corrections and its
/// capacity.
JobKindSources SettlingSources(CExpenseMaster& master, const JobKindChange& family,
                               const DATABASE_CHANGE_PARAMS& params)
{
    JobKindSources sources = JobKindSourcesOf(master);
    sources.indexBase = sources.indirectBase = BaseOf(family, params);
    sources.priceZone = master.GetFormPropertyText218();
    sources.normSet.clear();
    sources.normYear = 0;
    return sources;
}

std::vector<EXPENSE_FACTOR> SettlingCorrections(CExpenseMaster& master, const JobKindChange& family,
                                                const DATABASE_CHANGE_PARAMS& params,
                                                const JOBKIND_RECORD& jobKind)
{
    JobKindSources sources = SettlingSources(master, family, params);
    sources.normSet = master.GetFormPropertyText269();
    sources.normYear = master.GetDefaultCapacity();
    return LoadUsedJobKindCorrections(master, sources, jobKind);
}

/// The coefficients that the job kind brings in the selected base: from the cache, else from the base,
/// once; a load that fails brings none, and that too is kept.
FactorList JobKindFactors(CExpenseMaster& master, const JobKindChange& family, const ConflictCall& call,
                          const JOBKIND_RECORD& jobKind, IJobKindFactorCache& cache)
{
    FactorList factors;
    if (cache.GetFactors(&jobKind, &factors) == S_OK)
        return factors;
    if (!LoadSideFactors(SettlingSources(master, family, *call.params), family.side, jobKind, factors))
        factors.clear();
    cache.SetFactors(&jobKind, &factors);
    return factors;
}

/// Gives the lines the obtained job kind: the line of the conflict (none for a conflict of the whole
/// estimate), then the lines of its children of the family that this master recorded on this form. A rate
/// among them has its coefficient list rebuilt; a child line without job-kind data, or that cannot be found,
/// is passed over.
void GiveJobKind(CExpenseMaster& master, const JobKindChange& family, const ConflictCall& call,
                 IFormLine* line, const ChosenJobKind& chosen, IJobKindFactorCache& cache, bool isRate)
{
    FactorList factors = JobKindFactors(master, family, call, chosen.jobKind, cache);
    for (EXPENSE_FACTOR& factor : factors)
        family.flagChosen(factor, chosen.mode);
    FactorList corrections;
    if (family.withCorrections)
        corrections = SettlingCorrections(master, family, *call.params, chosen.jobKind);
    const uint32_t options = master.GetJobKindModuleValue();
    const auto give = [&](IFormLine* target, IJobKindData& data, bool rate, bool notify) {
        if (family.clearedRateState)
            target->SetCalcFlags(family.clearedRateState, 0);
        family.side.Set(data, &chosen.jobKind);
        if (notify && chosen.jobKind.iID == -1)
            master.NotifyDocument(family.side.notice, target, -1);
        family.side.Clear(data);
        for (const EXPENSE_FACTOR& factor : factors)
            family.side.Add(data, &factor);
        if (!rate)
            return;
        if (const ComPtr<ICoefficient> list = QueryCoefficientList(target))
            family.rewrite(*list.Get(), options, factors, corrections);
    };
    if (line)
        give(line, *QueryAs<IJobKindData>(line).Get(), isRate, false);

    const std::set<int> kinds = {family.notFound, family.several};
    ConflictList children;
    CollectChildConflicts(call.conflict, &kinds, children);
    const int masterId = master.GetMasterID();
    const int formId = master.FormProxy().GetFormID();
    for (const ComPtr<IConflictInfo>& child : children) {
        if (child->GetMasterId() != masterId || child->GetOwner() != formId)
            continue;
        ComPtr<IFormLine> childLine;
        if (FAILED(master.GetLine(child->GetLineId(), childLine.Put())) || !childLine)
            continue;
        if (const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(childLine.Get()))
            give(childLine.Get(), *data.Get(), IsRateLine(master, childLine.Get()), true);
    }
}

/// The cache of the family's coefficients among the call's.
IJobKindFactorCache* CacheOf(const JobKindChange& family, const ConflictCall& call)
{
    return (IsIndexing(family) ? call.indexing : call.indirect).factors;
}

/// The job-kind conflict of a free line: obtained, then given. `record` must be given; it is not read but
/// for the progress text.
HRESULT SettleJobKindOfFreeLine(CExpenseMaster& master, const JobKindChange& family, Settling step,
                                const ConflictCall& call, const void* record, IFormLine* line)
{
    return ComBoundary([&] {
        IJobKindFactorCache* cache = CacheOf(family, call);
        if (!call.params || !call.conflict || !record || !line || !cache || !call.Serves(step))
            throw EInvalidArg();
        const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line);
        if (!data)
            throw EInvalidArg();
        std::optional<ChosenJobKind> chosen;
        if (call.Retrying()) {
            // Materials and machines begin alike: their code and name stand at the same places.
            const auto& resource = *static_cast<const EXPENSE_MACHINE*>(record);
            call.progress->SetText(ToAnsi(TextOf(resource.wcCode)) + " - " + ToAnsi(TextOf(resource.wcName)));
            JOBKIND_RECORD present = NoJobKind();
            family.side.Get(*data.Get(), &present);
            chosen = ChooseInWindow(family, call, present);
            if (chosen)
                call.conflict->SetAttachment(
                    AsUnknown(MakeJobKindSolution(chosen->jobKind, chosen->mode, family.solutionSide).Get()));
        } else {
            chosen = TakeFromSolution(family, *call.solution);
        }
        if (!chosen)
            throw ECOMError(E_ABORT);
        GiveJobKind(master, family, call, line, *chosen, *cache, false);
    });
}

/// The family's coefficients of the obtained job kind given to the table's own job-kind data, which every
/// line then takes again.
void GiveJobKindToTable(CExpenseMaster& master, const JobKindChange& family, const ConflictCall& call,
                        IJobKindData& own, const ChosenJobKind& chosen, IJobKindFactorCache& cache)
{
    family.side.Set(own, &chosen.jobKind);
    family.side.Clear(own);
    for (EXPENSE_FACTOR factor : JobKindFactors(master, family, call, chosen.jobKind, cache)) {
        family.flagChosen(factor, chosen.mode);
        family.side.Add(own, &factor);
    }
    master.ShowJobKindsInSectionName();
    family.reapply(master);
}

/// The replacement cache of the family among the call's.
IJobKindReplacementCache* ReplacementsOf(const JobKindChange& family, const ConflictCall& call)
{
    return (IsIndexing(family) ? call.indexing : call.indirect).replacements;
}

} // namespace

void SettleJobKindOfEstimate(CExpenseMaster& master, const JobKindChange& family, const ConflictCall& call)
{
    const DATABASE_CHANGE_PARAMS& params = *call.params;
    const uint32_t options = master.GetJobKindModuleValue();
    const bool byRate = params.*family.byRate != 0;
    const bool correctionsOnly = family.correctionsOnly && params.*family.correctionsOnly;
    const ComPtr<IJobKindData> own = QueryAs<IJobKindData>(static_cast<CQVKMaster*>(&master));
    // The table's own job kind, or the job kind in use that the lines of the conflict's children share.
    const bool table = (options & family.side.selectSection) && own;
    const bool lines = !table && (options & family.side.selectExpense) && !byRate && !correctionsOnly;
    if (!table && !lines)
        return;
    // The job kind that the change could not match.
    JOBKIND_RECORD unmatched = NoJobKind();
    if (const JOBKIND_RECORD* named = call.conflict->GetJobKind())
        unmatched = *named;
    JOBKIND_RECORD present = unmatched;
    if (table)
        family.side.Get(*own.Get(), &present);
    std::optional<ChosenJobKind> chosen;
    if (call.Retrying()) {
        call.progress->SetText("Вид работ: " + NameOf(present));
        chosen = ChooseInWindow(family, call, present);
    } else {
        chosen = TakeFromSolution(family, *call.solution);
    }
    if (!chosen)
        throw ECOMError(E_ABORT);
    if (call.Retrying()) {
        call.conflict->SetAttachment(
            AsUnknown(MakeJobKindSolution(chosen->jobKind, chosen->mode, family.solutionSide).Get()));
    } else {
        // The rest of the change takes the chosen job kind for the one it replaces.
        if (!byRate && !correctionsOnly)
            ReplacementsOf(family, call)->SetReplacement(&unmatched, &chosen->jobKind);
        call.conflict->SetAttachment(AsUnknown(call.solution));
    }
    IJobKindFactorCache& cache = *CacheOf(family, call);
    if (table)
        GiveJobKindToTable(master, family, call, *own.Get(), *chosen, cache);
    else
        GiveJobKind(master, family, call, nullptr, *chosen, cache, false);
}

void SettleJobKindOfRate(CExpenseMaster& master, const JobKindChange& family, const ConflictCall& call,
                         IFormLine* line, const SINGLE_EXPENSE& rate)
{
    IJobKindFactorCache* cache = CacheOf(family, call);
    if (!cache)
        throw EInvalidArg();
    const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line);
    std::optional<ChosenJobKind> chosen;
    if (call.Retrying()) {
        call.progress->SetText(ToAnsi(TextOf(rate.wcCode)) + " - " + ToAnsi(TextOf(rate.wcName)));
        chosen = ChooseForRate(master, family, *data.Get(), rate);
    } else {
        chosen = TakeFromSolution(family, *call.solution);
    }
    if (!chosen)
        throw ECOMError(E_ABORT);
    // A rate's conflict carries the job kind it was given: the one chosen, or the solution written.
    call.conflict->SetAttachment(
        call.Retrying()
            ? AsUnknown(MakeJobKindSolution(chosen->jobKind, chosen->mode, family.solutionSide).Get())
            : AsUnknown(call.solution));
    GiveJobKind(master, family, call, line, *chosen, *cache, true);
}

HRESULT CConflictHooks::RetryIndexJobKind(const ConflictCall& call, void* record, IFormLine* line)
{
    return SettleJobKindOfFreeLine(MasterOf(*this), kIndexChange, Settling::Retry, call, record, line);
}

HRESULT CConflictHooks::RetryIndexJobKindOfMachine(const ConflictCall& call, void* record, IFormLine* line)
{
    return CConflictHooks::RetryIndexJobKind(call, record, line);
}

HRESULT CConflictHooks::RetryIndirectJobKind(const ConflictCall& call, void* record, IFormLine* line)
{
    return SettleJobKindOfFreeLine(MasterOf(*this), kIndirectChange, Settling::Retry, call, record, line);
}

HRESULT CConflictHooks::RetryIndirectJobKindOfMachine(const ConflictCall& call, void* record, IFormLine* line)
{
    return CConflictHooks::RetryIndirectJobKind(call, record, line);
}

HRESULT CConflictHooks::ApplyIndexJobKindSolution(const ConflictCall& call, void* record, IFormLine* line)
{
    return SettleJobKindOfFreeLine(MasterOf(*this), kIndexChange, Settling::Apply, call, record, line);
}

HRESULT CConflictHooks::ApplyIndexJobKindSolutionToMachine(const ConflictCall& call, void* record,
                                                           IFormLine* line)
{
    return CConflictHooks::ApplyIndexJobKindSolution(call, record, line);
}

HRESULT CConflictHooks::ApplyIndirectJobKindSolution(const ConflictCall& call, void* record, IFormLine* line)
{
    return SettleJobKindOfFreeLine(MasterOf(*this), kIndirectChange, Settling::Apply, call, record, line);
}

HRESULT CConflictHooks::ApplyIndirectJobKindSolutionToMachine(const ConflictCall& call, void* record,
                                                              IFormLine* line)
{
    return CConflictHooks::ApplyIndirectJobKindSolution(call, record, line);
}
