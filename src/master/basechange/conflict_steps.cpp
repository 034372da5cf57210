// The master's named steps of the retries, solutions and marks of conflicts, and the operations of the
// change that run them. The steps of each kind of line run the one frame (conflict_frame.cpp) with the
// row of their kind.

#include "master/basechange/conflict_frame.h"

#include "common/host_objects.h"
#include "common/line_items.h"
#include "host/database_change.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/conflict_kinds.h"
#include "master/basechange/conflict_search.h"
#include "master/basechange/database_change.h"
#include "master/basechange/rate_lookup.h"
#include "master/expense/expense_master.h"

using M = CExpenseMaster;

const ConflictLineKind kConflictLineKinds[kConflictLineKindCount] = {
    {.byType = &IExpenseMaster::IsExpenseLine,
     .byLine = nullptr,
     .retry = &M::RetryConflictsOfExpenseLine,
     .apply = &M::ApplySolutionToExpenseLine,
     .mark = &M::MarkConflictsOfExpenseLine,
     .hook = &M::OnExpenseLineConflict,
     .resource = ConflictResource::None,
     .underRate = false},
    {.byType = &IExpenseMaster::IsMaterialResourceLine,
     .byLine = nullptr,
     .retry = &M::RetryConflictsOfResourceLine,
     .apply = &M::ApplySolutionToResourceLine,
     .mark = &M::MarkConflictsOfResourceLine,
     .hook = &M::OnMaterialLineConflict,
     .resource = ConflictResource::Material,
     .underRate = true},
    {.byType = &IExpenseMaster::IsReturnableMaterialResourceLine,
     .byLine = nullptr,
     .retry = &M::RetryConflictsOfResourceBackLine,
     .apply = &M::ApplySolutionToResourceBackLine,
     .mark = &M::MarkConflictsOfResourceBackLine,
     .hook = &M::OnMaterialLineConflict,
     .resource = ConflictResource::Material,
     .underRate = true},
    {.byType = &IExpenseMaster::IsMachineResourceLine,
     .byLine = nullptr,
     .retry = &M::RetryConflictsOfLineType13,
     .apply = &M::ApplySolutionToLineType13,
     .mark = &M::MarkConflictsOfLineType13,
     .hook = &M::OnMachineLineConflict,
     .resource = ConflictResource::Machine,
     .underRate = true},
    {.byType = &IExpenseMaster::IsMaterialLine,
     .byLine = nullptr,
     .retry = &M::RetryConflictsOfUnusedMaterialLine,
     .apply = &M::ApplySolutionToUnusedMaterialLine,
     .mark = &M::MarkConflictsOfUnusedMaterialLine,
     .hook = &M::OnMaterialLineConflict,
     .resource = ConflictResource::Material,
     .underRate = false},
    {.byType = &IExpenseMaster::IsTransportLine,
     .byLine = nullptr,
     .retry = &M::RetryConflictsOfTransportLine,
     .apply = &M::ApplySolutionToTransportLine,
     .mark = &M::MarkConflictsOfTransportLine,
     .hook = &M::OnTransportLineConflict,
     .resource = ConflictResource::Transport,
     .underRate = false},
    {.byType = nullptr,
     .byLine = &IExpenseMaster::IsLoadingLine,
     .retry = &M::RetryConflictsOfLadingLine,
     .apply = &M::ApplySolutionToLadingLine,
     .mark = &M::MarkConflictsOfLadingLine,
     .hook = &M::OnLadingLineConflict,
     .resource = ConflictResource::Lading,
     .underRate = false},
    {.byType = nullptr,
     .byLine = &IExpenseMaster::IsUnloadingLine,
     .retry = &M::RetryConflictsOfUnloadingLine,
     .apply = &M::ApplySolutionToUnloadingLine,
     .mark = &M::MarkConflictsOfUnloadingLine,
     .hook = &M::OnUnloadingLineConflict,
     .resource = ConflictResource::Unloading,
     .underRate = false},
    {.byType = &IExpenseMaster::IsMachineLine,
     .byLine = nullptr,
     .retry = &M::RetryConflictsOfUnusedMachineLine,
     .apply = &M::ApplySolutionToUnusedMachineLine,
     .mark = &M::MarkConflictsOfUnusedMachineLine,
     .hook = &M::OnMachineLineConflict,
     .resource = ConflictResource::Machine,
     .underRate = false},
    {.byType = &IExpenseMaster::IsLabourResourceLine,
     .byLine = nullptr,
     .retry = &M::RetryConflictsOfLineType14,
     .apply = &M::ApplySolutionToLineType14,
     .mark = &M::MarkConflictsOfLineType14,
     .hook = &M::OnLabourResourceLineConflict,
     .resource = ConflictResource::Labour,
     .underRate = true},
    {.byType = &IExpenseMaster::IsMachinistLabourResourceLine,
     .byLine = nullptr,
     .retry = &M::RetryConflictsOfLineType15,
     .apply = &M::ApplySolutionToLineType15,
     .mark = &M::MarkConflictsOfLineType15,
     .hook = &M::OnLabourResourceLineConflict,
     .resource = ConflictResource::Labour,
     .underRate = true},
};

