// The retry and the solution of one conflict of a change. Both find the conflict's line, hand the conflict
// to the master's step of the line's kind, and return what the step recorded, kept at the position of the
// conflict they settled. A step checks the line's kind again and hands the conflict on by its kind: a rate
// to the retry or solution of its rate, of one of its resources or of one of its job kinds, a free line to
// those of its resource or job kinds, a resource line of a rate to the steps of the regional conflicts.
// The two are one frame: a retry looks again, a solution writes what it was given.

#include "master/basechange/conflict_frame.h"

#include "common/host_objects.h"
#include "common/host_values.h"
#include "host/database_change.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/conflict_kinds.h"
#include "master/basechange/conflict_objects.h"
#include "master/basechange/conflict_search.h"
#include "master/basechange/database_change.h"
#include "master/basechange/job_kind_change.h"
#include "master/basechange/position_contexts.h"
#include "master/basechange/rate_lookup.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "master/expense/resource_record.h"

#include <algorithm>
#include <cstring>

namespace {

using M = CExpenseMaster;

/// Whether a conflict that a step recorded stays at its own position: a labour group, or a conflict of the
/// regional master's kinds with a line of its own.
bool KeepsItsOwnPosition(IConflictInfo& conflict)
{
    if (conflict.GetRecordOfKind3())
        return true;
    const int kind = conflict.GetKind();
    const bool regional = (kind >= 27 && kind <= 30) || (kind >= 33 && kind <= 35);
    return regional && conflict.GetLineId() != -1;
}

/// The kinds of the conflicts of a rate's resource or of a free line, as the steps hand them on.
enum class ResourceConflict
{
    CostNotFound,
    CostChoice,
    Unit,
    Kind28,
    Kind34,
    Kind35,
};

/// Calls a resource's step with the arguments that precede and follow its rate, which only the steps of
/// labour, machines and materials take.
template <bool Rated, class Step, class Third, class Record, class... Rest>
HRESULT CallResourceStep(M& master, Step step, const ConflictCall& call, Third* third, SINGLE_EXPENSE* rate,
                         Record* record, Rest... rest)
{
    if constexpr (Rated)
        return (master.*step)(call.params, call.conflict, third, rate, record, rest...);
    else
        return (master.*step)(call.params, call.conflict, third, record, rest...);
}

/// The steps of one kind of resource, by the kind of its conflict.
template <class Record, bool Rated, auto RetryNotFound, auto RetryChoice, auto RetryUnit, auto ApplyNotFound,
          auto ApplyChoice, auto ApplyUnit, auto Retry28, auto Retry34, auto Retry35, auto Apply28,
          auto Apply34>
struct ResourceSteps
{
    using RecordType = Record;

