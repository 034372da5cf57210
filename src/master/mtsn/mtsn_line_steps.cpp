// The calculation of the MTSN lines that stand on their own (material, machine, transport and loading lines,
// additional sums, coefficient lines), of the rows of a rate that follow its resources (labour, returnable
// materials), and of the lines that close a part of the table (totals, returnable totals). A line that counts
// adds its values under its key and under the partial keys of it; a total closes them.

#include "common/extended_data.h"
#include "common/host_values.h"
#include "host/amount_types.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "master/expense/expense_options.h"
#include "master/recalc/line_amounts.h"
#include "master/expense/line_kinds.h"
#include "master/jobkinds/effective_job_kinds.h"
#include "master/jobkinds/factor_records.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/mtsn/mtsn_calc_amounts.h"
#include "master/mtsn/mtsn_line_calc.h"

#include <map>
#include <vector>

namespace {

constexpr int32_t kAllJobKinds = -2;

bool Counts(IFormLine* line)
{
    return line && (line->GetCalcFlags() & LineFlag::InTotal) != 0;
}

bool IsReturnable(uint8_t usage)
{
    return usage == UM_BACK || usage == UM_RESOURCE_BACK;
}

double DirectOf(const KeyedTotalValues& totals, const AMOUNT_KEY& key)
{
    const auto found = totals.find(key);
    return found == totals.end() ? 0.0 : found->second.dblDir;
}

/// An entry of one definer for one pair of job kinds (none counting as one).
bool IsBoundEntry(const AMOUNT_KEY& key)
{
    return key.iDefiner != 0 && key.iIndexJobKindID >= -1 && key.iIndirectJobKindID >= -1 &&
           key.iType == AT_TOTAL_VALUE;
}

/// The general multiplier of the line's own coefficient record; none for a line without one.
bool ReadOwnFactor(IFormLine* line, double* value)
{
    const auto list = QueryAs<ICoefficient>(line);
    if (!list || list->GetCount() < 1)
        return false;
    EXPENSE_FACTOR factor = MakeFactorReadDefaults();
    if (FAILED(list->ReadFactor(0, &factor)))
        return false;
    *value = factor.dblDir;
    return true;
}

} // namespace

void MTSN_RATE_TOTALS::StartRate()
{
    std::fill(std::begin(components), std::end(components), 0.0);
    overhead = profit = direct = indirect = 0.0;
    std::fill(std::begin(reserved), std::end(reserved), 0.0);
    rateKey = {};
    rateCounts = false;
}

AMOUNT_KEY MtsnAmounts::LineKey(CExpenseMasterMTSNNew& master, IFormLine* line)
{
    EffectiveJobKinds kinds;
    ReadEffectiveJobKinds(master, line, kinds);
    int32_t definer = 0;
    line->GetDefiner(&definer);
    return {definer, kinds.indexing.jobKind->iID, kinds.indirect.jobKind->iID, AT_TOTAL_VALUE};
}

void MtsnAmounts::CountAmount(CExpenseMasterMTSNNew& master, AMOUNT_KEY key, int32_t type, double value)
{
    key.iType = type;
    AddKeyedTotals(&key, &value, &master.EngineState().resourceTotals);
}

namespace {

/// Price x quantity x correction x winter rise x recalculation, rounded; with the bit of rounding step by
/// step, rounded before the recalculation too.
double PricedTotal(CExpenseMasterMTSNNew& master, double price, double quantity,
                   const COMPONENT_DATA& component)
{
    const double before = price * quantity * component.dblCorrection * component.dblWinterRise;
    if (master.RoundsStepByStep())
        return master.RoundMoney(master.RoundMoney(before) * component.dblCommon);
    return master.RoundMoney(before * component.dblCommon);
}

/// Whether unaccounted machines count in the direct cost (property 199).
bool UnusedMachinesInDirectCost(CExpenseMasterMTSNNew& master)
{
    return GetMasterPropertyInt(&master, Property::SumUnusedMachines) != 0;
}

} // namespace

