#include "master/recalc/line_amounts.h"

#include "common/extended_data.h"
#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/numbers.h"
#include "host/amount_types.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/master_property_table.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kAllJobKinds = -2;
constexpr int32_t kNoJobKind = -1;

/// Cost groups: building, installation, equipment, other.
using GroupSums = std::array<double, 4>;

/// The group of a cost group code; anything outside 1 to 4 counts as building works.
std::size_t GroupIndex(int32_t code)
{
    return code >= 1 && code <= 4 ? static_cast<std::size_t>(code - 1) : 0;
}

const JOBKIND_INFO* FindPair(const std::vector<JOBKIND_INFO>& jobKinds, int32_t indexingId,
                             int32_t indirectId)
{
    for (const JOBKIND_INFO& info : jobKinds)
        if (info.HasPair(indexingId, indirectId))
            return &info;
    return nullptr;
}

const JOBKIND_INFO* FindIndirect(const std::vector<JOBKIND_INFO>& jobKinds, int32_t indirectId)
{
    for (const JOBKIND_INFO& info : jobKinds)
        if (info.jkIndirect.iID == indirectId)
            return &info;
    return nullptr;
}

double Gathered(const KeyedAmounts& amounts, AMOUNT_KEY key, int32_t type)
{
    key.iType = type;
    const auto found = amounts.find(key);
    return found == amounts.end() ? 0.0 : found->second;
}

/// The estimate's cost group as an amount type; none for an unknown one.
int GroupAmountType(int32_t costKind)
{
    switch (costKind) {
    case CostKind::Undefined:
    case CostKind::Construction:
        return AT_GROUP_BUILD;
    case CostKind::Montage:
        return AT_GROUP_MONTAGE;
    case CostKind::Equipment:
        return AT_GROUP_EQUIPMENT;
    case CostKind::Other:
        return AT_GROUP_OTHER;
    default:
        return AT_UNKNOWN_TYPE;
    }
}

/// Stores the amounts of one entry of the total line's totals.
void StoreTotalEntry(CExpenseMaster& master, const AMOUNT_KEY& entryKey, const TOTAL_VALUE& v,
                     int32_t costKind, GroupSums& groups)
{
    CStdMasterAmount& amounts = master.Amounts();
    const KeyedAmounts& gathered = master.EngineState().resourceTotals;
    const uint32_t flags = master.Options().calcFlags;
    AMOUNT_KEY key = entryKey;
    const auto store = [&](int type, double value) {
        key.iType = type;
        amounts.SetValue(key, value);
    };
    store(AT_DIRECT, v.dblDir);
    if (key.iDefiner == 0)
        if (const JOBKIND_INFO* info =
                FindPair(master.JobKindState().jobKinds, key.iIndexJobKindID, key.iIndirectJobKindID))
            groups[GroupIndex(info->jkIndirect.iType)] += v.dblDir;
    store(AT_SIMPLE, v.dblDir);
    store(AT_SALARY, v.dblSal);
    double materials = v.dblMat;
    if (flags & CalcFlag::SumUnusedMaterials)
        materials += Gathered(gathered, key, AT_UNUSED_MATERIALS) + Gathered(gathered, key, AT_EQUIPMENT);
    store(AT_MATERIALS, materials);
    const bool unusedMachines = (flags & CalcFlag::SumUnusedMachines) != 0;
    const auto withUnused = [&](double value, int type) {
        return unusedMachines ? value + Gathered(gathered, key, type) : value;
    };
    store(AT_MACHINES, withUnused(v.dblMach, AT_UNUSED_MACHINES));
    store(AT_MACH_SALARY, withUnused(v.dblMachSal, AT_UNUSED_MACH_SALARY));
    store(AT_MACH_LABOUR_COST, withUnused(v.dblMachLC, AT_UNUSED_MACH_LABOUR_COST));
    store(AT_LABOUR_COST, v.dblLC);
    if (const int group = GroupAmountType(costKind); group != AT_UNKNOWN_TYPE)
        store(group, v.dblDir);
}

void StoreGroupSums(CExpenseMaster& master, const GroupSums& sums, const std::array<int, 4>& types,
                    KeyedAmounts& amounts)
{
    for (std::size_t i = 0; i < sums.size(); ++i) {
        master.Amounts().SetValueOfType(types[i], sums[i]);
        const AMOUNT_KEY key{0, kAllJobKinds, kAllJobKinds, types[i]};
        AccumulateAmount(&key, sums[i], &amounts);
    }
}

