#include "example/table_view.h"

#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/text.h"
#include "example/estimate.h"
#include "host/amount_types.h"
#include "host/expense_factor.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "platform/task_memory.h"

#include <cwchar>

namespace example {

namespace {

/// The fields of a line (IFormLine::GetProperty) that the estimator reads first: its number, code, name,
/// unit, unit price and cost, or a total's caption and sum. They are numbered by the line, not by the grid's
/// columns; the quantity is read from its column (kQuantityColumn), since the field of a rate's quantity is
/// the note of other lines.
enum Cell : int32_t
{
    Caption = LineField::Caption,
    Code = LineField::Code,
    Name = LineField::Name,
    Unit = LineField::Unit,
    UnitPrice = 5,
    Cost = 6,
    TotalSum = 1,
};

/// The host hands amounts out in thousandths of a rouble.
constexpr double kAmountScale = 1000.0;
// The widths of the columns, in characters.
constexpr size_t kNumberWidth = 4;
constexpr size_t kCodeWidth = 14;
constexpr size_t kNameWidth = 38;
constexpr size_t kUnitWidth = 9;
constexpr size_t kFigureWidth = 10;
constexpr size_t kCostWidth = 12;
constexpr size_t kTotalCaptionWidth = 22;

/// A text cut or padded to a width, counted in characters.
std::wstring Fit(std::wstring_view text, size_t width)
{
    std::wstring fitted(text.substr(0, width));
    if (text.size() > width)
        fitted.back() = L'…';
    fitted.resize(width, L' ');
    return fitted;
}

/// A text right-aligned in a width.
std::wstring Right(std::wstring_view text, size_t width)
{
    return std::wstring(width > text.size() ? width - text.size() : 0, L' ') + std::wstring(text);
}

std::wstring Cell(IFormLine* line, int32_t cell)
{
    return GetLinePropertyText(line, cell);
}

/// A number as the estimator writes it, with a decimal comma.
std::wstring Number(double value, const wchar_t* format = L"%g")
{
    return ReplaceAll(StrFormat(format, value), L".", L",");
}

/// The quantity as the grid shows it.
std::wstring Quantity(CQVKMaster& table, IFormLine* line)
{
    ComPtr<IQVCellData> cell;
    if (FAILED(table.GetCellValue(line, kQuantityColumn, cell.Put())) || !cell)
        return {};
    return ReplaceAll(GetValueObjectText(cell.Get()), L".", L",");
}

std::wstring Row(std::wstring_view number, std::wstring_view code, std::wstring_view name,
                 std::wstring_view unit, std::wstring_view quantity, std::wstring_view price,
                 std::wstring_view cost)
{
    std::wstring row = Fit(number, kNumberWidth) + Fit(code, kCodeWidth) + L" " + Fit(name, kNameWidth) +
                       L" " + Fit(unit, kUnitWidth) + Right(quantity, kFigureWidth) + L" " +
                       Right(price, kFigureWidth) + L" " + Right(cost, kCostWidth);
    row.erase(row.find_last_not_of(L' ') + 1);
    return row;
}

/// The resources that a rate brought from the base, each under it: material, machine or labour, with its
/// consumption per unit of the rate.
void AddResourceRows(const SINGLE_EXPENSE& rate, std::vector<std::wstring>& rows)
{
    const auto add = [&](const wchar_t* kind, const wchar_t* code, const wchar_t* name, const wchar_t* unit,
                         double consumption) {
        rows.push_back(Row(L"", StrFormat(L"  %s", code), StrFormat(L"  %s: %s", kind, name), unit,
                           Number(consumption), L"", L""));
    };
    for (int i = 0; i < rate.iMaterialCount; ++i) {
        const EXPENSE_MATERIAL& material = rate.pMaterials[i].Material;
        add(L"материал", material.wcCode, material.wcName, material.wcUnit, material.dblRate);
    }
    for (int i = 0; i < rate.iMachineCount; ++i) {
        const EXPENSE_MACHINE& machine = rate.pMachines[i].Machine;
        add(L"машина", machine.wcCode, machine.wcName, machine.wcUnit, machine.dblRate);
    }
    for (int i = 0; i < rate.iLabourCount; ++i) {
        const LabourCost& labour = rate.pLabourCosts[i].Labour;
        add(L"труд", labour.wcCode, labour.wcName, labour.wcUnit, labour.dblCost);
    }
}

/// The coefficients of a line that have a name, each under it with its general multiplier.
void AddCoefficientRows(IFormLine* line, std::vector<std::wstring>& rows)
{
    const ComPtr<ICoefficient> coefficients = QueryCoefficientList(line);
    if (!coefficients)
        return;
    for (int32_t i = 0; i < coefficients->GetCount(); ++i) {
        EXPENSE_FACTOR coefficient{};
        // Every rate keeps a record of its own first, which has no name.
        if (SUCCEEDED(coefficients->GetFactor(i, &coefficient)) && coefficient.wcName[0])
            rows.push_back(Row(L"", L"", StrFormat(L"  %s", TextOf(coefficient.wcName)), L"",
                               L"К=" + Number(coefficient.dblDir), L"", L""));
    }
}

} // namespace

std::vector<std::wstring> TableRows(CQVKMaster& table)
{
    std::vector<std::wstring> rows{
        Row(L"№", L"Шифр", L"Наименование", L"Ед. изм.", L"Кол-во", L"Цена", L"Стоимость")};
    TaskArray<int32_t> ids;
    ThrowIfFailed(table.GetLineIds(ids.Put()));
    for (const int32_t id : ids) {
        ComPtr<IFormLine> line;
        ThrowIfFailed(table.GetLine(id, line.Put()));
        switch (GetLineType(line.Get()) - kLineTypeBase) {
        case LT_TOTAL:
            rows.push_back(
                Row(L"", L"", Cell(line.Get(), Caption), L"", L"", L"", Cell(line.Get(), TotalSum)));
            continue;
        case LT_TABLE_HEADER:
        case LT_TABLE_SUBHEADER:
            // The grid's heading and its row of column numbers, which hold the numbers 1, 2, 3... in their
            // cells: the view's own heading stands in their place.
            continue;
        default:
            break;
        }
        const _EXTENDED_DATA* data = line->GetData();
        const std::wstring name = Cell(line.Get(), Name);
        if (name.empty())
            continue; // a section or an empty line
        rows.push_back(Row(Cell(line.Get(), Caption), Cell(line.Get(), Code), name, Cell(line.Get(), Unit),
                           Quantity(table, line.Get()), Cell(line.Get(), UnitPrice), Cell(line.Get(), Cost)));
        if (data && data->iType == RecordType::Expense)
            AddResourceRows(data->Expense, rows);
        AddCoefficientRows(line.Get(), rows);
    }
    return rows;
}

Totals TotalsOf(CQVKMaster& table)
{
    const auto amount = [&](int type) {
        // The whole table, whatever the job kinds of its lines.
        const AMOUNT_KEY key{0, -2, -2, type};
        return table.GetAmount(&key) / kAmountScale;
    };
    return {amount(AT_DIRECT),    amount(AT_SALARY),           amount(AT_MACHINES),
            amount(AT_MATERIALS), amount(AT_UNUSED_MATERIALS), amount(AT_TRANSPORT)};
}

std::vector<std::wstring> TotalRows(const Totals& totals)
{
    const auto row = [](std::wstring_view caption, double value) {
        return Fit(caption, kTotalCaptionWidth) + Right(Number(value, L"%.2f"), kCostWidth);
    };
    return {row(L"Прямые затраты", totals.direct),
            row(L"  оплата труда", totals.wages),
            row(L"  машины", totals.machines),
            row(L"  материалы", totals.materials),
            row(L"Неучтенные материалы", totals.unaccountedMaterials),
            row(L"Перевозка", totals.transport)};
}

} // namespace example
