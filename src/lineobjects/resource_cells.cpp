// The cells of the material and machine lines that show a resource of a rate, and the search for a rate's
// machine line.

#include "lineobjects/cell_rules.h"

#include "common/host_values.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/line_kinds.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/resources/machinist_wages.h"
#include "master/resources/rate_resources.h"
#include "master/expense/resource_state.h"

#include <type_traits>

namespace cells {

namespace {

// The material and machine lines that show a resource of a rate: the value lives both in the line's own
// record and in the rate's entry of the same position number.

/// The nearest rate above a resource line, held while the master's table holds it. The walk goes over the
/// master's own lines from the resource line up: a copy of the whole table for each cell would make a host
/// that reads every cell of a large table wait for the square of its size.
ComPtr<IFormLine> FindRateOfResourceLine(CExpenseMaster& master, IFormLine* line)
{
    const CLineTree& lines = master.Lines();
    CLineTree::iterator entry = lines.Find(line->GetLineID());
    if (entry == lines.end())
        return nullptr;
    while (entry != lines.begin()) {
        --entry;
        if (entry->line && IsRateLine(master, entry->line.Get()))
            return entry->line;
    }
    return nullptr;
}

/// A resource line's record and the rate's entry of the same position.
template <class Record, class Entry>
struct ResourcePlaces
{
    Record* record = nullptr;
    Entry* entry = nullptr;
    SINGLE_EXPENSE* rate = nullptr;
    ComPtr<IFormLine> rateLine;
};

template <class Record, class Entry>
ResourcePlaces<Record, Entry> FindPlaces(const Cell& cell, unsigned sizes)
{
    ResourcePlaces<Record, Entry> places;
    Record* record = BlockRecord<Record>(cell, sizes);
    if (!record)
        return places;
    places.rateLine = FindRateOfResourceLine(cell.master, cell.line);
    const auto data = places.rateLine ? QueryAs<IExpenseLineData>(places.rateLine) : nullptr;
    if (!data)
        return places;
    Entry* entry = nullptr;
    if constexpr (std::is_same_v<Entry, EXPENSE_MATERIAL>)
        data->GetMaterial(record->iPos, &entry);
    else
        data->GetMachine(record->iPos, &entry);
    if (!entry)
        return places;
    places.record = record;
    places.entry = entry;
    places.rate = data->GetExpense();
    return places;
}

template <class Record, class Entry, auto Field, unsigned Sizes>
HRESULT ResourceText(const Cell& cell)
{
    const auto places = FindPlaces<Record, Entry>(cell, Sizes);
    if (!places.record)
        return E_FAIL;
    ComPtr<IHostText> text;
    const HRESULT got = cell.editor->GetText(text.Put());
    if (!cell.write)
        return LoadAsTextObject(cell.editor, TextOf(places.record->*Field));
    // An editor that gives no text has nothing to store: its failure, or E_FAIL.
    if (!text)
        return FAILED(got) ? got : E_FAIL;
    const std::wstring edited = HostTextW(text.Get());
    if (edited == TextOf(places.record->*Field))
        return S_FALSE;
    CopyText(places.record->*Field, edited);
    CopyText(places.entry->*Field, edited);
    cell.Changed();
    return S_OK;
}

template <class Record, class Entry, double Entry::*Field, unsigned Sizes>
HRESULT ResourceNumber(const Cell& cell)
{
    const auto places = FindPlaces<Record, Entry>(cell, Sizes);
    if (!places.record)
        return E_FAIL;
    const double edited = cell.editor->GetDouble();
    double& field = places.record->*Field;
    if (!cell.write)
        return cell.editor->SetDouble(field);
    if (edited == field)
        return S_FALSE;
    field = edited;
    places.entry->*Field = edited;
    cell.Changed();
    return S_OK;
}

/// The norm of a rate's material: the line's quantity follows the rate's.
HRESULT ResourceMaterialRate(const Cell& cell)
{
    const auto places = FindPlaces<EXP_MATERIAL, EXPENSE_MATERIAL>(cell, LongMaterial);
    if (!places.record)
        return E_FAIL;
    const double edited = cell.editor->GetDouble();
    if (!cell.write)
        return cell.editor->SetDouble(places.record->dblRate);
    if (edited == places.record->dblRate)
        return S_FALSE;
    places.record->dblRate = edited;
    if (places.rate)
        places.record->dblQuantity = places.rate->dblQuantity * edited;
    places.entry->dblRate = edited;
    cell.Changed();
    return S_OK;
}

/// The quantity of a rate's material: its norm becomes the share of the rate's quantity.
HRESULT ResourceMaterialQuantity(const Cell& cell)
{
    const auto places = FindPlaces<EXP_MATERIAL, EXPENSE_MATERIAL>(cell, LongMaterial);
    if (!places.record)
        return E_FAIL;
    const double edited = cell.editor->GetDouble();
    if (!cell.write)
        return cell.editor->SetDouble(places.record->dblQuantity);
    if (edited == places.record->dblQuantity)
        return S_FALSE;
    places.record->dblRate = 0;
    if (places.rate)
        places.record->dblRate =
            IsNearlyEqual(places.rate->dblQuantity, 0.0) ? 0.0 : edited / places.rate->dblQuantity;
    places.entry->dblRate = places.record->dblRate;
    places.record->dblQuantity = edited;
    cell.Changed();
    return S_OK;
}

HRESULT ResourceMaterialStatus(const Cell& cell)
{
    const auto places = FindPlaces<EXPENSE_MATERIAL, EXPENSE_MATERIAL>(cell, AnyMaterial);
    if (!places.record)
        return E_FAIL;
    EXPENSE_MATERIAL& record = *places.record;
    const int32_t edited = cell.editor->GetInt();
    if (!cell.write) {
        if (record.fUsed > UM_EQUIPMENT_BASE)
            return E_FAIL;
        return cell.editor->SetInt(StatusCode(record.fUsed, record.iOldDBID));
    }
    const bool known = (edited >= UM_UNUSED && edited <= UM_EQUIPMENT_BASE && edited != UM_BACK) ||
                       edited == StatusListCode::ReturnableRestoration ||
                       edited == StatusListCode::ReturnableCommon;
    if (!known)
        return E_FAIL;
    if (StatusCode(record.fUsed, record.iOldDBID) == edited)
        return S_FALSE;
    for (EXPENSE_MATERIAL* place : {places.record, places.entry})
        ApplyStatusCode(*place, edited);
    cell.Changed();
    cell.master.RetypeResourceLine(cell.line);
    return S_OK;
}

/// The machinists' wage of a rate's machine: the line's own record, and the rate's list of wages unless the
/// master takes wages by the average grade.
HRESULT ResourceMachineSalary(const Cell& cell)
{
    auto* record = BlockRecord<EXP_MACHINE2>(cell, FullMachine);
    if (!record)
        return E_FAIL;
    const double edited = cell.editor->GetDouble();
    if (!cell.write)
        return cell.editor->SetDouble(record->dblMachSalary);
    if (edited == record->dblMachSalary)
        return S_FALSE;
    record->dblMachSalary = edited;
    const int rateId = GetLinePropertyInt(cell.line, LineField::ParentRate);
    if (GetMasterPropertyInt(&cell.master, Property::MachinistSalaryByAverageGrade) == 0) {
        MachineAuxMap& wages = cell.master.ResourceState().m_lstExpRes;
        if (const auto rate = wages.find(rateId); rate != wages.end())
            SetExpResItemValue(rate->second, record->iPos, record->wcCode, &edited);
    }
    cell.Changed();
    return S_OK;
}

using M = EXPENSE_MATERIAL;
using K = EXPENSE_MACHINE;

} // namespace

HRESULT CellResMaterialCode(const Cell& cell)
{
    return ResourceText<M, M, &M::wcCode, AnyMaterial>(cell);
}

HRESULT CellResMaterialName(const Cell& cell)
{
    return ResourceText<M, M, &M::wcName, AnyMaterial>(cell);
}

HRESULT CellResMaterialUnit(const Cell& cell)
{
    return ResourceText<M, M, &M::wcUnit, AnyMaterial>(cell);
}

HRESULT CellResMaterialPrice(const Cell& cell)
{
    return ResourceNumber<M, M, &M::dblPrice, AnyMaterial>(cell);
}

HRESULT CellResMaterialBuyPrice(const Cell& cell)
{
    return ResourceNumber<M, M, &M::dblBuyPrice, AnyMaterial>(cell);
}

HRESULT CellResMaterialQuantity(const Cell& cell)
{
    return ResourceMaterialQuantity(cell);
}

HRESULT CellResMaterialStatus(const Cell& cell)
{
    return ResourceMaterialStatus(cell);
}

HRESULT CellResMaterialRate(const Cell& cell)
{
    return ResourceMaterialRate(cell);
}

HRESULT CellResMachineCode(const Cell& cell)
{
    return ResourceText<K, K, &K::wcCode, AnyMachine>(cell);
}

HRESULT CellResMachineName(const Cell& cell)
{
    return ResourceText<K, K, &K::wcName, AnyMachine>(cell);
}

HRESULT CellResMachineUnit(const Cell& cell)
{
    return ResourceText<K, K, &K::wcUnit, AnyMachine>(cell);
}

HRESULT CellResMachinePrice(const Cell& cell)
{
    return ResourceNumber<K, K, &K::dblPrice, AnyMachine>(cell);
}

HRESULT CellResMachineRate(const Cell& cell)
{
    return ResourceNumber<K, K, &K::dblRate, AnyMachine>(cell);
}

HRESULT CellResMachineSalary(const Cell& cell)
{
    return ResourceMachineSalary(cell);
}

} // namespace cells