    /// `value` is what a unit conflict converts, for the resources that take a rate.
    static HRESULT Settle(M& master, const ConflictCall& call, ResourceConflict what, bool flag,
                          SINGLE_EXPENSE* rate, Record* record, double* value, IFormLine* line,
                          ConflictList* results)
    {
        const bool retry = call.Retrying();
        const int current = flag ? 1 : 0;
        // The switches and caches that the price steps' retries and solutions hand on; 1 checks the unit
        // and writes the result into the line.
        const auto priced = [&](auto retryStep, auto applyStep) {
            return retry
                       ? CallResourceStep<Rated>(master, retryStep, call, call.progress, rate, record, line,
                                                 current, results, call.earlier, 1, call.Cache7(),
                                                 call.Cache8(), call.Cache9(), call.Cache10(), call.factors)
                       : CallResourceStep<Rated>(master, applyStep, call, call.solution, rate, record, line,
                                                 current, results, call.earlier, 1, call.Cache7(),
                                                 call.Cache8(), call.Cache9(), call.Cache10(), call.factors);
        };
        switch (what) {
        case ResourceConflict::CostNotFound:
            return priced(RetryNotFound, ApplyNotFound);
        case ResourceConflict::CostChoice:
            return priced(RetryChoice, ApplyChoice);
        case ResourceConflict::Unit:
            if constexpr (Rated)
                return retry ? (master.*RetryUnit)(call.params, call.conflict, call.progress, rate, record,
                                                   value, line, current, results, call.earlier, 1,
                                                   call.Cache7(), call.Cache8(), call.Cache9(),
                                                   call.Cache10(), call.factors)
                             : (master.*ApplyUnit)(call.params, call.conflict, call.solution, rate, record,
                                                   value, line, current, results, call.earlier, 1,
                                                   call.Cache7(), call.Cache8(), call.Cache9(),
                                                   call.Cache10(), call.factors);
            else
                return priced(RetryUnit, ApplyUnit);
        case ResourceConflict::Kind28:
            return retry ? CallResourceStep<Rated>(master, Retry28, call, call.progress, rate, record, line,
                                                   current, results, call.earlier)
                         : CallResourceStep<Rated>(master, Apply28, call, call.solution, rate, record, line,
                                                   current, results, call.earlier);
        case ResourceConflict::Kind34:
        case ResourceConflict::Kind35:
            // A solution of either kind is written by the step of kind 34.
            if (!retry)
                return CallResourceStep<Rated>(master, Apply34, call, call.solution, rate, record, line,
                                               results, call.earlier);
            return CallResourceStep<Rated>(master, what == ResourceConflict::Kind34 ? Retry34 : Retry35, call,
                                           call.progress, rate, record, line, results, call.earlier);
        }
        return E_UNEXPECTED;
    }
};

#define RESOURCE_STEPS(Name, Record, Rated)                                                                  \
    ResourceSteps<Record, Rated, &M::Retry##Name##CostNotFound, &M::Retry##Name##CostChoice,                 \
                  &M::Retry##Name##UnitMismatch, &M::Apply##Name##CostNotFoundSolution,                      \
                  &M::Apply##Name##CostChoiceSolution, &M::Apply##Name##UnitSolution,                        \
                  &M::Retry##Name##Conflict28, &M::Retry##Name##Conflict34, &M::Retry##Name##Conflict35,     \
                  &M::Apply##Name##Conflict28Solution, &M::Apply##Name##Conflict34Solution>
using LabourSteps = RESOURCE_STEPS(Labour, LabourCost, true);
using MachineSteps = RESOURCE_STEPS(Machine, EXP_MACHINE2, true);
using MaterialSteps = RESOURCE_STEPS(Material, EXPENSE_MATERIAL, true);
using TransportSteps = RESOURCE_STEPS(Transport, EXP_MATERIAL, false);
using LadingSteps = RESOURCE_STEPS(Lading, EXPENSE_MATERIAL, false);
using UnloadingSteps = RESOURCE_STEPS(Unloading, EXPENSE_MATERIAL, false);
#undef RESOURCE_STEPS

/// The conflict of a free line's resource, and whether it is one of current prices.
std::optional<std::pair<ResourceConflict, bool>> FreeResourceConflictOf(int kind)
{
    using K = ResourceConflict;
    switch (kind) {
    case ConflictKind::FreeResourceNotFound:
    case ConflictKind::FreeResourceNotFoundCurrent:
        return std::pair{K::CostNotFound, kind == ConflictKind::FreeResourceNotFoundCurrent};
    case ConflictKind::FreeResourceSeveral:
    case ConflictKind::FreeResourceSeveralCurrent:
        return std::pair{K::CostChoice, kind == ConflictKind::FreeResourceSeveralCurrent};
    case ConflictKind::FreeResourceUnit:
    case ConflictKind::FreeResourceUnitCurrent:
        return std::pair{K::Unit, kind == ConflictKind::FreeResourceUnitCurrent};
    default:
        return std::nullopt;
    }
}

/// The conflict of the regional master's kinds, and the flag of kind 30.
std::optional<std::pair<ResourceConflict, bool>> RegionalConflictOf(int kind)
{
    switch (kind) {
    case 28:
    case 30:
        return std::pair{ResourceConflict::Kind28, kind == 30};
    case 34:
        return std::pair{ResourceConflict::Kind34, false};
    case 35:
        return std::pair{ResourceConflict::Kind35, false};
    default:
        return std::nullopt;
    }
}

/// Gives the free line's record to `use` as the step's record: in place when the line holds all of it,
/// else in a zeroed record of the step's length that the line's shorter one begins, copied back as far as
/// the line's goes.
template <class Record, class Use>
HRESULT WithFreeRecord(IFormLine* line, const Use& use)
{
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(line);
    const CResourceRecord record(data.Get());
    if (!record)
        throw EInvalidArg();
    if (Record* whole = record.As<Record>())
        return use(whole);
    Record widened{};
    std::memcpy(&widened, record.Data(), std::min(record.Size(), sizeof(Record)));
    const HRESULT result = use(&widened);
    std::memcpy(record.Data(), &widened, std::min(record.Size(), sizeof(Record)));
    return result;
}

/// A free line's job kinds chosen again in the selected bases after its cost was settled.
void SelectFreeLineJobKinds(M& master, const ConflictCall& call, IFormLine* line, ConflictList* results,
                            bool carriage)
{
    DATABASE_CHANGE_PARAMS* params = call.params;
    if (params->fChangeIndices)
        master.SelectFreeResourceIndexJobKind(params, line, results, call.earlier, call.indexingReplacements,
                                              call.indexingFactors);
    if (!carriage) {
        if (params->fChangeIndirectCosts)
            master.SelectFreeResourceIndirectJobKind(params, line, results, call.earlier,
                                                     call.indirectReplacements, call.indirectFactors,
                                                     call.factors);
        return;
    }
    // A retry records the choice in the conflict's solution; a solution written records nothing.
    if (call.Retrying()) {
        if (params->fChangeIndirectCosts)
            master.SelectFreeTransportIndirectJobKind(
                params, line, results, call.earlier, call.indirectReplacements, call.indirectFactors,
                call.factors, QueryConflictSolution(call.conflict).Get(), nullptr);
        return;
    }
    master.SelectFreeTransportIndirectJobKind(params, line, results, call.earlier, call.indirectReplacements,
                                              call.indirectFactors, call.factors, nullptr, call.solution);
}

/// The conflict of a free line's resource: its norm is the line's quantity while its cost is settled; a
/// unit converts the quantity; the regional master's conflicts take the record as it is.
template <class Steps, bool Machine>
HRESULT SettleFreeResource(M& master, const ConflictCall& call, ResourceConflict what, bool current,
                           IFormLine* line, ConflictList* results)
{
    using Record = std::conditional_t<Machine, EXP_MACHINE2, EXP_MATERIAL>;
    return WithFreeRecord<Record>(line, [&](Record* record) {
        if (what == ResourceConflict::Unit)
            return Steps::Settle(master, call, what, current, nullptr, record, &record->dblQuantity, line,
                                 results);
        if (what != ResourceConflict::CostNotFound && what != ResourceConflict::CostChoice)
            return Steps::Settle(master, call, what, current, nullptr, record, nullptr, line, results);
        const double norm = record->dblRate;
        record->dblRate = record->dblQuantity;
        const HRESULT result =
            Steps::Settle(master, call, what, current, nullptr, record, nullptr, line, results);
        record->dblQuantity = record->dblRate;
        if (Machine)
            record->dblRate = norm;
        return result;
    });
}

template <class Steps>
HRESULT SettleCarriage(M& master, const ConflictCall& call, ResourceConflict what, bool current,
                       IFormLine* line, ConflictList* results)
{
    return WithFreeRecord<typename Steps::RecordType>(line, [&](typename Steps::RecordType* record) {
        return Steps::Settle(master, call, what, current, nullptr, record, nullptr, line, results);
    });
}

HRESULT SettleFreeLineResource(M& master, ConflictResource resource, const ConflictCall& call,
                               ResourceConflict what, bool current, IFormLine* line, ConflictList* results)
{
    switch (resource) {
    case ConflictResource::Material:
        return SettleFreeResource<MaterialSteps, false>(master, call, what, current, line, results);
    case ConflictResource::Machine:
        return SettleFreeResource<MachineSteps, true>(master, call, what, current, line, results);
    case ConflictResource::Transport:
        return SettleCarriage<TransportSteps>(master, call, what, current, line, results);
    case ConflictResource::Lading:
        return SettleCarriage<LadingSteps>(master, call, what, current, line, results);
    case ConflictResource::Unloading:
        return SettleCarriage<UnloadingSteps>(master, call, what, current, line, results);
    default:
        return E_UNEXPECTED;
    }
}

bool IsCarriage(ConflictResource resource)
{
    return resource == ConflictResource::Transport || resource == ConflictResource::Lading ||
           resource == ConflictResource::Unloading;
}

/// A free line: its resource's cost, unit or regional conflict, or one of its job kinds.
void SettleFreeLine(M& master, const ConflictLineKind& kind, const ConflictCall& call, IFormLine* line,
                    ConflictList* results)
{
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(line);
    void* record = data ? data->GetRecord() : nullptr;
    if (!record)
        throw EInvalidArg();
    const int conflictKind = call.conflict->GetKind();
    if (conflictKind == ConflictKind::None)
        return;
    if (const auto priced = FreeResourceConflictOf(conflictKind)) {
        const auto [what, current] = *priced;
        ThrowIfFailed(SettleFreeLineResource(master, kind.resource, call, what, current, line, results));
        // The line's job kinds follow the cost found, not a unit converted.
        if (what != ResourceConflict::Unit)
            SelectFreeLineJobKinds(master, call, line, results, IsCarriage(kind.resource));
        return;
    }
    if (const auto regional = RegionalConflictOf(conflictKind)) {
        ThrowIfFailed(SettleFreeLineResource(master, kind.resource, call, regional->first, regional->second,
                                             line, results));
        return;
    }
    const bool machine = kind.resource == ConflictResource::Machine;
    switch (conflictKind) {
    case ConflictKind::IndexingJobKindNotFound:
    case ConflictKind::IndexingJobKindSeveral:
        ThrowIfFailed(call.Retrying()
                          ? (machine ? master.RetryIndexJobKindOfMachine(
                                           call.params, call.conflict, call.progress, record, line, results,
                                           call.earlier, call.indexingReplacements, call.indexingFactors)
                                     : master.RetryIndexJobKind(
                                           call.params, call.conflict, call.progress, record, line, results,
                                           call.earlier, call.indexingReplacements, call.indexingFactors))
                          : (machine ? master.ApplyIndexJobKindSolutionToMachine(
                                           call.params, call.conflict, call.solution, record, line, results,
                                           call.earlier, call.indexingReplacements, call.indexingFactors)
                                     : master.ApplyIndexJobKindSolution(
                                           call.params, call.conflict, call.solution, record, line, results,
                                           call.earlier, call.indexingReplacements, call.indexingFactors)));
        return;
    case ConflictKind::IndirectJobKindNotFound:
    case ConflictKind::IndirectJobKindSeveral:
        ThrowIfFailed(
            call.Retrying()
                ? (machine ? master.RetryIndirectJobKindOfMachine(
                                 call.params, call.conflict, call.progress, record, line, results,
                                 call.earlier, call.indirectReplacements, call.indirectFactors, call.factors)
                           : master.RetryIndirectJobKind(
                                 call.params, call.conflict, call.progress, record, line, results,
                                 call.earlier, call.indirectReplacements, call.indirectFactors, call.factors))
                : (machine ? master.ApplyIndirectJobKindSolutionToMachine(
                                 call.params, call.conflict, call.solution, record, line, results,
                                 call.earlier, call.indirectReplacements, call.indirectFactors, call.factors)
                           : master.ApplyIndirectJobKindSolution(call.params, call.conflict, call.solution,
                                                                 record, line, results, call.earlier,
                                                                 call.indirectReplacements,
                                                                 call.indirectFactors, call.factors)));
        return;
    default:
        throw ECOMError(E_UNEXPECTED);
    }
}

/// The rate line of a resource line: by the material record's rate id, or by the line's property.
SINGLE_EXPENSE* RateOfResourceLine(M& master, const ConflictLineKind& kind, IFormLine* line, void* record)
{
    const int rateId = kind.resource == ConflictResource::Material
                           ? static_cast<EXP_MATERIAL*>(record)->liExpenceLineID
                           : GetLinePropertyInt(line, LineField::ParentRate);
    ComPtr<IFormLine> rateLine;
    if (FAILED(master.GetLine(rateId, rateLine.Put())) || !rateLine)
        throw EInvalidArg();
    SINGLE_EXPENSE* rate = GetLineExpenseRecord(rateLine.Get());
    if (!rate)
        throw EInvalidArg();
    return rate;
}

/// A resource line under a rate: only the regional master's conflicts reach it.
void SettleResourceLine(M& master, const ConflictLineKind& kind, const ConflictCall& call, IFormLine* line,
                        ConflictList* results)
{
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(line);
    void* record = data ? data->GetRecord() : nullptr;
    if (!record)
        throw EInvalidArg();
    SINGLE_EXPENSE* rate = RateOfResourceLine(master, kind, line, record);
    const auto regional = RegionalConflictOf(call.conflict->GetKind());
    if (!regional)
        throw ECOMError(E_UNEXPECTED);
    const auto [what, flag] = *regional;
    switch (kind.resource) {
    case ConflictResource::Material:
        ThrowIfFailed(MaterialSteps::Settle(master, call, what, flag, rate,
                                            static_cast<EXPENSE_MATERIAL*>(record), nullptr, line, results));
        return;
    case ConflictResource::Machine:
        ThrowIfFailed(MachineSteps::Settle(master, call, what, flag, rate, static_cast<EXP_MACHINE2*>(record),
                                           nullptr, line, results));
        return;
    default:
        ThrowIfFailed(LabourSteps::Settle(master, call, what, flag, rate, static_cast<LabourCost*>(record),
                                          nullptr, line, results));
    }
}

/// Gives a variable a value until the scope ends, also when it ends by an exception.
class CScopedFlag
{
public:
    CScopedFlag(int& variable, int value) : m_variable(variable), m_outer(variable) { variable = value; }
    CScopedFlag(const CScopedFlag&) = delete;
    CScopedFlag& operator=(const CScopedFlag&) = delete;
    ~CScopedFlag() { m_variable = m_outer; }

private:
    int& m_variable;
    int m_outer;
};

/// The conflict of one of a rate's resources, by its number; the machine works on a longer copy whose
/// machine's bytes go back into the rate.
HRESULT SettleRateResource(M& master, const ConflictCall& call, ResourceConflict what, bool current,
                           SINGLE_EXPENSE* rate, IFormLine* line, ConflictList* results)
{
    const int number = call.conflict->GetJobKindID();
    const bool unit = what == ResourceConflict::Unit;
    switch (FindResourceKindByNumber(rate, number)) {
    case RecordType::Material: {
        EXPENSE_MATERIAL* material = FindMaterialByNumber(rate, number);
        if (!material && unit && !call.Retrying())
            return E_POINTER;
        return MaterialSteps::Settle(master, call, what, current, rate, material,
                                     material ? &material->dblRate : nullptr, line, results);
    }
    case RecordType::Machine: {
        EXPENSE_MACHINE* machine = FindMachineByNumber(rate, number);
        if (!machine)
            return E_POINTER;
        EXP_MACHINE2 copy{};
        std::memcpy(&copy, machine, sizeof(EXPENSE_MACHINE));
        copy.fUsed = 1;
        const HRESULT result =
            MachineSteps::Settle(master, call, what, current, rate, &copy, &copy.dblRate, line, results);
        std::memcpy(machine, &copy, sizeof(EXPENSE_MACHINE));
        return result;
    }
    case RecordType::Labour: {
        LabourCost* labour = FindLabourByNumber(rate, number);
        if (!labour && unit && !call.Retrying())
            return E_POINTER;
        return LabourSteps::Settle(master, call, what, current, rate, labour,
                                   labour ? &labour->dblCost : nullptr, line, results);
    }
    default:
        return E_UNEXPECTED;
    }
}

/// The conflict of a rate's resource, and whether it is one of current prices.
std::optional<std::pair<ResourceConflict, bool>> RateResourceConflictOf(int kind)
{
    using K = ResourceConflict;
    switch (kind) {
    case ConflictKind::ResourceNotFound:
    case ConflictKind::ResourceNotFoundCurrent:
        return std::pair{K::CostNotFound, kind == ConflictKind::ResourceNotFoundCurrent};
    case ConflictKind::ResourceSeveral:
    case ConflictKind::ResourceSeveralCurrent:
        return std::pair{K::CostChoice, kind == ConflictKind::ResourceSeveralCurrent};
    case ConflictKind::ResourceUnit:
    case ConflictKind::ResourceUnitCurrent:
        return std::pair{K::Unit, kind == ConflictKind::ResourceUnitCurrent};
    default:
        return std::nullopt;
    }
}

/// A rate: the rate itself, one of its resources, or one of its job kinds.
void SettleRate(M& master, const ConflictCall& call, IFormLine* line, ConflictList* results)
{
    SINGLE_EXPENSE* rate = GetLineExpenseRecord(line);
    if (!rate || !QueryAs<IJobKindData>(line) || !QueryCoefficientList(line))
        throw EInvalidArg();
    const int conflictKind = call.conflict->GetKind();
    DATABASE_CHANGE_PARAMS* params = call.params;
    if (conflictKind == ConflictKind::None)
        return;
    if (conflictKind == ConflictKind::RateNotFound || conflictKind == ConflictKind::RateSeveral) {
        if (!call.Retrying())
            ThrowIfFailed(master.ApplyRateSolution(
                params, call.conflict, call.solution, line, results, call.earlier, call.indexingReplacements,
                call.indexingFactors, call.indirectReplacements, call.indirectFactors, call.factors));
        else if (conflictKind == ConflictKind::RateNotFound)
            ThrowIfFailed(master.RetryRateConflictType2(
                params, call.conflict, call.progress, line, results, call.earlier, call.indexingReplacements,
                call.indexingFactors, call.indirectReplacements, call.indirectFactors, call.factors));
        else
            ThrowIfFailed(master.RetryRateConflictType3(
                params, call.conflict, call.progress, line, results, call.earlier, call.indexingReplacements,
                call.indexingFactors, call.indirectReplacements, call.indirectFactors, call.factors));
        return;
    }
    if (const auto priced = RateResourceConflictOf(conflictKind)) {
        // A rate that this change reloaded from the new base keeps no names of its resources.
        const bool keepsNames = !(params->fChangeNormativeBase && params->HasLine(line));
        const CScopedFlag keepNames(params->fKeepNameOfSameResourceCode,
                                    params->fKeepNameOfSameResourceCode && keepsNames ? 1 : 0);
        ThrowIfFailed(SettleRateResource(master, call, priced->first, priced->second, rate, line, results));
        return;
    }
    switch (conflictKind) {
    case ConflictKind::IndexingJobKindNotFound:
    case ConflictKind::IndexingJobKindSeveral:
        SettleJobKindOfRate(master, kIndexChange, call, line, *rate);
        return;
    case ConflictKind::IndirectJobKindNotFound:
    case ConflictKind::IndirectJobKindSeveral:
        SettleJobKindOfRate(master, kIndirectChange, call, line, *rate);
        return;
    default:
        throw ECOMError(E_UNEXPECTED);
    }
}

} // namespace

