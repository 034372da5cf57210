#include "refdb/rate_records.h"

#include "common/extended_data.h"
#include "common/text.h"
#include "platform/task_memory.h"
#include "host/reference_server.h"
#include "refdb/exchange_objects.h"

#include <array>
#include <cstring>
#include <span>

namespace {

void FreeTexts(wchar_t*& text)
{
    TaskPtr<wchar_t> owned(std::exchange(text, nullptr));
}

/// The status byte of a material entry for the status that the server gives.
std::uint8_t UsageOfStatus(int status)
{
    switch (status) {
    case ResourceStatus::Accounted:
        return 1;
    case ResourceStatus::Unaccounted:
        return 0;
    case ResourceStatus::Returnable:
        return 3;
    case ResourceStatus::Status11:
    case ResourceStatus::DebrisMass:
    case ResourceStatus::GroundSoil:
        return static_cast<std::uint8_t>(status);
    default:
        return 0;
    }
}

template <class Entry>
void WriteTexts(Entry& entry, IQVExpResource& item)
{
    CopyText(entry.wcCode, QVEXP::TextOrEmpty(item, ExpText::CODE));
    CopyText(entry.wcName, QVEXP::TextOrEmpty(item, ExpText::NAME));
    CopyText(entry.wcUnit, QVEXP::TextOrEmpty(item, ExpText::Unit));
}

/// The resources of one kind of the rate, as entries numbered on from `position`. Items that give no
/// entry are left out, but keep their number.
TaskPtr<_EXTENDED_DATA> MakeEntries(IQVExpExpense& rate, int kind, std::int16_t& position, int& count)
{
    ComPtr<IEnumUnknown> items;
    CheckResultWithErrorInfo(rate.GetResources(items.Put(), kind, -1), &rate);
    const std::vector<ComPtr<IQVExpResource>> resources = QVEXP::CollectResourceEnumItems(items.Get());
    TaskPtr<_EXTENDED_DATA> entries = MakeTaskMemory<_EXTENDED_DATA>(resources.size());
    count = 0;
    for (const ComPtr<IQVExpResource>& resource : resources) {
        _EXTENDED_DATA& entry = entries[count];
        if (SUCCEEDED(MakeResourceEntryRecord(resource.Get(), &entry, position)) && entry.iType != 0)
            ++count;
        else
            std::memset(&entry, 0, sizeof entry);
        ++position;
    }
    if (count == 0)
        entries.Reset();
    return entries;
}

} // namespace

bool EXPENSE_REF_LIST::Allocate(std::uint32_t count, bool freeFirst)
{
    if (freeFirst)
        Free();
    if (count == 0 || uCount != 0)
        return false;
    TaskPtr<wchar_t*> codes = MakeTaskMemory<wchar_t*>(count);
    TaskPtr<wchar_t*> texts = MakeTaskMemory<wchar_t*>(count);
    TaskPtr<int> values = MakeTaskMemory<int>(count);
    ppwcBaseCodes = codes.Detach();
    ppwcTexts = texts.Detach();
    piValues = values.Detach();
    uCount = count;
    return true;
}

int EXPENSE_REF_LIST::SetItem(std::uint32_t index, const wchar_t* baseCode, const wchar_t* text, int value)
{
    if (index >= uCount)
        return 0;
    FreeTexts(ppwcBaseCodes[index]);
    FreeTexts(ppwcTexts[index]);
    int result = 0;
    if (baseCode && *baseCode) {
        ppwcBaseCodes[index] = CopyToTaskString(std::wstring_view(baseCode)).Detach();
        result |= 1;
    }
    if (text && *text) {
        ppwcTexts[index] = CopyToTaskString(std::wstring_view(text)).Detach();
        result |= 2;
    }
    piValues[index] = value;
    return result;
}

std::uint32_t EXPENSE_REF_LIST::Free()
{
    if (uCount == 0)
        return 0;
    for (std::uint32_t i = 0; i < uCount; ++i) {
        if (ppwcBaseCodes)
            FreeTexts(ppwcBaseCodes[i]);
        if (ppwcTexts)
            FreeTexts(ppwcTexts[i]);
    }
    TaskPtr<wchar_t*> codes(std::exchange(ppwcBaseCodes, nullptr));
    TaskPtr<wchar_t*> texts(std::exchange(ppwcTexts, nullptr));
    TaskPtr<int> values(std::exchange(piValues, nullptr));
    return std::exchange(uCount, 0);
}

void ExpenseRecordDeleter::operator()(_EXTENDED_DATA* record) const
{
    FreeExtendedData(&record);
}

