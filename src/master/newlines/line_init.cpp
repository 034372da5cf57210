// New lines: the calculation context, then the initialiser of the line's kind, while no recalculation may
// run.

#include "common/host_log.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/expense_factor.h"
#include "host/host_line.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "master/recalc/calc_context.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/recalc/recalc_suppress_guard.h"

#include <cstring>

namespace {

constexpr wchar_t kTotalCaption[] = L"ИТОГО:";
constexpr wchar_t kLabourSubTotalCaption[] = L"Итого трудозатрат:";
constexpr wchar_t kBackTotalCaption[] = L"В том числе возврат материала";
constexpr wchar_t kAdditionalSumName[] = L"Дополнительная сумма/разность";
constexpr wchar_t kFactorLineName[] = L"Строка коэффициентов";
constexpr wchar_t kTightnessLineName[] = L"На стесненные условия труда";
/// The variant of a line of coefficients for cramped working conditions.
constexpr int32_t kTightnessVariant = 1;
/// What the host is told when a line of coefficients is made.
constexpr int kNewFactorLineLogCode = 24;
/// A line made together with another one, before it.
constexpr int32_t kCompanionLineMode = 1;

void HandCalcContext(CExpenseMaster& master, IFormLine* line)
{
    ComPtr<IUnknown> context;
    if (SUCCEEDED(GetCalcContext(master, context.Put())) && context)
        HandCalcContextToLine(master, line, context.Get());
}

/// The blocks of a new total-like line. Totals keep their values and the keyed values of the calculation;
/// sub-totals and returnable totals a small block of their own.
struct TotalShape
{
    bool isTotal;
    uint32_t flags;
    const wchar_t* caption;
};

void SetTotalRecord(IFormLine* line, const TotalShape& shape)
{
    TOTAL_ITEM values{};
    uint8_t ownBlock[16] = {};
    TOTAL_BLOCK header{};
    header.dwTotalFlags = shape.flags;
    if (shape.caption)
        CopyText(header.wcCaption, shape.caption);
    double keyedValue = 0.0;
    int32_t count = 0;

    _EXTENDED_DATA data;
    std::memset(&data, 0, sizeof data);
    data.iType = RecordType::Blocks;
    LINE_BLOCKS& blocks = data.Blocks;
    if (shape.isTotal) {
        blocks.pBlocks[LineBlock::TotalItem] = &values;
        blocks.cbBlocks[LineBlock::TotalItem] = sizeof values;
        blocks.pBlocks[LineBlock::TotalValues] = &keyedValue;
        blocks.cbBlocks[LineBlock::TotalValues] = sizeof keyedValue;
        blocks.pBlocks[LineBlock::TotalRecords] = &count;
        blocks.cbBlocks[LineBlock::TotalRecords] = sizeof count;
    } else {
        blocks.pBlocks[LineBlock::TotalItem] = ownBlock;
        blocks.cbBlocks[LineBlock::TotalItem] = sizeof ownBlock;
        blocks.pBlocks[LineBlock::TotalValues] = &count;
        blocks.cbBlocks[LineBlock::TotalValues] = sizeof count;
    }
    blocks.pBlocks[LineBlock::Total] = &header;
    blocks.cbBlocks[LineBlock::Total] = sizeof header;
    ThrowIfFailed(line->SetData(&data));
}

/// An empty record of a rate, which lines of coefficients and additional sums keep only their name in.
_EXTENDED_DATA EmptyRateRecord()
{
    _EXTENDED_DATA data;
    std::memset(&data, 0, sizeof data);
    data.iType = RecordType::Expense;
    return data;
}

/// Appends the one coefficient of a new line of coefficients, every multiplier 0 until the user sets it.
void AddFactorLineCoefficient(IFormLine* line, const wchar_t* name, int32_t type)
{
    EXPENSE_FACTOR factor;
    std::memset(&factor, 0, sizeof factor);
    factor.cbSize = sizeof factor;
    factor.dwFlags = LF_COMPONENT;
    factor.iType = type;
    CopyText(factor.wcName, name);
    if (const auto coefficients = QueryAs<ICoefficient>(line))
        coefficients->AddFactor(&factor);
}

} // namespace

bool CExpenseMaster::InitNewLine(IFormLine* line)
{
    const CRecalcSuppressGuard lock(*this);
    return ComValueBoundary(false, [&] {
        HandCalcContext(*this, line);
        // Kinds without an initialiser, and kinds the master does not know, keep what the host gave them.
        const InitLineStep init = LineVariantStepsOf(*this, line).init;
        return init ? (this->*init)(line) : true;
    });
}