bool ConflictCall::Retrying() const
{
    return settling == Settling::Retry;
}

const ConflictLineKind* ConflictLineKindOf(CExpenseMaster& master, IFormLine* line)
{
    const ComPtr<IExpenseMaster> model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&master));
    if (!model || !line)
        return nullptr;
    const int type = LineKeyOf(line).iTypeID;
    for (const ConflictLineKind& kind : kConflictLineKinds)
        if (kind.byType ? (model.Get()->*kind.byType)(type) : (model.Get()->*kind.byLine)(line))
            return &kind;
    return nullptr;
}

HRESULT SettleConflictOfLine(CExpenseMaster& master, const ConflictLineKind& kind, const ConflictCall& call,
                             IFormLine* line)
{
    return ComBoundary([&] {
        if (!call.params || !call.conflict || !line || !call.results ||
            (call.Retrying() ? !call.progress : !call.solution))
            throw EInvalidArg();
        if (call.Retrying() && call.progress->IsCancelled())
            throw ECOMError(E_ABORT);
        if (ConflictLineKindOf(master, line) != &kind)
            throw EInvalidArg();
        if (kind.resource == ConflictResource::None)
            SettleRate(master, call, line, call.results);
        else if (kind.underRate)
            SettleResourceLine(master, kind, call, line, call.results);
        else
            SettleFreeLine(master, kind, call, line, call.results);
        (master.*kind.hook)(line);
    });
}

