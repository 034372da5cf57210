// A regional rate filled from a typed code: the rate of the code from the rate base, the lines that
// belonged to the rate before taken out, and the block of its special lines made anew.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/recalc/recalc_suppress_guard.h"
#include "master/regional/expense_master_msk.h"
#include "master/zevu/pi_mode_guards.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

/// The kinds at which the lines of the rate before them end: the next rate, a total, a text, an empty line
/// and a material line.
constexpr uint64_t kEndsRateLines = KindSet({LT_EXPENSE, LT_TOTAL, LT_TEXT, LT_EMPTY, LT_MATERIAL});

bool EndsRateLines(int32_t kind)
{
    return kind >= 0 && kind < 64 && (kEndsRateLines >> kind & 1u) != 0;
}

std::wstring Trimmed(const wchar_t* text)
{
    std::wstring trimmed(text ? text : L"");
    const auto first = trimmed.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return {};
    const auto last = trimmed.find_last_not_of(L" \t");
    return trimmed.substr(first, last - first + 1);
}

} // namespace

int32_t CExpenseMasterMsk::OwnerOfLine(IFormLine* line)
{
    switch (LineKindRowOf(*this, line).rateRow.link) {
    case RateLink::MaterialRecord:
        if (const EXP_MATERIAL* material = GetExpMaterial(line))
            return material->liExpenceLineID;
        return -1;
    case RateLink::SpecialBlock:
        if (const COST_PROFIT_DATA* block = GetSpecialLineData(line))
            return block->iExpenseLineID;
        return -1;
    case RateLink::LabourOwner:
        if (const void* owner = LineBlockOfSize(line, LabourLineBlock::Owner, BlockSize::CostProfit))
            return static_cast<const COST_PROFIT_DATA*>(owner)->iExpenseLineID;
        return -1;
    case RateLink::None:
        break;
    }
    return -1;
}

bool CExpenseMasterMsk::IsCollection1Or15Line(IFormLine* line)
{
    const auto data = QueryAs<IExpenseLineData>(line);
    const SINGLE_EXPENSE* rate = data ? data->GetExpense() : nullptr;
    if (!rate)
        return false;
    const std::wstring_view code(rate->wcCode);
    return code.starts_with(L"1.") || code.starts_with(L"15.");
}

bool CExpenseMasterMsk::FillExpenseLineFromCode(IFormLine* line, const wchar_t* code, int32_t loaderNumber,
                                                int32_t* status, bool loaderByte, const wchar_t* baseText,
                                                uint32_t flags)
{
    const CPIModeGuard mode(PriceIndexState());
    const CRecalcSuppressGuard quiet(*this);
    if (!CExpenseMasterPI::FillExpenseLineFromCode(line, code, loaderNumber, status, loaderByte, baseText,
                                                   flags))
        return false;
    // A rate whose code was cleared keeps no lines of its own, and gets none.
    if (Trimmed(code).empty())
        return true;
    if (GetLineExpenseRecord(line)) {
        if (IsCollection1Or15Line(line))
            line->SetCalcFlags(0, kMarkedRate);
        else
            line->SetCalcFlags(kMarkedRate, 0);
    }
    TakeOutRateLines(line);
    SetupExpenseLine(line);
    return AddRateSpecialLines(line);
}

void CExpenseMasterMsk::TakeOutRateLines(IFormLine* rateLine)
{
    const auto rate = Lines().Find(rateLine->GetLineID());
    if (rate == Lines().end())
        return;
    std::vector<int32_t> removed;
    for (auto entry = std::next(rate); entry != Lines().end(); ++entry) {
        IFormLine* line = entry->line.Get();
        const int32_t kind = LineKindOf(*this, line);
        if (EndsRateLines(kind))
            break;
        // Only the lines of this rate: those of another rate keep their data and place.
        if (LineKindRowOf(*this, line).rateRow.link == RateLink::None ||
            OwnerOfLine(line) != rateLine->GetLineID())
            continue;
        removed.push_back(entry->id);
    }
    for (const int32_t id : removed) {
        const auto entry = Lines().Find(id);
        _EXTENDED_DATA empty;
        std::memset(&empty, 0, sizeof empty);
        entry->line->SetData(&empty);
    }
    if (removed.empty())
        return;
    NotifyForm(static_cast<int32_t>(removed.size()), removed.data(), 0);
}

bool CExpenseMasterMsk::SetExpenseLineData(IFormLine* line, const _EXTENDED_DATA* data, int32_t definer,
                                           int32_t value)
{
    if (!CExpenseMasterMTSNNew::SetExpenseLineData(line, data, definer, value))
        return false;
    if (IsCollection1Or15Line(line))
        line->SetCalcFlags(0, kMarkedRate);
    else
        line->SetCalcFlags(kMarkedRate, 0);
    return true;
}

bool CExpenseMasterMsk::SyncExpenseLineV1(IFormLine* line, int32_t field)
{
    // Typing the code of an automatic rate loads the rate of that code with the block of its rows.
    if (field == LineField::Code)
        FillExpenseLineFromCode(line, GetLinePropertyText(line, field).c_str(), 0, nullptr, false, nullptr,
                                0);
    return true;
}
