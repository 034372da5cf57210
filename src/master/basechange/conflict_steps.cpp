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
#include "master/basechange/resource_price_step.h"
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

// The rows of the kinds of resource: the record each kind's steps are given, its length in a rate and in a
// conflict's line data, its kind word there, and its steps.

const LabourConflictRow kLabourConflicts = {
    .dataKind = RecordType::Labour,
    .size = sizeof(LabourCost),
    .retryCostNotFound = &M::RetryLabourCostNotFound,
    .applyCostNotFound = &M::ApplyLabourCostNotFoundSolution,
    .retryCostChoice = &M::RetryLabourCostChoice,
    .applyCostChoice = &M::ApplyLabourCostChoiceSolution,
    .retryUnit = &M::RetryLabourUnitMismatch,
    .applyUnit = &M::ApplyLabourUnitSolution,
    .retry28 = &M::RetryLabourConflict28,
    .apply28 = &M::ApplyLabourConflict28Solution,
    .retry34 = &M::RetryLabourConflict34,
    .retry35 = &M::RetryLabourConflict35,
    .apply34 = &M::ApplyLabourConflict34Solution,
};

const MachineConflictRow kMachineConflicts = {
    .dataKind = PriceKind::Machine::kDataKind,
    .size = PriceKind::Machine::kDataSize,
    .retryCostNotFound = &M::RetryMachineCostNotFound,
    .applyCostNotFound = &M::ApplyMachineCostNotFoundSolution,
    .retryCostChoice = &M::RetryMachineCostChoice,
    .applyCostChoice = &M::ApplyMachineCostChoiceSolution,
    .retryUnit = &M::RetryMachineUnitMismatch,
    .applyUnit = &M::ApplyMachineUnitSolution,
    .retry28 = &M::RetryMachineConflict28,
    .apply28 = &M::ApplyMachineConflict28Solution,
    .retry34 = &M::RetryMachineConflict34,
    .retry35 = &M::RetryMachineConflict35,
    .apply34 = &M::ApplyMachineConflict34Solution,
    .changeCost = &M::ChangeMachineCost,
    .freeRecordMayBeShort = true,
};

const MaterialConflictRow kMaterialConflicts = {
    .dataKind = PriceKind::Material::kDataKind,
    .size = PriceKind::Material::kDataSize,
    .retryCostNotFound = &M::RetryMaterialCostNotFound,
    .applyCostNotFound = &M::ApplyMaterialCostNotFoundSolution,
    .retryCostChoice = &M::RetryMaterialCostChoice,
    .applyCostChoice = &M::ApplyMaterialCostChoiceSolution,
    .retryUnit = &M::RetryMaterialUnitMismatch,
    .applyUnit = &M::ApplyMaterialUnitSolution,
    .retry28 = &M::RetryMaterialConflict28,
    .apply28 = &M::ApplyMaterialConflict28Solution,
    .retry34 = &M::RetryMaterialConflict34,
    .retry35 = &M::RetryMaterialConflict35,
    .apply34 = &M::ApplyMaterialConflict34Solution,
    .changeCost = &M::ChangeMaterialCost,
};

const TransportConflictRow kTransportConflicts = {
    .dataKind = PriceKind::Transport::kDataKind,
    .size = PriceKind::Transport::kDataSize,
    .retryCostNotFound = &M::RetryTransportCostNotFound,
    .applyCostNotFound = &M::ApplyTransportCostNotFoundSolution,
    .retryCostChoice = &M::RetryTransportCostChoice,
    .applyCostChoice = &M::ApplyTransportCostChoiceSolution,
    .retryUnit = &M::RetryTransportUnitMismatch,
    .applyUnit = &M::ApplyTransportUnitSolution,
    .retry28 = &M::RetryTransportConflict28,
    .apply28 = &M::ApplyTransportConflict28Solution,
    .retry34 = &M::RetryTransportConflict34,
    .retry35 = &M::RetryTransportConflict35,
    .apply34 = &M::ApplyTransportConflict34Solution,
    .changeCost = &M::ChangeTransportCost,
};

