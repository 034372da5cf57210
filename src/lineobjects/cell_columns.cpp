// The grid's columns: their descriptors, the columns each line kind shows, and the state of one cell.

#include "lineobjects/cell_rules.h"

#include "host/jobkind_record.h"
#include "host/line_kinds.h"
#include "platform/automation.h"

#include <vector>

using cells::CellKind;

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

int VariantOf(IFormLine* line)
{
    LINE_TYPE_KEY key{};
    line->GetLineType(&key);
    return key.iKey;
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
    const auto setReadOnly = [flags](bool readOnly) {
        *flags = readOnly ? (*flags | kReadOnly) : (*flags & ~static_cast<int32_t>(kReadOnly));
    };
    // The job-kind cells become editable where the options let a line choose its own job kind; otherwise
    // they keep what the host holds for them.
    if (column == cells::Column::IndexingJobKind && (Options().jobKindOptions & SELECT_EXPENSE_INDICIAL))
        setReadOnly(false);
    else if (column == cells::Column::IndirectJobKind && (Options().jobKindOptions & SELECT_EXPENSE_INDIRECT))
        setReadOnly(false);
    else if (column == cells::Column::DirectCost) {
        // The direct cost of a rate is computed, and not typed, while the rate recalculates it.
        const auto model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(this));
        setReadOnly((line->GetCalcFlags() & LineFlag::DirectCostOnly) == 0 && model &&
                    ColumnKindOf(*model.Get(), line) == CellKind::Rate);
    }
    return result;
}