HRESULT MakeResourceEntryRecord(IQVExpResource* item, _EXTENDED_DATA* entry, std::int16_t position)
{
    if (!item || !entry)
        return E_POINTER;
    try {
        const int kind = item->GetKind();
        switch (kind) {
        case ResourceKind::Material:
        case ResourceKind::Equipment:
        case ResourceKind::Transport:
        case ResourceKind::LoadUnload: {
            entry->iType = RecordType::Material;
            EXPENSE_MATERIAL& material = entry->Material;
            WriteTexts(material, *item);
            material.dblPrice = item->GetNumber(ExpNumber::Price);
            material.dblBuyPrice = item->GetNumber(ExpNumber::BuyPrice);
            material.dblRate = item->GetNumber(ExpNumber::Consumption);
            if (kind == ResourceKind::Material)
                material.fUsed = UsageOfStatus(item->GetStatus());
            else if (kind == ResourceKind::Equipment)
                material.fUsed = item->GetStatus() == ResourceStatus::Unaccounted ? 4 : 0;
            else
                material.fUsed = static_cast<std::uint8_t>(item->GetNumber(ExpNumber::StatusClass));
            material.iOldDBID = item->GetId();
            material.iPos = position;
            break;
        }
        case ResourceKind::Machine: {
            entry->iType = RecordType::Machine;
            EXPENSE_MACHINE& machine = entry->Machine;
            WriteTexts(machine, *item);
            machine.dblPrice = item->GetNumber(ExpNumber::Price);
            machine.dblRate = item->GetNumber(ExpNumber::Consumption);
            machine.iOldDBID = item->GetId();
            machine.iPos = position;
            break;
        }
        case ResourceKind::Labour: {
            entry->iType = RecordType::Labour;
            LabourCost& labour = entry->Labour;
            WriteTexts(labour, *item);
            labour.dblAverageGrade = item->GetNumber(ExpNumber::Grade);
            labour.dblCost = item->GetNumber(ExpNumber::LabourHours);
            labour.dblPrice = item->GetNumber(ExpNumber::Price);
            labour.iPos = position;
            break;
        }
        default:
            break;
        }
        return S_OK;
    } catch (const ECOMError& error) {
        return error.Code();
    }
}

HRESULT MakeExpenseRecord(IQVExpExpense* rate, _EXTENDED_DATA** record)
{
    if (!rate || !record)
        return E_POINTER;
    *record = nullptr;
    try {
        ExpenseRecordPtr made(static_cast<_EXTENDED_DATA*>(AllocateTaskMemory(1, sizeof(_EXTENDED_DATA))));
        made->iType = RecordType::Expense;
        SINGLE_EXPENSE& expense = made->Expense;
        expense.dblDirectCost = rate->GetNumber(ExpNumber::DirectCost);
        expense.dblGarbage = rate->GetNumber(ExpNumber::Garbage);
        expense.dblMachines = rate->GetNumber(ExpNumber::Machines);
        expense.dblMachSalary = rate->GetNumber(ExpNumber::MachSalary);
        expense.dblMaterials = rate->GetNumber(ExpNumber::Materials);
        expense.dblSalary = rate->GetNumber(ExpNumber::Salary);

        if (const ComPtr<IUnknown> owner = QVEXP::OwnerOf(*rate))
            if (const auto base = QueryAs<IQVExpBase>(owner)) {
                SYSTEMTIME date{};
                CheckResultWithErrorInfo(base->GetDate(&date), base);
                expense.iYear = date.wYear;
            }

        CopyText(expense.wcCode, QVEXP::TextOrEmpty(*rate, ExpText::CODE));
        CopyText(expense.wcName, QVEXP::TextOrEmpty(*rate, ExpText::NAME));
        CopyText(expense.wcUnit, QVEXP::TextOrEmpty(*rate, ExpText::Unit));
        expense.dblUnitScale = rate->GetNumber(ExpNumber::UnitScale);

        std::int16_t position = 0;
        expense.pMaterials =
            MakeEntries(*rate, ResourceKind::Material, position, expense.iMaterialCount).Detach();
        expense.pMachines =
            MakeEntries(*rate, ResourceKind::Machine, position, expense.iMachineCount).Detach();
        expense.pLabourCosts =
            MakeEntries(*rate, ResourceKind::Labour, position, expense.iLabourCount).Detach();
        *record = made.release();
        return S_OK;
    } catch (const ECOMError& error) {
        return error.Code();
    }
}
