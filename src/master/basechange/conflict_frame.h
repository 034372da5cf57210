#pragma once

// The frame of the retries and solutions of conflicts (conflict_frame.cpp): the rows of the kinds of line
// that a conflict can stand on and of the kinds of resource it can concern (conflict_steps.cpp), and the one
// step that hands a conflict on by its line's kind and its own. The shape is told in conflict_call.h.

#include "host/conflicts.h"
#include "host/expense_master.h"
#include "host/host_line.h"
#include "host/line_records.h"
#include "master/basechange/conflict_call.h"

#include <cstddef>

class CExpenseMaster;
struct BaseChangeCall;
struct DATABASE_CHANGE_PARAMS;
struct JobKindChange;
struct SINGLE_EXPENSE;

/// The resource whose steps the conflicts of a line of a kind go to; None for a rate.
enum class ConflictResource
{
    None,
    Labour,
    Machine,
    Material,
    Transport,
    Lading,
    Unloading,
};

/// The retry or the solution of the conflicts of a line of a kind.
using LineConflictStep = HRESULT (CExpenseMaster::*)(const ConflictCall&, IFormLine*);
using MarkLineStep = HRESULT (CExpenseMaster::*)(DATABASE_CHANGE_PARAMS*, IConflictInfo*, void*, IFormLine*);

/// A kind of line as the conflicts tell it: the master's test of the kind (by type, or by the line), its
/// steps, the hook told after them and its resource.
struct ConflictLineKind
{
    decltype(&IExpenseMaster::IsExpenseLine) byType;
    decltype(&IExpenseMaster::IsLoadingLine) byLine;
    LineConflictStep retry;
    LineConflictStep apply;
    MarkLineStep mark;
    void (CExpenseMaster::*hook)(IFormLine*);
    ConflictResource resource;
    /// A resource shown under its rate; else a free line, or the rate itself.
    bool underRate;
};

/// The kinds in the order they are tested: rate, material resource, returnable material resource, machine
/// resource, material, transport, loading, unloading, machine, labour resource, machinists' labour resource.
enum ConflictLineKindIndex : int
{
    kRateKind,
    kMaterialResourceKind,
    kReturnableResourceKind,
    kMachineResourceKind,
    kMaterialKind,
    kTransportKind,
    kLadingKind,
    kUnloadingKind,
    kMachineKind,
    kLabourResourceKind,
    kMachinistLabourResourceKind,
    kConflictLineKindCount
};
extern const ConflictLineKind kConflictLineKinds[kConflictLineKindCount];

/// The steps of a kind of resource, by what they are given: a resource of a rate (labour, machine,
/// material) comes with its rate, the resource of a carriage line (transport, loading, unloading) alone.
template <class Record, bool Rated>
struct ResourceConflictSteps;

template <class Record>
struct ResourceConflictSteps<Record, true>
{
    /// A cost not found or found several times; `current` for current prices, `check` 0 for no unit test.
    using Cost = HRESULT (CExpenseMaster::*)(const ConflictCall&, SINGLE_EXPENSE*, Record*, IFormLine*, int,
                                             int);
    /// A unit that differs; `value` is what the factor converts.
    using Unit = HRESULT (CExpenseMaster::*)(const ConflictCall&, SINGLE_EXPENSE*, Record*, double*,
                                             IFormLine*, int, int);
    /// A regional conflict of kind 28 or 30; the flag is set for 30.
    using Flagged = HRESULT (CExpenseMaster::*)(const ConflictCall&, SINGLE_EXPENSE*, Record*, IFormLine*,
                                                int);
    /// A regional conflict of kind 34 or 35.
    using Plain = HRESULT (CExpenseMaster::*)(const ConflictCall&, SINGLE_EXPENSE*, Record*, IFormLine*);
    /// The price step of a material or machine (base_change_hooks.h), a free line's with no rate.
    using Price = HRESULT (CExpenseMaster::*)(const BaseChangeCall&, SINGLE_EXPENSE*, IFormLine*, Record*,
                                              int, bool);
};