const CarriageConflictRow kLadingConflicts = {
    .dataKind = PriceKind::Lading::kDataKind,
    .size = PriceKind::Lading::kDataSize,
    .retryCostNotFound = &M::RetryLadingCostNotFound,
    .applyCostNotFound = &M::ApplyLadingCostNotFoundSolution,
    .retryCostChoice = &M::RetryLadingCostChoice,
    .applyCostChoice = &M::ApplyLadingCostChoiceSolution,
    .retryUnit = &M::RetryLadingUnitMismatch,
    .applyUnit = &M::ApplyLadingUnitSolution,
    .retry28 = &M::RetryLadingConflict28,
    .apply28 = &M::ApplyLadingConflict28Solution,
    .retry34 = &M::RetryLadingConflict34,
    .retry35 = &M::RetryLadingConflict35,
    .apply34 = &M::ApplyLadingConflict34Solution,
    .changeCost = &M::ChangeLadingCost,
};

const CarriageConflictRow kUnloadingConflicts = {
    .dataKind = PriceKind::Unloading::kDataKind,
    .size = PriceKind::Unloading::kDataSize,
    .retryCostNotFound = &M::RetryUnloadingCostNotFound,
    .applyCostNotFound = &M::ApplyUnloadingCostNotFoundSolution,
    .retryCostChoice = &M::RetryUnloadingCostChoice,
    .applyCostChoice = &M::ApplyUnloadingCostChoiceSolution,
    .retryUnit = &M::RetryUnloadingUnitMismatch,
    .applyUnit = &M::ApplyUnloadingUnitSolution,
    .retry28 = &M::RetryUnloadingConflict28,
    .apply28 = &M::ApplyUnloadingConflict28Solution,
    .retry34 = &M::RetryUnloadingConflict34,
    .retry35 = &M::RetryUnloadingConflict35,
    .apply34 = &M::ApplyUnloadingConflict34Solution,
    .changeCost = &M::ChangeUnloadingCost,
};

namespace {

/// This master records nothing that these steps could retry or apply.
HRESULT NotImplemented()
{
    return ComBoundary([] { throw ECOMError(E_NOTIMPL); });
}

} // namespace

// The steps of the kinds of line: each runs the frame with its row.

HRESULT CConflictHooks::RetryConflictsOfExpenseLine(const ConflictCall& call, IFormLine* line)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kRateKind], Settling::Retry, call, line);
}

HRESULT CConflictHooks::RetryConflictsOfResourceLine(const ConflictCall& call, IFormLine* line)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kMaterialResourceKind], Settling::Retry,
                                call, line);
}

HRESULT CConflictHooks::RetryConflictsOfResourceBackLine(const ConflictCall& call, IFormLine* line)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kReturnableResourceKind], Settling::Retry,
                                call, line);
}

HRESULT CConflictHooks::RetryConflictsOfLineType13(const ConflictCall& call, IFormLine* line)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kMachineResourceKind], Settling::Retry,
                                call, line);
}

HRESULT CConflictHooks::RetryConflictsOfUnusedMaterialLine(const ConflictCall& call, IFormLine* line)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kMaterialKind], Settling::Retry, call,
                                line);
}

HRESULT CConflictHooks::RetryConflictsOfTransportLine(const ConflictCall& call, IFormLine* line)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kTransportKind], Settling::Retry, call,
                                line);
}

HRESULT CConflictHooks::RetryConflictsOfLadingLine(const ConflictCall& call, IFormLine* line)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kLadingKind], Settling::Retry, call,
                                line);
}

HRESULT CConflictHooks::RetryConflictsOfUnloadingLine(const ConflictCall& call, IFormLine* line)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kUnloadingKind], Settling::Retry, call,
                                line);
}

HRESULT CConflictHooks::RetryConflictsOfUnusedMachineLine(const ConflictCall& call, IFormLine* line)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kMachineKind], Settling::Retry, call,
                                line);
}

HRESULT CConflictHooks::RetryConflictsOfLineType14(const ConflictCall& call, IFormLine* line)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kLabourResourceKind], Settling::Retry,
                                call, line);
}

