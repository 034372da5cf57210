#include "master/expense/line_fields.h"

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "host/host_ids.h"
#include "host/host_document.h"
#include "host/host_line.h"
#include "host/host_values.h"
#include "host/line_extra_data.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "master/expense/line_setup_hooks.h"

#include <cstring>
#include <tuple>

namespace {

/// The colour that marks the fields of a line for the user.
constexpr int32_t kMarkingColour = 0xFF0000;
constexpr int32_t kMarkedFields[] = {103, 104, 105};

constexpr uint32_t kStateBits[] = {0x1, 0x1000000};

} // namespace

void ResetLineExtraData(IFormLine* line)
{
    if (const auto extra = QueryAs<ILineExtraData>(line)) {
        LINE_EXTRA_DATA empty;
        ClearLineExtraData(empty);
        extra->SetData(&empty);
    }
}

void MarkLineFields(IFormLine* line)
{
    if (!line)
        return;
    for (const int32_t field : kMarkedFields)
        line->SetCellAttribute1(field, kMarkingColour);
}

void SyncLineStateFlags(IFormLine* source, IFormLine* target)
{
    if (!source || !target)
        return;
    const uint32_t from = source->GetCalcFlags();
    for (const uint32_t bit : kStateBits) {
        const uint32_t to = target->GetCalcFlags();
        if ((from & bit) != (to & bit))
            target->SetCalcFlags(bit, from & bit);
    }
}

std::string GetLineCodeText(IFormLine* line)
{
    return ToAnsi(GetLinePropertyText(line, LineField::Caption));
}

bool CLineSetupHooks::SetLineFieldDouble(IFormLine* line, int32_t field, double value)
{
    return SetLinePropertyDouble(line, field, value);
}

bool AmountKeyLessByValue::operator()(const AMOUNT_KEY& a, const AMOUNT_KEY& b) const
{
    return std::tie(a.iDefiner, a.iIndexJobKindID, a.iIndirectJobKindID, a.iType) <
           std::tie(b.iDefiner, b.iIndexJobKindID, b.iIndirectJobKindID, b.iType);
}

TaskPtr<std::uint8_t> WriteAmountBlock(const TotalsByKey& totals)
{
    const int32_t count = static_cast<int32_t>(totals.size());
    const size_t entry = sizeof(AMOUNT_KEY) + sizeof(TOTAL_VALUE);
    TaskPtr<std::uint8_t> block = MakeTaskMemory<std::uint8_t>(sizeof count + totals.size() * entry);
    std::uint8_t* at = block.Get();
    std::memcpy(at, &count, sizeof count);
    at += sizeof count;
    for (const auto& [key, value] : totals) {
        std::memcpy(at, &key, sizeof key);
        std::memcpy(at + sizeof key, &value, sizeof value);
        at += entry;
    }
    return block;
}

CountedArray<JOBKIND_RECORD> MakeJobKindRecordArray(std::span<const JOBKIND_RECORD> records)
{
    return TaskArray<JOBKIND_RECORD>(records).Detach();
}

void ApplyLineResourceMarks(CExpenseMaster& master, IFormLine* line)
{
    if (!IsRateLine(master, line))
        return;
    const SINGLE_EXPENSE* rate = GetLineExpenseRecord(line);
    if (!rate || !rate->pLabourCosts)
        return;
    CPriceCache& cache = master.PriceCache();
    for (int32_t i = 0; i < rate->iLabourCount; ++i) {
        const _EXTENDED_DATA& entry = rate->pLabourCosts[i];
        double price = 0.0;
        if (entry.iType == RecordType::Labour && !cache.FindCost(&entry.Labour, &price))
            cache.StoreCost(&entry.Labour);
    }
}
