// The grid's cells of the table's lines: the columns each line kind shows, and reading and writing them.
// Every cell is one row of a table that names the rule by which it moves its field; a read loads the line's
// value into the editor, a write stores the editor's value and tells the document.

#include "common/host_records.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/jobkind_record.h"
#include "host/line_kinds.h"
#include "lineobjects/cell_lists.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "master/expense/machinist_wages.h"
#include "master/expense/resource_state.h"
#include "platform/automation.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <type_traits>

namespace {

// Flags of the columns.
constexpr uint32_t kShown = 0x1;
constexpr uint32_t kReadOnly = 0x2;
constexpr uint32_t kOwnEditButton = 0x400;

constexpr COLUMN_INFO kColumns[] = {
    {L"Шифр", 0, &CLSID_TextValue, kShown, 0},
    {L"Наименование", 1, &CLSID_TextValue, kShown, 0},
    {L"Единица измерения", 2, &CLSID_TextValue, kShown, 0},
    {L"Сметная цена", 3, &CLSID_NumberEditor, kShown, 0},
    {L"Оптовая цена", 4, &CLSID_NumberEditor, kShown, 0},
    {L"Количество", 5, &CLSID_NumberEditor, kShown, 0},
    {L"Статус материала", 6, &CLSID_ListValue, kShown, 0},
    {L"Вид работ индексации", 7, &CLSID_JobKindEditor, kShown | kOwnEditButton, 0},
    {L"Вид работ косвенных затрат", 8, &CLSID_JobKindEditor, kShown | kOwnEditButton, 0},
    {L"Шифр", 12, &CLSID_TextValue, kShown | kReadOnly, 0},
    {L"Норма расхода", 13, &CLSID_NumberEditor, kShown, 0},
    {L"Зарплата машиниста", 14, &CLSID_NumberEditor, kShown, 0},
    {L"Статус машины", 15, &CLSID_ListValue, kShown, 0},
    {L"Включать в", 16, &CLSID_ListValue, kShown, 0},
    {L"Стоимость по прямым", 17, &CLSID_NumberEditor, kShown, 0},
    {L"Зарплата", 18, &CLSID_NumberEditor, kShown, 0},
    {L"Машины и механизмы", 19, &CLSID_NumberEditor, kShown, 0},
    {L"Зарплата машинистов", 20, &CLSID_NumberEditor, kShown, 0},
    {L"Материалы", 21, &CLSID_NumberEditor, kShown, 0},
    {L"Трудозатраты рабочих", 22, &CLSID_NumberEditor, kShown, 0},
    {L"Трудозатраты машинистов", 23, &CLSID_NumberEditor, kShown, 0},
    {L"Расчетный коэффициент", 24, &CLSID_NumberEditor, kShown, 0},
    {L"Состав работ", 25, &CLSID_TextValue, kShown, 0},
    {L"Пересчитывать прямые", 26, &CLSID_BoolValue, kShown, 0},
    {L"В том числе зарплата", 27, &CLSID_NumberEditor, kShown, 0},
};

/// The kinds of line that show cells of their own, in the order in which they are recognised.
enum class CellKind
{
    None,
    Material,
    ResourceMaterial,
    Machine,
    ResourceMachine,
    Transport,
    Loading,
    Unloading,
    Rate,
};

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

int VariantOf(IFormLine* line)
{
    LINE_TYPE_KEY key{};
    line->GetLineType(&key);
    return key.iKey;
}

/// The option bits of "Включать в", in the order in which a read looks for the one that is set; the last
/// is the one shown when none is.
constexpr uint32_t kTransportOptions[] = {0x10, 0x8, 0x1000, 0x800, 0x10000};
constexpr uint32_t kLoadingOptions[] = {0x20, 0x40, 0x4000, 0x2000, 0x80, 0x20000};
constexpr uint32_t kUnloadingOptions[] = {0x20, 0x40, 0x4000, 0x2000, 0x100, 0x20000};

/// What a cell operation is given.
struct Cell
{
    CExpenseMaster& master;
    IFormLine* line;
    IQVCellData* editor;
    bool write;

