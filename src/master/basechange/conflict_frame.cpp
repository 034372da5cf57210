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
#include "master/lines/resource_record.h"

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

/// Hands the conflict to the step of the resource's row that its kind asks for; `flag` is that of current
/// prices, or of kind 30. `value` is what a unit conflict converts, for the resources of a rate.
template <class Row>
HRESULT SettleResource(M& master, const Row& row, const ConflictCall& call, ResourceConflict what, bool flag,
                       SINGLE_EXPENSE* rate, typename Row::RecordType* record, double* value, IFormLine* line)
{
    const bool retry = call.Retrying();
    const int current = flag ? 1 : 0;
    // The steps of a rate's resource take the rate before the record.
    const auto run = [&](auto step, auto... rest) {
        if constexpr (Row::kRated)
            return (master.*step)(call, rate, record, rest...);
        else
            return (master.*step)(call, record, rest...);
    };
    // 1: the unit is tested and the result written into the line.
    constexpr int check = 1;
    switch (what) {
    case ResourceConflict::CostNotFound:
        return run(retry ? row.retryCostNotFound : row.applyCostNotFound, line, current, check);
    case ResourceConflict::CostChoice:
        return run(retry ? row.retryCostChoice : row.applyCostChoice, line, current, check);
    case ResourceConflict::Unit:
        if constexpr (Row::kRated)
            return run(retry ? row.retryUnit : row.applyUnit, value, line, current, check);
        else
            return run(retry ? row.retryUnit : row.applyUnit, line, current, check);
    case ResourceConflict::Kind28:
        return run(retry ? row.retry28 : row.apply28, line, current);
    case ResourceConflict::Kind34:
    case ResourceConflict::Kind35:
        // A solution of either kind is written by the step of kind 34.
        if (!retry)
            return run(row.apply34, line);
        return run(what == ResourceConflict::Kind34 ? row.retry34 : row.retry35, line);
    }
    return E_UNEXPECTED;
}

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

