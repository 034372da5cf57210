#include "master/basechange/rate_lookup.h"

#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/line_kinds.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"

#include <algorithm>
#include <cwchar>

namespace {

template <class Record>
Record* FindByNumber(_EXTENDED_DATA* entries, int count, int type, Record _EXTENDED_DATA::*member, int number)
{
    for (int i = 0; entries && i < count; ++i)
        if (entries[i].iType == type && (entries[i].*member).iPos == number)
            return &(entries[i].*member);
    return nullptr;
}

/// The number of the resource that a resource line shows, or none when the line is no resource line of
/// the rate; `stop` when the walk must end at it.
struct ResourceOfLine
{
    bool stop = false;
    bool has = false;
    int number = 0;
};

ResourceOfLine ResourceShownBy(CExpenseMaster& master, IFormLine* line, int rateLineId)
{
    const LineKindRow& row = LineKindRowOf(master, line);
    // The alternative transport and loading lines do not end the walk here.
    if (row.endsResourceSearch && !row.alternative)
        return {true};
    const auto data = QueryAs<IExpenseLineData>(line);
    if (!data)
        return {};
    const void* record = data->GetRecord();
    const int32_t size = data->GetRecordSize();
    switch (row.resource) {
    case ShownResource::Labour:
        if (GetResourceLineOwnerId(line) != rateLineId)
            return {true};
        if (!record || size < static_cast<int32_t>(sizeof(LabourCost)))
            return {};
        return {false, true, static_cast<const LabourCost*>(record)->iPos};
    case ShownResource::Machine:
        if (GetLinePropertyInt(line, LineField::ParentRate) != rateLineId)
            return {true};
        if (!record || size < static_cast<int32_t>(sizeof(EXPENSE_MACHINE)))
            return {};
        return {false, true, static_cast<const EXPENSE_MACHINE*>(record)->iPos};
    case ShownResource::Material: {
        if (!record || size < static_cast<int32_t>(sizeof(EXP_MATERIAL)))
            return {};
        const auto* material = static_cast<const EXP_MATERIAL*>(record);
        if (material->liExpenceLineID != rateLineId)
            return {true};
        return {false, true, material->iPos};
    }
    case ShownResource::None:
        break;
    }
    return {};
}

void CopyCut(wchar_t (&target)[100], const wchar_t* text)
{
    std::fill(std::begin(target), std::end(target), L'\0');
    if (text)
        std::wcsncpy(target, text, 99);
}

} // namespace

SINGLE_EXPENSE* GetLineExpenseRecordEx(IFormLine* line, bool currentPrices)
{
    return currentPrices ? GetLineExpenseRecord(line) : nullptr;
}

int FindResourceKindByNumber(const SINGLE_EXPENSE* rate, int number)
{
    auto* writable = const_cast<SINGLE_EXPENSE*>(rate);
    if (FindMaterialByNumber(writable, number))
        return 1;
    if (FindMachineByNumber(writable, number))
        return 2;
    return FindLabourByNumber(writable, number) ? 3 : 0;
}

EXPENSE_MATERIAL* FindMaterialByNumber(SINGLE_EXPENSE* rate, int number)
{
    return rate ? FindByNumber(rate->pMaterials, rate->iMaterialCount, RecordType::Material,
                               &_EXTENDED_DATA::Material, number)
                : nullptr;
}

EXPENSE_MACHINE* FindMachineByNumber(SINGLE_EXPENSE* rate, int number)
{
    return rate ? FindByNumber(rate->pMachines, rate->iMachineCount, RecordType::Machine,
                               &_EXTENDED_DATA::Machine, number)
                : nullptr;
}

LabourCost* FindLabourByNumber(SINGLE_EXPENSE* rate, int number)
{
    return rate ? FindByNumber(rate->pLabourCosts, rate->iLabourCount, RecordType::Labour,
                               &_EXTENDED_DATA::Labour, number)
                : nullptr;
}

RESOURCE_DESCRIPTION::RESOURCE_DESCRIPTION(const EXPENSE_MATERIAL* material)
{
    if (material) {
        code = ToAnsi(material->wcCode);
        name = ToAnsi(material->wcName);
        unit = ToAnsi(material->wcUnit);
    }
}

RESOURCE_DESCRIPTION::RESOURCE_DESCRIPTION(const EXPENSE_MACHINE* machine)
{
    if (machine) {
        code = ToAnsi(machine->wcCode);
        name = ToAnsi(machine->wcName);
        unit = ToAnsi(machine->wcUnit);
    }
}

RESOURCE_DESCRIPTION::RESOURCE_DESCRIPTION(const LabourCost* labour)
{
    if (labour) {
        code = ToAnsi(labour->wcCode);
        name = ToAnsi(labour->wcName);
        unit = ToAnsi(labour->wcUnit);
    }
}

namespace {

template <class Record>
void WriteDescription(const RESOURCE_DESCRIPTION& description, Record& record, bool keepName)
{
    CopyText(record.wcCode, AnsiView(description.code));
    if (!keepName)
        CopyText(record.wcName, AnsiView(description.name));
    CopyText(record.wcUnit, AnsiView(description.unit));
}

} // namespace

void RESOURCE_DESCRIPTION::ToLabourRecord(LabourCost& labour, bool keepName) const
{
    WriteDescription(*this, labour, keepName);
}

void RESOURCE_DESCRIPTION::ToMachineRecord(EXPENSE_MACHINE& machine, bool keepName) const
{
    WriteDescription(*this, machine, keepName);
}

void RESOURCE_DESCRIPTION::ToMaterialRecord(EXPENSE_MATERIAL& material, bool keepName) const
{
    WriteDescription(*this, material, keepName);
}

int32_t GetResourceLineOwnerId(IFormLine* line)
{
    return line ? GetLinePropertyInt(line, LineField::ParentRate) : -1;
}

HRESULT FindResourceLineOfRate(CExpenseMaster& master, IFormLine** line, int rateLineId, int number)
{
    if (!line)
        return E_POINTER;
    if (rateLineId == -1 || number == -1)
        return E_INVALIDARG;
    // The table itself, not the host's snapshot of it, which a change of the lines would have copied anew
    // for each resource asked for.
    const CLineTree& lines = master.Lines();
    auto entry = lines.Find(rateLineId);
    if (entry == lines.end())
        return E_FAIL;
    for (++entry; entry != lines.end(); ++entry) {
        const ResourceOfLine shown = ResourceShownBy(master, entry->line.Get(), rateLineId);
        if (shown.stop)
            return S_FALSE;
        if (shown.has && shown.number == number) {
            *line = ComPtr(entry->line).Detach();
            return S_OK;
        }
    }
    *line = nullptr;
    return S_OK;
}

int SetHiddenResourceTexts(std::vector<HIDDEN_RESOURCE_ENTRY>& entries, int id, const wchar_t* name,
                           const wchar_t* second)
{
    if (id == 0 || !name)
        return 0;
    for (HIDDEN_RESOURCE_ENTRY& entry : entries)
        if (entry.iID == id) {
            CopyCut(entry.wcBaseCode, name);
            CopyCut(entry.wcBaseName, second);
            return 1;
        }
    return 0;
}