int32_t CExpenseMasterMTSNNew::CalcLabourCostLine(IFormLine* line, CMTSNLineCalc* rate,
                                                  MTSN_RATE_TOTALS* totals)
{
    if (!CanCalcLine(line, rate, totals))
        return 0;
    auto* labour = static_cast<LabourCost*>(LineBlockOfSize(line, 0, BlockSize::Labour));
    auto* component = static_cast<COMPONENT_DATA*>(LineBlockOfSize(line, 1, BlockSize::Component));
    const auto* owner = static_cast<COST_PROFIT_DATA*>(LineBlockOfSize(line, 2, BlockSize::CostProfit));
    if (!labour || !component || !owner)
        return 0;
    // The labour of another rate is that rate's.
    if (owner->iExpenseLineID != rate->m_line->GetLineID())
        return 1;
    SINGLE_EXPENSE& record = *rate->m_expense;
    component->dblPrice = record.dblQuantity * labour->dblCost;
    component->dblCorrection = rate->m_componentSet.dblLC;
    int32_t numberDigits = 0;
    int32_t moneyDigits = 2;
    GetPrecision(&numberDigits, &moneyDigits);
    component->dblTotal = RoundValue(component->dblCorrection * component->dblPrice *
                                         component->dblWinterRise * component->dblCommon,
                                     numberDigits);
    record.dblLabourCostTotal = component->dblTotal;
    if (totals->rateCounts) {
        TOTAL_VALUE hours{};
        hours.dblLC = component->dblTotal;
        AddKeyedCostValue4(&totals->rateKey, &hours, &totals->keyed->openTotals);
    }
    return 1;
}

int32_t CExpenseMasterMTSNNew::CalcResourceBackLine(IFormLine* line, CMTSNLineCalc* rate,
                                                    MTSN_RATE_TOTALS* totals)
{
    EXP_MATERIAL* material = GetExpMaterial(line);
    auto* component = static_cast<COMPONENT_DATA*>(LineBlockOfSize(line, 2, BlockSize::Component));
    if (!CanCalcLine(line, rate, totals) || !material || !component ||
        material->liExpenceLineID != rate->m_line->GetLineID())
        return 0;
    component->dblPrice = material->dblPrice;
    material->dblQuantity = rate->GetQuantity() * material->dblRate;
    const double total = PricedTotal(*this, component->dblPrice, material->dblQuantity, *component);
    material->dblTotal = component->dblTotal = total;
    if (IsReturnable(material->fUsed) && totals->rateCounts)
        MtsnAmounts::CountAmount(*this, totals->rateKey, AT_RESOURCE_BACK, total);
    return 1;
}

namespace {

/// Counts a material by its status: unaccounted materials and equipment as such (or as materials of the
/// direct cost, property 130), returnable ones as such, those of the base as materials, and, when
/// `counted`, any other as materials.
void CountMaterial(CExpenseMasterMTSNNew& master, const AMOUNT_KEY& key, uint8_t usage, double total,
                   MTSN_RATE_TOTALS& totals, bool counted)
{
    switch (usage) {
    case UM_UNUSED:
    case UM_EQUIPMENT:
        if (master.Options().calcFlags & CalcFlag::SumUnusedMaterials)
            AddKeyedCostValue3(&key, total, &totals.keyed->openTotals);
        else
            MtsnAmounts::CountAmount(master, key, usage == UM_UNUSED ? AT_UNUSED_MATERIALS : AT_EQUIPMENT,
                                     total);
        break;
    case UM_BACK:
    case UM_RESOURCE_BACK:
        MtsnAmounts::CountAmount(master, key, AT_RESOURCE_BACK, total);
        break;
    case UM_UNUSED_BASE:
    case UM_EQUIPMENT_BASE:
        AddKeyedCostValue3(&key, total, &totals.keyed->openTotals);
        break;
    default:
        if (counted)
            AddKeyedCostValue3(&key, total, &totals.keyed->openTotals);
        break;
    }
}

} // namespace

int32_t CExpenseMasterMTSNNew::CalcMaterialResourceLine(IFormLine* line, CMTSNLineCalc* rate,
                                                        MTSN_RATE_TOTALS* totals)
{
    // A material of the rate above takes its consumption of the rate's quantity.
    EXP_MATERIAL* material = GetExpMaterial(line);
    const bool ofRate =
        CanCalcLine(line, rate, totals) && material && material->liExpenceLineID == rate->m_line->GetLineID();
    if (ofRate)
        material->dblQuantity = rate->GetQuantity() * material->dblRate;
    UpdateComponentFromResource(line);
    // One that its rate does not price counts by its status; the others are the rate's.
    const COMPONENT_DATA* component = GetComponentData(line);
    if (ofRate && component && totals->rateCounts && Counts(line))
        CountMaterial(*this, totals->rateKey, material->fUsed, component->dblTotal, *totals, false);
    return 1;
}