namespace {

/// This master records nothing that these steps could retry or apply.
HRESULT NotImplemented()
{
    return ComBoundary([] { throw ECOMError(E_NOTIMPL); });
}

} // namespace

HRESULT CConflictHooks::RetryConflictsOfExpenseLine(
    DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, CProgressWnd* progress, IFormLine* line,
    ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
    IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
    IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
    IJobKindFactorCache* factors)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kRateKind],
                                RetryCall(params, conflict, progress, results, earlier, solvedAlong,
                                          indexingReplacements, indexingFactors, indirectReplacements,
                                          indirectFactors, factors),
                                line);
}

HRESULT CConflictHooks::RetryConflictsOfResourceLine(
    DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, CProgressWnd* progress, IFormLine* line,
    ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
    IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
    IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
    IJobKindFactorCache* factors)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kMaterialResourceKind],
                                RetryCall(params, conflict, progress, results, earlier, solvedAlong,
                                          indexingReplacements, indexingFactors, indirectReplacements,
                                          indirectFactors, factors),
                                line);
}

HRESULT CConflictHooks::RetryConflictsOfResourceBackLine(
    DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, CProgressWnd* progress, IFormLine* line,
    ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
    IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
    IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
    IJobKindFactorCache* factors)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kReturnableResourceKind],
                                RetryCall(params, conflict, progress, results, earlier, solvedAlong,
                                          indexingReplacements, indexingFactors, indirectReplacements,
                                          indirectFactors, factors),
                                line);
}

HRESULT CConflictHooks::RetryConflictsOfLineType13(
    DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, CProgressWnd* progress, IFormLine* line,
    ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
    IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
    IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
    IJobKindFactorCache* factors)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kMachineResourceKind],
                                RetryCall(params, conflict, progress, results, earlier, solvedAlong,
                                          indexingReplacements, indexingFactors, indirectReplacements,
                                          indirectFactors, factors),
                                line);
}

HRESULT CConflictHooks::RetryConflictsOfUnusedMaterialLine(
    DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, CProgressWnd* progress, IFormLine* line,
    ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
    IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
    IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
    IJobKindFactorCache* factors)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kMaterialKind],
                                RetryCall(params, conflict, progress, results, earlier, solvedAlong,
                                          indexingReplacements, indexingFactors, indirectReplacements,
                                          indirectFactors, factors),
                                line);
}

HRESULT CConflictHooks::RetryConflictsOfTransportLine(
    DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, CProgressWnd* progress, IFormLine* line,
    ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
    IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
    IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
    IJobKindFactorCache* factors)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kTransportKind],
                                RetryCall(params, conflict, progress, results, earlier, solvedAlong,
                                          indexingReplacements, indexingFactors, indirectReplacements,
                                          indirectFactors, factors),
                                line);
}

