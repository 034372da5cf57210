#include "master/resources/machinist_wages.h"

#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/host_line.h"
#include "host/line_records.h"
#include "host/host_ids.h"
#include "host/machine_aux.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/lines/resource_record.h"
#include "master/expense/resource_state.h"

#include <algorithm>
#include <cwchar>

namespace {

bool Matches(const EXPRES_ITEM& item, int32_t position, std::wstring_view code)
{
    return item.iPos == position && TextOf(item.wcCode) == code;
}

} // namespace

bool FindExpResItem(const ExpResItems& items, EXPRES_ITEM* item)
{
    if (!item)
        return false;
    for (const EXPRES_ITEM& held : items) {
        if (Matches(held, item->iPos, TextOf(item->wcCode))) {
            item->dblMachSalary = held.dblMachSalary;
            return true;
        }
    }
    return false;
}

bool SetExpResItemValue(ExpResItems& items, int32_t position, const wchar_t* code, const double* wage)
{
    if (position == 0 || !code || !wage)
        return false;
    for (EXPRES_ITEM& held : items) {
        if (Matches(held, position, code)) {
            held.dblMachSalary = *wage;
            return true;
        }
    }
    return false;
}

bool SetExpResItemByPos(ExpResItems& items, int32_t position, const wchar_t* code, const double* wage)
{
    if (position == 0 || !code || !wage)
        return false;
    for (EXPRES_ITEM& held : items) {
        if (held.iPos == position) {
            CopyText(held.wcCode, WideView(code));
            held.dblMachSalary = *wage;
            return true;
        }
    }
    return false;
}

bool GetExpResItemByPos(const ExpResItems& items, int32_t position, EXPRES_ITEM* item)
{
    if (!item)
        return false;
    for (const EXPRES_ITEM& held : items) {
        if (held.iPos == position) {
            item->iPos = held.iPos;
            CopyText(item->wcCode, TextOf(held.wcCode));
            item->dblMachSalary = held.dblMachSalary;
            item->dblValue = held.dblValue;
            return true;
        }
    }
    return false;
}

bool AddExpResItemIfNew(ExpResItems& items, const EXPRES_ITEM& item)
{
    for (const EXPRES_ITEM& held : items) {
        if (Matches(held, item.iPos, TextOf(item.wcCode)) && held.dblMachSalary == item.dblMachSalary)
            return false;
    }
    items.push_back(item);
    return true;
}

int RemoveExpResItemsByPos(ExpResItems& items, int32_t position, bool all)
{
    const auto numbered = [position](const EXPRES_ITEM& item) { return item.iPos == position; };
    if (all)
        return std::erase_if(items, numbered) > 0 ? 0 : 1;
    const auto first = std::find_if(items.begin(), items.end(), numbered);
    if (first == items.end())
        return 1;
    items.erase(first);
    return 0;
}

bool RefreshMachineWageFromList(CResourceState& state, IExpenseLineData* line, int32_t key)
{
    const CResourceRecord record(line);
    auto* machine = record.Size() == sizeof(EXP_MACHINE2) ? record.As<EXP_MACHINE2>() : nullptr;
    const auto found = machine ? state.m_lstExpRes.find(key) : state.m_lstExpRes.end();
    if (found == state.m_lstExpRes.end())
        return false;
    EXPRES_ITEM item{};
    item.iPos = machine->iPos;
    CopyText(item.wcCode, TextOf(machine->wcCode));
    if (!FindExpResItem(found->second, &item))
        return false;
    if (!IsNearlyEqual(item.dblMachSalary, machine->dblMachSalary)) {
        machine->dblMachSalary = item.dblMachSalary;
        line->SetChanged();
    }
    return true;
}

void SyncMachineAux(CExpenseMaster& master, IFormLine* line)
{
    const _EXTENDED_DATA* data = line ? line->GetData() : nullptr;
    if (master.LineKinds().Row(LineKindOf(master, line)).resource != ShownResource::Machine || !data ||
        data->iType != RecordType::Blocks || !data->Blocks.pBlocks[LineBlock::Record])
        return;
    MachineAuxMap& wages = master.ResourceState().m_lstExpRes;
    const auto found = wages.find(GetLinePropertyInt(line, LineField::ParentRate));
    const ComPtr<IExpenseLineData> lineData = QueryExpenseLine(line);
    const CResourceRecord record(lineData.Get());
    const auto* machine = record.As<EXPENSE_MACHINE>();
    if (found == wages.end() || !machine)
        return;
    ExpResItems& items = found->second;
    for (auto item = items.begin(); item != items.end(); ++item) {
        if (!Matches(*item, machine->iPos, TextOf(machine->wcCode)))
            continue;
        if (auto* whole = record.As<EXP_MACHINE2>())
            whole->dblMachSalary = item->dblMachSalary;
        items.erase(item);
        break;
    }
    if (items.empty())
        wages.erase(found);
}

void StorePendingMachineEntries(CExpenseMaster& master, IFormLine* rateLine, const ExpResItems& items)
{
    if (!IsRateLine(master, rateLine) || items.empty())
        return;
    master.Reserved915();
    master.ResourceState().m_lstExpRes.try_emplace(rateLine->GetLineID(), items);
}

void InitRateMachSalaries(CExpenseMaster& master, IFormLine* line)
{
    if (!line || !IsRateLine(master, line))
        return;
    const SINGLE_EXPENSE* rate = GetLineExpenseRecord(line);
    MachineAuxMap& wages = master.ResourceState().m_lstExpRes;
    const auto found = wages.find(line->GetLineID());
    if (!rate || found == wages.end() || found->second.empty() || rate->iMachineCount <= 0 ||
        !rate->pMachines)
        return;
    for (size_t index = 0; index < static_cast<size_t>(rate->iMachineCount) && index < found->second.size();
         ++index)
        found->second[index].iPos = rate->pMachines[index].Machine.iPos;
}

void SetRateMachSalary(CExpenseMaster& master, int32_t rateId, int32_t position, const wchar_t* code,
                       double wage)
{
    MachineAuxMap& wages = master.ResourceState().m_lstExpRes;
    if (const auto found = wages.find(rateId); found != wages.end())
        SetExpResItemValue(found->second, position, code, &wage);
}

void RemapRateWageLists(CExpenseMaster& master, const std::map<int32_t, int32_t>& newIds)
{
    MachineAuxMap& wages = master.ResourceState().m_lstExpRes;
    MachineAuxMap moved;
    for (const auto& [oldId, newId] : newIds)
        if (const auto found = wages.find(oldId); found != wages.end())
            moved[newId] = found->second;
    wages = std::move(moved);
}

void SetMachinistLabourGrade(CExpenseMaster& master, double grade, bool recalculate)
{
    if (grade < 0.0)
        return;
    for (const LineEntry& entry : master.Lines()) {
        const ComPtr<IExpenseLineData> data = QueryAs<IExpenseLineData>(entry.line.Get());
        SINGLE_EXPENSE* rate = data ? data->GetExpense() : nullptr;
        if (!rate || !rate->pLabourCosts)
            continue;
        for (int index = 0; index < rate->iLabourCount; ++index) {
            LabourCost& labour = rate->pLabourCosts[index].Labour;
            if (std::wcscmp(labour.wcCode, kMachinistsLabourCode) == 0)
                labour.dblAverageGrade = grade;
        }
    }
    if (recalculate)
        master.Recalculate();
}