    void Changed() const { master.NotifyDocument(Notice::LineChanged, line, 0); }
};

using CellOperation = HRESULT (*)(const Cell& cell);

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

HRESULT LoadAsTextObject(IQVCellData* editor, std::wstring_view text)
{
    const ComPtr<IHostText> made = MakeHostText(text);
    return made ? editor->SetFromText(made.Get()) : E_FAIL;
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

// Lines with a resource record of their own.

/// The record sizes that an operation accepts.
enum RecordSizes : unsigned
{
    AnyMaterial = 1,  ///< 681, 1216, 1224
    LongMaterial = 2, ///< 1216, 1224
    FullMaterial = 4, ///< 1224
    AnyMachine = 8,   ///< 672, 680, 696, 760
    FullMachine = 16, ///< 760
};

bool Accepts(unsigned sizes, int size)
{
    return ((sizes & AnyMaterial) && (size == 681 || size == 1216 || size == 1224)) ||
           ((sizes & LongMaterial) && (size == 1216 || size == 1224)) ||
           ((sizes & FullMaterial) && size == 1224) ||
           ((sizes & AnyMachine) && (size == 672 || size == 680 || size == 696 || size == 760)) ||
           ((sizes & FullMachine) && size == 760);
}

/// The line's own record, when it is of an accepted size.
template <class Record>
Record* BlockRecord(const Cell& cell, unsigned sizes)
{
    _EXTENDED_DATA* data = cell.line->GetData();
    if (!data || data->iType != RecordType::Blocks || !data->Blocks.pBlocks[LineBlock::Record] ||
        !Accepts(sizes, data->Blocks.cbBlocks[LineBlock::Record]))
        return nullptr;
    return static_cast<Record*>(data->Blocks.pBlocks[LineBlock::Record]);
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

/// The list code of a material's status: its own, or 14 and 15 for the two returnable kinds.
int StatusCode(int used, int oldId)
{
    return used == UM_BACK ? ((oldId & 1) ? 15 : 14) : used;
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
    const bool known =
        edited == 0 || edited == 2 || edited == 4 || edited == 5 || edited == 14 || edited == 15;
    if (!known)
        return E_FAIL;
    if (StatusCode(record->fUsed, record->iOldDBID) == edited)
        return S_FALSE;
    if (edited == 14 || edited == 15) {
        record->fUsed = UM_BACK;
        record->iOldDBID = edited == 15 ? (record->iOldDBID | 1) : (record->iOldDBID & ~1);
    } else {
        record->fUsed = static_cast<uint8_t>(edited);
    }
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
        return record->fUsed == 0 || record->fUsed == 2 ? cell.editor->SetInt(record->fUsed) : E_FAIL;
    if (edited != 0 && edited != 2)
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

// The material and machine lines that show a resource of a rate: the value lives both in the line's own
// record and in the rate's entry of the same position number.

/// The nearest rate above a resource line, held while the master's table holds it.
ComPtr<IFormLine> FindRateOfResourceLine(CExpenseMaster& master, IFormLine* line)
{
    ComPtr<IEnumLines> lines;
    if (FAILED(master.GetLines(lines.Put())) || !lines)
        return nullptr;
    LinePosition position = nullptr;
    if (FAILED(lines->GetLineById(line->GetLineID(), nullptr, &position)))
        return nullptr;
    for (;;) {
        ComPtr<IFormLine> previous;
        if (FAILED(lines->Prev(position, previous.Put(), &position)) || !previous)
            return nullptr;
        LINE_TYPE_KEY key{};
        previous->GetLineType(&key);
        if (master.KindOf(key.iTypeID) == LT_EXPENSE)
            return previous;
    }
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
    const bool known = (edited >= 0 && edited <= 5 && edited != UM_BACK) || edited == 14 || edited == 15;
    if (!known)
        return E_FAIL;
    if (StatusCode(record.fUsed, record.iOldDBID) == edited)
        return S_FALSE;
    for (EXPENSE_MATERIAL* place : {places.record, places.entry}) {
        if (edited == 14 || edited == 15) {
            place->fUsed = UM_BACK;
            place->iOldDBID = edited == 15 ? (place->iOldDBID | 1) : (place->iOldDBID & ~1);
        } else {
            place->fUsed = static_cast<uint8_t>(edited);
        }
    }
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
        MachineAuxMap& wages = cell.master.ResourceState().machineWages;
        if (const auto rate = wages.find(rateId); rate != wages.end())
            SetExpResItemValue(rate->second, record->iPos, record->wcCode, &edited);
    }
    cell.Changed();
    return S_OK;
}

// Job kinds. A rate hands a new job kind to the rebuild of its job-kind coefficients and tells the document;
// the other lines take it with its coefficients through the assignment.

template <bool Indexing, bool Rate>
HRESULT JobKindCell(const Cell& cell)
{
    if (cell.write && !(cell.master.Options().jobKindOptions &
                        (Indexing ? SELECT_EXPENSE_INDICIAL : SELECT_EXPENSE_INDIRECT)))
        return E_FAIL;
    const auto data = QueryAs<IJobKindData>(cell.line);
    const auto jobKindCell = QueryAs<IJobKindCellData>(cell.editor);
    if (!data || !jobKindCell)
        return E_FAIL;
    const auto readCurrent = [&](JOBKIND_RECORD& current) {
        current = NoJobKind();
        return Indexing ? data->GetIndexingJobKind(&current) : data->GetIndirectJobKind(&current);
    };
    JOBKIND_RECORD current;
    if (!cell.write) {
        if (const HRESULT read = readCurrent(current); FAILED(read))
            return read;
        // The first failure is answered: a cell half loaded is no job kind.
        if (const HRESULT result = jobKindCell->SetJobKindID(current.iID); FAILED(result))
            return result;
        if (const HRESULT result = jobKindCell->SetJobKindType(current.iType); FAILED(result))
            return result;
        return jobKindCell->SetJobKindName(MakeHostText(TextOf(current.wcName)).Get());
    }
    // A cell that cannot be read changes nothing.
    JOBKIND_RECORD edited = NoJobKind();
    ComPtr<IHostText> name;
    if (const HRESULT result = jobKindCell->GetJobKindID(&edited.iID); FAILED(result))
        return result;
    if (const HRESULT result = jobKindCell->GetJobKindType(&edited.iType); FAILED(result))
        return result;
    if (const HRESULT result = jobKindCell->GetJobKindName(name.Put()); FAILED(result))
        return result;
    CopyText(edited.wcName, HostTextW(name.Get()));
    if (const HRESULT read = readCurrent(current); FAILED(read))
        return read;
    if (edited.iID == current.iID && edited.iType == current.iType &&
        TextOf(edited.wcName) == TextOf(current.wcName))
        return S_FALSE;
    CExpenseMaster& master = cell.master;
    HRESULT applied = S_OK;
    if constexpr (Rate)
        applied = Indexing ? master.UpdateLineIndexingFactors(cell.line, jobKindCell.Get())
                           : master.UpdateLineIndirectFactors(cell.line, jobKindCell.Get());
    else
        applied = Indexing ? master.AssignIndexingJobKind(cell.line, edited, nullptr, true)
                           : master.AssignIndirectJobKind(cell.line, edited, nullptr, true);
    // A job kind that did not take is no change to tell of.
    if (FAILED(applied))
        return applied;
    if constexpr (Rate)
        master.NotifyDocument(Notice::RateJobKindChanged, cell.line, 0);
    return S_OK;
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
constexpr CellOperation CellIndexingJobKind = JobKindCell<true, false>;
constexpr CellOperation CellIndirectJobKind = JobKindCell<false, false>;
constexpr CellOperation CellRateIndexingJobKind = JobKindCell<true, true>;
constexpr CellOperation CellRateIndirectJobKind = JobKindCell<false, true>;
constexpr CellOperation CellResMaterialCode = ResourceText<M, M, &M::wcCode, AnyMaterial>;
constexpr CellOperation CellResMaterialName = ResourceText<M, M, &M::wcName, AnyMaterial>;
constexpr CellOperation CellResMaterialUnit = ResourceText<M, M, &M::wcUnit, AnyMaterial>;
constexpr CellOperation CellResMaterialPrice = ResourceNumber<M, M, &M::dblPrice, AnyMaterial>;
constexpr CellOperation CellResMaterialBuyPrice = ResourceNumber<M, M, &M::dblBuyPrice, AnyMaterial>;
constexpr CellOperation CellResMaterialQuantity = ResourceMaterialQuantity;
constexpr CellOperation CellResMaterialStatus = ResourceMaterialStatus;
constexpr CellOperation CellResMaterialRate = ResourceMaterialRate;
constexpr CellOperation CellResMachineCode = ResourceText<K, K, &K::wcCode, AnyMachine>;
constexpr CellOperation CellResMachineName = ResourceText<K, K, &K::wcName, AnyMachine>;
constexpr CellOperation CellResMachineUnit = ResourceText<K, K, &K::wcUnit, AnyMachine>;
constexpr CellOperation CellResMachinePrice = ResourceNumber<K, K, &K::dblPrice, AnyMachine>;
constexpr CellOperation CellResMachineRate = ResourceNumber<K, K, &K::dblRate, AnyMachine>;
constexpr CellOperation CellResMachineSalary = ResourceMachineSalary;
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

/// The columns of a line kind, before the three of every line.
std::vector<int32_t> ColumnsOf(CellKind kind, int variant)
{
    switch (kind) {
    case CellKind::Rate:
        return {variant == 1 ? 12 : 0, 1, 2, 17, 18, 19, 20, 21, 22, 23, 24, 25, 5, 26, 7, 8};
    case CellKind::Unloading:
    case CellKind::Loading:
        return {0, 1, 2, 3, 5, 27, 16, 7, 8};
    case CellKind::Transport:
        return {0, 1, 2, 3, 5, 16, 7, 8};
    case CellKind::ResourceMachine:
        return {0, 1, 2, 3, 14, 13};
    case CellKind::Machine:
        return {0, 1, 2, 3, 14, 5, 15, 7, 8};
    case CellKind::ResourceMaterial:
        return {0, 1, 2, 3, 4, 13, 5, 6};
    case CellKind::Material:
        return {variant == 1 ? 12 : 0, 1, 2, 3, 4, 5, 6, 7, 8};
    case CellKind::None:
        break;
    }
    return {};
}

/// The order in which the columns of a line are recognised differs from that of its cells: a rate comes
/// after unloading, loading and transport lines, materials last.
CellKind ColumnKindOf(IExpenseMaster& model, IFormLine* line)
{
    LINE_TYPE_KEY key{};
    line->GetLineType(&key);
    const int type = key.iTypeID;
    if (model.IsExpenseLine(type))
        return CellKind::Rate;
    if (model.IsUnloadingLine(line))
        return CellKind::Unloading;
    if (model.IsLoadingLine(line))
        return CellKind::Loading;
    if (model.IsTransportLine(type))
        return CellKind::Transport;
    if (model.IsMachineResourceLine(type))
        return CellKind::ResourceMachine;
    if (model.IsMachineLine(type))
        return CellKind::Machine;
    if (model.IsMaterialResourceLine(type) || model.IsReturnableMaterialResourceLine(type))
        return CellKind::ResourceMaterial;
    if (model.IsMaterialLine(type))
        return CellKind::Material;
    return CellKind::None;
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

const COLUMN_INFO* CExpenseMaster::GetColumnInfo(int32_t column)
{
    for (const COLUMN_INFO& info : kColumns) {
        if (info.iColumnID == column)
            return &info;
    }
    return CSimpleExpenseMaster::GetColumnInfo(column);
}

HRESULT CExpenseMaster::GetLineColumns(IFormLine* line, std::vector<const COLUMN_INFO*>& columns)
{
    if (!line)
        return E_INVALIDARG;
    if (const auto model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(this))) {
        for (const int32_t column : ColumnsOf(ColumnKindOf(*model.Get(), line), VariantOf(line)))
            columns.push_back(GetColumnInfo(column));
    }
    return CSimpleExpenseMaster::GetLineColumns(line, columns);
}

HRESULT CExpenseMaster::GetCellFlags(IFormLine* line, int32_t column, int32_t* flags)
{
    const HRESULT result = CSimpleExpenseMaster::GetCellFlags(line, column, flags);
    if (FAILED(result) || !flags || !line)
        return result;
    const COLUMN_INFO* info = GetColumnInfo(column);
    bool readOnly = info && (static_cast<uint32_t>(info->iFlags) & kReadOnly);
    if (column == 7)
        readOnly = !(Options().jobKindOptions & SELECT_EXPENSE_INDICIAL);
    else if (column == 8)
        readOnly = !(Options().jobKindOptions & SELECT_EXPENSE_INDIRECT);
    else if (column == 17 && (line->GetCalcFlags() & LineFlag::DirectCostOnly) == 0) {
        const auto model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(this));
        readOnly = model && ColumnKindOf(*model.Get(), line) == CellKind::Rate;
    }
    *flags = readOnly ? (*flags | kReadOnly) : (*flags & ~static_cast<int32_t>(kReadOnly));
    return result;
}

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
    if (column != 7 && column != 8)
        return SetCellValue(line, column, editor);
    const auto jobKindCell = QueryAs<IJobKindCellData>(editor);
    if (!editor || !jobKindCell || !line)
        return E_FAIL;
    return ComBoundary([&]() -> HRESULT {
        ComPtr<IHostText> code;
        ComPtr<IHostText> name;
        if (const HRESULT read = GetLineCodeAndNameCells(*this, line, code.Put(), name.Put()); FAILED(read))
            return read;
        const HRESULT chosen = column == 7 ? ChooseIndexingJobKind(jobKindCell.Get(), name.Get(), code.Get())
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
    std::string number = text;
    const char userPoint = GetUserDecimalPoint();
    for (char& character : number) {
        if (character == userPoint || character == ',')
            character = '.';
    }
    constexpr uint32_t kRoundComponents = 0x10000;
    if (!ParseNumber(number.c_str()) || mode != 1 || digits < 0 || !(options & kRoundComponents))
        return;
    _EXTENDED_DATA* data = line->GetData();
    if (!data || data->iType != RecordType::Expense)
        return;
    SINGLE_EXPENSE& rate = data->Expense;
    double* field = component == 1    ? &rate.dblSalary
                    : component == 2  ? &rate.dblMachines
                    : component == 3  ? &rate.dblMaterials
                    : component == 10 ? &rate.dblMachSalary
                                      : nullptr;
    if (field)
        *field = RoundValue(*field, digits);
}

int32_t CExpenseMaster::GetDefaultDigits(const char* name, int32_t defaultValue)
{
    return name && std::strcmp(name, "Number") == 0 && CheckResourceChangeMode(*this) ? 6 : defaultValue;
}

bool CExpenseMaster::FindMachineResourceLine(int32_t rateLineId, const EXPENSE_MACHINE& machine,
                                             EXP_MACHINE2** record)
{
    const auto model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(this));
    ComPtr<IEnumLines> lines;
    LinePosition position = nullptr;
    if (!model || !record || FAILED(GetLines(lines.Put())) || !lines ||
        FAILED(lines->GetLineById(rateLineId, nullptr, &position)))
        return false;
    const std::string code = ToAnsi(TextOf(machine.wcCode));
    for (;;) {
        ComPtr<IFormLine> line;
        if (FAILED(lines->Next(position, line.Put(), &position)) || !line)
            return false;
        LINE_TYPE_KEY key{};
        line->GetLineType(&key);
        const int type = key.iTypeID;
        if (model->IsExpenseLine(type) || model->IsMaterialLine(type) || model->IsTransportLine(type) ||
            model->IsMachineLine(type) || model->IsLoadingLine(line.Get()) ||
            model->IsUnloadingLine(line.Get()))
            return false;
        if (KindOf(type) != LT_MACHINE_RESOURCE)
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
}
