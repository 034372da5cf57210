// The grid's cells of the table's lines: reading and writing them. Every cell is one row of a table that
// names the rule by which it moves its field; a read loads the line's value into the editor, a write stores
// the editor's value and tells the document.

#include "common/host_text.h"
#include "common/host_values.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/expense_factor.h"
#include "host/host_ids.h"
#include "lineobjects/cell_lists.h"
#include "lineobjects/cell_rules.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "platform/automation.h"

#include <algorithm>
#include <cstring>
#include <span>

using namespace cells;

namespace {

CellKind CellKindOf(IExpenseMaster& model, IFormLine* line)
{
    LINE_TYPE_KEY key{};
    line->GetLineType(&key);
    const int type = key.iTypeID;
    if (model.IsMaterialLine(type))
        return CellKind::Material;
    if (model.IsMaterialResourceLine(type) || model.IsReturnableMaterialResourceLine(type))
        return CellKind::ResourceMaterial;
    if (model.IsMachineLine(type))
        return CellKind::Machine;
    if (model.IsMachineResourceLine(type))
        return CellKind::ResourceMachine;
    if (model.IsTransportLine(type))
        return CellKind::Transport;
    if (model.IsLoadingLine(line))
        return CellKind::Loading;
    if (model.IsUnloadingLine(line))
        return CellKind::Unloading;
    if (model.IsExpenseLine(type))
        return CellKind::Rate;
    return CellKind::None;
}

/// The option bits of "Включать в", in the order in which a read looks for the one that is set; the last
/// is the one shown when none is.
constexpr uint32_t kTransportOptions[] = {LineFlag::TransportToUnusedMaterials,
                                          LineFlag::TransportToMaterials, LineFlag::TransportToMachines,
                                          LineFlag::TransportToUnusedMachines, LineFlag::TransportTotal};
constexpr uint32_t kLoadingOptions[] = {LineFlag::LoadToMaterials, LineFlag::LoadToUnusedMaterials,
                                        LineFlag::LoadToMachines,  LineFlag::LoadToUnusedMachines,
                                        LineFlag::LoadingTotal,    LineFlag::LoadToSalary};
constexpr uint32_t kUnloadingOptions[] = {LineFlag::LoadToMaterials, LineFlag::LoadToUnusedMaterials,
                                          LineFlag::LoadToMachines,  LineFlag::LoadToUnusedMachines,
                                          LineFlag::UnloadingTotal,  LineFlag::LoadToSalary};

// The rules by which cells move a field.

/// A text field: read into the editor by `load`, written when the editor's text differs.
template <size_t N, class Load>
HRESULT TextRule(const Cell& cell, wchar_t (&field)[N], Load load)
{
    ComPtr<IHostText> text;
    if (const HRESULT result = cell.editor->GetText(text.Put()); FAILED(result))
        return result;
    if (!text)
        return E_FAIL;
    if (!cell.write)
        return load(cell.editor, TextOf(field));
    const std::wstring edited = HostTextW(text.Get());
    if (edited == TextOf(field))
        return S_FALSE;
    CopyText(field, edited);
    cell.Changed();
    return S_OK;
}

/// A rate's texts go into the editor as strings; a resource's as new text objects.
HRESULT LoadAsString(IQVCellData* editor, std::wstring_view text)
{
    return editor->SetText(std::wstring(text).c_str());
}

/// A number written only when it differs exactly.
HRESULT NumberRule(const Cell& cell, double& field)
{
    const double edited = cell.editor->GetDouble();
    if (!cell.write)
        return cell.editor->SetDouble(field);
    if (edited == field)
        return S_FALSE;
    field = edited;
    cell.Changed();
    return S_OK;
}

/// A number written whatever it was.
HRESULT StoredRule(const Cell& cell, double& field)
{
    const double edited = cell.editor->GetDouble();
    if (!cell.write)
        return cell.editor->SetDouble(field);
    field = edited;
    cell.Changed();
    return S_OK;
}

// Rate lines.

SINGLE_EXPENSE* RateRecordOf(const Cell& cell)
{
    const auto data = QueryAs<IExpenseLineData>(cell.line);
    return data ? data->GetExpense() : nullptr;
}

template <auto Field>
HRESULT RateText(const Cell& cell)
{
    SINGLE_EXPENSE* rate = RateRecordOf(cell);
    return rate ? TextRule(cell, rate->*Field, LoadAsString) : E_FAIL;
}

template <double SINGLE_EXPENSE::*Field>
HRESULT RateNumber(const Cell& cell)
{
    SINGLE_EXPENSE* rate = RateRecordOf(cell);
    return rate ? NumberRule(cell, rate->*Field) : E_FAIL;
}

HRESULT RateQuantity(const Cell& cell)
{
    SINGLE_EXPENSE* rate = RateRecordOf(cell);
    return rate ? StoredRule(cell, rate->dblQuantity) : E_FAIL;
}

/// The labour hours of the rate's entries of one code: a read shows each in turn, a write sets them all.
template <wchar_t Code>
HRESULT RateLabour(const Cell& cell)
{
    SINGLE_EXPENSE* rate = RateRecordOf(cell);
    if (!rate)
        return E_FAIL;
    const double edited = cell.editor->GetDouble();
    const wchar_t code[] = {Code, 0};
    for (int i = 0; i < rate->iLabourCount && rate->pLabourCosts; ++i) {
        LabourCost& entry = rate->pLabourCosts[i].Labour;
        if (TextOf(entry.wcCode) != code)
            continue;
        if (!cell.write) {
            if (const HRESULT result = cell.editor->SetDouble(entry.dblCost); FAILED(result))
                return result;
        } else if (entry.dblCost != edited) {
            entry.dblCost = edited;
            cell.Changed();
        }
    }
    return S_OK;
}

HRESULT RateWorkList(const Cell& cell)
{
    ComPtr<IHostText> edited;
    if (const HRESULT result = cell.editor->GetText(edited.Put()); FAILED(result))
        return result;
    if (!edited)
        return E_FAIL;
    ComPtr<IHostText> works;
    if (const HRESULT result = cell.line->GetWorkTypeText(works.Put()); FAILED(result))
        return result;
    if (!cell.write)
        return cell.editor->SetFromText(works.Get());
    if (HostTextW(edited.Get()) == HostTextW(works.Get()))
        return S_FALSE;
    return cell.line->SetWorkTypeText(edited.Get());
}

/// Checked while the line's bit "direct cost only" is clear.
HRESULT RateRecalcDirect(const Cell& cell)
{
    const bool checked = cell.editor->GetInt() != 0;
    const bool clear = (cell.line->GetCalcFlags() & LineFlag::DirectCostOnly) == 0;
    if (!cell.write)
        return cell.editor->SetInt(clear ? 1 : 0);
    if (checked == clear)
        return S_FALSE;
    return checked ? cell.line->SetCalcFlags(LineFlag::DirectCostOnly, 0)
                   : cell.line->SetCalcFlags(0, LineFlag::DirectCostOnly);
}

template <class Record, auto Field, unsigned Sizes>
HRESULT BlockText(const Cell& cell)
{
    Record* record = BlockRecord<Record>(cell, Sizes);
    return record ? TextRule(cell, record->*Field, LoadAsTextObject) : E_FAIL;
}

template <class Record, double Record::*Field, unsigned Sizes>
HRESULT BlockNumber(const Cell& cell)
{
    Record* record = BlockRecord<Record>(cell, Sizes);
    return record ? NumberRule(cell, record->*Field) : E_FAIL;
}

template <class Record, double Record::*Field, unsigned Sizes>
HRESULT BlockStored(const Cell& cell)
{
    Record* record = BlockRecord<Record>(cell, Sizes);
    return record ? StoredRule(cell, record->*Field) : E_FAIL;
}

HRESULT MaterialStatus(const Cell& cell)
{
    auto* record = BlockRecord<EXPENSE_MATERIAL>(cell, AnyMaterial);
    if (!record)
        return E_FAIL;
    const int32_t edited = cell.editor->GetInt();
    if (!cell.write) {
        if (record->fUsed == UM_USED || record->fUsed > UM_EQUIPMENT_BASE)
            return E_FAIL;
        return cell.editor->SetInt(StatusCode(record->fUsed, record->iOldDBID));
    }
    const bool known = edited == UM_UNUSED || edited == UM_UNUSED_BASE || edited == UM_EQUIPMENT ||
                       edited == UM_EQUIPMENT_BASE || edited == StatusListCode::ReturnableRestoration ||
                       edited == StatusListCode::ReturnableCommon;
    if (!known)
        return E_FAIL;
    if (StatusCode(record->fUsed, record->iOldDBID) == edited)
        return S_FALSE;
    ApplyStatusCode(*record, edited);
    cell.Changed();
    return S_OK;
}

HRESULT MachineStatus(const Cell& cell)
{
    auto* record = BlockRecord<EXP_MACHINE2>(cell, FullMachine);
    if (!record)
        return E_FAIL;
    const int32_t edited = cell.editor->GetInt();
    if (!cell.write)
        return record->fUsed == UM_UNUSED || record->fUsed == UM_UNUSED_BASE
                   ? cell.editor->SetInt(record->fUsed)
                   : E_FAIL;
    if (edited != UM_UNUSED && edited != UM_UNUSED_BASE)
        return E_FAIL;
    if (record->fUsed == edited)
        return S_FALSE;
    record->fUsed = edited;
    cell.Changed();
    return S_OK;
}

/// "Включать в": one of a group of state bits; a failed change of the bits is the cell's failure.
template <const auto& Options>
HRESULT IncludeIn(const Cell& cell)
{
    if (!BlockRecord<EXPENSE_MATERIAL>(cell, AnyMaterial))
        return E_FAIL;
    const auto edited = static_cast<uint32_t>(cell.editor->GetInt());
    const uint32_t flags = cell.line->GetCalcFlags();
    const std::span<const uint32_t> options(Options);
    if (!cell.write) {
        const auto set =
            std::find_if(options.begin(), options.end(), [&](uint32_t bit) { return flags & bit; });
        return cell.editor->SetInt(static_cast<int32_t>(set != options.end() ? *set : options.back()));
    }
    if (std::find(options.begin(), options.end(), edited) == options.end())
        return E_FAIL;
    if (flags & edited)
        return S_FALSE;
    uint32_t others = 0;
    for (const uint32_t bit : options)
        others |= bit;
    return cell.line->SetCalcFlags(~0u, (flags & ~others) | edited);
}

/// One cell: the line kind, the column, its operation and, for a combo, the filler of its list.
struct CellEntry
{
    CellKind kind;
    int32_t column;
    CellOperation operation;
    ListFiller fill = nullptr;
    /// Column 12 shows the code but is not written.
    bool readOnly = false;
};

using M = EXPENSE_MATERIAL;
using M1 = EXP_MATERIAL;
using K = EXPENSE_MACHINE;
using K2 = EXP_MACHINE2;

// The cells by their names.
constexpr CellOperation CellRateCode = RateText<&SINGLE_EXPENSE::wcCode>;
constexpr CellOperation CellRateName = RateText<&SINGLE_EXPENSE::wcName>;
constexpr CellOperation CellRateUnit = RateText<&SINGLE_EXPENSE::wcUnit>;
constexpr CellOperation CellRateQuantity = RateQuantity;
constexpr CellOperation CellRateDirect = RateNumber<&SINGLE_EXPENSE::dblDirectCost>;
constexpr CellOperation CellRateSalary = RateNumber<&SINGLE_EXPENSE::dblSalary>;
constexpr CellOperation CellRateMachines = RateNumber<&SINGLE_EXPENSE::dblMachines>;
constexpr CellOperation CellRateMachSalary = RateNumber<&SINGLE_EXPENSE::dblMachSalary>;
constexpr CellOperation CellRateMaterials = RateNumber<&SINGLE_EXPENSE::dblMaterials>;
constexpr CellOperation CellRateLabourCost = RateLabour<L'1'>;
constexpr CellOperation CellRateMachLabourCost = RateLabour<L'2'>;
constexpr CellOperation CellRateFactor = RateNumber<&SINGLE_EXPENSE::dblMachLabourFactor>;
constexpr CellOperation CellRateWorkList = RateWorkList;
constexpr CellOperation CellRateRecalcDirect = RateRecalcDirect;
constexpr CellOperation CellCode = BlockText<M, &M::wcCode, AnyMaterial>;
constexpr CellOperation CellName = BlockText<M, &M::wcName, AnyMaterial>;
constexpr CellOperation CellUnit = BlockText<M, &M::wcUnit, AnyMaterial>;
constexpr CellOperation CellEstimatePrice = BlockNumber<M, &M::dblPrice, AnyMaterial>;
constexpr CellOperation CellMaterialBuyPrice = BlockNumber<M, &M::dblBuyPrice, AnyMaterial>;
constexpr CellOperation CellMaterialQuantity = BlockNumber<M1, &M1::dblQuantity, LongMaterial>;
constexpr CellOperation CellMaterialStatus = MaterialStatus;
constexpr CellOperation CellMachineCode = BlockText<K, &K::wcCode, AnyMachine>;
constexpr CellOperation CellMachineName = BlockText<K, &K::wcName, AnyMachine>;
constexpr CellOperation CellMachineUnit = BlockText<K, &K::wcUnit, AnyMachine>;
constexpr CellOperation CellMachinePrice = BlockNumber<K, &K::dblPrice, AnyMachine>;
constexpr CellOperation CellMachineQuantity = BlockNumber<K2, &K2::dblQuantity, FullMachine>;
constexpr CellOperation CellMachineSalary = BlockNumber<K2, &K2::dblMachSalary, FullMachine>;
constexpr CellOperation CellMachineStatus = MachineStatus;
constexpr CellOperation CellLoadSalary = BlockNumber<M, &M::dblRate, FullMaterial>;
constexpr CellOperation CellTransportIncludeIn = IncludeIn<kTransportOptions>;
constexpr CellOperation CellLoadingIncludeIn = IncludeIn<kLoadingOptions>;
constexpr CellOperation CellUnloadingIncludeIn = IncludeIn<kUnloadingOptions>;
constexpr CellOperation CellTransportQuantity = BlockStored<M1, &M1::dblQuantity, LongMaterial>;
constexpr CellOperation CellLoadingQuantity = BlockStored<M1, &M1::dblQuantity, LongMaterial>;
constexpr CellOperation CellUnloadingQuantity = BlockStored<M1, &M1::dblQuantity, LongMaterial>;

const CellEntry kCells[] = {
    {CellKind::Material, 0, CellCode},
    {CellKind::Material, 1, CellName},
    {CellKind::Material, 2, CellUnit},
    {CellKind::Material, 3, CellEstimatePrice},
    {CellKind::Material, 7, CellIndexingJobKind},
    {CellKind::Material, 8, CellIndirectJobKind},
    {CellKind::Material, 4, CellMaterialBuyPrice},
    {CellKind::Material, 5, CellMaterialQuantity},
    {CellKind::Material, 6, CellMaterialStatus, FillMaterialLineStatusList},
    {CellKind::Material, 12, CellCode, nullptr, true},

    {CellKind::ResourceMaterial, 0, CellResMaterialCode},
    {CellKind::ResourceMaterial, 1, CellResMaterialName},
    {CellKind::ResourceMaterial, 2, CellResMaterialUnit},
    {CellKind::ResourceMaterial, 3, CellResMaterialPrice},
    {CellKind::ResourceMaterial, 4, CellResMaterialBuyPrice},
    {CellKind::ResourceMaterial, 5, CellResMaterialQuantity},
    {CellKind::ResourceMaterial, 6, CellResMaterialStatus, FillResMaterialStatusList},
    {CellKind::ResourceMaterial, 13, CellResMaterialRate},

    {CellKind::ResourceMachine, 0, CellResMachineCode},
    {CellKind::ResourceMachine, 1, CellResMachineName},
    {CellKind::ResourceMachine, 2, CellResMachineUnit},
    {CellKind::ResourceMachine, 3, CellResMachinePrice},
    {CellKind::ResourceMachine, 13, CellResMachineRate},
    {CellKind::ResourceMachine, 14, CellResMachineSalary},

    {CellKind::Machine, 0, CellMachineCode},
    {CellKind::Machine, 1, CellMachineName},
    {CellKind::Machine, 2, CellMachineUnit},
    {CellKind::Machine, 3, CellMachinePrice},
    {CellKind::Machine, 5, CellMachineQuantity},
    {CellKind::Machine, 7, CellIndexingJobKind},
    {CellKind::Machine, 8, CellIndirectJobKind},
    {CellKind::Machine, 14, CellMachineSalary},
    {CellKind::Machine, 15, CellMachineStatus, FillMachineStatusList},

    {CellKind::Transport, 0, CellCode},
    {CellKind::Transport, 1, CellName},
    {CellKind::Transport, 2, CellUnit},
    {CellKind::Transport, 3, CellEstimatePrice},
    {CellKind::Transport, 7, CellIndexingJobKind},
    {CellKind::Transport, 8, CellIndirectJobKind},
    {CellKind::Transport, 5, CellTransportQuantity},
    {CellKind::Transport, 16, CellTransportIncludeIn, FillTransportIncludeList},

    {CellKind::Loading, 0, CellCode},
    {CellKind::Loading, 1, CellName},
    {CellKind::Loading, 2, CellUnit},
    {CellKind::Loading, 3, CellEstimatePrice},
    {CellKind::Loading, 7, CellIndexingJobKind},
    {CellKind::Loading, 8, CellIndirectJobKind},
    {CellKind::Loading, 5, CellLoadingQuantity},
    {CellKind::Loading, 16, CellLoadingIncludeIn, FillLoadingIncludeList},
    {CellKind::Loading, 27, CellLoadSalary},

    {CellKind::Unloading, 0, CellCode},
    {CellKind::Unloading, 1, CellName},
    {CellKind::Unloading, 2, CellUnit},
    {CellKind::Unloading, 3, CellEstimatePrice},
    {CellKind::Unloading, 7, CellIndexingJobKind},
    {CellKind::Unloading, 8, CellIndirectJobKind},
    {CellKind::Unloading, 5, CellUnloadingQuantity},
    {CellKind::Unloading, 16, CellUnloadingIncludeIn, FillUnloadingIncludeList},
    {CellKind::Unloading, 27, CellLoadSalary},

    {CellKind::Rate, 0, CellRateCode},
    {CellKind::Rate, 1, CellRateName},
    {CellKind::Rate, 2, CellRateUnit},
    {CellKind::Rate, 5, CellRateQuantity},
    {CellKind::Rate, 7, CellRateIndexingJobKind},
    {CellKind::Rate, 8, CellRateIndirectJobKind},
    {CellKind::Rate, 12, CellRateCode, nullptr, true},
    {CellKind::Rate, 17, CellRateDirect},
    {CellKind::Rate, 18, CellRateSalary},
    {CellKind::Rate, 19, CellRateMachines},
    {CellKind::Rate, 20, CellRateMachSalary},
    {CellKind::Rate, 21, CellRateMaterials},
    {CellKind::Rate, 22, CellRateLabourCost},
    {CellKind::Rate, 23, CellRateMachLabourCost},
    {CellKind::Rate, 24, CellRateFactor},
    {CellKind::Rate, 25, CellRateWorkList},
    {CellKind::Rate, 26, CellRateRecalcDirect},
};

/// The cell of a line, or null when the base master serves the pair.
const CellEntry* FindCell(CExpenseMaster& master, IFormLine* line, int32_t column, bool write)
{
    const auto model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&master));
    if (!model)
        return nullptr;
    const CellKind kind = CellKindOf(*model.Get(), line);
    for (const CellEntry& entry : kCells) {
        if (entry.kind == kind && entry.column == column)
            return write && entry.readOnly ? nullptr : &entry;
    }
    return nullptr;
}

