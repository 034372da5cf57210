#pragma once

// The retries, solutions and marks of the conflicts of a change, which a master class may replace. A retry
// looks again, with the user's help where the look-up is a choice, for what a conflict lacked; a solution
// writes what the user chose; a mark shows where a conflict stands. Each operation of the change
// (conflict_frame.cpp) hands the conflict to the step of its line's kind, which hands it on by the
// conflict's kind. Every step takes the one call of the operation (ConflictCall, conflict_call.h): what
// the operation was handed, with the step's own list of results; after it, what the step works on.

#include "host/conflicts.h"
#include "host/host_line.h"
#include "host/line_records.h"
#include "master/basechange/conflict_call.h"

struct DATABASE_CHANGE_PARAMS;

class CConflictHooks
{
public:
    // The retry of a conflict (RetryConflict): the step of the line's kind, which checks the line's kind
    // again and hands the conflict to the retry of its kind. E_INVALIDARG for a null argument, the call of a
    // solution, a line of another kind or a record that is missing, E_ABORT when the progress sink cancels,
    // E_UNEXPECTED for a kind of conflict that the line has not. The call's results are the step's own list.
    virtual HRESULT RetryConflictsOfEstimate(const ConflictCall& call);
    virtual HRESULT RetryConflictsOfExpenseLine(const ConflictCall& call, IFormLine* line);
    virtual HRESULT RetryConflictsOfResourceLine(const ConflictCall& call, IFormLine* line);
    virtual HRESULT RetryConflictsOfResourceBackLine(const ConflictCall& call, IFormLine* line);
    virtual HRESULT RetryConflictsOfLineType13(const ConflictCall& call, IFormLine* line);
    virtual HRESULT RetryConflictsOfUnusedMaterialLine(const ConflictCall& call, IFormLine* line);
    virtual HRESULT RetryConflictsOfTransportLine(const ConflictCall& call, IFormLine* line);
    virtual HRESULT RetryConflictsOfLadingLine(const ConflictCall& call, IFormLine* line);
    virtual HRESULT RetryConflictsOfUnloadingLine(const ConflictCall& call, IFormLine* line);
    virtual HRESULT RetryConflictsOfUnusedMachineLine(const ConflictCall& call, IFormLine* line);
    virtual HRESULT RetryConflictsOfLineType14(const ConflictCall& call, IFormLine* line);
    virtual HRESULT RetryConflictsOfLineType15(const ConflictCall& call, IFormLine* line);

    // The solution of a conflict (ApplyConflictSolution): the same steps, which write the solution given
    // instead of looking again; they take the call of a solution, which has no progress sink.
    virtual HRESULT ApplySolutionToEstimate(const ConflictCall& call);
    virtual HRESULT ApplySolutionToExpenseLine(const ConflictCall& call, IFormLine* line);
    virtual HRESULT ApplySolutionToResourceLine(const ConflictCall& call, IFormLine* line);
    virtual HRESULT ApplySolutionToResourceBackLine(const ConflictCall& call, IFormLine* line);
    virtual HRESULT ApplySolutionToLineType13(const ConflictCall& call, IFormLine* line);
    virtual HRESULT ApplySolutionToUnusedMaterialLine(const ConflictCall& call, IFormLine* line);
    virtual HRESULT ApplySolutionToTransportLine(const ConflictCall& call, IFormLine* line);
    virtual HRESULT ApplySolutionToLadingLine(const ConflictCall& call, IFormLine* line);
    virtual HRESULT ApplySolutionToUnloadingLine(const ConflictCall& call, IFormLine* line);
    virtual HRESULT ApplySolutionToUnusedMachineLine(const ConflictCall& call, IFormLine* line);
    virtual HRESULT ApplySolutionToLineType14(const ConflictCall& call, IFormLine* line);
    virtual HRESULT ApplySolutionToLineType15(const ConflictCall& call, IFormLine* line);

    // The job kinds of a free line (material, transport, loading, unloading; the machine forms for machine
    // lines): the retry lets the user choose the job kind in the selected base and attaches it to the
    // conflict as its solution; both give it, with its coefficients, to the line and to the lines of the
    // conflict's children of the family. `record` must be given and is not read. E_INVALIDARG for a null
    // argument, the call of the other settling or a line without job-kind data, E_ABORT when the user
    // cancels or the solution holds no job kind of the family.
    virtual HRESULT ApplyIndexJobKindSolutionToMachine(const ConflictCall& call, void* record,
                                                       IFormLine* line);
    virtual HRESULT ApplyIndexJobKindSolution(const ConflictCall& call, void* record, IFormLine* line);
    virtual HRESULT RetryIndexJobKindOfMachine(const ConflictCall& call, void* record, IFormLine* line);
    virtual HRESULT RetryIndexJobKind(const ConflictCall& call, void* record, IFormLine* line);
    virtual HRESULT ApplyIndirectJobKindSolutionToMachine(const ConflictCall& call, void* record,
                                                          IFormLine* line);
    virtual HRESULT ApplyIndirectJobKindSolution(const ConflictCall& call, void* record, IFormLine* line);
    virtual HRESULT RetryIndirectJobKindOfMachine(const ConflictCall& call, void* record, IFormLine* line);
    virtual HRESULT RetryIndirectJobKind(const ConflictCall& call, void* record, IFormLine* line);

