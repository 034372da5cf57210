#pragma once

// The shape of the retries and solutions of conflicts.
//
// - One call. RetryConflict and ApplyConflictSolution are handed the same things: the change's parameters,
//   the conflict, a progress sink or a solution, the list of results, the conflicts of the change so far,
//   the list of conflicts settled along and the caches of the two families of job kinds; the frame adds a
//   coefficient cache for the call. They travel together as a ConflictCall, built by RetryCall or ApplyCall
//   from its fields by name, and every step of the master takes it first, followed only by what the step
//   itself works on: the line, the rate, the resource's record, the flag of current prices. A step's
//   results are the call's.
// - Rows, not copies. What tells the kinds of line apart (their test, their steps, the hook told after
//   them, their resource) is a row of the line kinds; what tells the kinds of resource apart (the record
//   they are given, its length, its kind word in a conflict's line data, and their steps of the costs,
//   units and regional conflicts) is a row of the resource kinds (conflict_frame.h).
// - One frame. conflict_frame.cpp checks a call, finds the line's row, and hands the conflict on by its
//   kind to the step of the resource's row. The master's named steps only say which row they are.

#include "host/conflicts.h"

class CProgressWnd;
struct DATABASE_CHANGE_PARAMS;

enum class Settling
{
    /// The look-up is made again, with the user's help where it is a choice.
    Retry,
    /// The solution given is written.
    Apply,
};

/// The two caches of a family of job kinds (indexation, indirect costs) that a change shares with its
/// retries and solutions: the replacements found, and the coefficients of the job kinds.
struct JobKindCaches
{
    IJobKindReplacementCache* replacements = nullptr;
    IJobKindFactorCache* factors = nullptr;
};

/// One retry or solution of a conflict, with what the operation was handed. RetryCall and ApplyCall below
/// build it from the fields named; what is not named is null.
struct ConflictCall
{
    Settling settling = Settling::Retry;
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
    JobKindCaches indexing;
    JobKindCaches indirect;
    /// The coefficient cache of the call.
    IJobKindFactorCache* factors = nullptr;

    bool Retrying() const { return settling == Settling::Retry; }
    /// Whether a step of `step` can settle with this call: a retry needs the progress sink, a solution the
    /// solution to write. A retry step handed the call of a solution, or the other way round, refuses it.
    bool Serves(Settling step) const
    {
        return settling == step && (step == Settling::Retry ? progress != nullptr : solution != nullptr);
    }
};

/// The call of a retry and that of a solution, from the fields named:
///
///     const ConflictCall call = RetryCall({.params = params, .conflict = conflict, .progress = progress,
///                                          .results = &found, .earlier = earlier});
///     const ConflictCall along = ApplyCall({.params = params, .conflict = other, .solution = solution,
///                                           .results = results});
inline ConflictCall RetryCall(ConflictCall call)
{
    call.settling = Settling::Retry;
    return call;
}
inline ConflictCall ApplyCall(ConflictCall call)
{
    call.settling = Settling::Apply;
    return call;
}
