// The conflicts of a resource line whose winter rise or indexation a change of base did not find: the user
// types the coefficient in a small dialog, or a solution given later holds it, and it goes into the line's
// component. Labour, machines and materials differ only in the type of their winter rise. The job kinds of
// free resources are not chosen again in this master.

#include "common/host_objects.h"
#include "common/resource_proxy.h"
#include "host/conflicts.h"
#include "host/expense_factor.h"
#include "master/basechange/conflict_objects.h"
#include "master/expense/recalc_suppress_guard.h"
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

HRESULT CExpenseMasterMsk::RetryLabourConflict28(DATABASE_CHANGE_PARAMS*, IConflictInfo* conflict,
                                                 CProgressWnd*, SINGLE_EXPENSE*, LabourCost*, IFormLine* line,
                                                 int, ConflictList*, const ConflictList*)
{
    return RetryResourceFactor(SI_WINTER, conflict, line);
}

HRESULT CExpenseMasterMsk::ApplyLabourConflict28Solution(DATABASE_CHANGE_PARAMS*, IConflictInfo* conflict,
                                                         IConflictSolution* solution, SINGLE_EXPENSE*,
                                                         LabourCost*, IFormLine* line, int, ConflictList*,
                                                         const ConflictList*)
{
    return ApplyResourceFactorSolution(SI_WINTER, conflict, solution, line);
}

HRESULT CExpenseMasterMsk::RetryMachineConflict28(DATABASE_CHANGE_PARAMS*, IConflictInfo* conflict,
                                                  CProgressWnd*, SINGLE_EXPENSE*, EXP_MACHINE2*,
                                                  IFormLine* line, int, ConflictList*, const ConflictList*)
{
    return RetryResourceFactor(SI_WINTER, conflict, line);
}

HRESULT CExpenseMasterMsk::ApplyMachineConflict28Solution(DATABASE_CHANGE_PARAMS*, IConflictInfo* conflict,
                                                          IConflictSolution* solution, SINGLE_EXPENSE*,
                                                          EXP_MACHINE2*, IFormLine* line, int, ConflictList*,
                                                          const ConflictList*)
{
    return ApplyResourceFactorSolution(SI_WINTER, conflict, solution, line);
}

HRESULT CExpenseMasterMsk::RetryMaterialConflict28(DATABASE_CHANGE_PARAMS*, IConflictInfo* conflict,
                                                   CProgressWnd*, SINGLE_EXPENSE*, EXPENSE_MATERIAL*,
                                                   IFormLine* line, int, ConflictList*, const ConflictList*)
{
    return RetryResourceFactor(SI_WINTER_MATERIAL, conflict, line);
}

HRESULT CExpenseMasterMsk::ApplyMaterialConflict28Solution(DATABASE_CHANGE_PARAMS*, IConflictInfo* conflict,
                                                           IConflictSolution* solution, SINGLE_EXPENSE*,
                                                           EXPENSE_MATERIAL*, IFormLine* line, int,
                                                           ConflictList*, const ConflictList*)
{
    return ApplyResourceFactorSolution(SI_WINTER_MATERIAL, conflict, solution, line);
}

HRESULT CExpenseMasterMsk::ApplyIndexJobKindSolutionToMachine(DATABASE_CHANGE_PARAMS*, IConflictInfo*,
                                                              IConflictSolution*, void*, IFormLine*,
                                                              ConflictList*, const ConflictList*,
                                                              IJobKindReplacementCache*, IJobKindFactorCache*)
{
    return JobKindsNotChosenAgain();
}

HRESULT CExpenseMasterMsk::ApplyIndexJobKindSolution(DATABASE_CHANGE_PARAMS*, IConflictInfo*,
                                                     IConflictSolution*, void*, IFormLine*, ConflictList*,
                                                     const ConflictList*, IJobKindReplacementCache*,
                                                     IJobKindFactorCache*)
{
    return JobKindsNotChosenAgain();
}

HRESULT CExpenseMasterMsk::RetryIndexJobKindOfMachine(DATABASE_CHANGE_PARAMS*, IConflictInfo*, CProgressWnd*,
                                                      void*, IFormLine*, ConflictList*, const ConflictList*,
                                                      IJobKindReplacementCache*, IJobKindFactorCache*)
{
    return JobKindsNotChosenAgain();
}

HRESULT CExpenseMasterMsk::RetryIndexJobKind(DATABASE_CHANGE_PARAMS*, IConflictInfo*, CProgressWnd*, void*,
                                             IFormLine*, ConflictList*, const ConflictList*,
                                             IJobKindReplacementCache*, IJobKindFactorCache*)
{
    return JobKindsNotChosenAgain();
}

HRESULT CExpenseMasterMsk::ApplyIndirectJobKindSolutionToMachine(DATABASE_CHANGE_PARAMS*, IConflictInfo*,
                                                                 IConflictSolution*, void*, IFormLine*,
                                                                 ConflictList*, const ConflictList*,
                                                                 IJobKindReplacementCache*,
                                                                 IJobKindFactorCache*, IJobKindFactorCache*)
{
    return JobKindsNotChosenAgain();
}

HRESULT CExpenseMasterMsk::ApplyIndirectJobKindSolution(DATABASE_CHANGE_PARAMS*, IConflictInfo*,
                                                        IConflictSolution*, void*, IFormLine*, ConflictList*,
                                                        const ConflictList*, IJobKindReplacementCache*,
                                                        IJobKindFactorCache*, IJobKindFactorCache*)
{
    return JobKindsNotChosenAgain();
}

HRESULT CExpenseMasterMsk::RetryIndirectJobKindOfMachine(DATABASE_CHANGE_PARAMS*, IConflictInfo*,
                                                         CProgressWnd*, void*, IFormLine*, ConflictList*,
                                                         const ConflictList*, IJobKindReplacementCache*,
                                                         IJobKindFactorCache*, IJobKindFactorCache*)
{
    return JobKindsNotChosenAgain();
}

HRESULT CExpenseMasterMsk::RetryIndirectJobKind(DATABASE_CHANGE_PARAMS*, IConflictInfo*, CProgressWnd*, void*,
                                                IFormLine*, ConflictList*, const ConflictList*,
                                                IJobKindReplacementCache*, IJobKindFactorCache*,
                                                IJobKindFactorCache*)
{
    return JobKindsNotChosenAgain();
}
