#pragma once

// The retries, solutions and marks of the conflicts of a change, which a master class may replace. A retry
// looks again, with the user's help where the look-up is a choice, for what a conflict lacked; a solution
// writes what the user chose; a mark shows where a conflict stands. Each operation of the change
// (conflict_frame.cpp) hands the conflict to the step of its line's kind, which hands it on by the
// conflict's kind. The steps take, after their own arguments, the conflicts of the change so far
// (`earlier`), the list that receives the other conflicts of the estimate settled along (`solvedAlong`,
// may be null), the replacement and coefficient caches of indexation and of indirect-cost job kinds, and a
// coefficient cache that lives for one call.

#include "host/conflicts.h"
#include "host/host_line.h"
#include "host/line_records.h"

struct DATABASE_CHANGE_PARAMS;
class CProgressWnd;

class CConflictHooks
{
public:
    // The retry of a conflict (RetryConflict): the step of the line's kind, which checks the line's kind
    // again and hands the conflict to the retry of its kind. E_INVALIDARG for a null argument, a line of
    // another kind or a record that is missing, E_ABORT when the progress sink cancels, E_UNEXPECTED for a
    // kind of conflict that the line has not.
    virtual HRESULT RetryConflictsOfEstimate(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                             CProgressWnd* progress, ConflictList* results,
                                             const ConflictList* earlier, ConflictList* solvedAlong,
                                             IJobKindReplacementCache* indexingReplacements,
                                             IJobKindFactorCache* indexingFactors,
                                             IJobKindReplacementCache* indirectReplacements,
                                             IJobKindFactorCache* indirectFactors,
                                             IJobKindFactorCache* factors);
    virtual HRESULT RetryConflictsOfExpenseLine(
        DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, CProgressWnd* progress, IFormLine* line,
        ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
        IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
        IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
        IJobKindFactorCache* factors);
    virtual HRESULT RetryConflictsOfResourceLine(
        DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, CProgressWnd* progress, IFormLine* line,
        ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
        IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
        IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
        IJobKindFactorCache* factors);
    virtual HRESULT RetryConflictsOfResourceBackLine(
        DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, CProgressWnd* progress, IFormLine* line,
        ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
        IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
        IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
        IJobKindFactorCache* factors);
    virtual HRESULT RetryConflictsOfLineType13(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                               CProgressWnd* progress, IFormLine* line, ConflictList* results,
                                               const ConflictList* earlier, ConflictList* solvedAlong,
                                               IJobKindReplacementCache* indexingReplacements,
                                               IJobKindFactorCache* indexingFactors,
                                               IJobKindReplacementCache* indirectReplacements,
                                               IJobKindFactorCache* indirectFactors,
                                               IJobKindFactorCache* factors);
    virtual HRESULT RetryConflictsOfUnusedMaterialLine(
        DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, CProgressWnd* progress, IFormLine* line,
        ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
        IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
        IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
        IJobKindFactorCache* factors);
    virtual HRESULT RetryConflictsOfTransportLine(
        DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, CProgressWnd* progress, IFormLine* line,
        ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
        IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
        IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
        IJobKindFactorCache* factors);
    virtual HRESULT RetryConflictsOfLadingLine(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                               CProgressWnd* progress, IFormLine* line, ConflictList* results,
                                               const ConflictList* earlier, ConflictList* solvedAlong,
                                               IJobKindReplacementCache* indexingReplacements,
                                               IJobKindFactorCache* indexingFactors,
                                               IJobKindReplacementCache* indirectReplacements,
                                               IJobKindFactorCache* indirectFactors,
                                               IJobKindFactorCache* factors);
    virtual HRESULT RetryConflictsOfUnloadingLine(
        DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, CProgressWnd* progress, IFormLine* line,
        ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
        IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
        IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
        IJobKindFactorCache* factors);
    virtual HRESULT RetryConflictsOfUnusedMachineLine(
        DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, CProgressWnd* progress, IFormLine* line,
        ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
        IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
        IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
        IJobKindFactorCache* factors);
    virtual HRESULT RetryConflictsOfLineType14(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                               CProgressWnd* progress, IFormLine* line, ConflictList* results,
                                               const ConflictList* earlier, ConflictList* solvedAlong,
                                               IJobKindReplacementCache* indexingReplacements,
                                               IJobKindFactorCache* indexingFactors,
                                               IJobKindReplacementCache* indirectReplacements,
                                               IJobKindFactorCache* indirectFactors,
                                               IJobKindFactorCache* factors);
    virtual HRESULT RetryConflictsOfLineType15(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                               CProgressWnd* progress, IFormLine* line, ConflictList* results,
                                               const ConflictList* earlier, ConflictList* solvedAlong,
                                               IJobKindReplacementCache* indexingReplacements,
                                               IJobKindFactorCache* indexingFactors,
                                               IJobKindReplacementCache* indirectReplacements,
                                               IJobKindFactorCache* indirectFactors,
                                               IJobKindFactorCache* factors);