HRESULT CConflictHooks::RetryConflictsOfLineType15(const ConflictCall& call, IFormLine* line)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kMachinistLabourResourceKind],
                                Settling::Retry, call, line);
}

HRESULT CConflictHooks::ApplySolutionToExpenseLine(const ConflictCall& call, IFormLine* line)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kRateKind], Settling::Apply, call, line);
}

HRESULT CConflictHooks::ApplySolutionToResourceLine(const ConflictCall& call, IFormLine* line)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kMaterialResourceKind], Settling::Apply,
                                call, line);
}

HRESULT CConflictHooks::ApplySolutionToResourceBackLine(const ConflictCall& call, IFormLine* line)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kReturnableResourceKind], Settling::Apply,
                                call, line);
}

HRESULT CConflictHooks::ApplySolutionToLineType13(const ConflictCall& call, IFormLine* line)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kMachineResourceKind], Settling::Apply,
                                call, line);
}

HRESULT CConflictHooks::ApplySolutionToUnusedMaterialLine(const ConflictCall& call, IFormLine* line)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kMaterialKind], Settling::Apply, call,
                                line);
}

HRESULT CConflictHooks::ApplySolutionToTransportLine(const ConflictCall& call, IFormLine* line)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kTransportKind], Settling::Apply, call,
                                line);
}

HRESULT CConflictHooks::ApplySolutionToLadingLine(const ConflictCall& call, IFormLine* line)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kLadingKind], Settling::Apply, call,
                                line);
}

HRESULT CConflictHooks::ApplySolutionToUnloadingLine(const ConflictCall& call, IFormLine* line)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kUnloadingKind], Settling::Apply, call,
                                line);
}

HRESULT CConflictHooks::ApplySolutionToUnusedMachineLine(const ConflictCall& call, IFormLine* line)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kMachineKind], Settling::Apply, call,
                                line);
}

HRESULT CConflictHooks::ApplySolutionToLineType14(const ConflictCall& call, IFormLine* line)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kLabourResourceKind], Settling::Apply,
                                call, line);
}

HRESULT CConflictHooks::ApplySolutionToLineType15(const ConflictCall& call, IFormLine* line)
{
    return SettleConflictOfLine(MasterOf(*this), kConflictLineKinds[kMachinistLabourResourceKind],
                                Settling::Apply, call, line);
}

// The conflicts of the regional master's kinds.