bool CExpenseMaster::FindMachineResourceLine(int32_t rateLineId, const EXPENSE_MACHINE& machine,
                                             EXP_MACHINE2** record)
{
    // The lines after the rate, over the master's own tree: the rate's machines lie among its resource and
    // labour lines, and the next line of a rate, a material, a transport, a machine or a loading ends them.
    // Texts compare in the ANSI code page, as the machine changes have always compared them.
    const auto model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(this));
    const CLineTree& lines = Lines();
    CLineTree::iterator entry = lines.Find(rateLineId);
    if (!model || !record || entry == lines.end())
        return false;
    const std::string code = ToAnsi(TextOf(machine.wcCode));
    while (++entry != lines.end()) {
        IFormLine* line = entry->line.Get();
        if (!line)
            continue;
        if (EndsMachineLineSearch(*model.Get(), line))
            return false;
        if (LineKinds().Row(KindOf(GetLineType(line))).resource != ShownResource::Machine)
            continue;
        // A record shorter than the full machine record it would be handed out as is passed over.
        const auto data = QueryAs<IExpenseLineData>(line);
        auto* candidate = data ? static_cast<EXP_MACHINE2*>(data->GetRecord()) : nullptr;
        if (!candidate || data->GetRecordSize() < static_cast<int32_t>(sizeof(EXP_MACHINE2)))
            continue;
        if (!code.empty() && ToAnsi(TextOf(candidate->wcCode)) == code &&
            ToAnsi(TextOf(candidate->wcName)) == ToAnsi(TextOf(machine.wcName)) &&
            ToAnsi(TextOf(candidate->wcUnit)) == ToAnsi(TextOf(machine.wcUnit)) &&
            candidate->iPos == machine.iPos && IsNearlyEqual(candidate->dblPrice, machine.dblPrice) &&
            IsNearlyEqual(candidate->dblRate, machine.dblRate)) {
            *record = candidate;
            return true;
        }
    }
    return false;
}