    // The solution of a conflict (ApplyConflictSolution): the same steps, which write the solution given
    // instead of looking again; they take no progress sink.
    virtual HRESULT ApplySolutionToEstimate(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                            IConflictSolution* solution, ConflictList* results,
                                            const ConflictList* earlier, ConflictList* solvedAlong,
                                            IJobKindReplacementCache* indexingReplacements,
                                            IJobKindFactorCache* indexingFactors,
                                            IJobKindReplacementCache* indirectReplacements,
                                            IJobKindFactorCache* indirectFactors,
                                            IJobKindFactorCache* factors);
    virtual HRESULT ApplySolutionToExpenseLine(
        DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, IConflictSolution* solution, IFormLine* line,
        ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
        IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
        IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
        IJobKindFactorCache* factors);
    virtual HRESULT ApplySolutionToResourceLine(
        DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, IConflictSolution* solution, IFormLine* line,
        ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
        IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
        IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
        IJobKindFactorCache* factors);
    virtual HRESULT ApplySolutionToResourceBackLine(
        DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, IConflictSolution* solution, IFormLine* line,
        ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
        IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
        IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
        IJobKindFactorCache* factors);
    virtual HRESULT ApplySolutionToLineType13(
        DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, IConflictSolution* solution, IFormLine* line,
        ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
        IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
        IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
        IJobKindFactorCache* factors);
    virtual HRESULT ApplySolutionToUnusedMaterialLine(
        DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, IConflictSolution* solution, IFormLine* line,
        ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
        IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
        IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
        IJobKindFactorCache* factors);
    virtual HRESULT ApplySolutionToTransportLine(
        DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, IConflictSolution* solution, IFormLine* line,
        ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
        IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
        IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
        IJobKindFactorCache* factors);
    virtual HRESULT ApplySolutionToLadingLine(
        DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, IConflictSolution* solution, IFormLine* line,
        ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
        IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
        IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
        IJobKindFactorCache* factors);
    virtual HRESULT ApplySolutionToUnloadingLine(
        DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, IConflictSolution* solution, IFormLine* line,
        ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
        IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
        IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
        IJobKindFactorCache* factors);
    virtual HRESULT ApplySolutionToUnusedMachineLine(
        DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, IConflictSolution* solution, IFormLine* line,
        ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
        IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
        IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
        IJobKindFactorCache* factors);
    virtual HRESULT ApplySolutionToLineType14(
        DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, IConflictSolution* solution, IFormLine* line,
        ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
        IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
        IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
        IJobKindFactorCache* factors);
    virtual HRESULT ApplySolutionToLineType15(
        DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, IConflictSolution* solution, IFormLine* line,
        ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
        IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
        IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
        IJobKindFactorCache* factors);