HRESULT CConflictHooks::RetryConflictsOfLadingLine(
    DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, CProgressWnd* progress, IFormLine* line,
    ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
    IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
    IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
    IJobKindFactorCache* factors)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kLadingKind],
                                RetryCall(params, conflict, progress, results, earlier, solvedAlong,
                                          indexingReplacements, indexingFactors, indirectReplacements,
                                          indirectFactors, factors),
                                line);
}

HRESULT CConflictHooks::RetryConflictsOfUnloadingLine(
    DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, CProgressWnd* progress, IFormLine* line,
    ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
    IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
    IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
    IJobKindFactorCache* factors)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kUnloadingKind],
                                RetryCall(params, conflict, progress, results, earlier, solvedAlong,
                                          indexingReplacements, indexingFactors, indirectReplacements,
                                          indirectFactors, factors),
                                line);
}

HRESULT CConflictHooks::RetryConflictsOfUnusedMachineLine(
    DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, CProgressWnd* progress, IFormLine* line,
    ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
    IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
    IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
    IJobKindFactorCache* factors)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kMachineKind],
                                RetryCall(params, conflict, progress, results, earlier, solvedAlong,
                                          indexingReplacements, indexingFactors, indirectReplacements,
                                          indirectFactors, factors),
                                line);
}

HRESULT CConflictHooks::RetryConflictsOfLineType14(
    DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, CProgressWnd* progress, IFormLine* line,
    ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
    IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
    IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
    IJobKindFactorCache* factors)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kLabourResourceKind],
                                RetryCall(params, conflict, progress, results, earlier, solvedAlong,
                                          indexingReplacements, indexingFactors, indirectReplacements,
                                          indirectFactors, factors),
                                line);
}

HRESULT CConflictHooks::RetryConflictsOfLineType15(
    DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, CProgressWnd* progress, IFormLine* line,
    ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
    IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
    IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
    IJobKindFactorCache* factors)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kMachinistLabourResourceKind],
                                RetryCall(params, conflict, progress, results, earlier, solvedAlong,
                                          indexingReplacements, indexingFactors, indirectReplacements,
                                          indirectFactors, factors),
                                line);
}

HRESULT CConflictHooks::ApplySolutionToExpenseLine(
    DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, IConflictSolution* solution, IFormLine* line,
    ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
    IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
    IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
    IJobKindFactorCache* factors)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kRateKind],
                                ApplyCall(params, conflict, solution, results, earlier, solvedAlong,
                                          indexingReplacements, indexingFactors, indirectReplacements,
                                          indirectFactors, factors),
                                line);
}

HRESULT CConflictHooks::ApplySolutionToResourceLine(
    DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, IConflictSolution* solution, IFormLine* line,
    ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
    IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
    IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
    IJobKindFactorCache* factors)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kMaterialResourceKind],
                                ApplyCall(params, conflict, solution, results, earlier, solvedAlong,
                                          indexingReplacements, indexingFactors, indirectReplacements,
                                          indirectFactors, factors),
                                line);
}

HRESULT CConflictHooks::ApplySolutionToResourceBackLine(
    DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, IConflictSolution* solution, IFormLine* line,
    ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
    IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
    IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
    IJobKindFactorCache* factors)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kReturnableResourceKind],
                                ApplyCall(params, conflict, solution, results, earlier, solvedAlong,
                                          indexingReplacements, indexingFactors, indirectReplacements,
                                          indirectFactors, factors),
                                line);
}

HRESULT CConflictHooks::ApplySolutionToLineType13(
    DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, IConflictSolution* solution, IFormLine* line,
    ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
    IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
    IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
    IJobKindFactorCache* factors)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kMachineResourceKind],
                                ApplyCall(params, conflict, solution, results, earlier, solvedAlong,
                                          indexingReplacements, indexingFactors, indirectReplacements,
                                          indirectFactors, factors),
                                line);
}