bool CExpenseMaster::InitNewLineFromBase(IFormLine* line, const BASE_POSITION* position)
{
    const CRecalcSuppressGuard lock(*this);
    return ComValueBoundary(false, [&] {
        HandCalcContext(*this, line);
        const FillFromBaseStep fill = LineVariantStepsOf(*this, line).fillFromBase;
        return fill ? (this->*fill)(line, position) : true;
    });
}

bool CLineInitHooks::RenumberItems(IFormLine* line)
{
    if (!line)
        return false;
    TaskPtr<int32_t> ids;
    int32_t count = 0;
    if (SUCCEEDED(line->GetPropertyIds(ids.Put(), &count)) && ids)
        for (int32_t i = 0; i < count; ++i)
            SetLinePropertyInt(line, ids[i], i + 1);
    return true;
}

bool CLineInitHooks::InitNewTotalLine(IFormLine* line)
{
    if (!line)
        return false;
    SetTotalRecord(line, {true, TotalFlag::IncludePrevious, kTotalCaption});
    MasterOf(*this).SetupTotalLine(line);
    return true;
}

bool CLineInitHooks::InitNewSubTotalLine(IFormLine* line)
{
    if (!line)
        return false;
    SetTotalRecord(line, {false, 0, LineKeyOf(line).iKey == 0 ? kLabourSubTotalCaption : nullptr});
    MasterOf(*this).SetupSubTotalLine(line);
    return true;
}

bool CLineInitHooks::InitNewBackTotalLine(IFormLine* line)
{
    if (!line)
        return false;
    SetTotalRecord(line, {false, 0, kBackTotalCaption});
    MasterOf(*this).SetupBackTotalLine(line);
    return true;
}

bool CLineInitHooks::InitNewAdditionalSumLine(IFormLine* line)
{
    if (!line)
        return false;
    CExpenseMaster& master = MasterOf(*this);
    _EXTENDED_DATA data = EmptyRateRecord();
    CopyText(data.Expense.wcName, kAdditionalSumName);
    ThrowIfFailed(line->SetData(&data));
    master.SelectLineIndexJobKind(line);
    master.SelectLineIndirectJobKind(line);
    master.SetupFactorLine(line);
    return true;
}

bool CLineInitHooks::InitNewFactorLine(IFormLine* line)
{
    if (!line)
        return false;
    CExpenseMaster& master = MasterOf(*this);
    const _EXTENDED_DATA data = EmptyRateRecord();
    if (LineKeyOf(line).iKey == kTightnessVariant)
        AddFactorLineCoefficient(line, kTightnessLineName, SI_TIGHTNESS);
    else
        AddFactorLineCoefficient(line, kFactorLineName, SI_NONE);
    SendHostLogCode(kNewFactorLineLogCode);
    // The coefficients apply to the lines above them up to a total, which comes with the line.
    ComPtr<IFormLine> total;
    master.CreateLine(line->GetLineID(), master.LineTypes().base + LT_TOTAL, 0, 0, kCompanionLineMode,
                      total.Put());
    ThrowIfFailed(line->SetData(&data));
    master.SetupFactorLineEx(line);
    return master.OpenFactorLineDesigner(line, total.Get());
}

bool CLineInitHooks::InitNewSectionLine(IFormLine* line)
{
    MasterOf(*this).SetupExpenseLineData(line);
    return true;
}

bool CLineInitHooks::NeedsResourceLine(const void* entry)
{
    if (!entry)
        return false;
    // An entry of a rate's lists: its record type, then its record.
    int32_t type = 0;
    std::memcpy(&type, entry, sizeof type);
    const void* record = static_cast<const uint8_t*>(entry) + sizeof type;
    switch (type) {
    case RecordType::Material:
        return NeedsMaterialResourceLine(record);
    case RecordType::Machine:
        return NeedsMachineResourceLine(record);
    case RecordType::Labour:
        return NeedsLabourResourceLine(record);
    default:
        return false;
    }
}

bool CLineInitHooks::NeedsMaterialResourceLine(const void* material)
{
    if (!material)
        return false;
    switch (static_cast<const EXPENSE_MATERIAL*>(material)->fUsed) {
    case UM_UNUSED_BASE:
    case UM_EQUIPMENT_BASE:
        return true;
    case UM_UNUSED:
    case UM_BACK:
    case UM_EQUIPMENT:
        return MasterOf(*this).Options().addResources;
    default:
        return false;
    }
}

void CLineInitHooks::InitFactorLineRecord(IFormLine* line)
{
    if (!line)
        return;
    const _EXTENDED_DATA data = EmptyRateRecord();
    AddFactorLineCoefficient(line, kFactorLineName, SI_NONE);
    line->SetData(&data);
}