    // A rate found no time (2) or several times (3) in the new base: the retry lets the user pick the rate,
    // the solution installs the rate picked.
    virtual HRESULT RetryRateConflictType2(const ConflictCall& call, IFormLine* line);
    virtual HRESULT RetryRateConflictType3(const ConflictCall& call, IFormLine* line);
    virtual HRESULT ApplyRateSolution(const ConflictCall& call, IFormLine* line);

    // The conflicts of kinds 28 to 30, 34 and 35, which the regional master records of a resource: this
    // master has nothing to retry or apply for them and answers E_NOTIMPL. `kind30` is set for kind 30.
    virtual HRESULT RetryLabourConflict34(const ConflictCall& call, SINGLE_EXPENSE* rate, LabourCost* record,
                                          IFormLine* line);
    virtual HRESULT RetryLabourConflict35(const ConflictCall& call, SINGLE_EXPENSE* rate, LabourCost* record,
                                          IFormLine* line);
    virtual HRESULT ApplyLabourConflict28Solution(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                  LabourCost* record, IFormLine* line, int kind30);
    virtual HRESULT RetryLabourConflict28(const ConflictCall& call, SINGLE_EXPENSE* rate, LabourCost* record,
                                          IFormLine* line, int kind30);
    virtual HRESULT RetryMachineConflict34(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                           EXP_MACHINE2* record, IFormLine* line);
    virtual HRESULT RetryMachineConflict35(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                           EXP_MACHINE2* record, IFormLine* line);
    virtual HRESULT ApplyMachineConflict28Solution(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                   EXP_MACHINE2* record, IFormLine* line, int kind30);
    virtual HRESULT RetryMachineConflict28(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                           EXP_MACHINE2* record, IFormLine* line, int kind30);
    virtual HRESULT RetryMaterialConflict34(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                            EXPENSE_MATERIAL* record, IFormLine* line);
    virtual HRESULT RetryMaterialConflict35(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                            EXPENSE_MATERIAL* record, IFormLine* line);
    virtual HRESULT ApplyMaterialConflict28Solution(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                    EXPENSE_MATERIAL* record, IFormLine* line, int kind30);
    virtual HRESULT RetryMaterialConflict28(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                            EXPENSE_MATERIAL* record, IFormLine* line, int kind30);
    virtual HRESULT RetryTransportConflict34(const ConflictCall& call, EXP_MATERIAL* record, IFormLine* line);
    virtual HRESULT RetryTransportConflict35(const ConflictCall& call, EXP_MATERIAL* record, IFormLine* line);
    virtual HRESULT ApplyTransportConflict28Solution(const ConflictCall& call, EXP_MATERIAL* record,
                                                     IFormLine* line, int kind30);
    virtual HRESULT RetryTransportConflict28(const ConflictCall& call, EXP_MATERIAL* record, IFormLine* line,
                                             int kind30);
    virtual HRESULT RetryLadingConflict34(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                          IFormLine* line);
    virtual HRESULT RetryLadingConflict35(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                          IFormLine* line);
    virtual HRESULT ApplyLadingConflict28Solution(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                                  IFormLine* line, int kind30);
    virtual HRESULT RetryLadingConflict28(const ConflictCall& call, EXPENSE_MATERIAL* record, IFormLine* line,
                                          int kind30);
    virtual HRESULT RetryUnloadingConflict34(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                             IFormLine* line);
    virtual HRESULT RetryUnloadingConflict35(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                             IFormLine* line);
    virtual HRESULT ApplyUnloadingConflict28Solution(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                                     IFormLine* line, int kind30);
    virtual HRESULT RetryUnloadingConflict28(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                             IFormLine* line, int kind30);
    virtual HRESULT ApplyLabourConflict34Solution(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                  LabourCost* record, IFormLine* line);
    virtual HRESULT ApplyMachineConflict34Solution(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                   EXP_MACHINE2* record, IFormLine* line);
    virtual HRESULT ApplyMaterialConflict34Solution(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                    EXPENSE_MATERIAL* record, IFormLine* line);
    virtual HRESULT ApplyTransportConflict34Solution(const ConflictCall& call, EXP_MATERIAL* record,
                                                     IFormLine* line);
    virtual HRESULT ApplyLadingConflict34Solution(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                                  IFormLine* line);
    virtual HRESULT ApplyUnloadingConflict34Solution(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                                     IFormLine* line);