    // The job kinds of a free line (material, transport, loading, unloading; the machine forms for machine
    // lines): the retry lets the user choose the job kind in the selected base and attaches it to the
    // conflict as its solution; both give it, with its coefficients, to the line and to the lines of the
    // conflict's children of the family. `record` must be given and is not read. E_INVALIDARG for a null
    // argument or a line without job-kind data, E_ABORT when the user cancels or the solution holds no job
    // kind of the family.
    virtual HRESULT ApplyIndexJobKindSolutionToMachine(DATABASE_CHANGE_PARAMS* params,
                                                       IConflictInfo* conflict, IConflictSolution* solution,
                                                       void* record, IFormLine* line, ConflictList* results,
                                                       const ConflictList* earlier,
                                                       IJobKindReplacementCache* indexingReplacements,
                                                       IJobKindFactorCache* indexingFactors);
    virtual HRESULT ApplyIndexJobKindSolution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                              IConflictSolution* solution, void* record, IFormLine* line,
                                              ConflictList* results, const ConflictList* earlier,
                                              IJobKindReplacementCache* indexingReplacements,
                                              IJobKindFactorCache* indexingFactors);
    virtual HRESULT RetryIndexJobKindOfMachine(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                               CProgressWnd* progress, void* record, IFormLine* line,
                                               ConflictList* results, const ConflictList* earlier,
                                               IJobKindReplacementCache* indexingReplacements,
                                               IJobKindFactorCache* indexingFactors);
    virtual HRESULT RetryIndexJobKind(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                      CProgressWnd* progress, void* record, IFormLine* line,
                                      ConflictList* results, const ConflictList* earlier,
                                      IJobKindReplacementCache* indexingReplacements,
                                      IJobKindFactorCache* indexingFactors);
    virtual HRESULT
    ApplyIndirectJobKindSolutionToMachine(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                          IConflictSolution* solution, void* record, IFormLine* line,
                                          ConflictList* results, const ConflictList* earlier,
                                          IJobKindReplacementCache* indirectReplacements,
                                          IJobKindFactorCache* indirectFactors, IJobKindFactorCache* factors);
    virtual HRESULT ApplyIndirectJobKindSolution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                 IConflictSolution* solution, void* record, IFormLine* line,
                                                 ConflictList* results, const ConflictList* earlier,
                                                 IJobKindReplacementCache* indirectReplacements,
                                                 IJobKindFactorCache* indirectFactors,
                                                 IJobKindFactorCache* factors);
    virtual HRESULT RetryIndirectJobKindOfMachine(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                  CProgressWnd* progress, void* record, IFormLine* line,
                                                  ConflictList* results, const ConflictList* earlier,
                                                  IJobKindReplacementCache* indirectReplacements,
                                                  IJobKindFactorCache* indirectFactors,
                                                  IJobKindFactorCache* factors);
    virtual HRESULT RetryIndirectJobKind(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                         CProgressWnd* progress, void* record, IFormLine* line,
                                         ConflictList* results, const ConflictList* earlier,
                                         IJobKindReplacementCache* indirectReplacements,
                                         IJobKindFactorCache* indirectFactors, IJobKindFactorCache* factors);

    // A rate found no time (2) or several times (3) in the new base: the retry lets the user pick the rate,
    // the solution installs the rate picked.
    virtual HRESULT RetryRateConflictType2(
        DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, CProgressWnd* progress, IFormLine* line,
        ConflictList* results, const ConflictList* earlier, IJobKindReplacementCache* indexingReplacements,
        IJobKindFactorCache* indexingFactors, IJobKindReplacementCache* indirectReplacements,
        IJobKindFactorCache* indirectFactors, IJobKindFactorCache* factors);
    virtual HRESULT RetryRateConflictType3(
        DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, CProgressWnd* progress, IFormLine* line,
        ConflictList* results, const ConflictList* earlier, IJobKindReplacementCache* indexingReplacements,
        IJobKindFactorCache* indexingFactors, IJobKindReplacementCache* indirectReplacements,
        IJobKindFactorCache* indirectFactors, IJobKindFactorCache* factors);
    virtual HRESULT ApplyRateSolution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                      IConflictSolution* solution, IFormLine* line, ConflictList* results,
                                      const ConflictList* earlier,
                                      IJobKindReplacementCache* indexingReplacements,
                                      IJobKindFactorCache* indexingFactors,
                                      IJobKindReplacementCache* indirectReplacements,
                                      IJobKindFactorCache* indirectFactors, IJobKindFactorCache* factors);

    // The conflicts of kinds 28 to 30, 34 and 35, which the regional master records of a resource: this
    // master has nothing to retry or apply for them and answers E_NOTIMPL. `kind30` is set for kind 30.
    virtual HRESULT RetryLabourConflict34(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                          CProgressWnd* progress, SINGLE_EXPENSE* rate, LabourCost* record,
                                          IFormLine* line, ConflictList* results,
                                          const ConflictList* earlier);
    virtual HRESULT RetryLabourConflict35(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                          CProgressWnd* progress, SINGLE_EXPENSE* rate, LabourCost* record,
                                          IFormLine* line, ConflictList* results,
                                          const ConflictList* earlier);
    virtual HRESULT ApplyLabourConflict28Solution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                  IConflictSolution* solution, SINGLE_EXPENSE* rate,
                                                  LabourCost* record, IFormLine* line, int kind30,
                                                  ConflictList* results, const ConflictList* earlier);
    virtual HRESULT RetryLabourConflict28(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                          CProgressWnd* progress, SINGLE_EXPENSE* rate, LabourCost* record,
                                          IFormLine* line, int kind30, ConflictList* results,
                                          const ConflictList* earlier);
    virtual HRESULT RetryMachineConflict34(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                           CProgressWnd* progress, SINGLE_EXPENSE* rate, EXP_MACHINE2* record,
                                           IFormLine* line, ConflictList* results,
                                           const ConflictList* earlier);
    virtual HRESULT RetryMachineConflict35(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                           CProgressWnd* progress, SINGLE_EXPENSE* rate, EXP_MACHINE2* record,
                                           IFormLine* line, ConflictList* results,
                                           const ConflictList* earlier);
    virtual HRESULT ApplyMachineConflict28Solution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                   IConflictSolution* solution, SINGLE_EXPENSE* rate,
                                                   EXP_MACHINE2* record, IFormLine* line, int kind30,
                                                   ConflictList* results, const ConflictList* earlier);
    virtual HRESULT RetryMachineConflict28(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                           CProgressWnd* progress, SINGLE_EXPENSE* rate, EXP_MACHINE2* record,
                                           IFormLine* line, int kind30, ConflictList* results,
                                           const ConflictList* earlier);
    virtual HRESULT RetryMaterialConflict34(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                            CProgressWnd* progress, SINGLE_EXPENSE* rate,
                                            EXPENSE_MATERIAL* record, IFormLine* line, ConflictList* results,
                                            const ConflictList* earlier);
    virtual HRESULT RetryMaterialConflict35(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                            CProgressWnd* progress, SINGLE_EXPENSE* rate,
                                            EXPENSE_MATERIAL* record, IFormLine* line, ConflictList* results,
                                            const ConflictList* earlier);
    virtual HRESULT ApplyMaterialConflict28Solution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                    IConflictSolution* solution, SINGLE_EXPENSE* rate,
                                                    EXPENSE_MATERIAL* record, IFormLine* line, int kind30,
                                                    ConflictList* results, const ConflictList* earlier);
    virtual HRESULT RetryMaterialConflict28(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                            CProgressWnd* progress, SINGLE_EXPENSE* rate,
                                            EXPENSE_MATERIAL* record, IFormLine* line, int kind30,
                                            ConflictList* results, const ConflictList* earlier);
    virtual HRESULT RetryTransportConflict34(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                             CProgressWnd* progress, EXP_MATERIAL* record, IFormLine* line,
                                             ConflictList* results, const ConflictList* earlier);
    virtual HRESULT RetryTransportConflict35(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                             CProgressWnd* progress, EXP_MATERIAL* record, IFormLine* line,
                                             ConflictList* results, const ConflictList* earlier);
    virtual HRESULT ApplyTransportConflict28Solution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                     IConflictSolution* solution, EXP_MATERIAL* record,
                                                     IFormLine* line, int kind30, ConflictList* results,
                                                     const ConflictList* earlier);
    virtual HRESULT RetryTransportConflict28(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                             CProgressWnd* progress, EXP_MATERIAL* record, IFormLine* line,
                                             int kind30, ConflictList* results, const ConflictList* earlier);
    virtual HRESULT RetryLadingConflict34(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                          CProgressWnd* progress, EXPENSE_MATERIAL* record, IFormLine* line,
                                          ConflictList* results, const ConflictList* earlier);
    virtual HRESULT RetryLadingConflict35(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                          CProgressWnd* progress, EXPENSE_MATERIAL* record, IFormLine* line,
                                          ConflictList* results, const ConflictList* earlier);
    virtual HRESULT ApplyLadingConflict28Solution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                  IConflictSolution* solution, EXPENSE_MATERIAL* record,
                                                  IFormLine* line, int kind30, ConflictList* results,
                                                  const ConflictList* earlier);
    virtual HRESULT RetryLadingConflict28(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                          CProgressWnd* progress, EXPENSE_MATERIAL* record, IFormLine* line,
                                          int kind30, ConflictList* results, const ConflictList* earlier);
    virtual HRESULT RetryUnloadingConflict34(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                             CProgressWnd* progress, EXPENSE_MATERIAL* record,
                                             IFormLine* line, ConflictList* results,
                                             const ConflictList* earlier);
    virtual HRESULT RetryUnloadingConflict35(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                             CProgressWnd* progress, EXPENSE_MATERIAL* record,
                                             IFormLine* line, ConflictList* results,
                                             const ConflictList* earlier);
    virtual HRESULT ApplyUnloadingConflict28Solution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                     IConflictSolution* solution, EXPENSE_MATERIAL* record,
                                                     IFormLine* line, int kind30, ConflictList* results,
                                                     const ConflictList* earlier);
    virtual HRESULT RetryUnloadingConflict28(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                             CProgressWnd* progress, EXPENSE_MATERIAL* record,
                                             IFormLine* line, int kind30, ConflictList* results,
                                             const ConflictList* earlier);
    virtual HRESULT ApplyLabourConflict34Solution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                  IConflictSolution* solution, SINGLE_EXPENSE* rate,
                                                  LabourCost* record, IFormLine* line, ConflictList* results,
                                                  const ConflictList* earlier);
    virtual HRESULT ApplyMachineConflict34Solution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                   IConflictSolution* solution, SINGLE_EXPENSE* rate,
                                                   EXP_MACHINE2* record, IFormLine* line,
                                                   ConflictList* results, const ConflictList* earlier);
    virtual HRESULT ApplyMaterialConflict34Solution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                    IConflictSolution* solution, SINGLE_EXPENSE* rate,
                                                    EXPENSE_MATERIAL* record, IFormLine* line,
                                                    ConflictList* results, const ConflictList* earlier);
    virtual HRESULT ApplyTransportConflict34Solution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                     IConflictSolution* solution, EXP_MATERIAL* record,
                                                     IFormLine* line, ConflictList* results,
                                                     const ConflictList* earlier);
    virtual HRESULT ApplyLadingConflict34Solution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                  IConflictSolution* solution, EXPENSE_MATERIAL* record,
                                                  IFormLine* line, ConflictList* results,
                                                  const ConflictList* earlier);
    virtual HRESULT ApplyUnloadingConflict34Solution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                     IConflictSolution* solution, EXPENSE_MATERIAL* record,
                                                     IFormLine* line, ConflictList* results,
                                                     const ConflictList* earlier);

    // The cost of a resource found no time, several times, or in another unit: the solution writes the cost
    // record or the factor of the units that the user chose, as the retries of the price steps
    // (base_change_hooks.h) write what they found; `check` 0 skips the unit test and the marks of the lines.
    virtual HRESULT ApplyLabourCostNotFoundSolution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                    IConflictSolution* solution, SINGLE_EXPENSE* rate,
                                                    LabourCost* record, IFormLine* line, int current,
                                                    ConflictList* results, const ConflictList* earlier,
                                                    int check, void* p7, void* p8, void* p9, void* p10,
                                                    IJobKindFactorCache* factors);
    virtual HRESULT ApplyLabourCostChoiceSolution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                  IConflictSolution* solution, SINGLE_EXPENSE* rate,
                                                  LabourCost* record, IFormLine* line, int current,
                                                  ConflictList* results, const ConflictList* earlier,
                                                  int check, void* p7, void* p8, void* p9, void* p10,
                                                  IJobKindFactorCache* factors);
    virtual HRESULT ApplyLabourUnitSolution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                            IConflictSolution* solution, SINGLE_EXPENSE* rate,
                                            LabourCost* record, double* value, IFormLine* line, int current,
                                            ConflictList* results, const ConflictList* earlier, int check,
                                            void* p7, void* p8, void* p9, void* p10,
                                            IJobKindFactorCache* factors);
    virtual HRESULT ApplyMachineCostNotFoundSolution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                     IConflictSolution* solution, SINGLE_EXPENSE* rate,
                                                     EXP_MACHINE2* record, IFormLine* line, int current,
                                                     ConflictList* results, const ConflictList* earlier,
                                                     int check, void* p7, void* p8, void* p9, void* p10,
                                                     IJobKindFactorCache* factors);
    virtual HRESULT ApplyMachineCostChoiceSolution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                   IConflictSolution* solution, SINGLE_EXPENSE* rate,
                                                   EXP_MACHINE2* record, IFormLine* line, int current,
                                                   ConflictList* results, const ConflictList* earlier,
                                                   int check, void* p7, void* p8, void* p9, void* p10,
                                                   IJobKindFactorCache* factors);
    virtual HRESULT ApplyMachineUnitSolution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                             IConflictSolution* solution, SINGLE_EXPENSE* rate,
                                             EXP_MACHINE2* record, double* value, IFormLine* line,
                                             int current, ConflictList* results, const ConflictList* earlier,
                                             int check, void* p7, void* p8, void* p9, void* p10,
                                             IJobKindFactorCache* factors);
    virtual HRESULT ApplyMaterialCostNotFoundSolution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                      IConflictSolution* solution, SINGLE_EXPENSE* rate,
                                                      EXPENSE_MATERIAL* record, IFormLine* line, int current,
                                                      ConflictList* results, const ConflictList* earlier,
                                                      int check, void* p7, void* p8, void* p9, void* p10,
                                                      IJobKindFactorCache* factors);
    virtual HRESULT ApplyMaterialCostChoiceSolution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                    IConflictSolution* solution, SINGLE_EXPENSE* rate,
                                                    EXPENSE_MATERIAL* record, IFormLine* line, int current,
                                                    ConflictList* results, const ConflictList* earlier,
                                                    int check, void* p7, void* p8, void* p9, void* p10,
                                                    IJobKindFactorCache* factors);
    virtual HRESULT ApplyMaterialUnitSolution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                              IConflictSolution* solution, SINGLE_EXPENSE* rate,
                                              EXPENSE_MATERIAL* record, double* value, IFormLine* line,
                                              int current, ConflictList* results, const ConflictList* earlier,
                                              int check, void* p7, void* p8, void* p9, void* p10,
                                              IJobKindFactorCache* factors);
    virtual HRESULT ApplyTransportCostNotFoundSolution(DATABASE_CHANGE_PARAMS* params,
                                                       IConflictInfo* conflict, IConflictSolution* solution,
                                                       EXP_MATERIAL* record, IFormLine* line, int current,
                                                       ConflictList* results, const ConflictList* earlier,
                                                       int check, void* p7, void* p8, void* p9, void* p10,
                                                       IJobKindFactorCache* factors);
    virtual HRESULT ApplyTransportCostChoiceSolution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                     IConflictSolution* solution, EXP_MATERIAL* record,
                                                     IFormLine* line, int current, ConflictList* results,
                                                     const ConflictList* earlier, int check, void* p7,
                                                     void* p8, void* p9, void* p10,
                                                     IJobKindFactorCache* factors);
    virtual HRESULT ApplyTransportUnitSolution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                               IConflictSolution* solution, EXP_MATERIAL* record,
                                               IFormLine* line, int current, ConflictList* results,
                                               const ConflictList* earlier, int check, void* p7, void* p8,
                                               void* p9, void* p10, IJobKindFactorCache* factors);
    virtual HRESULT ApplyLadingCostNotFoundSolution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                    IConflictSolution* solution, EXPENSE_MATERIAL* record,
                                                    IFormLine* line, int current, ConflictList* results,
                                                    const ConflictList* earlier, int check, void* p7,
                                                    void* p8, void* p9, void* p10,
                                                    IJobKindFactorCache* factors);
    virtual HRESULT ApplyLadingCostChoiceSolution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                  IConflictSolution* solution, EXPENSE_MATERIAL* record,
                                                  IFormLine* line, int current, ConflictList* results,
                                                  const ConflictList* earlier, int check, void* p7, void* p8,
                                                  void* p9, void* p10, IJobKindFactorCache* factors);
    virtual HRESULT ApplyLadingUnitSolution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                            IConflictSolution* solution, EXPENSE_MATERIAL* record,
                                            IFormLine* line, int current, ConflictList* results,
                                            const ConflictList* earlier, int check, void* p7, void* p8,
                                            void* p9, void* p10, IJobKindFactorCache* factors);
    virtual HRESULT ApplyUnloadingCostNotFoundSolution(DATABASE_CHANGE_PARAMS* params,
                                                       IConflictInfo* conflict, IConflictSolution* solution,
                                                       EXPENSE_MATERIAL* record, IFormLine* line, int current,
                                                       ConflictList* results, const ConflictList* earlier,
                                                       int check, void* p7, void* p8, void* p9, void* p10,
                                                       IJobKindFactorCache* factors);
    virtual HRESULT ApplyUnloadingCostChoiceSolution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                     IConflictSolution* solution, EXPENSE_MATERIAL* record,
                                                     IFormLine* line, int current, ConflictList* results,
                                                     const ConflictList* earlier, int check, void* p7,
                                                     void* p8, void* p9, void* p10,
                                                     IJobKindFactorCache* factors);
    virtual HRESULT ApplyUnloadingUnitSolution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                               IConflictSolution* solution, EXPENSE_MATERIAL* record,
                                               IFormLine* line, int current, ConflictList* results,
                                               const ConflictList* earlier, int check, void* p7, void* p8,
                                               void* p9, void* p10, IJobKindFactorCache* factors);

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