/// The texts of a line's code and name cells, as the host reads them.
HRESULT GetLineCodeAndNameCells(CExpenseMaster& master, IFormLine* line, IHostText** code, IHostText** name)
{
    IHostText** texts[2] = {code, name};
    for (int32_t column = 0; column < 2; ++column) {
        ComPtr<IQVCellData> cell;
        if (const HRESULT read = master.GetCellValue(line, column, cell.Put()); FAILED(read))
            return read;
        if (!cell || FAILED(cell->GetText(texts[column])) || !*texts[column])
            return E_FAIL;
    }
    return S_OK;
}

} // namespace

HRESULT CExpenseMaster::SetCellValue(IFormLine* line, int32_t column, IQVCellData* editor)
{
    if (!line || !editor)
        return E_INVALIDARG;
    if (!GetColumnInfo(column))
        return E_FAIL;
    return ComBoundary([&] {
        const CellEntry* cell = FindCell(*this, line, column, true);
        return cell ? cell->operation({*this, line, editor, true})
                    : CSimpleExpenseMaster::SetCellValue(line, column, editor);
    });
}

HRESULT CExpenseMaster::GetCellValue(IFormLine* line, int32_t column, IQVCellData** editor)
{
    if (!line || !editor)
        return E_POINTER;
    return ComBoundary([&] {
        const CellEntry* cell = FindCell(*this, line, column, false);
        if (!cell)
            return CSimpleExpenseMaster::GetCellValue(line, column, editor);
        if (const HRESULT created = CreateCellEditor(column, editor); FAILED(created))
            return created;
        if (cell->fill)
            cell->fill(*editor);
        return cell->operation({*this, line, *editor, false});
    });
}