/// Adds a returnable-material amount of the whole estimate to its cost group: that of the estimate without
/// an indirect-cost job kind, else that of the job kind, when the estimate has met it.
void AddBackAmountToGroup(const KeyedAmounts::value_type& entry, const std::vector<JOBKIND_INFO>& jobKinds,
                          int32_t costKind, GroupSums& sums)
{
    const auto& [key, value] = entry;
    if (key.iDefiner != 0 || key.iIndexJobKindID != kAllJobKinds)
        return;
    if (key.iIndirectJobKindID == kNoJobKind)
        sums[GroupIndex(costKind)] += value;
    else if (const JOBKIND_INFO* info = FindIndirect(jobKinds, key.iIndirectJobKindID))
        sums[GroupIndex(info->jkIndirect.iType)] += value;
}

/// Reads the totals of the last total line into the amount table; false when there are none.
bool CollectFromTotalLine(CExpenseMaster& master, int32_t costKind)
{
    const CLineTree& lines = master.Lines();
    const CLineTree::iterator total = lines.LastOfType(master.LineTypes().base + LT_TOTAL);
    KeyedTotalValues totals;
    if (total == lines.end() || !LoadTotalLineAmounts(master, total->line.Get(), &totals))
        return false;
    GroupSums groups{};
    for (const auto& [key, value] : totals)
        if (key.iType == AT_TOTAL_VALUE)
            StoreTotalEntry(master, key, value, costKind, groups);
    KeyedAmounts& gathered = master.EngineState().resourceTotals;
    for (const auto& [key, value] : gathered)
        if (master.Amounts().GetValue(key, nullptr) != 0)
            master.Amounts().SetValue(key, value);
    StoreGroupSums(master, groups,
                   {AT_JOBKIND_BUILD, AT_JOBKIND_MONTAGE, AT_JOBKIND_EQUIPMENT, AT_JOBKIND_OTHER}, gathered);
    return true;
}

/// The blocks of a total line and the index of the one that keeps its keyed records; null when the line
/// has no blocks or its kind keeps no records.
LINE_BLOCKS* KeyedRecordsOf(CExpenseMaster& master, IFormLine* line, int* index)
{
    _EXTENDED_DATA* data = line ? line->GetData() : nullptr;
    *index = LineKindRowOf(master, line).keyedRecordsBlock;
    if (!data || data->iType != RecordType::Blocks || *index < 0 || *index >= LineBlock::Count)
        return nullptr;
    return &data->Blocks;
}

} // namespace

bool LoadTotalLineAmounts(CExpenseMaster& master, IFormLine* line, KeyedTotalValues* totals)
{
    if (!line || !totals)
        return false;
    totals->clear();
    int index = 0;
    const LINE_BLOCKS* blocks = KeyedRecordsOf(master, line, &index);
    if (!blocks)
        return false;
    const int size = blocks->cbBlocks[index];
    const void* block = blocks->pBlocks[index];
    return block && size > 0 &&
           LoadIntoMap(static_cast<const KEYED_RECORD_ARRAY*>(block), static_cast<std::size_t>(size),
                       *totals);
}

bool StoreTotalLineAmounts(CExpenseMaster& master, IFormLine* line, const KeyedTotalValues& totals)
{
    int index = 0;
    LINE_BLOCKS* blocks = KeyedRecordsOf(master, line, &index);
    if (!blocks)
        return false;
    std::vector<std::uint8_t> bytes(sizeof(KEYED_RECORD_ARRAY) + totals.size() * sizeof(KEYED_RECORD));
    auto* array = reinterpret_cast<KEYED_RECORD_ARRAY*>(bytes.data());
    array->iCount = static_cast<int32_t>(totals.size());
    KEYED_RECORD* record = array->Items();
    for (const auto& [key, value] : totals)
        *record++ = {key, value};
    return ReplaceBlock(*blocks, index, bytes.data(), bytes.size());
}

void CollectBackAmounts(CExpenseMaster& master, KeyedAmounts& amounts,
                        const std::vector<JOBKIND_INFO>& jobKinds)
{
    const int32_t costKind = GetMasterPropertyInt(&master, Property::CostKind);
    GroupSums sums{};
    for (const auto& entry : amounts)
        if (entry.first.iType == AT_RESOURCE_BACK)
            AddBackAmountToGroup(entry, jobKinds, costKind, sums);
    StoreGroupSums(master, sums, {46, 47, 48, 49}, amounts);
}

void CollectLineAmounts(CExpenseMaster& master)
{
    const int32_t costKind = GetMasterPropertyInt(&master, Property::CostKind);
    master.Amounts().BeginChange();
    CollectFromTotalLine(master, costKind);
    CollectBackAmounts(master, master.EngineState().resourceTotals, master.JobKindState().jobKinds);
    master.Amounts().NotifyChanges(
        [&master](int column, int type) { master.NotifyDocument(column, nullptr, type); });
}
