// The resources of a rate through the price-index layer: after the expense master's own operation, the rate
// that asked sets its cells up again. The set-up runs once the base operation is over, so a recalculation
// that the base ran itself is not held back.

#include "common/host_text.h"
#include "host/host_values.h"
#include "master/recalc/recalc_suppress_guard.h"
#include "master/zevu/expense_master_pi.h"
#include "master/zevu/pi_mode_guards.h"
#include "platform/task_memory.h"

#include <map>

namespace {

/// One saved field of a line: its value, and whether it was the whole field (-1) or its first place (0).
struct FIELD_SNAPSHOT
{
    ComPtr<IHostText> value;
    int32_t index = -1;
};
using FieldSnapshots = std::map<int32_t, FIELD_SNAPSHOT>;

/// The values of the line's fields: the first value of a field, the second of one whose flag is set.
bool SnapshotLineFields(IFormLine* line, FieldSnapshots& snapshot)
{
    snapshot.clear();
    TaskPtr<int32_t> ids;
    int32_t count = 0;
    if (line->GetPropertyIds(ids.Put(), &count) != S_OK)
        return false;
    for (int32_t i = 0; ids && i < count; ++i) {
        ComPtr<IQVCellData> field;
        if (FAILED(line->GetProperty(ids[i], field.Put())) || !field)
            continue;
        const auto value = QueryAs<IFieldValue>(field);
        if (!value)
            continue;
        const auto flag = QueryAs<IQVCellState>(field);
        FIELD_SNAPSHOT saved;
        if (!flag || flag->IsStateSet() != S_OK) {
            value->GetFirstValue(saved.value.Put());
            saved.index = -1;
        } else {
            value->GetSecondValue(saved.value.Put());
            saved.index = 0;
        }
        if (saved.value)
            snapshot[ids[i]] = std::move(saved);
    }
    return true;
}

} // namespace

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

int32_t CExpenseMasterPI::CopyToNewExpenseLine(int32_t lineId)
{
    ComPtr<IFormLine> line;
    if (GetLine(lineId, line.Put()) != S_OK || !line)
        return -1;
    FieldSnapshots snapshot;
    if (!SnapshotLineFields(line.Get(), snapshot))
        return -1;
    const int32_t copy = CExpenseMasterEx::CopyToNewExpenseLine(lineId);
    if (copy == -1)
        return -1;
    for (const auto& [field, saved] : snapshot)
        SetLineFieldText(field, copy, saved.index, HostTextA(saved.value.Get()));
    return copy;
}