HRESULT CConflictHooks::ApplySolutionToUnusedMaterialLine(
    DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, IConflictSolution* solution, IFormLine* line,
    ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
    IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
    IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
    IJobKindFactorCache* factors)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kMaterialKind],
                                ApplyCall(params, conflict, solution, results, earlier, solvedAlong,
                                          indexingReplacements, indexingFactors, indirectReplacements,
                                          indirectFactors, factors),
                                line);
}

HRESULT CConflictHooks::ApplySolutionToTransportLine(
    DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, IConflictSolution* solution, IFormLine* line,
    ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
    IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
    IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
    IJobKindFactorCache* factors)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kTransportKind],
                                ApplyCall(params, conflict, solution, results, earlier, solvedAlong,
                                          indexingReplacements, indexingFactors, indirectReplacements,
                                          indirectFactors, factors),
                                line);
}

HRESULT CConflictHooks::ApplySolutionToLadingLine(
    DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, IConflictSolution* solution, IFormLine* line,
    ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
    IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
    IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
    IJobKindFactorCache* factors)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kLadingKind],
                                ApplyCall(params, conflict, solution, results, earlier, solvedAlong,
                                          indexingReplacements, indexingFactors, indirectReplacements,
                                          indirectFactors, factors),
                                line);
}

HRESULT CConflictHooks::ApplySolutionToUnloadingLine(
    DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, IConflictSolution* solution, IFormLine* line,
    ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
    IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
    IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
    IJobKindFactorCache* factors)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kUnloadingKind],
                                ApplyCall(params, conflict, solution, results, earlier, solvedAlong,
                                          indexingReplacements, indexingFactors, indirectReplacements,
                                          indirectFactors, factors),
                                line);
}

HRESULT CConflictHooks::ApplySolutionToUnusedMachineLine(
    DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, IConflictSolution* solution, IFormLine* line,
    ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
    IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
    IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
    IJobKindFactorCache* factors)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kMachineKind],
                                ApplyCall(params, conflict, solution, results, earlier, solvedAlong,
                                          indexingReplacements, indexingFactors, indirectReplacements,
                                          indirectFactors, factors),
                                line);
}

HRESULT CConflictHooks::ApplySolutionToLineType14(
    DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, IConflictSolution* solution, IFormLine* line,
    ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
    IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
    IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
    IJobKindFactorCache* factors)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kLabourResourceKind],
                                ApplyCall(params, conflict, solution, results, earlier, solvedAlong,
                                          indexingReplacements, indexingFactors, indirectReplacements,
                                          indirectFactors, factors),
                                line);
}

HRESULT CConflictHooks::ApplySolutionToLineType15(
    DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, IConflictSolution* solution, IFormLine* line,
    ConflictList* results, const ConflictList* earlier, ConflictList* solvedAlong,
    IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
    IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors,
    IJobKindFactorCache* factors)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kMachinistLabourResourceKind],
                                ApplyCall(params, conflict, solution, results, earlier, solvedAlong,
                                          indexingReplacements, indexingFactors, indirectReplacements,
                                          indirectFactors, factors),
                                line);
}

