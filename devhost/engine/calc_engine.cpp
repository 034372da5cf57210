#include "devhost/engine/calc_engine.h"

#include "common/rate_amounts.h"
#include "devhost/host/expression.h"
#include "host/amount_types.h"
#include "host/expense_factor.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/job_kind_info.h"
#include "host/machine_aux.h"
#include "platform/com_ptr.h"
#include "platform/task_memory.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <optional>
#include <set>

namespace devhost {
namespace {

constexpr int32_t kAllJobKinds = -2;

/// Bits of the settings' calculation flags that say where unaccounted resources go: into the direct cost
/// with materials, resp. machines, or into amounts of their own.
constexpr uint32_t kUnusedMaterialsInDirect = 0x1;
constexpr uint32_t kUnusedMachinesInDirect = 0x400;
/// The settings bit of "count coefficient lines in the totals by job kind or definer".
constexpr uint32_t kFactorsForTotals = 0x40000;

/// The fields of a TOTAL_VALUE that one cost adds to.
enum Fields : unsigned
{
    Direct = 0x1,
    Salary = 0x2,
    Machines = 0x4,
    Materials = 0x10,
};

TOTAL_VALUE CostOf(unsigned fields, double x)
{
    TOTAL_VALUE v{};
    v.dblDir = fields & Direct ? x : 0.0;
    v.dblSal = fields & Salary ? x : 0.0;
    v.dblMach = fields & Machines ? x : 0.0;
    v.dblMat = fields & Materials ? x : 0.0;
    return v;
}

bool IsReturnable(int usage)
{
    return usage == UM_BACK || usage == UM_RESOURCE_BACK;
}

bool IsZero(const TOTAL_VALUE& value)
{
    const double* field = &value.dblDir;
    return std::all_of(field, field + 7, [](double x) { return x == 0.0; });
}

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

/// Workers' labour hours per unit: the labour entries other than the machinists' (code "2") and the norm
/// values, which a rate keeps as labour entries named after them.
double WorkersLabourHours(const SINGLE_EXPENSE& rate)
{
    constexpr const wchar_t* kNormValues[] = {L"P", L"A", L"prevP", L"prevA", L"nextP", L"nextA"};
    const auto isNormValue = [&](const wchar_t* code) {
        return std::any_of(std::begin(kNormValues), std::end(kNormValues),
                           [code](const wchar_t* name) { return std::wcscmp(code, name) == 0; });
    };
    double hours = 0.0;
    for (int i = 0; rate.pLabourCosts && i < rate.iLabourCount; ++i) {
        const LabourCost& labour = rate.pLabourCosts[i].Labour;
        if (std::wcscmp(labour.wcCode, L"2") != 0 && !isNormValue(labour.wcCode))
            hours += labour.dblCost;
    }
    return hours;
}

double FactorOf(const LINE_CALC_ITEM& item, int component)
{
    return item.pLine ? item.pLine->GetFactor(component) : 1.0;
}

/// The general multiplier of the line's own coefficient record; nothing when it keeps none.
std::optional<double> OwnFactorOf(const LINE_CALC_ITEM& item)
{
    EXPENSE_FACTOR factor{};
    if (!item.pLine || item.pLine->GetFactorRecord(&factor) != S_OK)
        return std::nullopt;
    return factor.dblDir;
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
    m_flags = record->dwCalcFlags;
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
    m_open.clear();
    m_closed.clear();
    m_amounts.clear();
    m_jobKindTotals.clear();
    m_directCosts.clear();
    m_rates.clear();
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
    m_counting = (item.dwCalcFlags & LineFlag::InTotal) != 0;
    _EXTENDED_DATA* data = item.pData;
    switch (item.iKind) {
    case CalcItemKind::Rate:
        return data && data->iType == RecordType::Expense && CalculateRate(item, data->Expense);
    case CalcItemKind::AdditionalSum:
        return data && data->iType == RecordType::Expense && CalculateAdditionalSum(item, data->Expense);
    case CalcItemKind::Factor:
        return data && data->iType == RecordType::Expense && CalculateFactor(item, data->Expense);
    case CalcItemKind::MaterialLine:
        // A material line left out of the total is not calculated at all.
        if (EXP_MATERIAL* record = BlockRecord<EXP_MATERIAL>(data); record && m_counting)
            return CalculateMaterialRecord(item, *record, false);
        return false;
    case CalcItemKind::Transport:
        if (EXP_MATERIAL* record = BlockRecord<EXP_MATERIAL>(data))
            return CalculateTransport(item, *record);
        return false;
    case CalcItemKind::LoadUnload:
        if (EXP_MATERIAL* record = BlockRecord<EXP_MATERIAL>(data))
            return CalculateLoading(item, *record);
        return false;
    case CalcItemKind::MachineLine:
        if (EXP_MACHINE2* record = BlockRecord<EXP_MACHINE2>(data))
            return CalculateMachineRecord(item, *record, false);
        return false;
    case CalcItemKind::MaterialResource:
        if (EXP_MATERIAL* record = ResourceRecord<EXP_MATERIAL>(item))
            return CalculateMaterialRecord(item, *record, true);
        return false;
    case CalcItemKind::MachineResource:
        if (EXP_MACHINE2* record = ResourceRecord<EXP_MACHINE2>(item))
            return CalculateMachineRecord(item, *record, true);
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
    if (item.pLine) {
        m_directCosts[item.pLine->GetLineID()] = v.dblDir;
        m_rates[item.pLine->GetLineID()] = {x, m_counting};
    }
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

bool CalcEngine::TakeFromRate(int32_t rateLineId, double rate, double& quantity, bool rateAlone)
{
    const auto found = m_rates.find(rateLineId);
    if (found == m_rates.end())
        return false;
    m_counting = (rateAlone || m_counting) && found->second.inTotal;
    return Assign(quantity, Number(found->second.quantity * rate));
}

bool CalcEngine::CalculateMaterialRecord(LINE_CALC_ITEM& item, EXP_MATERIAL& record, bool resource)
{
    // A returnable material under a rate counts by its rate's bit alone.
    bool differs = resource && TakeFromRate(record.liExpenceLineID, record.dblRate, record.dblQuantity,
                                            IsReturnable(record.fUsed));
    // A returnable material of no base is priced by its consumption alone, as the table shows it.
    const bool priceless = resource && record.iOldDBID == 0 && IsReturnable(record.fUsed);
    const double price = priceless ? 1.0 : record.dblPrice;
    const double total = Money(price * record.dblQuantity * FactorOf(item, SI_MATERIAL));
    differs |= Assign(record.dblTotal, total);
    RouteMaterial(item, record.fUsed, total, resource);
    return differs;
}

void CalcEngine::RouteMaterial(const LINE_CALC_ITEM& item, int usage, double total, bool resource)
{
    switch (usage) {
    case UM_UNUSED:
    case UM_EQUIPMENT:
        if (!(m_flags & kUnusedMaterialsInDirect)) {
            CountAmount(item, usage == UM_UNUSED ? AT_UNUSED_MATERIALS : AT_EQUIPMENT, total);
            return;
        }
        break;
    case UM_UNUSED_BASE:
    case UM_EQUIPMENT_BASE:
        break;
    case UM_BACK:
    case UM_RESOURCE_BACK:
        CountAmount(item, AT_RESOURCE_BACK, total);
        return;
    default:
        if (resource)
            return;
        break;
    }
    Count(item, CostOf(Direct | Materials, total));
}

bool CalcEngine::CalculateTransport(LINE_CALC_ITEM& item, EXP_MATERIAL& record)
{
    const double total = Money(record.dblPrice * record.dblQuantity);
    const bool differs = Assign(record.dblTotal, total);
    RouteTransport(item, total);
    return differs;
}

void CalcEngine::RouteTransport(const LINE_CALC_ITEM& item, double total)
{
    // The first of the line's bits decides.
    const uint32_t bits = item.dwCalcFlags;
    if (bits & LineFlag::TransportToMaterials)
        Count(item, CostOf(Direct | Materials, total));
    else if (bits & LineFlag::TransportToUnusedMaterials)
        CountUnlessUnused(item, CostOf(Direct | Materials, total), !(m_flags & kUnusedMaterialsInDirect),
                          AT_UNUSED_MATERIALS);
    else if (bits & LineFlag::TransportToUnusedMachines)
        CountUnlessUnused(item, CostOf(Direct | Machines, total), !(m_flags & kUnusedMachinesInDirect),
                          AT_UNUSED_MACHINES);
    else if (bits & LineFlag::TransportToMachines)
        Count(item, CostOf(Direct | Machines, total));
    else if (bits & LineFlag::TransportTotal)
        CountAmount(item, AT_TRANSPORT, total);
}

void CalcEngine::CountUnlessUnused(const LINE_CALC_ITEM& item, const TOTAL_VALUE& value, bool unused,
                                   int unusedType)
{
    if (unused)
        CountAmount(item, unusedType, value.dblDir);
    else
        Count(item, value);
}

bool CalcEngine::CalculateLoading(LINE_CALC_ITEM& item, EXP_MATERIAL& record)
{
    const double total = Money(Money(record.dblPrice * record.dblQuantity) * OwnFactorOf(item).value_or(1.0));
    const double wages = Money(record.dblRate * record.dblQuantity);
    const bool differs = Assign(record.dblTotal, total);
    RouteLoading(item, total, wages);
    return differs;
}

void CalcEngine::RouteLoading(const LINE_CALC_ITEM& item, double total, double wages)
{
    const uint32_t bits = item.dwCalcFlags;
    TOTAL_VALUE withWages = CostOf(Direct | Machines, total);
    withWages.dblMachSal = wages;
    if (bits & LineFlag::LoadToSalary) {
        Count(item, CostOf(Direct | Salary, total));
    } else if (bits & LineFlag::LoadToMaterials) {
        Count(item, CostOf(Direct | Materials, total));
    } else if (bits & LineFlag::LoadToUnusedMaterials) {
        CountUnlessUnused(item, CostOf(Direct | Materials, total), !(m_flags & kUnusedMaterialsInDirect),
                          AT_UNUSED_MATERIALS);
    } else if (bits & LineFlag::LoadToUnusedMachines) {
        if (m_flags & kUnusedMachinesInDirect) {
            Count(item, withWages);
        } else {
            CountAmount(item, AT_UNUSED_MACHINES, total);
            CountAmount(item, AT_UNUSED_MACH_SALARY, wages);
        }
    } else if (bits & (LineFlag::LoadingTotal | LineFlag::UnloadingTotal)) {
        const bool loading = (bits & LineFlag::LoadingTotal) != 0;
        CountAmount(item, loading ? AT_LOADING : AT_UNLOADING, total);
        CountAmount(item, loading ? AT_LOADING_SALARY : AT_UNLOADING_SALARY, wages);
        CountAmount(item, AT_LOAD_UNLOAD, total);
        CountAmount(item, AT_LOAD_UNLOAD_SALARY, wages);
    } else if (bits & LineFlag::LoadToMachines) {
        Count(item, withWages);
    }
}

bool CalcEngine::CalculateMachineRecord(LINE_CALC_ITEM& item, EXP_MACHINE2& record, bool resource)
{
    const bool quantityDiffers =
        resource && TakeFromRate(item.iParentLineID, record.dblRate, record.dblQuantity);
    const double x = record.dblQuantity;
    TOTAL_VALUE v{};
    v.dblDir = v.dblMach = Money(record.dblPrice * x * FactorOf(item, SI_MACHINE));
    v.dblMachSal = Money(record.dblMachSalary * x * FactorOf(item, SI_MACH_SALARY));
    v.dblMachLC = Number(record.dblMachLabourCost * x * FactorOf(item, SI_MACH_LABOUR_COST));
    bool differs = quantityDiffers;
    differs |= Assign(record.dblTotal, v.dblDir);
    differs |= Assign(record.dblPriceTotal, v.dblDir);
    // The cost that a machine line shows.
    differs |= Assign(record.dblSuperTotal, v.dblDir);
    differs |= Assign(record.dblMachSalaryTotal, v.dblMachSal);
    differs |= Assign(record.dblMachLabourCostTotal, v.dblMachLC);
    RouteMachine(item, v, record.fUsed, resource);
    return differs;
}

void CalcEngine::RouteMachine(const LINE_CALC_ITEM& item, const TOTAL_VALUE& value, int usage, bool resource)
{
    if (usage == UM_UNUSED_BASE || (usage == UM_UNUSED && (m_flags & kUnusedMachinesInDirect))) {
        Count(item, value);
    } else if (usage == UM_UNUSED) {
        CountAmount(item, AT_UNUSED_MACHINES, value.dblMach);
        CountAmount(item, AT_UNUSED_MACH_SALARY, value.dblMachSal);
        CountAmount(item, AT_UNUSED_MACH_LABOUR_COST, value.dblMachLC);
    } else if (!resource) {
        // A machine line of any other status is priced elsewhere; only its machinists' hours count.
        TOTAL_VALUE hours{};
        hours.dblMachLC = value.dblMachLC;
        Count(item, hours);
    }
}

bool CalcEngine::CalculateFactor(LINE_CALC_ITEM& item, SINGLE_EXPENSE& factor)
{
    // A coefficient line that has no coefficient record yet is left as it is and adds nothing.
    const std::optional<double> own = OwnFactorOf(item);
    if (!own)
        return false;
    const double k = *own;
    const AMOUNT_KEY key{item.iDefiner, item.iIndexJobKindID, item.iIndirectJobKindID, AT_TOTAL_VALUE};
    const auto directOf = [&key](const Totals& totals) {
        const auto found = totals.find(key);
        return found == totals.end() ? 0.0 : found->second.dblDir;
    };
    const double direct = Money((directOf(m_closed) + directOf(m_open)) * k);
    if (m_counting && (m_flags & kFactorsForTotals) &&
        (key.iDefiner != 0 || key.iIndexJobKindID >= -1 || key.iIndirectJobKindID >= -1)) {
        // A coefficient line that counts also raises what each definer's lines count for their pair of job
        // kinds. The raise joins the lines since the last total, as the coefficient line's own cost does, so
        // that a total that takes what the one before closed counts what that one closed once.
        const auto bound = [](const AMOUNT_KEY& entry) {
            return entry.iDefiner != 0 && entry.iIndexJobKindID >= -1 && entry.iIndirectJobKindID >= -1 &&
                   entry.iType == AT_TOTAL_VALUE;
        };
        for (const auto& [entry, value] : m_closed)
            if (bound(entry) && value.dblDir != 0)
                m_open.try_emplace(entry);
        for (auto& [entry, value] : m_open)
            if (bound(entry)) {
                const auto closed = m_closed.find(entry);
                value.dblDir +=
                    Money((value.dblDir + (closed == m_closed.end() ? 0.0 : closed->second.dblDir)) * k);
            }
    }
    bool differs = Assign(factor.dblDirectTotal, direct);
    differs |= Assign(factor.dblDirectCost, direct);
    Count(item, CostOf(Direct, direct));
    return differs;
}

bool CalcEngine::CalculateTotal(LINE_CALC_ITEM& item)
{
    _EXTENDED_DATA* data = item.pData;
    if (!data || data->iType != RecordType::Blocks)
        return false;
    const auto* head = static_cast<const TOTAL_BLOCK*>(data->Blocks.pBlocks[LineBlock::Total]);
    if (data->Blocks.cbBlocks[LineBlock::Total] < static_cast<int>(sizeof(TOTAL_BLOCK)))
        head = nullptr;
    const uint32_t flags = head ? head->dwTotalFlags : 0;
    // A total closes the lines since the one before it, and with them what that one closed when it says so.
    Totals closing = std::move(m_open);
    m_open.clear();
    if (flags & TotalFlag::IncludePrevious)
        for (const auto& [key, value] : m_closed)
            AddInto(closing[key], value);
    m_closed = std::move(closing);

    std::vector<std::uint8_t> bytes(sizeof(KEYED_RECORD_ARRAY) + m_closed.size() * sizeof(KEYED_RECORD));
    auto* block = reinterpret_cast<KEYED_RECORD_ARRAY*>(bytes.data());
    block->iCount = static_cast<int32_t>(m_closed.size());
    KEYED_RECORD* entry = block->Items();
    for (const auto& [key, value] : m_closed)
        *entry++ = {key, value};
    bool differs = ReplaceBlock(*data, LineBlock::TotalRecords, bytes);
    auto* total = static_cast<TOTAL_ITEM*>(data->Blocks.pBlocks[LineBlock::TotalItem]);
    if (total && data->Blocks.cbBlocks[LineBlock::TotalItem] >= static_cast<int>(sizeof(TOTAL_ITEM))) {
        const int32_t definer = head && (flags & TotalFlag::ByDefiner) ? head->iDefiner : 0;
        const auto whole = m_closed.find({definer, kAllJobKinds, kAllJobKinds, AT_TOTAL_VALUE});
        const TOTAL_VALUE value = whole == m_closed.end() ? TOTAL_VALUE{} : whole->second;
        differs |= std::memcmp(&total->tvValues, &value, sizeof(value)) != 0;
        total->tvValues = value;
    }
    return differs;
}

void CalcEngine::Count(const LINE_CALC_ITEM& item, const TOTAL_VALUE& value)
{
    if (!m_counting || IsZero(value))
        return;
    const AMOUNT_KEY own{item.iDefiner, item.iIndexJobKindID, item.iIndirectJobKindID, AT_TOTAL_VALUE};
    for (const AMOUNT_KEY& key : KeyAndPartialKeys(own))
        AddInto(m_open[key], value);
    AddInto(m_jobKindTotals[{item.iIndexJobKindID, item.iIndirectJobKindID}], value);
}

void CalcEngine::CountAmount(const LINE_CALC_ITEM& item, int type, double value)
{
    if (!m_counting || value == 0)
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