void SettleConflict(CExpenseMaster& master, ConflictCall call)
{
    if (!call.params || !call.conflict || !call.results ||
        (call.Retrying() ? !call.progress : !call.solution))
        throw EInvalidArg();
    const int formId = master.FormProxy().GetFormID();
    const int masterId = master.GetMasterID();
    // A conflict is settled only by the master that recorded it.
    if (call.conflict->GetMasterId() != masterId || call.conflict->GetOwner() != formId)
        throw EInvalidArg();
    const int lineId = call.conflict->GetLineId();
    const ComPtr<IJobKindFactorCache> factors = CreateJobKindFactorCache();
    call.factors = factors.Get();
    if (lineId == -1) {
        ThrowIfFailed(call.Retrying()
                          ? master.RetryConflictsOfEstimate(
                                call.params, call.conflict, call.progress, call.results, call.earlier,
                                call.solvedAlong, call.indexingReplacements, call.indexingFactors,
                                call.indirectReplacements, call.indirectFactors, call.factors)
                          : master.ApplySolutionToEstimate(
                                call.params, call.conflict, call.solution, call.results, call.earlier,
                                call.solvedAlong, call.indexingReplacements, call.indexingFactors,
                                call.indirectReplacements, call.indirectFactors, call.factors));
        return;
    }
    ComPtr<IFormLine> line;
    if (FAILED(master.GetLine(lineId, line.Put())) || !line)
        throw EInvalidArg();
    const ConflictLineKind* kind = ConflictLineKindOf(master, line.Get());
    if (!kind) {
        if (call.Retrying())
            call.progress->SetText({});
        return;
    }
    ConflictList found;
    ConflictList* results = std::exchange(call.results, &found);
    ThrowIfFailed(call.Retrying()
                      ? (master.*kind->retry)(call.params, call.conflict, call.progress, line.Get(), &found,
                                              call.earlier, call.solvedAlong, call.indexingReplacements,
                                              call.indexingFactors, call.indirectReplacements,
                                              call.indirectFactors, call.factors)
                      : (master.*kind->apply)(call.params, call.conflict, call.solution, line.Get(), &found,
                                              call.earlier, call.solvedAlong, call.indexingReplacements,
                                              call.indexingFactors, call.indirectReplacements,
                                              call.indirectFactors, call.factors));
    // What the step found again stays at the position of the conflict settled.
    const std::string message = call.conflict->GetMessage();
    for (const ComPtr<IConflictInfo>& conflict : found)
        results->push_back(KeepsItsOwnPosition(*conflict.Get())
                               ? conflict
                               : CreateConflictFromSource(conflict.Get(), message, lineId, masterId, formId));
}

ConflictCall RetryCall(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, CProgressWnd* progress,
                       ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
                       IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
                       IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
                       IJobKindFactorCache* factors)
{
    return {.settling = Settling::Retry,
            .params = params,
            .conflict = conflict,
            .progress = progress,
            .results = results,
            .earlier = earlier,
            .solvedAlong = solvedAlong,
            .indexingReplacements = indexingReplacements,
            .indexingFactors = indexingFactors,
            .indirectReplacements = indirectReplacements,
            .indirectFactors = indirectFactors,
            .factors = factors};
}

ConflictCall ApplyCall(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, IConflictSolution* solution,
                       ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
                       IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
                       IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
                       IJobKindFactorCache* factors)
{
    ConflictCall call =
        RetryCall(params, conflict, nullptr, results, earlier, solvedAlong, indexingReplacements,
                  indexingFactors, indirectReplacements, indirectFactors, factors);
    call.settling = Settling::Apply;
    call.solution = solution;
    return call;
}