// The conflicts of the regional master's kinds.
HRESULT CConflictHooks::RetryLabourConflict28(DATABASE_CHANGE_PARAMS*, IConflictInfo*, CProgressWnd*,
                                              SINGLE_EXPENSE*, LabourCost*, IFormLine*, int, ConflictList*,
                                              const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryLabourConflict34(DATABASE_CHANGE_PARAMS*, IConflictInfo*, CProgressWnd*,
                                              SINGLE_EXPENSE*, LabourCost*, IFormLine*, ConflictList*,
                                              const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryLabourConflict35(DATABASE_CHANGE_PARAMS*, IConflictInfo*, CProgressWnd*,
                                              SINGLE_EXPENSE*, LabourCost*, IFormLine*, ConflictList*,
                                              const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::ApplyLabourConflict28Solution(DATABASE_CHANGE_PARAMS*, IConflictInfo*,
                                                      IConflictSolution*, SINGLE_EXPENSE*, LabourCost*,
                                                      IFormLine*, int, ConflictList*, const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::ApplyLabourConflict34Solution(DATABASE_CHANGE_PARAMS*, IConflictInfo*,
                                                      IConflictSolution*, SINGLE_EXPENSE*, LabourCost*,
                                                      IFormLine*, ConflictList*, const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryMachineConflict28(DATABASE_CHANGE_PARAMS*, IConflictInfo*, CProgressWnd*,
                                               SINGLE_EXPENSE*, EXP_MACHINE2*, IFormLine*, int, ConflictList*,
                                               const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryMachineConflict34(DATABASE_CHANGE_PARAMS*, IConflictInfo*, CProgressWnd*,
                                               SINGLE_EXPENSE*, EXP_MACHINE2*, IFormLine*, ConflictList*,
                                               const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryMachineConflict35(DATABASE_CHANGE_PARAMS*, IConflictInfo*, CProgressWnd*,
                                               SINGLE_EXPENSE*, EXP_MACHINE2*, IFormLine*, ConflictList*,
                                               const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::ApplyMachineConflict28Solution(DATABASE_CHANGE_PARAMS*, IConflictInfo*,
                                                       IConflictSolution*, SINGLE_EXPENSE*, EXP_MACHINE2*,
                                                       IFormLine*, int, ConflictList*, const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::ApplyMachineConflict34Solution(DATABASE_CHANGE_PARAMS*, IConflictInfo*,
                                                       IConflictSolution*, SINGLE_EXPENSE*, EXP_MACHINE2*,
                                                       IFormLine*, ConflictList*, const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryMaterialConflict28(DATABASE_CHANGE_PARAMS*, IConflictInfo*, CProgressWnd*,
                                                SINGLE_EXPENSE*, EXPENSE_MATERIAL*, IFormLine*, int,
                                                ConflictList*, const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryMaterialConflict34(DATABASE_CHANGE_PARAMS*, IConflictInfo*, CProgressWnd*,
                                                SINGLE_EXPENSE*, EXPENSE_MATERIAL*, IFormLine*, ConflictList*,
                                                const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryMaterialConflict35(DATABASE_CHANGE_PARAMS*, IConflictInfo*, CProgressWnd*,
                                                SINGLE_EXPENSE*, EXPENSE_MATERIAL*, IFormLine*, ConflictList*,
                                                const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::ApplyMaterialConflict28Solution(DATABASE_CHANGE_PARAMS*, IConflictInfo*,
                                                        IConflictSolution*, SINGLE_EXPENSE*,
                                                        EXPENSE_MATERIAL*, IFormLine*, int, ConflictList*,
                                                        const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::ApplyMaterialConflict34Solution(DATABASE_CHANGE_PARAMS*, IConflictInfo*,
                                                        IConflictSolution*, SINGLE_EXPENSE*,
                                                        EXPENSE_MATERIAL*, IFormLine*, ConflictList*,
                                                        const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryTransportConflict28(DATABASE_CHANGE_PARAMS*, IConflictInfo*, CProgressWnd*,
                                                 EXP_MATERIAL*, IFormLine*, int, ConflictList*,
                                                 const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryTransportConflict34(DATABASE_CHANGE_PARAMS*, IConflictInfo*, CProgressWnd*,
                                                 EXP_MATERIAL*, IFormLine*, ConflictList*,
                                                 const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryTransportConflict35(DATABASE_CHANGE_PARAMS*, IConflictInfo*, CProgressWnd*,
                                                 EXP_MATERIAL*, IFormLine*, ConflictList*,
                                                 const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::ApplyTransportConflict28Solution(DATABASE_CHANGE_PARAMS*, IConflictInfo*,
                                                         IConflictSolution*, EXP_MATERIAL*, IFormLine*, int,
                                                         ConflictList*, const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::ApplyTransportConflict34Solution(DATABASE_CHANGE_PARAMS*, IConflictInfo*,
                                                         IConflictSolution*, EXP_MATERIAL*, IFormLine*,
                                                         ConflictList*, const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryLadingConflict28(DATABASE_CHANGE_PARAMS*, IConflictInfo*, CProgressWnd*,
                                              EXPENSE_MATERIAL*, IFormLine*, int, ConflictList*,
                                              const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryLadingConflict34(DATABASE_CHANGE_PARAMS*, IConflictInfo*, CProgressWnd*,
                                              EXPENSE_MATERIAL*, IFormLine*, ConflictList*,
                                              const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryLadingConflict35(DATABASE_CHANGE_PARAMS*, IConflictInfo*, CProgressWnd*,
                                              EXPENSE_MATERIAL*, IFormLine*, ConflictList*,
                                              const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::ApplyLadingConflict28Solution(DATABASE_CHANGE_PARAMS*, IConflictInfo*,
                                                      IConflictSolution*, EXPENSE_MATERIAL*, IFormLine*, int,
                                                      ConflictList*, const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::ApplyLadingConflict34Solution(DATABASE_CHANGE_PARAMS*, IConflictInfo*,
                                                      IConflictSolution*, EXPENSE_MATERIAL*, IFormLine*,
                                                      ConflictList*, const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryUnloadingConflict28(DATABASE_CHANGE_PARAMS*, IConflictInfo*, CProgressWnd*,
                                                 EXPENSE_MATERIAL*, IFormLine*, int, ConflictList*,
                                                 const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryUnloadingConflict34(DATABASE_CHANGE_PARAMS*, IConflictInfo*, CProgressWnd*,
                                                 EXPENSE_MATERIAL*, IFormLine*, ConflictList*,
                                                 const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryUnloadingConflict35(DATABASE_CHANGE_PARAMS*, IConflictInfo*, CProgressWnd*,
                                                 EXPENSE_MATERIAL*, IFormLine*, ConflictList*,
                                                 const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::ApplyUnloadingConflict28Solution(DATABASE_CHANGE_PARAMS*, IConflictInfo*,
                                                         IConflictSolution*, EXPENSE_MATERIAL*, IFormLine*,
                                                         int, ConflictList*, const ConflictList*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::ApplyUnloadingConflict34Solution(DATABASE_CHANGE_PARAMS*, IConflictInfo*,
                                                         IConflictSolution*, EXPENSE_MATERIAL*, IFormLine*,
                                                         ConflictList*, const ConflictList*)
{
    return NotImplemented();
}

// The marks of the positions of conflicts.

HRESULT CConflictHooks::MarkConflictsOfLine(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, void*,
                                            IFormLine* line)
{
    if (!params || !conflict || !line)
        return E_INVALIDARG;
    if (!params->fMarkLines)
        return S_OK;
    const int kind = conflict->GetKind();
    if (kind != ConflictKind::None && kind != ConflictKind::AccountedStateChanged &&
        kind != ConflictKind::FreeAccountedStateChanged)
        PropagateLineValue(line, params->iLineMark);
    return S_OK;
}

HRESULT CConflictHooks::MarkConflictsOfEstimate(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                void*)
{
    // A conflict of the whole estimate stands on no line.
    return params && conflict ? S_OK : E_INVALIDARG;
}

HRESULT CConflictHooks::MarkConflictsOfExpenseLine(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                   void*, IFormLine* line)
{
    return ComBoundary([&] {
        if (!params || !conflict || !line)
            throw EInvalidArg();
        if (!params->fMarkExpenseLines)
            return;
        switch (conflict->GetKind()) {
        case ConflictKind::None:
            return;
        case ConflictKind::ResourceNotFound:
        case ConflictKind::ResourceSeveral:
        case ConflictKind::ResourceUnit:
        case ConflictKind::ResourceNotFoundCurrent:
        case ConflictKind::ResourceSeveralCurrent:
        case ConflictKind::ResourceUnitCurrent: {
            // The resource's own line shows where it stands; the rate is not marked for it.
            if (!params->fMarkLines)
                return;
            ComPtr<IFormLine> shown;
            if (SUCCEEDED(FindResourceLineOfRate(MasterOf(*this), shown.Put(), line->GetLineID(),
                                                 conflict->GetJobKindID())) &&
                shown)
                PropagateLineValue(shown.Get(), params->iLineMark);
            return;
        }
        default:
            PropagateLineValue(line, params->iExpenseLineMark);
        }
    });
}

HRESULT CConflictHooks::MarkConflictsOfResourceLine(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                    void* passThrough, IFormLine* line)
{
    return MasterOf(*this).MarkConflictsOfLine(params, conflict, passThrough, line);
}

HRESULT CConflictHooks::MarkConflictsOfResourceBackLine(DATABASE_CHANGE_PARAMS* params,
                                                        IConflictInfo* conflict, void* passThrough,
                                                        IFormLine* line)
{
    return MasterOf(*this).MarkConflictsOfLine(params, conflict, passThrough, line);
}

HRESULT CConflictHooks::MarkConflictsOfLineType13(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                  void* passThrough, IFormLine* line)
{
    return MasterOf(*this).MarkConflictsOfLine(params, conflict, passThrough, line);
}

HRESULT CConflictHooks::MarkConflictsOfUnusedMaterialLine(DATABASE_CHANGE_PARAMS* params,
                                                          IConflictInfo* conflict, void* passThrough,
                                                          IFormLine* line)
{
    return MasterOf(*this).MarkConflictsOfLine(params, conflict, passThrough, line);
}

HRESULT CConflictHooks::MarkConflictsOfTransportLine(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                     void* passThrough, IFormLine* line)
{
    return MasterOf(*this).MarkConflictsOfLine(params, conflict, passThrough, line);
}

HRESULT CConflictHooks::MarkConflictsOfLadingLine(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                  void* passThrough, IFormLine* line)
{
    return MasterOf(*this).MarkConflictsOfLine(params, conflict, passThrough, line);
}

HRESULT CConflictHooks::MarkConflictsOfUnloadingLine(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                     void* passThrough, IFormLine* line)
{
    return MasterOf(*this).MarkConflictsOfLine(params, conflict, passThrough, line);
}

HRESULT CConflictHooks::MarkConflictsOfUnusedMachineLine(DATABASE_CHANGE_PARAMS* params,
                                                         IConflictInfo* conflict, void* passThrough,
                                                         IFormLine* line)
{
    return MasterOf(*this).MarkConflictsOfLine(params, conflict, passThrough, line);
}

HRESULT CConflictHooks::MarkConflictsOfLineType14(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                  void* passThrough, IFormLine* line)
{
    return MasterOf(*this).MarkConflictsOfLine(params, conflict, passThrough, line);
}

HRESULT CConflictHooks::MarkConflictsOfLineType15(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                  void* passThrough, IFormLine* line)
{
    return MasterOf(*this).MarkConflictsOfLine(params, conflict, passThrough, line);
}

// The operations of the change.

HRESULT CDatabaseChange::RetryConflict(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                       CProgressWnd* progress, ConflictList* results,
                                       const ConflictList* earlier, ConflictList* solvedAlong,
                                       IJobKindReplacementCache* indexingReplacements,
                                       IJobKindFactorCache* indexingFactors,
                                       IJobKindReplacementCache* indirectReplacements,
                                       IJobKindFactorCache* indirectFactors)
{
    return ComBoundary([&] {
        SettleConflict(m_master, RetryCall(params, conflict, progress, results, earlier, solvedAlong,
                                           indexingReplacements, indexingFactors, indirectReplacements,
                                           indirectFactors, nullptr));
    });
}

HRESULT CDatabaseChange::ApplyConflictSolution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                               IUnknown* solution, ConflictList* results,
                                               const ConflictList* earlier, ConflictList* solvedAlong,
                                               IJobKindReplacementCache* indexingReplacements,
                                               IJobKindFactorCache* indexingFactors,
                                               IJobKindReplacementCache* indirectReplacements,
                                               IJobKindFactorCache* indirectFactors)
{
    return ComBoundary([&] {
        if (!params || !conflict || !solution)
            throw EInvalidArg();
        const ComPtr<IConflictSolution> written = QueryAs<IConflictSolution>(solution);
        if (!written)
            throw EInvalidArg();
        SettleConflict(m_master, ApplyCall(params, conflict, written.Get(), results, earlier, solvedAlong,
                                           indexingReplacements, indexingFactors, indirectReplacements,
                                           indirectFactors, nullptr));
    });
}

HRESULT CDatabaseChange::MarkConflictPositions(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                               void* passThrough)
{
    return ComBoundary([&] {
        if (!params || !conflict)
            throw EInvalidArg();
        const int formId = m_master.FormProxy().GetFormID();
        if (conflict->GetMasterId() != m_master.GetMasterID() || conflict->GetOwner() != formId)
            throw EInvalidArg();
        if (const int lineId = conflict->GetLineId(); lineId == -1) {
            ThrowIfFailed(m_master.MarkConflictsOfEstimate(params, conflict, passThrough));
        } else {
            ComPtr<IFormLine> line;
            if (FAILED(m_master.GetLine(lineId, line.Put())) || !line)
                throw EInvalidArg();
            if (const ConflictLineKind* kind = ConflictLineKindOf(m_master, line.Get()))
                ThrowIfFailed((m_master.*kind->mark)(params, conflict, passThrough, line.Get()));
        }
        // Each child is marked by the master that recorded it, on its own form.
        ConflictList children;
        CollectChildConflicts(conflict, nullptr, children);
        IUnknown* document = AsUnknown(m_master.DocumentLink().document);
        for (const ComPtr<IConflictInfo>& child : children) {
            const ComPtr<IDatabaseChange> owner =
                QueryAs<IDatabaseChange>(ResolveConflictOwner(document, child.Get()).Get());
            if (owner)
                owner->MarkConflictPositions(params, child.Get(), passThrough);
        }
    });
}

HRESULT CConflictHooks::RetryConflictsOfEstimate(
    DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, CProgressWnd* progress, ConflictList* results,
    const ConflictList* earlier, ConflictList* solvedAlong, IJobKindReplacementCache* indexingReplacements,
    IJobKindFactorCache* indexingFactors, IJobKindReplacementCache* indirectReplacements,
    IJobKindFactorCache* indirectFactors, IJobKindFactorCache* factors)
{
    return SettleConflictOfEstimate(MasterOf(*this),
                                    RetryCall(params, conflict, progress, results, earlier, solvedAlong,
                                              indexingReplacements, indexingFactors, indirectReplacements,
                                              indirectFactors, factors));
}

HRESULT CConflictHooks::ApplySolutionToEstimate(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                IConflictSolution* solution, ConflictList* results,
                                                const ConflictList* earlier, ConflictList* solvedAlong,
                                                IJobKindReplacementCache* indexingReplacements,
                                                IJobKindFactorCache* indexingFactors,
                                                IJobKindReplacementCache* indirectReplacements,
                                                IJobKindFactorCache* indirectFactors,
                                                IJobKindFactorCache* factors)
{
    return SettleConflictOfEstimate(MasterOf(*this),
                                    ApplyCall(params, conflict, solution, results, earlier, solvedAlong,
                                              indexingReplacements, indexingFactors, indirectReplacements,
                                              indirectFactors, factors));
}