/// Gives the free line's record to `use` as the record of the row's free line: in place when the line holds
/// all of it, else in a zeroed record of its length that the line's shorter one begins, copied back as far
/// as the line's goes.
template <class Row, class Use>
HRESULT WithFreeRecord(IFormLine* line, const Use& use)
{
    using Record = typename Row::FreeRecordType;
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
void SelectFreeLineJobKinds(M& master, const ConflictCall& call, IFormLine* line, bool carriage)
{
    DATABASE_CHANGE_PARAMS* params = call.params;
    ConflictList* results = call.results;
    if (params->fChangeIndices)
        master.SelectFreeResourceIndexJobKind(params, line, results, call.earlier, call.indexing.replacements,
                                              call.indexing.factors);
    if (!carriage) {
        if (params->fChangeIndirectCosts)
            master.SelectFreeResourceIndirectJobKind(params, line, results, call.earlier,
                                                     call.indirect.replacements, call.indirect.factors,
                                                     call.factors);
        return;
    }
    // A retry records the choice in the conflict's solution; a solution written records nothing.
    if (call.Retrying()) {
        if (params->fChangeIndirectCosts)
            master.SelectFreeTransportIndirectJobKind(
                params, line, results, call.earlier, call.indirect.replacements, call.indirect.factors,
                call.factors, QueryConflictSolution(call.conflict).Get(), nullptr);
        return;
    }
    master.SelectFreeTransportIndirectJobKind(params, line, results, call.earlier, call.indirect.replacements,
                                              call.indirect.factors, call.factors, nullptr, call.solution);
}

/// The conflict of a free line's resource: a material's or machine's norm is the line's quantity while its
/// cost is settled, and its unit converts the quantity; a carriage line's record and the regional master's
/// conflicts are taken as they are.
template <class Row>
HRESULT SettleFreeResource(M& master, const Row& row, const ConflictCall& call, ResourceConflict what,
                           bool current, IFormLine* line)
{
    return WithFreeRecord<Row>(line, [&](typename Row::FreeRecordType* record) {
        if constexpr (Row::kRated) {
            if (what == ResourceConflict::Unit)
                return SettleResource(master, row, call, what, current, nullptr, record, &record->dblQuantity,
                                      line);
            if (what == ResourceConflict::CostNotFound || what == ResourceConflict::CostChoice) {
                const double norm = record->dblRate;
                record->dblRate = record->dblQuantity;
                const HRESULT result =
                    SettleResource(master, row, call, what, current, nullptr, record, nullptr, line);
                record->dblQuantity = record->dblRate;
                // A machine's norm comes back; a material keeps its quantity as its norm.
                if (row.dataKind == RecordType::Machine)
                    record->dblRate = norm;
                return result;
            }
        }
        return SettleResource(master, row, call, what, current, nullptr, record, nullptr, line);
    });
}

HRESULT SettleFreeLineResource(M& master, ConflictResource resource, const ConflictCall& call,
                               ResourceConflict what, bool current, IFormLine* line)
{
    switch (resource) {
    case ConflictResource::Material:
        return SettleFreeResource(master, kMaterialConflicts, call, what, current, line);
    case ConflictResource::Machine:
        return SettleFreeResource(master, kMachineConflicts, call, what, current, line);
    case ConflictResource::Transport:
        return SettleFreeResource(master, kTransportConflicts, call, what, current, line);
    case ConflictResource::Lading:
        return SettleFreeResource(master, kLadingConflicts, call, what, current, line);
    case ConflictResource::Unloading:
        return SettleFreeResource(master, kUnloadingConflicts, call, what, current, line);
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
void SettleFreeLine(M& master, const ConflictLineKind& kind, const ConflictCall& call, IFormLine* line)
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
        ThrowIfFailed(SettleFreeLineResource(master, kind.resource, call, what, current, line));
        // The line's job kinds follow the cost found, not a unit converted.
        if (what != ResourceConflict::Unit)
            SelectFreeLineJobKinds(master, call, line, IsCarriage(kind.resource));
        return;
    }
    if (const auto regional = RegionalConflictOf(conflictKind)) {
        ThrowIfFailed(
            SettleFreeLineResource(master, kind.resource, call, regional->first, regional->second, line));
        return;
    }
    // A machine line has job-kind steps of its own.
    const bool machine = kind.resource == ConflictResource::Machine;
    const bool retry = call.Retrying();
    switch (conflictKind) {
    case ConflictKind::IndexingJobKindNotFound:
    case ConflictKind::IndexingJobKindSeveral: {
        const auto step =
            retry ? (machine ? &M::RetryIndexJobKindOfMachine : &M::RetryIndexJobKind)
                  : (machine ? &M::ApplyIndexJobKindSolutionToMachine : &M::ApplyIndexJobKindSolution);
        ThrowIfFailed((master.*step)(call, record, line));
        return;
    }
    case ConflictKind::IndirectJobKindNotFound:
    case ConflictKind::IndirectJobKindSeveral: {
        const auto step =
            retry ? (machine ? &M::RetryIndirectJobKindOfMachine : &M::RetryIndirectJobKind)
                  : (machine ? &M::ApplyIndirectJobKindSolutionToMachine : &M::ApplyIndirectJobKindSolution);
        ThrowIfFailed((master.*step)(call, record, line));
        return;
    }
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
void SettleResourceLine(M& master, const ConflictLineKind& kind, const ConflictCall& call, IFormLine* line)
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
        ThrowIfFailed(SettleResource(master, kMaterialConflicts, call, what, flag, rate,
                                     static_cast<EXPENSE_MATERIAL*>(record), nullptr, line));
        return;
    case ConflictResource::Machine:
        ThrowIfFailed(SettleResource(master, kMachineConflicts, call, what, flag, rate,
                                     static_cast<EXP_MACHINE2*>(record), nullptr, line));
        return;
    default:
        ThrowIfFailed(SettleResource(master, kLabourConflicts, call, what, flag, rate,
                                     static_cast<LabourCost*>(record), nullptr, line));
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
                           SINGLE_EXPENSE* rate, IFormLine* line)
{
    const int number = call.conflict->GetJobKindID();
    const bool unit = what == ResourceConflict::Unit;
    switch (FindResourceKindByNumber(rate, number)) {
    case RecordType::Material: {
        EXPENSE_MATERIAL* material = FindMaterialByNumber(rate, number);
        if (!material && unit && !call.Retrying())
            return E_POINTER;
        return SettleResource(master, kMaterialConflicts, call, what, current, rate, material,
                              material ? &material->dblRate : nullptr, line);
    }
    case RecordType::Machine: {
        EXPENSE_MACHINE* machine = FindMachineByNumber(rate, number);
        if (!machine)
            return E_POINTER;
        EXP_MACHINE2 copy{};
        std::memcpy(&copy, machine, kMachineConflicts.size);
        copy.fUsed = 1;
        const HRESULT result =
            SettleResource(master, kMachineConflicts, call, what, current, rate, &copy, &copy.dblRate, line);
        std::memcpy(machine, &copy, kMachineConflicts.size);
        return result;
    }
    case RecordType::Labour: {
        LabourCost* labour = FindLabourByNumber(rate, number);
        if (!labour && unit && !call.Retrying())
            return E_POINTER;
        return SettleResource(master, kLabourConflicts, call, what, current, rate, labour,
                              labour ? &labour->dblCost : nullptr, line);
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
void SettleRate(M& master, const ConflictCall& call, IFormLine* line)
{
    SINGLE_EXPENSE* rate = GetLineExpenseRecord(line);
    if (!rate || !QueryAs<IJobKindData>(line) || !QueryCoefficientList(line))
        throw EInvalidArg();
    const int conflictKind = call.conflict->GetKind();
    DATABASE_CHANGE_PARAMS* params = call.params;
    if (conflictKind == ConflictKind::None)
        return;
    if (conflictKind == ConflictKind::RateNotFound || conflictKind == ConflictKind::RateSeveral) {
        const auto step = !call.Retrying()                             ? &M::ApplyRateSolution
                          : conflictKind == ConflictKind::RateNotFound ? &M::RetryRateConflictType2
                                                                       : &M::RetryRateConflictType3;
        ThrowIfFailed((master.*step)(call, line));
        return;
    }
    if (const auto priced = RateResourceConflictOf(conflictKind)) {
        // A rate that this change reloaded from the new base keeps no names of its resources.
        const bool keepsNames = !(params->fChangeNormativeBase && params->HasLine(line));
        const CScopedFlag keepNames(params->fKeepNameOfSameResourceCode,
                                    params->fKeepNameOfSameResourceCode && keepsNames ? 1 : 0);
        ThrowIfFailed(SettleRateResource(master, call, priced->first, priced->second, rate, line));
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

HRESULT SettleConflictOfLine(CExpenseMaster& master, const ConflictLineKind& kind, Settling step,
                             const ConflictCall& call, IFormLine* line)
{
    return ComBoundary([&] {
        if (!call.params || !call.conflict || !line || !call.results || !call.Serves(step))
            throw EInvalidArg();
        if (call.Retrying() && call.progress->IsCancelled())
            throw ECOMError(E_ABORT);
        if (ConflictLineKindOf(master, line) != &kind)
            throw EInvalidArg();
        if (kind.resource == ConflictResource::None)
            SettleRate(master, call, line);
        else if (kind.underRate)
            SettleResourceLine(master, kind, call, line);
        else
            SettleFreeLine(master, kind, call, line);
        (master.*kind.hook)(line);
    });
}

void SettleConflict(CExpenseMaster& master, ConflictCall call)
{
    if (!call.params || !call.conflict || !call.results || !call.Serves(call.settling))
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
        ThrowIfFailed(call.Retrying() ? master.RetryConflictsOfEstimate(call)
                                      : master.ApplySolutionToEstimate(call));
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
    ThrowIfFailed((master.*(call.Retrying() ? kind->retry : kind->apply))(call, line.Get()));
    // What the step found again stays at the position of the conflict settled.
    const std::string message = call.conflict->GetMessage();
    for (const ComPtr<IConflictInfo>& conflict : found)
        results->push_back(KeepsItsOwnPosition(*conflict.Get())
                               ? conflict
                               : CreateConflictFromSource(conflict.Get(), message, lineId, masterId, formId));
}
