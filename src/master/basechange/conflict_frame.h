#pragma once

// The frame of the retries and solutions of conflicts (conflict_frame.cpp): one call, the kinds of line
// that a conflict can stand on, and the one step that hands a conflict on by its line's kind and its own.

#include "host/conflicts.h"
#include "host/expense_master.h"
#include "host/host_line.h"

class CExpenseMaster;
class CProgressWnd;
struct DATABASE_CHANGE_PARAMS;
struct JobKindChange;
struct SINGLE_EXPENSE;

enum class Settling
{
    /// The look-up is made again, with the user's help where it is a choice.
    Retry,
    /// The solution given is written.
    Apply,
};

/// One retry or solution of a conflict, with what the operation was handed.
struct ConflictCall
{
    Settling settling;
    DATABASE_CHANGE_PARAMS* params = nullptr;
    IConflictInfo* conflict = nullptr;
    /// The progress sink of a retry.
    CProgressWnd* progress = nullptr;
    /// The solution to write.
    IConflictSolution* solution = nullptr;
    /// Where the step records what it finds.
    ConflictList* results = nullptr;
    const ConflictList* earlier = nullptr;
    ConflictList* solvedAlong = nullptr;
    IJobKindReplacementCache* indexingReplacements = nullptr;
    IJobKindFactorCache* indexingFactors = nullptr;
    IJobKindReplacementCache* indirectReplacements = nullptr;
    IJobKindFactorCache* indirectFactors = nullptr;
    /// The coefficient cache of the call.
    IJobKindFactorCache* factors = nullptr;

    bool Retrying() const;
    // The four caches as the retries and solutions of the price steps take them, in their order.
    void* Cache7() const { return indexingReplacements; }
    void* Cache8() const { return indexingFactors; }
    void* Cache9() const { return indirectReplacements; }
    void* Cache10() const { return indirectFactors; }
};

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

using RetryLineStep = HRESULT (CExpenseMaster::*)(DATABASE_CHANGE_PARAMS*, IConflictInfo*, CProgressWnd*,
                                                  IFormLine*, ConflictList*, const ConflictList*,
                                                  ConflictList*, IJobKindReplacementCache*,
                                                  IJobKindFactorCache*, IJobKindReplacementCache*,
                                                  IJobKindFactorCache*, IJobKindFactorCache*);
using ApplyLineStep = HRESULT (CExpenseMaster::*)(DATABASE_CHANGE_PARAMS*, IConflictInfo*, IConflictSolution*,
                                                  IFormLine*, ConflictList*, const ConflictList*,
                                                  ConflictList*, IJobKindReplacementCache*,
                                                  IJobKindFactorCache*, IJobKindReplacementCache*,
                                                  IJobKindFactorCache*, IJobKindFactorCache*);
using MarkLineStep = HRESULT (CExpenseMaster::*)(DATABASE_CHANGE_PARAMS*, IConflictInfo*, void*, IFormLine*);

/// A kind of line as the conflicts tell it: the master's test of the kind (by type, or by the line), its
/// steps, the hook told after them and its resource.
struct ConflictLineKind
{
    decltype(&IExpenseMaster::IsExpenseLine) byType;
    decltype(&IExpenseMaster::IsLoadingLine) byLine;
    RetryLineStep retry;
    ApplyLineStep apply;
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

/// The calls of a retry and of a solution with the arguments of the operations.
ConflictCall RetryCall(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, CProgressWnd* progress,
                       ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
                       IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
                       IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
                       IJobKindFactorCache* factors);
ConflictCall ApplyCall(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, IConflictSolution* solution,
                       ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
                       IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
                       IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
                       IJobKindFactorCache* factors);

/// The first kind whose test the line passes; null for none.
const ConflictLineKind* ConflictLineKindOf(CExpenseMaster& master, IFormLine* line);

/// The step of a line's kind, which hands the conflict on by its kind; the step's hook at the end.
HRESULT SettleConflictOfLine(CExpenseMaster& master, const ConflictLineKind& kind, const ConflictCall& call,
                             IFormLine* line);

/// RetryConflict and ApplyConflictSolution: the conflict of the estimate, or the step of the line's kind
/// with a list of its own, whose conflicts join the caller's at the position of the conflict settled.
/// Throws ECOMError (E_INVALIDARG for a null argument, a conflict of another master or form, or an unknown
/// line; the step's failure).
void SettleConflict(CExpenseMaster& master, ConflictCall call);

/// RetryConflictsOfEstimate and ApplySolutionToEstimate: the labour cost of a grade, the job kind of the
/// table or of the lines that share one, the correction factors (estimate_conflicts.cpp).
HRESULT SettleConflictOfEstimate(CExpenseMaster& master, const ConflictCall& call);
/// The job kind of the family of a conflict of the whole estimate: the table's own where it has one, else the
/// job kind in use that the lines of the conflict's children share; nothing under other options.
void SettleJobKindOfEstimate(CExpenseMaster& master, const JobKindChange& family, const ConflictCall& call);

/// The job kind of the family of a rate's conflict: chosen by the user (retry) or taken from the solution,
/// and given to the rate and the lines of the conflict's children of the family (job_kind_retry.cpp).
void SettleJobKindOfRate(CExpenseMaster& master, const JobKindChange& family, const ConflictCall& call,
                         IFormLine* line, const SINGLE_EXPENSE& rate);