HRESULT CConflictHooks::RetryLabourConflict28(const ConflictCall&, SINGLE_EXPENSE*, LabourCost*, IFormLine*,
                                              int)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryLabourConflict34(const ConflictCall&, SINGLE_EXPENSE*, LabourCost*, IFormLine*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryLabourConflict35(const ConflictCall&, SINGLE_EXPENSE*, LabourCost*, IFormLine*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::ApplyLabourConflict28Solution(const ConflictCall&, SINGLE_EXPENSE*, LabourCost*,
                                                      IFormLine*, int)
{
    return NotImplemented();
}

HRESULT CConflictHooks::ApplyLabourConflict34Solution(const ConflictCall&, SINGLE_EXPENSE*, LabourCost*,
                                                      IFormLine*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryMachineConflict28(const ConflictCall&, SINGLE_EXPENSE*, EXP_MACHINE2*,
                                               IFormLine*, int)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryMachineConflict34(const ConflictCall&, SINGLE_EXPENSE*, EXP_MACHINE2*,
                                               IFormLine*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryMachineConflict35(const ConflictCall&, SINGLE_EXPENSE*, EXP_MACHINE2*,
                                               IFormLine*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::ApplyMachineConflict28Solution(const ConflictCall&, SINGLE_EXPENSE*, EXP_MACHINE2*,
                                                       IFormLine*, int)
{
    return NotImplemented();
}

HRESULT CConflictHooks::ApplyMachineConflict34Solution(const ConflictCall&, SINGLE_EXPENSE*, EXP_MACHINE2*,
                                                       IFormLine*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryMaterialConflict28(const ConflictCall&, SINGLE_EXPENSE*, EXPENSE_MATERIAL*,
                                                IFormLine*, int)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryMaterialConflict34(const ConflictCall&, SINGLE_EXPENSE*, EXPENSE_MATERIAL*,
                                                IFormLine*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryMaterialConflict35(const ConflictCall&, SINGLE_EXPENSE*, EXPENSE_MATERIAL*,
                                                IFormLine*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::ApplyMaterialConflict28Solution(const ConflictCall&, SINGLE_EXPENSE*,
                                                        EXPENSE_MATERIAL*, IFormLine*, int)
{
    return NotImplemented();
}

HRESULT CConflictHooks::ApplyMaterialConflict34Solution(const ConflictCall&, SINGLE_EXPENSE*,
                                                        EXPENSE_MATERIAL*, IFormLine*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryTransportConflict28(const ConflictCall&, EXP_MATERIAL*, IFormLine*, int)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryTransportConflict34(const ConflictCall&, EXP_MATERIAL*, IFormLine*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryTransportConflict35(const ConflictCall&, EXP_MATERIAL*, IFormLine*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::ApplyTransportConflict28Solution(const ConflictCall&, EXP_MATERIAL*, IFormLine*, int)
{
    return NotImplemented();
}

HRESULT CConflictHooks::ApplyTransportConflict34Solution(const ConflictCall&, EXP_MATERIAL*, IFormLine*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryLadingConflict28(const ConflictCall&, EXPENSE_MATERIAL*, IFormLine*, int)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryLadingConflict34(const ConflictCall&, EXPENSE_MATERIAL*, IFormLine*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryLadingConflict35(const ConflictCall&, EXPENSE_MATERIAL*, IFormLine*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::ApplyLadingConflict28Solution(const ConflictCall&, EXPENSE_MATERIAL*, IFormLine*, int)
{
    return NotImplemented();
}

HRESULT CConflictHooks::ApplyLadingConflict34Solution(const ConflictCall&, EXPENSE_MATERIAL*, IFormLine*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryUnloadingConflict28(const ConflictCall&, EXPENSE_MATERIAL*, IFormLine*, int)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryUnloadingConflict34(const ConflictCall&, EXPENSE_MATERIAL*, IFormLine*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::RetryUnloadingConflict35(const ConflictCall&, EXPENSE_MATERIAL*, IFormLine*)
{
    return NotImplemented();
}

HRESULT CConflictHooks::ApplyUnloadingConflict28Solution(const ConflictCall&, EXPENSE_MATERIAL*, IFormLine*,
                                                         int)
{
    return NotImplemented();
}

HRESULT CConflictHooks::ApplyUnloadingConflict34Solution(const ConflictCall&, EXPENSE_MATERIAL*, IFormLine*)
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
        SettleConflict(
            m_master,
            RetryCall({.params = params,
                       .conflict = conflict,
                       .progress = progress,
                       .results = results,
                       .earlier = earlier,
                       .solvedAlong = solvedAlong,
                       .indexing = {.replacements = indexingReplacements, .factors = indexingFactors},
                       .indirect = {.replacements = indirectReplacements, .factors = indirectFactors}}));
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
        SettleConflict(
            m_master,
            ApplyCall({.params = params,
                       .conflict = conflict,
                       .solution = written.Get(),
                       .results = results,
                       .earlier = earlier,
                       .solvedAlong = solvedAlong,
                       .indexing = {.replacements = indexingReplacements, .factors = indexingFactors},
                       .indirect = {.replacements = indirectReplacements, .factors = indirectFactors}}));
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

HRESULT CConflictHooks::RetryConflictsOfEstimate(const ConflictCall& call)
{
    return SettleConflictOfEstimate(MasterOf(*this), Settling::Retry, call);
}

HRESULT CConflictHooks::ApplySolutionToEstimate(const ConflictCall& call)
{
    return SettleConflictOfEstimate(MasterOf(*this), Settling::Apply, call);
}