int32_t CExpenseMasterMTSNNew::CalcMaterialLine(IFormLine* line, CMTSNLineCalc*, MTSN_RATE_TOTALS* totals)
{
    EXP_MATERIAL2* material = GetExpMaterial2(line);
    COMPONENT_DATA* component = GetComponentDataSecond(line);
    // A material line left out of the totals is not calculated at all.
    if (!totals || !totals->keyed || !material || !component || !Counts(line))
        return 0;
    UpdateComponentFromResource(line);
    component->dblPrice = material->dblPrice;
    const double total = PricedTotal(*this, component->dblPrice, material->dblQuantity, *component);
    material->dblTotal = component->dblTotal = total;
    CountMaterial(*this, MtsnAmounts::LineKey(*this, line), material->fUsed, total, *totals, true);
    return 1;
}

int32_t CExpenseMasterMTSNNew::CalcMachineResourceLine(IFormLine* line, CMTSNLineCalc*,
                                                       MTSN_RATE_TOTALS* totals)
{
    auto* machine = static_cast<EXP_MACHINE2*>(LineBlockOfSize(line, 0, BlockSize::Machine));
    COMPONENT_DATA* component = GetComponentDataSecond(line);
    if (!totals || !totals->keyed || !machine || !component)
        return 0;
    component->dblPrice = machine->dblPrice;
    const double total = PricedTotal(*this, component->dblPrice, machine->dblQuantity, *component);
    machine->dblPriceTotal = component->dblTotal = total;
    machine->dblMachSalaryTotal = machine->dblMachSalary * machine->dblQuantity;
    machine->dblMachLabourCostTotal = machine->dblMachLabourCost * machine->dblQuantity;
    if (RoundsStepByStep()) {
        int32_t numberDigits = 0;
        int32_t moneyDigits = 2;
        GetPrecision(&numberDigits, &moneyDigits);
        machine->dblMachSalaryTotal = RoundValue(machine->dblMachSalaryTotal, moneyDigits);
        machine->dblMachLabourCostTotal = RoundValue(machine->dblMachLabourCostTotal, numberDigits);
    }
    if (!Counts(line))
        return 1;
    const AMOUNT_KEY key = MtsnAmounts::LineKey(*this, line);
    const bool inDirectCost = UnusedMachinesInDirectCost(*this);
    if (machine->fUsed != UM_UNUSED || inDirectCost)
        AddKeyedCostValue6(&key, machine->dblMachLabourCostTotal, &totals->keyed->openTotals);
    if (machine->fUsed == UM_UNUSED && !inDirectCost) {
        MtsnAmounts::CountAmount(*this, key, AT_UNUSED_MACHINES, total);
        MtsnAmounts::CountAmount(*this, key, AT_UNUSED_MACH_SALARY, machine->dblMachSalaryTotal);
        MtsnAmounts::CountAmount(*this, key, AT_UNUSED_MACH_LABOUR_COST, machine->dblMachLabourCostTotal);
    } else if (machine->fUsed == UM_UNUSED || machine->fUsed == UM_UNUSED_BASE) {
        AddKeyedCostValue2(&key, total, &totals->keyed->openTotals);
        AddKeyedCostValue7(&key, machine->dblMachSalaryTotal, &totals->keyed->openTotals);
    }
    return 1;
}

int32_t CExpenseMasterMTSNNew::CalcTransportLine(IFormLine* line, CMTSNLineCalc*, MTSN_RATE_TOTALS* totals)
{
    EXP_MATERIAL2* transport = GetExpMaterial2(line);
    if (!totals || !totals->keyed || !transport)
        return 0;
    transport->dblTotal = transport->dblQuantity * transport->dblPrice;
    if (RoundsStepByStep())
        transport->dblTotal = RoundMoney(transport->dblTotal);
    if (!Counts(line))
        return 1;
    const double total = transport->dblTotal;
    const AMOUNT_KEY key = MtsnAmounts::LineKey(*this, line);
    KeyedTotalValues& open = totals->keyed->openTotals;
    // The first of its kinds says where the transport goes.
    const uint32_t flags = line->GetCalcFlags();
    if (flags & LineFlag::TransportToMaterials)
        AddKeyedCostValue3(&key, total, &open);
    else if (flags & LineFlag::TransportToUnusedMaterials) {
        if (Options().calcFlags & CalcFlag::SumUnusedMaterials)
            AddKeyedCostValue3(&key, total, &open);
        else
            MtsnAmounts::CountAmount(*this, key, AT_UNUSED_MATERIALS, total);
    } else if (flags & LineFlag::TransportToUnusedMachines) {
        if (UnusedMachinesInDirectCost(*this))
            AddKeyedCostValue2(&key, total, &open);
        else
            MtsnAmounts::CountAmount(*this, key, AT_UNUSED_MACHINES, total);
    } else if (flags & LineFlag::TransportToMachines)
        AddKeyedCostValue2(&key, total, &open);
    else if (flags & LineFlag::TransportTotal)
        MtsnAmounts::CountAmount(*this, key, AT_TRANSPORT, total);
    return 1;
}