    // The cost of a resource found no time, several times, or in another unit: the solution writes the cost
    // record or the factor of the units that the user chose, as the retries of the price steps
    // (base_change_hooks.h) write what they found; `check` 0 skips the unit test and the marks of the lines.
    virtual HRESULT ApplyLabourCostNotFoundSolution(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                    LabourCost* record, IFormLine* line, int current,
                                                    int check);
    virtual HRESULT ApplyLabourCostChoiceSolution(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                  LabourCost* record, IFormLine* line, int current,
                                                  int check);
    virtual HRESULT ApplyLabourUnitSolution(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                            LabourCost* record, double* value, IFormLine* line, int current,
                                            int check);
    virtual HRESULT ApplyMachineCostNotFoundSolution(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                     EXP_MACHINE2* record, IFormLine* line, int current,
                                                     int check);
    virtual HRESULT ApplyMachineCostChoiceSolution(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                   EXP_MACHINE2* record, IFormLine* line, int current,
                                                   int check);
    virtual HRESULT ApplyMachineUnitSolution(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                             EXP_MACHINE2* record, double* value, IFormLine* line,
                                             int current, int check);
    virtual HRESULT ApplyMaterialCostNotFoundSolution(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                      EXPENSE_MATERIAL* record, IFormLine* line, int current,
                                                      int check);
    virtual HRESULT ApplyMaterialCostChoiceSolution(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                                    EXPENSE_MATERIAL* record, IFormLine* line, int current,
                                                    int check);
    virtual HRESULT ApplyMaterialUnitSolution(const ConflictCall& call, SINGLE_EXPENSE* rate,
                                              EXPENSE_MATERIAL* record, double* value, IFormLine* line,
                                              int current, int check);
    virtual HRESULT ApplyTransportCostNotFoundSolution(const ConflictCall& call, EXP_MATERIAL* record,
                                                       IFormLine* line, int current, int check);
    virtual HRESULT ApplyTransportCostChoiceSolution(const ConflictCall& call, EXP_MATERIAL* record,
                                                     IFormLine* line, int current, int check);
    virtual HRESULT ApplyTransportUnitSolution(const ConflictCall& call, EXP_MATERIAL* record,
                                               IFormLine* line, int current, int check);
    virtual HRESULT ApplyLadingCostNotFoundSolution(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                                    IFormLine* line, int current, int check);
    virtual HRESULT ApplyLadingCostChoiceSolution(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                                  IFormLine* line, int current, int check);
    virtual HRESULT ApplyLadingUnitSolution(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                            IFormLine* line, int current, int check);
    virtual HRESULT ApplyUnloadingCostNotFoundSolution(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                                       IFormLine* line, int current, int check);
    virtual HRESULT ApplyUnloadingCostChoiceSolution(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                                     IFormLine* line, int current, int check);
    virtual HRESULT ApplyUnloadingUnitSolution(const ConflictCall& call, EXPENSE_MATERIAL* record,
                                               IFormLine* line, int current, int check);

    // The marks of the positions of a conflict (MarkConflictPositions). `passThrough` is not read. A line
    // of a kind other than a rate takes the mark of lines, unless the conflict is of kind 0, 36 or 37; a
    // rate takes its own mark, or, for a cost or unit conflict of one of its resources, the resource's line
    // takes the mark of lines. E_INVALIDARG for a null argument.
    virtual HRESULT MarkConflictsOfLine(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                        void* passThrough, IFormLine* line);
    virtual HRESULT MarkConflictsOfEstimate(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                            void* passThrough);
    virtual HRESULT MarkConflictsOfExpenseLine(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                               void* passThrough, IFormLine* line);
    virtual HRESULT MarkConflictsOfResourceLine(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                void* passThrough, IFormLine* line);
    virtual HRESULT MarkConflictsOfResourceBackLine(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                    void* passThrough, IFormLine* line);
    virtual HRESULT MarkConflictsOfLineType13(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                              void* passThrough, IFormLine* line);
    virtual HRESULT MarkConflictsOfUnusedMaterialLine(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                      void* passThrough, IFormLine* line);
    virtual HRESULT MarkConflictsOfTransportLine(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                 void* passThrough, IFormLine* line);
    virtual HRESULT MarkConflictsOfLadingLine(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                              void* passThrough, IFormLine* line);
    virtual HRESULT MarkConflictsOfUnloadingLine(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                 void* passThrough, IFormLine* line);
    virtual HRESULT MarkConflictsOfUnusedMachineLine(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                     void* passThrough, IFormLine* line);
    virtual HRESULT MarkConflictsOfLineType14(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                              void* passThrough, IFormLine* line);
    virtual HRESULT MarkConflictsOfLineType15(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                              void* passThrough, IFormLine* line);

    /// Told after the conflicts of a line were retried or its solution applied. Nothing here.
    virtual void OnLabourResourceLineConflict(IFormLine*) {}
    virtual void OnMachineLineConflict(IFormLine*) {}
    virtual void OnMaterialLineConflict(IFormLine*) {}
    virtual void OnExpenseLineConflict(IFormLine*) {}
    virtual void OnTransportLineConflict(IFormLine*) {}
    virtual void OnLadingLineConflict(IFormLine*) {}
    virtual void OnUnloadingLineConflict(IFormLine*) {}

protected:
    CConflictHooks() = default;
    ~CConflictHooks() = default;
};
