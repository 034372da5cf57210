// The resources of a rate through the price-index layer: after the expense master's own operation, the rate
// that asked sets its cells up again. The set-up runs once the base operation is over, so a recalculation
// that the base ran itself is not held back.

#include "master/expense/recalc_suppress_guard.h"
#include "master/zevu/expense_master_pi.h"
#include "master/zevu/pi_mode_guards.h"

void CExpenseMasterPI::SetUpRateAgain(int32_t rateId, bool ask)
{
    if (!ask)
        return;
    const CPIModeGuard mode(m_priceIndex);
    const CRecalcSuppressGuard quiet(*this);
    ComPtr<IFormLine> rate;
    if (GetLine(rateId, rate.Put()) == S_OK && rate)
        SetupExpenseLine(rate.Get());
}

int32_t CExpenseMasterPI::AddExpenseMaterial(int32_t rateId, const EXPENSE_MATERIAL* material, int32_t index,
                                             bool ask, void* reserved)
{
    const int32_t result = CExpenseMasterEx::AddExpenseMaterial(rateId, material, index, ask, reserved);
    SetUpRateAgain(rateId, ask);
    return result;
}

bool CExpenseMasterPI::DeleteExpenseMaterial(int32_t rateId, int32_t position, bool ask)
{
    const bool result = CExpenseMasterEx::DeleteExpenseMaterial(rateId, position, ask);
    SetUpRateAgain(rateId, ask);
    return result;
}

void CExpenseMasterPI::DeleteAllExpenseMaterials(int32_t rateId, bool ask)
{
    CExpenseMasterEx::DeleteAllExpenseMaterials(rateId, ask);
    SetUpRateAgain(rateId, ask);
}

bool CExpenseMasterPI::ChangeExpenseMaterial(int32_t rateId, EXPENSE_MATERIAL* material,
                                             const EXPENSE_MATERIAL* source, bool ask, bool force,
                                             void* reserved)
{
    const bool result =
        CExpenseMasterEx::ChangeExpenseMaterial(rateId, material, source, ask, force, reserved);
    SetUpRateAgain(rateId, ask);
    return result;
}

bool CExpenseMasterPI::ChangeExpenseMaterialByIndex(int32_t rateId, EXPENSE_MATERIAL* material, bool ask,
                                                    bool force, void* reserved)
{
    const bool result =
        CExpenseMasterEx::ChangeExpenseMaterialByIndex(rateId, material, ask, force, reserved);
    SetUpRateAgain(rateId, ask);
    return result;
}

int32_t CExpenseMasterPI::AddExpenseMachine(int32_t rateId, const EXPENSE_MACHINE* machine, int32_t index,
                                            bool ask, void* reserved)
{
    const int32_t result = CExpenseMasterEx::AddExpenseMachine(rateId, machine, index, ask, reserved);
    SetUpRateAgain(rateId, ask);
    return result;
}

bool CExpenseMasterPI::DeleteExpenseMachine(int32_t rateId, int32_t position, bool ask)
{
    const bool result = CExpenseMasterEx::DeleteExpenseMachine(rateId, position, ask);
    SetUpRateAgain(rateId, ask);
    return result;
}

void CExpenseMasterPI::DeleteAllExpenseMachines(int32_t rateId, bool ask)
{
    CExpenseMasterEx::DeleteAllExpenseMachines(rateId, ask);
    SetUpRateAgain(rateId, ask);
}

bool CExpenseMasterPI::ChangeExpenseMachine(int32_t rateId, const EXP_MACHINE2* machine, bool ask)
{
    const bool result = CExpenseMasterEx::ChangeExpenseMachine(rateId, machine, ask);
    SetUpRateAgain(rateId, ask);
    return result;
}

int32_t CExpenseMasterPI::AddExpenseLabour(int32_t rateId, const LabourCost* labour, int32_t index, bool ask,
                                           void* reserved)
{
    const int32_t result = CExpenseMasterEx::AddExpenseLabour(rateId, labour, index, ask, reserved);
    SetUpRateAgain(rateId, ask);
    return result;
}

bool CExpenseMasterPI::DeleteExpenseLabour(int32_t rateId, int32_t position, bool ask)
{
    const bool result = CExpenseMasterEx::DeleteExpenseLabour(rateId, position, ask);
    SetUpRateAgain(rateId, ask);
    return result;
}

void CExpenseMasterPI::DeleteAllExpenseLabour(int32_t rateId, bool ask)
{
    CExpenseMasterEx::DeleteAllExpenseLabour(rateId, ask);
    SetUpRateAgain(rateId, ask);
}

bool CExpenseMasterPI::ChangeExpenseLabour(int32_t rateId, const LabourCost* labour, bool ask)
{
    const bool result = CExpenseMasterEx::ChangeExpenseLabour(rateId, labour, ask);
    SetUpRateAgain(rateId, ask);
    return result;
}