template <class Record>
struct ResourceConflictSteps<Record, false>
{
    using Cost = HRESULT (CExpenseMaster::*)(const ConflictCall&, Record*, IFormLine*, int, int);
    using Unit = Cost;
    using Flagged = HRESULT (CExpenseMaster::*)(const ConflictCall&, Record*, IFormLine*, int);
    using Plain = HRESULT (CExpenseMaster::*)(const ConflictCall&, Record*, IFormLine*);
    using Price = HRESULT (CExpenseMaster::*)(const BaseChangeCall&, IFormLine*, Record*, int, bool);
};

/// A kind of resource as its conflicts and its price step tell it: the record its steps are given, the record
/// that a free line of the kind holds, the length of the resource as a rate and a conflict's line data hold
/// it, its kind word in that line data, and its steps.
template <class Record, bool Rated, class FreeRecord = Record>
struct ResourceConflictRow
{
    using RecordType = Record;
    using FreeRecordType = FreeRecord;
    using Steps = ResourceConflictSteps<Record, Rated>;
    static constexpr bool kRated = Rated;

    int dataKind;
    size_t size;
    typename Steps::Cost retryCostNotFound;
    typename Steps::Cost applyCostNotFound;
    typename Steps::Cost retryCostChoice;
    typename Steps::Cost applyCostChoice;
    typename Steps::Unit retryUnit;
    typename Steps::Unit applyUnit;
    typename Steps::Flagged retry28;
    typename Steps::Flagged apply28;
    typename Steps::Plain retry34;
    typename Steps::Plain retry35;
    /// A solution of kind 34 or 35.
    typename Steps::Plain apply34;
    /// The price step that re-prices a free line of the kind; labour, which has no free line, has none.
    typename Steps::Price changeCost = nullptr;
    /// Whether a free line of the kind may hold only the beginning of the record, as machine lines of older
    /// documents do: its price step then works on a zeroed whole record, of which the line keeps its part.
    bool freeRecordMayBeShort = false;
};

using LabourConflictRow = ResourceConflictRow<LabourCost, true>;
using MachineConflictRow = ResourceConflictRow<EXP_MACHINE2, true>;
using MaterialConflictRow = ResourceConflictRow<EXPENSE_MATERIAL, true, EXP_MATERIAL>;
using TransportConflictRow = ResourceConflictRow<EXP_MATERIAL, false>;
using CarriageConflictRow = ResourceConflictRow<EXPENSE_MATERIAL, false>;

extern const LabourConflictRow kLabourConflicts;
extern const MachineConflictRow kMachineConflicts;
extern const MaterialConflictRow kMaterialConflicts;
extern const TransportConflictRow kTransportConflicts;
extern const CarriageConflictRow kLadingConflicts;
extern const CarriageConflictRow kUnloadingConflicts;

/// The first kind whose test the line passes; null for none.
const ConflictLineKind* ConflictLineKindOf(CExpenseMaster& master, IFormLine* line);

/// The step of a line's kind, a retry or a solution as `step` says, which hands the conflict on by its kind;
/// the step's hook at the end.
HRESULT SettleConflictOfLine(CExpenseMaster& master, const ConflictLineKind& kind, Settling step,
                             const ConflictCall& call, IFormLine* line);

/// RetryConflict and ApplyConflictSolution: the conflict of the estimate, or the step of the line's kind
/// with a list of its own, whose conflicts join the caller's at the position of the conflict settled.
/// Throws ECOMError (E_INVALIDARG for a null argument, a conflict of another master or form, or an unknown
/// line; the step's failure).
void SettleConflict(CExpenseMaster& master, ConflictCall call);

/// RetryConflictsOfEstimate and ApplySolutionToEstimate: the labour cost of a grade, the job kind of the
/// table or of the lines that share one, the correction factors (estimate_conflicts.cpp).
HRESULT SettleConflictOfEstimate(CExpenseMaster& master, Settling step, const ConflictCall& call);
/// The job kind of the family of a conflict of the whole estimate: the table's own where it has one, else the
/// job kind in use that the lines of the conflict's children share; nothing under other options.
void SettleJobKindOfEstimate(CExpenseMaster& master, const JobKindChange& family, const ConflictCall& call);

/// The job kind of the family of a rate's conflict: chosen by the user (retry) or taken from the solution,
/// and given to the rate and the lines of the conflict's children of the family (job_kind_retry.cpp).
void SettleJobKindOfRate(CExpenseMaster& master, const JobKindChange& family, const ConflictCall& call,
                         IFormLine* line, const SINGLE_EXPENSE& rate);