int32_t CExpenseMasterMTSNNew::CalcLoadUnloadLine(IFormLine* line, CMTSNLineCalc*, MTSN_RATE_TOTALS* totals)
{
    EXP_MATERIAL2* loading = GetExpMaterial2(line);
    if (!totals || !totals->keyed || !loading)
        return 0;
    double factor = 1.0;
    ReadOwnFactor(line, &factor);
    loading->dblTotal = RoundMoney(RoundMoney(loading->dblPrice * loading->dblQuantity) * factor);
    const double wages = RoundMoney(loading->dblRate * loading->dblQuantity);
    if (!Counts(line))
        return 1;
    const double total = loading->dblTotal;
    const AMOUNT_KEY key = MtsnAmounts::LineKey(*this, line);
    KeyedTotalValues& open = totals->keyed->openTotals;
    const auto intoTotals = [&](int32_t type, int32_t wagesType, int32_t bothType) {
        MtsnAmounts::CountAmount(*this, key, type, total);
        MtsnAmounts::CountAmount(*this, key, wagesType, wages);
        MtsnAmounts::CountAmount(*this, key, AT_LOAD_UNLOAD, total);
        MtsnAmounts::CountAmount(*this, key, bothType, wages);
    };
    const uint32_t flags = line->GetCalcFlags();
    if (flags & LineFlag::LoadToSalary)
        AddKeyedCostValue1(&key, total, &open);
    else if (flags & LineFlag::LoadToMaterials)
        AddKeyedCostValue3(&key, total, &open);
    else if (flags & LineFlag::LoadToUnusedMaterials) {
        if (Options().calcFlags & CalcFlag::SumUnusedMaterials)
            AddKeyedCostValue3(&key, total, &open);
        else
            MtsnAmounts::CountAmount(*this, key, AT_UNUSED_MATERIALS, total);
    } else if (flags & LineFlag::LoadToUnusedMachines) {
        if (UnusedMachinesInDirectCost(*this)) {
            AddKeyedCostValue2(&key, total, &open);
            AddKeyedCostValue7(&key, wages, &open);
        } else {
            MtsnAmounts::CountAmount(*this, key, AT_UNUSED_MACHINES, total);
            MtsnAmounts::CountAmount(*this, key, AT_UNUSED_MACH_SALARY, wages);
        }
    } else if (flags & LineFlag::LoadingTotal)
        intoTotals(AT_LOADING, AT_LOADING_SALARY, AT_LOAD_UNLOAD_SALARY);
    else if (flags & LineFlag::UnloadingTotal)
        intoTotals(AT_UNLOADING, AT_UNLOADING_SALARY, AT_LOAD_UNLOAD_SALARY);
    else if (flags & LineFlag::LoadToMachines) {
        AddKeyedCostValue2(&key, total, &open);
        AddKeyedCostValue7(&key, wages, &open);
    }
    return 1;
}

int32_t CExpenseMasterMTSNNew::CalcAdditionalSumLine(IFormLine* line, CMTSNLineCalc*,
                                                     MTSN_RATE_TOTALS* totals)
{
    const SINGLE_EXPENSE* record = GetLineExpenseRecord(line);
    if (!totals || !totals->keyed || !record || !Counts(line))
        return 0;
    const TOTAL_VALUE value{record->dblDirectTotal,        record->dblSalaryTotal,
                            record->dblMachinesTotal,      record->dblMachSalaryTotal,
                            record->dblMaterialsTotal,     record->dblLabourCostTotal,
                            record->dblMachLabourCostTotal};
    const AMOUNT_KEY key = MtsnAmounts::LineKey(*this, line);
    AddKeyedCostValue4(&key, &value, &totals->keyed->openTotals);
    return 1;
}