HRESULT CExpenseMaster::EditCell(IFormLine* line, int32_t column, IQVCellData* editor)
{
    if (column != Column::IndexingJobKind && column != Column::IndirectJobKind)
        return SetCellValue(line, column, editor);
    const auto jobKindCell = QueryAs<IJobKindCellData>(editor);
    if (!editor || !jobKindCell || !line)
        return E_FAIL;
    return ComBoundary([&]() -> HRESULT {
        ComPtr<IHostText> code;
        ComPtr<IHostText> name;
        if (const HRESULT read = GetLineCodeAndNameCells(*this, line, code.Put(), name.Put()); FAILED(read))
            return read;
        const HRESULT chosen = column == Column::IndexingJobKind
                                   ? ChooseIndexingJobKind(jobKindCell.Get(), name.Get(), code.Get())
                                   : ChooseIndirectJobKind(jobKindCell.Get(), name.Get(), code.Get());
        if (chosen != S_OK)
            return S_FALSE;
        return SetCellValue(line, column, editor);
    });
}

void CExpenseMaster::RoundRateComponent(IFormLine* line, int32_t component, const char* text, int32_t mode,
                                        int32_t digits, uint32_t options)
{
    if (!line || !text)
        return;
    const std::string number = WithDecimalPoint(text);
    if (!ParseNumber(number.c_str()) || mode != 1 || digits < 0 ||
        !(options & Compatibility40Flag::PreparedUnitPrices))
        return;
    _EXTENDED_DATA* data = line->GetData();
    if (!data || data->iType != RecordType::Expense)
        return;
    SINGLE_EXPENSE& rate = data->Expense;
    double* field = component == SI_SALARY        ? &rate.dblSalary
                    : component == SI_MACHINE     ? &rate.dblMachines
                    : component == SI_MATERIAL    ? &rate.dblMaterials
                    : component == SI_MACH_SALARY ? &rate.dblMachSalary
                                                  : nullptr;
    if (field)
        *field = RoundValue(*field, digits);
}

int32_t CExpenseMaster::GetDefaultDigits(const char* name, int32_t defaultValue)
{
    return name && std::strcmp(name, "Number") == 0 && CheckResourceChangeMode(*this) ? 6 : defaultValue;
}
