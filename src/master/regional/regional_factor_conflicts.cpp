// The conflicts of a resource line whose winter rise or indexation a change of base did not find: the user
// types the coefficient in a small dialog, or a solution given later holds it, and it goes into the line's
// component. Labour, machines and materials differ only in the type of their winter rise. The job kinds of
// free resources are not chosen again in this master.

#include "common/host_objects.h"
#include "common/resource_proxy.h"
#include "host/conflicts.h"
#include "host/expense_factor.h"
#include "master/basechange/conflict_objects.h"
#include "master/recalc/recalc_suppress_guard.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/regional/expense_master_msk.h"
#include "master/regional/manual_factor_choice.h"
#include "platform/com_error.h"

#include <string>

namespace {

/// Where a value of the type goes in the component: the winter rise for the family's winter type, the
/// indexation for type 17; null for any other type.
double* MultiplierOfType(COMPONENT_DATA& component, int32_t type, int32_t winterType)
{
    if (type == winterType)
        return &component.dblWinterRise;
    if (type == SI_INDEXING)
        return &component.dblCommon;
    return nullptr;
}

/// Tells the line that its data changed, when it is a line with data.
void NotifyLineChanged(IFormLine* line)
{
    if (const ComPtr<IExpenseLineData> data = QueryExpenseLine(line))
        data->SetChanged();
}

HRESULT JobKindsNotChosenAgain()
{
    return ComBoundary([] { throw ECOMError(E_NOTIMPL); });
}

} // namespace

HRESULT CExpenseMasterMsk::RetryResourceFactor(int32_t winterType, IConflictInfo* conflict, IFormLine* line)
{
    return ComBoundary([&] {
        COMPONENT_DATA* component = conflict && line ? GetComponentData(line) : nullptr;
        if (!component)
            throw EInvalidArg();
        const CRecalcSuppressGuard quiet(*this);
        // The dialog is the resource library's.
        const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
        const int32_t type = conflict->GetJobKindID();
        double value = 0.0;
        if (!AskManualFactor(type, value))
            throw ECOMError(E_ABORT);
        double* multiplier = MultiplierOfType(*component, type, winterType);
        if (!multiplier)
            throw ECOMError(E_UNEXPECTED);
        *multiplier = value;
        const ComPtr<IConflictSolution> solution = CreateConflictSolution();
        if (!solution)
            throw EMemory();
        solution->AddPrice(type, value, std::wstring());
        conflict->SetAttachment(solution.Get());
        NotifyLineChanged(line);
    });
}

HRESULT CExpenseMasterMsk::ApplyResourceFactorSolution(int32_t winterType, IConflictInfo* conflict,
                                                       IConflictSolution* solution, IFormLine* line)
{
    return ComBoundary([&] {
        COMPONENT_DATA* component = conflict && solution && line ? GetComponentData(line) : nullptr;
        if (!component)
            throw EInvalidArg();
        const CRecalcSuppressGuard quiet(*this);
        const int32_t type = conflict->GetJobKindID();
        double value = 0.0;
        std::wstring text;
        if (!solution->FindPrice(type, &value, &text))
            throw ECOMError(E_ABORT);
        double* multiplier = MultiplierOfType(*component, type, winterType);
        if (!multiplier)
            throw ECOMError(E_UNEXPECTED);
        *multiplier = value;
        conflict->SetAttachment(solution);
        NotifyLineChanged(line);
    });
}

HRESULT CExpenseMasterMsk::RetryLabourConflict28(const ConflictCall& call, SINGLE_EXPENSE*, LabourCost*,
                                                 IFormLine* line, int)
{
    return RetryResourceFactor(SI_WINTER, call.conflict, line);
}

HRESULT CExpenseMasterMsk::ApplyLabourConflict28Solution(const ConflictCall& call, SINGLE_EXPENSE*,
                                                         LabourCost*, IFormLine* line, int)
{
    return ApplyResourceFactorSolution(SI_WINTER, call.conflict, call.solution, line);
}

HRESULT CExpenseMasterMsk::RetryMachineConflict28(const ConflictCall& call, SINGLE_EXPENSE*, EXP_MACHINE2*,
                                                  IFormLine* line, int)
{
    return RetryResourceFactor(SI_WINTER, call.conflict, line);
}

HRESULT CExpenseMasterMsk::ApplyMachineConflict28Solution(const ConflictCall& call, SINGLE_EXPENSE*,
                                                          EXP_MACHINE2*, IFormLine* line, int)
{
    return ApplyResourceFactorSolution(SI_WINTER, call.conflict, call.solution, line);
}

HRESULT CExpenseMasterMsk::RetryMaterialConflict28(const ConflictCall& call, SINGLE_EXPENSE*,
                                                   EXPENSE_MATERIAL*, IFormLine* line, int)
{
    return RetryResourceFactor(SI_WINTER_MATERIAL, call.conflict, line);
}

HRESULT CExpenseMasterMsk::ApplyMaterialConflict28Solution(const ConflictCall& call, SINGLE_EXPENSE*,
                                                           EXPENSE_MATERIAL*, IFormLine* line, int)
{
    return ApplyResourceFactorSolution(SI_WINTER_MATERIAL, call.conflict, call.solution, line);
}

HRESULT CExpenseMasterMsk::ApplyIndexJobKindSolutionToMachine(const ConflictCall&, void*, IFormLine*)
{
    return JobKindsNotChosenAgain();
}

HRESULT CExpenseMasterMsk::ApplyIndexJobKindSolution(const ConflictCall&, void*, IFormLine*)
{
    return JobKindsNotChosenAgain();
}

HRESULT CExpenseMasterMsk::RetryIndexJobKindOfMachine(const ConflictCall&, void*, IFormLine*)
{
    return JobKindsNotChosenAgain();
}

HRESULT CExpenseMasterMsk::RetryIndexJobKind(const ConflictCall&, void*, IFormLine*)
{
    return JobKindsNotChosenAgain();
}

HRESULT CExpenseMasterMsk::ApplyIndirectJobKindSolutionToMachine(const ConflictCall&, void*, IFormLine*)
{
    return JobKindsNotChosenAgain();
}

HRESULT CExpenseMasterMsk::ApplyIndirectJobKindSolution(const ConflictCall&, void*, IFormLine*)
{
    return JobKindsNotChosenAgain();
}

HRESULT CExpenseMasterMsk::RetryIndirectJobKindOfMachine(const ConflictCall&, void*, IFormLine*)
{
    return JobKindsNotChosenAgain();
}

HRESULT CExpenseMasterMsk::RetryIndirectJobKind(const ConflictCall&, void*, IFormLine*)
{
    return JobKindsNotChosenAgain();
}
