#pragma once

// The walk that the changes of normative base and prices and the two selections share: it tests the
// switch, names the change in the progress sink, runs the setup step and hands every line to the step of
// its kind's row (BaseChangeSteps), until the user cancels.

#include "host/conflicts.h"
#include "master/expense/line_kind_table.h"

class CExpenseMaster;
class CProgressWnd;
struct DATABASE_CHANGE_PARAMS;

using BaseChangeSetupStep = HRESULT (CExpenseMaster::*)(const BaseChangeCall&);

/// What tells one walk from another.
struct BaseChangeWalk
{
    /// The progress title while it runs.
    const char* title;
    /// The switch of the walk; off, the walk does nothing.
    int DATABASE_CHANGE_PARAMS::*enabled;
    /// The title is set even with the switch off; else an empty one is.
    bool titleWhenOff;
    BaseChangeSetupStep setup;
    BaseChangeStep BaseChangeSteps::*step;
    /// A step that fails ends the walk with its code; else what a step answers is not looked at.
    bool endsAtFailedStep;
};

/// The walk of a change of indices or indirect costs, whose steps take the run's option word and caches.
struct JobKindChangeWalk
{
    const char* title;
    int DATABASE_CHANGE_PARAMS::*enabled;
    HRESULT (*setup)(CExpenseMaster& master, const JobKindChangeRun& run);
    JobKindChangeStep BaseChangeSteps::*step;
};

/// Runs the walk. Throws EInvalidArg for a null argument and ECOMError(E_ABORT) when the progress sink
/// reports a cancel, before the title and before each line; the lines done by then keep their changes and
/// the conflicts recorded stay in `conflicts`.
void RunBaseChangeWalk(CExpenseMaster& master, const BaseChangeWalk& walk, DATABASE_CHANGE_PARAMS* params,
                       ConflictList* conflicts, CProgressWnd* progress, const ConflictList* earlier);
/// The same for a job-kind change, the switch off leaving an empty title; what the steps answer is not
/// looked at. The run's arguments must not be null.
void RunBaseChangeWalk(CExpenseMaster& master, const JobKindChangeWalk& walk, const JobKindChangeRun& run);
