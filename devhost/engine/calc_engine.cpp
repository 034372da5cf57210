#include "devhost/engine/calc_engine.h"

#include "common/line_items.h"
#include "devhost/host/expression.h"
#include "host/amount_types.h"
#include "host/expense_factor.h"
#include "host/host_line.h"
#include "host/job_kind_info.h"
#include "host/machine_aux.h"
#include "platform/com_ptr.h"
#include "platform/task_memory.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <set>

namespace devhost {
namespace {

constexpr int32_t kAllJobKinds = -2;

/// Where the registered class's apply step finds a rate's results.
double& UnitCostOf(LINE_CALC_ITEM& item)
{
    return item.dblResults1[9];
}
double& CurrentCostOf(LINE_CALC_ITEM& item)
{
    return item.dblResults2[13];
}

/// Stores `value` and answers whether it differed.
bool Assign(double& target, double value)
{
    const bool differs = target != value;
    target = value;
    return differs;
}

double NamedValue(const SINGLE_EXPENSE& rate, const wchar_t* name, double fallback)
{
    double value = fallback;
    GetNamedValue(&rate, name, value);
    return value;
}

/// The unit cost of a rate: P, or its interpolation towards the previous or the next rate when the
/// quantity lies between A and the midpoint to that neighbour.
double UnitCost(const SINGLE_EXPENSE& rate)
{
    const double p = NamedValue(rate, L"P", rate.dblDirectCost);
    const double a = NamedValue(rate, L"A", 0.0);
    const double prevP = NamedValue(rate, L"prevP", 0.0);
    const double prevA = NamedValue(rate, L"prevA", 0.0);
    const double nextP = NamedValue(rate, L"nextP", 0.0);
    const double nextA = NamedValue(rate, L"nextA", 0.0);
    const double x = rate.dblQuantity;
    if (prevA != 0 && (prevA + a) * 0.5 <= x && x < a)
        return p - (a - x) * (p - prevP) / (a - prevA);
    if (nextA != 0 && a < x && x <= (nextA + a) * 0.5)
        return p - (a - x) * (p - nextP) / (a - nextA);
    return p;
}

/// Workers' labour hours per unit: the labour entries other than the machinists' (code "2").
double WorkersLabourHours(const SINGLE_EXPENSE& rate)
{
    double hours = 0.0;
    for (int i = 0; rate.pLabourCosts && i < rate.iLabourCount; ++i) {
        const LabourCost& labour = rate.pLabourCosts[i].Labour;
        if (std::wcscmp(labour.wcCode, L"2") != 0)
            hours += labour.dblCost;
    }
    return hours;
}

double FactorOf(const LINE_CALC_ITEM& item, int component)
{
    return item.pLine ? item.pLine->GetFactor(component) : 1.0;
}

/// A key and the partial keys its amounts also count under: the definer for all job kinds, the whole
/// estimate for all job kinds, per indexation job kind, per indirect-cost job kind and per pair.
std::vector<AMOUNT_KEY> KeyAndPartialKeys(const AMOUNT_KEY& key)
{
    const auto [definer, indexing, indirect, type] = key;
    const bool pair = indexing >= -1 && indirect >= -1;
    std::vector<AMOUNT_KEY> keys{key};
    if (pair)
        keys.push_back({definer, kAllJobKinds, kAllJobKinds, type});
    if (definer != 0)
        keys.push_back({0, kAllJobKinds, kAllJobKinds, type});
    if (indexing >= -1)
        keys.push_back({0, indexing, kAllJobKinds, type});
    if (indirect >= -1)
        keys.push_back({0, kAllJobKinds, indirect, type});
    if (definer != 0 && pair)
        keys.push_back({0, indexing, indirect, type});
    return keys;
}

void AddInto(TOTAL_VALUE& sum, const TOTAL_VALUE& value)
{
    double* target = &sum.dblDir;
    const double* source = &value.dblDir;
    for (int i = 0; i < 7; ++i)
        target[i] += source[i];
}

/// Block 0 of a type-5 record when it holds at least a `Record`.
template <class Record>
Record* BlockRecord(_EXTENDED_DATA* data)
{
    if (!data || data->iType != RecordType::Blocks || !data->Blocks.pBlocks[LineBlock::Record] ||
        data->Blocks.cbBlocks[LineBlock::Record] < static_cast<int>(sizeof(Record)))
        return nullptr;
    return static_cast<Record*>(data->Blocks.pBlocks[LineBlock::Record]);
}

/// The record of a resource line shown under a rate.
template <class Record>
Record* ResourceRecord(const LINE_CALC_ITEM& item)
{
    const auto lineData = QueryAs<IExpenseLineData>(item.pLine);
    if (!lineData || lineData->GetRecordSize() < static_cast<int32_t>(sizeof(Record)))
        return nullptr;
    return static_cast<Record*>(lineData->GetRecord());
}

/// Replaces the block of a record by a task-memory copy of `bytes`; false when it held them already.
bool ReplaceBlock(_EXTENDED_DATA& data, int index, const std::vector<std::uint8_t>& bytes)
{
    void*& block = data.Blocks.pBlocks[index];
    int& size = data.Blocks.cbBlocks[index];
    if (block && size == static_cast<int>(bytes.size()) &&
        std::memcmp(block, bytes.data(), bytes.size()) == 0)
        return false;
    TaskPtr<std::uint8_t> copy = MakeTaskMemory<std::uint8_t>(bytes.size());
    std::memcpy(copy.Get(), bytes.data(), bytes.size());
    CoTaskMemFree(block);
    block = copy.Detach();
    size = static_cast<int>(bytes.size());
    return true;
}

} // namespace

bool CalcEngine::KeyLess::operator()(const AMOUNT_KEY& a, const AMOUNT_KEY& b) const
{
    return std::memcmp(&a, &b, sizeof(AMOUNT_KEY)) < 0;
}

HRESULT CalcEngine::SetSettings(const void* settings, int32_t size)
{
    const CALC_SETTINGS* record = nullptr;
    if (size == sizeof(CALC_SETTINGS_EX))
        record = static_cast<const CALC_SETTINGS_EX*>(settings)->pSettings;
    else if (size == sizeof(CALC_SETTINGS))
        record = static_cast<const CALC_SETTINGS*>(settings);
    if (!record)
        return E_INVALIDARG;
    m_numberDigits = record->iNumberDigits;
    m_moneyDigits = record->iMoneyDigits;
    return S_OK;
}

HRESULT CalcEngine::SetLines(CountedArray<LINE_CALC_ITEM>* items, int32_t itemSize, LineIdArray* changes)
{
    if (!items || itemSize != sizeof(LINE_CALC_ITEM))
        return E_INVALIDARG;
    m_items = *items;
    m_changes = changes;
    return S_OK;
}

double CalcEngine::Money(double value) const
{
    return RoundDecimal(value, m_moneyDigits);
}

double CalcEngine::Number(double value) const
{
    return RoundDecimal(value, m_numberDigits);
}

HRESULT CalcEngine::Calculate()
{
    m_totals.clear();
    m_amounts.clear();
    m_jobKindTotals.clear();
    m_directCosts.clear();
    std::set<int32_t> changed(m_changes ? m_changes->begin() : nullptr,
                              m_changes ? m_changes->end() : nullptr);
    bool anyChanged = false;
    for (LINE_CALC_ITEM& item : m_items) {
        bool differs = CalculateItem(item);
        if (item.pLine)
            differs |= ResultsAreNew(item);
        item.bChanged = differs ? 1 : 0;
        item.bRedraw = item.bChanged;
        if (differs && item.pLine) {
            changed.insert(item.pLine->GetLineID());
            anyChanged = true;
        }
    }
    if (m_changes && anyChanged) {
        TaskArray<int32_t> ids{std::vector<int32_t>(changed.begin(), changed.end())};
        CoTaskMemFree(m_changes->items);
        *m_changes = ids.Detach();
    }
    return S_OK;
}

bool CalcEngine::ResultsAreNew(LINE_CALC_ITEM& item)
{
    // The item comes fresh in every run and the line shows its results only when they are applied: what
    // this engine has not yet given the line is new to it, whatever its record held.
    const std::pair<double, double> results{UnitCostOf(item), CurrentCostOf(item)};
    const auto [given, first] = m_lastResults.try_emplace(item.pLine->GetLineID(), results);
    if (first)
        return true;
    if (given->second == results)
        return false;
    given->second = results;
    return true;
}

bool CalcEngine::CalculateItem(LINE_CALC_ITEM& item)
{
    _EXTENDED_DATA* data = item.pData;
    switch (item.iKind) {
    case CalcItemKind::Rate:
        return data && data->iType == RecordType::Expense && CalculateRate(item, data->Expense);
    case CalcItemKind::AdditionalSum:
        return data && data->iType == RecordType::Expense && CalculateAdditionalSum(item, data->Expense);
    case CalcItemKind::MaterialLine:
    case CalcItemKind::Transport:
    case CalcItemKind::LoadUnload:
        if (EXP_MATERIAL* record = BlockRecord<EXP_MATERIAL>(data))
            return CalculateMaterialRecord(item, *record, true);
        return false;
    case CalcItemKind::MachineLine:
        if (EXP_MACHINE2* record = BlockRecord<EXP_MACHINE2>(data))
            return CalculateMachineRecord(item, *record, true);
        return false;
    case CalcItemKind::MaterialResource:
        if (EXP_MATERIAL* record = ResourceRecord<EXP_MATERIAL>(item))
            return CalculateMaterialRecord(item, *record, false);
        return false;
    case CalcItemKind::MachineResource:
        if (EXP_MACHINE2* record = ResourceRecord<EXP_MACHINE2>(item))
            return CalculateMachineRecord(item, *record, false);
        return false;
    case CalcItemKind::Total:
        return CalculateTotal(item);
    default:
        return false;
    }
}

bool CalcEngine::CalculateRate(LINE_CALC_ITEM& item, SINGLE_EXPENSE& rate)
{
    const double x = rate.dblQuantity;
    const double unit = UnitCost(rate);
    TOTAL_VALUE v{};
    v.dblDir = Money(unit * x * FactorOf(item, SI_DIRECT));
    v.dblSal = Money(rate.dblSalary * x * FactorOf(item, SI_SALARY));
    v.dblMach = Money(rate.dblMachines * x * FactorOf(item, SI_MACHINE));
    v.dblMachSal = Money(rate.dblMachSalary * x * FactorOf(item, SI_MACH_SALARY));
    v.dblMat = Money(rate.dblMaterials * x * FactorOf(item, SI_MATERIAL));
    v.dblLC = Number(WorkersLabourHours(rate) * x * FactorOf(item, SI_LABOUR_COST));
    v.dblMachLC = Number(rate.dblMachLabourCost * x * FactorOf(item, SI_MACH_LABOUR_COST));
    bool differs = Assign(rate.dblDirectTotal, v.dblDir);
    differs |= Assign(rate.dblSalaryTotal, v.dblSal);
    differs |= Assign(rate.dblMachinesTotal, v.dblMach);
    differs |= Assign(rate.dblMachSalaryTotal, v.dblMachSal);
    differs |= Assign(rate.dblMaterialsTotal, v.dblMat);
    differs |= Assign(rate.dblLabourCostTotal, v.dblLC);
    differs |= Assign(rate.dblMachLabourCostTotal, v.dblMachLC);
    UnitCostOf(item) = unit;
    CurrentCostOf(item) = v.dblDir;
    Count(item, v);
    if (item.pLine)
        m_directCosts[item.pLine->GetLineID()] = v.dblDir;
    return differs;
}

bool CalcEngine::CalculateAdditionalSum(LINE_CALC_ITEM& item, SINGLE_EXPENSE& sum)
{
    // The sum is what the user entered: its seven totals are counted as they stand and never rewritten.
    TOTAL_VALUE v{};
    v.dblDir = sum.dblDirectTotal;
    v.dblSal = sum.dblSalaryTotal;
    v.dblMach = sum.dblMachinesTotal;
    v.dblMachSal = sum.dblMachSalaryTotal;
    v.dblMat = sum.dblMaterialsTotal;
    v.dblLC = sum.dblLabourCostTotal;
    v.dblMachLC = sum.dblMachLabourCostTotal;
    Count(item, v);
    return false;
}

bool CalcEngine::CalculateMaterialRecord(LINE_CALC_ITEM& item, EXP_MATERIAL& record, bool counted)
{
    const double total = Money(record.dblPrice * record.dblQuantity * FactorOf(item, SI_MATERIAL));
    const bool differs = Assign(record.dblTotal, total);
    if (counted) {
        TOTAL_VALUE v{};
        v.dblDir = total;
        v.dblMat = total;
        Count(item, v);
        switch (record.fUsed) {
        case UM_TRANSPORT:
            CountAmount(item, AT_TRANSPORT, total);
            break;
        case UM_LOADING:
            CountAmount(item, AT_LOADING, total);
            break;
        case UM_UNLOADING:
            CountAmount(item, AT_UNLOADING, total);
            break;
        default:
            break;
        }
    }
    return differs;
}

bool CalcEngine::CalculateMachineRecord(LINE_CALC_ITEM& item, EXP_MACHINE2& record, bool counted)
{
    const double x = record.dblQuantity;
    TOTAL_VALUE v{};
    v.dblDir = v.dblMach = Money(record.dblPrice * x * FactorOf(item, SI_MACHINE));
    v.dblMachSal = Money(record.dblMachSalary * x * FactorOf(item, SI_MACH_SALARY));
    v.dblMachLC = Number(record.dblMachLabourCost * x * FactorOf(item, SI_MACH_LABOUR_COST));
    bool differs = Assign(record.dblTotal, v.dblDir);
    differs |= Assign(record.dblPriceTotal, v.dblDir);
    differs |= Assign(record.dblMachSalaryTotal, v.dblMachSal);
    differs |= Assign(record.dblMachLabourCostTotal, v.dblMachLC);
    if (counted)
        Count(item, v);
    return differs;
}

bool CalcEngine::CalculateTotal(LINE_CALC_ITEM& item)
{
    _EXTENDED_DATA* data = item.pData;
    if (!data || data->iType != RecordType::Blocks)
        return false;
    std::vector<std::uint8_t> bytes(sizeof(KEYED_RECORD_ARRAY) + m_totals.size() * sizeof(KEYED_RECORD));
    auto* block = reinterpret_cast<KEYED_RECORD_ARRAY*>(bytes.data());
    block->iCount = static_cast<int32_t>(m_totals.size());
    KEYED_RECORD* entry = block->Items();
    for (const auto& [key, value] : m_totals)
        *entry++ = {key, value};
    bool differs = ReplaceBlock(*data, LineBlock::TotalRecords, bytes);
    auto* total = static_cast<TOTAL_ITEM*>(data->Blocks.pBlocks[LineBlock::TotalItem]);
    if (total && data->Blocks.cbBlocks[LineBlock::TotalItem] >= static_cast<int>(sizeof(TOTAL_ITEM))) {
        const auto whole = m_totals.find({0, kAllJobKinds, kAllJobKinds, AT_TOTAL_VALUE});
        const TOTAL_VALUE value = whole == m_totals.end() ? TOTAL_VALUE{} : whole->second;
        differs |= std::memcmp(&total->tvValues, &value, sizeof(value)) != 0;
        total->tvValues = value;
    }
    return differs;
}

void CalcEngine::Count(const LINE_CALC_ITEM& item, const TOTAL_VALUE& value)
{
    const AMOUNT_KEY own{item.iDefiner, item.iIndexJobKindID, item.iIndirectJobKindID, AT_TOTAL_VALUE};
    for (const AMOUNT_KEY& key : KeyAndPartialKeys(own))
        AddInto(m_totals[key], value);
    AddInto(m_jobKindTotals[{item.iIndexJobKindID, item.iIndirectJobKindID}], value);
}

void CalcEngine::CountAmount(const LINE_CALC_ITEM& item, int type, double value)
{
    if (value == 0)
        return;
    for (const AMOUNT_KEY& key :
         KeyAndPartialKeys({item.iDefiner, item.iIndexJobKindID, item.iIndirectJobKindID, type}))
        m_amounts[key] += value;
}

HRESULT CalcEngine::GetLineValue(double* value, int32_t code, int32_t lineId)
{
    if (!value)
        return E_POINTER;
    constexpr int32_t kOverhead = 13, kProfit = 14;
    if ((code != kOverhead && code != kProfit) || !m_directCosts.contains(lineId))
        return S_FALSE;
    // The stand-in charges no overhead and no profit.
    *value = 0.0;
    return S_OK;
}

HRESULT CalcEngine::GetJobKindInfo(std::vector<JOBKIND_INFO>* jobKinds, int32_t entrySize)
{
    if (!jobKinds || entrySize != sizeof(JOBKIND_INFO))
        return E_INVALIDARG;
    for (JOBKIND_INFO& info : *jobKinds) {
        const auto found = m_jobKindTotals.find({info.jkIndexing.iID, info.jkIndirect.iID});
        const TOTAL_VALUE value = found == m_jobKindTotals.end() ? TOTAL_VALUE{} : found->second;
        std::copy_n(&value.dblDir, 7, info.dblTotals);
    }
    return S_OK;
}

HRESULT CalcEngine::GetResourceTotals(KEYED_VALUE_ARRAY** totals)
{
    if (!totals)
        return E_POINTER;
    const std::size_t size = sizeof(KEYED_VALUE_ARRAY) + m_amounts.size() * sizeof(KEYED_VALUE);
    TaskPtr<std::uint8_t> bytes = MakeTaskMemory<std::uint8_t>(size);
    auto* block = reinterpret_cast<KEYED_VALUE_ARRAY*>(bytes.Get());
    block->iCount = static_cast<int32_t>(m_amounts.size());
    KEYED_VALUE* entry = block->Items();
    for (const auto& [key, value] : m_amounts)
        *entry++ = {key, value};
    *totals = reinterpret_cast<KEYED_VALUE_ARRAY*>(bytes.Detach());
    return S_OK;
}

HRESULT CalcEngine::EndCalculation()
{
    m_items = {};
    m_changes = nullptr;
    return S_OK;
}

HRESULT CalcEngine::AddMachinistWage(const int32_t* rateLineId, const EXPRES_ITEM*, const wchar_t*,
                                     const double* wage)
{
    if (!rateLineId || !wage)
        return E_POINTER;
    m_wages[*rateLineId].push_back(*wage);
    return S_OK;
}

HRESULT CalcEngine::ClearMachinistWages()
{
    m_wages.clear();
    return S_OK;
}

} // namespace devhost