int32_t CExpenseMasterMTSNNew::CalcFactorLine(IFormLine* line, CMTSNLineCalc*, MTSN_RATE_TOTALS* totals)
{
    SINGLE_EXPENSE* record = GetLineExpenseRecord(line);
    double factor = 1.0;
    if (!totals || !totals->keyed || !record || !ReadOwnFactor(line, &factor))
        return 0;
    KeyedTotalValues& open = totals->keyed->openTotals;
    KeyedTotalValues& closed = totals->keyed->closedTotals;
    const AMOUNT_KEY key = MtsnAmounts::LineKey(*this, line);
    const double direct = DirectOf(closed, key) * factor + DirectOf(open, key) * factor;
    record->dblDirectTotal = direct;
    record->dblDirectCost = direct;
    // It also raises by its multiplier what each definer's lines counted for their pair of job kinds.
    if (GetMasterPropertyInt(this, Property::CountFactorLines) != 0 &&
        (key.iDefiner != 0 || key.iIndexJobKindID >= -1 || key.iIndirectJobKindID >= -1)) {
        for (auto& [entry, value] : open)
            if (IsBoundEntry(entry))
                value.dblDir += (value.dblDir + DirectOf(closed, entry)) * factor;
        for (auto& [entry, value] : closed)
            if (IsBoundEntry(entry))
                value.dblDir += value.dblDir * factor;
    }
    if (Counts(line))
        AddKeyedCostValue5(&key, direct, &open);
    return 1;
}

int32_t CExpenseMasterMTSNNew::CalcTotalLine(IFormLine* line, CMTSNLineCalc*, MTSN_RATE_TOTALS* totals)
{
    LINE_BLOCKS* blocks = LineBlocksOf(line);
    const auto* header =
        static_cast<const TOTAL_BLOCK*>(LineBlockOfSize(line, LineBlock::Total, BlockSize::Total));
    auto* item = blocks && blocks->cbBlocks[LineBlock::TotalItem] >= static_cast<int>(sizeof(TOTAL_ITEM))
                     ? static_cast<TOTAL_ITEM*>(blocks->pBlocks[LineBlock::TotalItem])
                     : nullptr;
    if (!totals || !totals->keyed || !header || !item)
        return 0;
    AddTotalValues(totals->keyed->openTotals, totals->keyed->counted);
    KeyedTotalValues closing = std::move(totals->keyed->openTotals);
    totals->keyed->openTotals.clear();
    if (header->dwTotalFlags & TotalFlag::IncludePrevious)
        for (const auto& [key, value] : totals->keyed->closedTotals)
            AddTotalValue(closing[key], value);
    totals->keyed->closedTotals = std::move(closing);

    const int32_t definer = (header->dwTotalFlags & TotalFlag::ByDefiner) ? header->iDefiner : 0;
    const auto shown =
        totals->keyed->closedTotals.find({definer, kAllJobKinds, kAllJobKinds, AT_TOTAL_VALUE});
    item->tvValues = shown == totals->keyed->closedTotals.end() ? TOTAL_VALUE{} : shown->second;
    StoreTotalLineAmounts(*this, line, totals->keyed->closedTotals);
    return 1;
}

int32_t CExpenseMasterMTSNNew::CalcBackTotalLine(IFormLine* line, CMTSNLineCalc*, MTSN_RATE_TOTALS* totals)
{
    if (!totals || !totals->keyed)
        return 0;
    return SumReturnableByDefiner(line) ? 1 : 0;
}

bool CExpenseMasterMTSNNew::SumReturnableByDefiner(IFormLine* line)
{
    LINE_BLOCKS* blocks = LineBlocksOf(line);
    if (!blocks)
        return false;
    // What a definer returns over all pairs of job kinds stands under its key without job kinds.
    std::map<int32_t, double> byDefiner;
    for (const auto& [key, value] : EngineState().resourceTotals)
        if (key.iType == AT_RESOURCE_BACK && key.iIndexJobKindID == kAllJobKinds &&
            key.iIndirectJobKindID == kAllJobKinds)
            byDefiner[key.iDefiner] += value;
    std::vector<DEFINER_AMOUNT> list(byDefiner.size() + 1, DEFINER_AMOUNT{});
    list.front().iDefiner = static_cast<int>(byDefiner.size());
    std::size_t entry = 1;
    for (const auto& [definer, amount] : byDefiner) {
        list[entry].iDefiner = definer;
        list[entry].dblAmount = amount;
        ++entry;
    }
    return ReplaceBlock(*blocks, LineBlock::TotalItem, list.data(), list.size() * sizeof(DEFINER_AMOUNT));
}
