// The steps of the regional calculation for the lines that stand on their own (materials, machines,
// transport, loading, additional sums, coefficients) and for the lines that close a group (totals and
// returnable totals). They key their amounts by the line itself, not by a rate.

#include "common/extended_data.h"
#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/numbers.h"
#include "host/host_ids.h"
#include "master/expense/keyed_totals.h"
#include "master/expense/line_amounts.h"
#include "master/expense/line_kinds.h"
#include "master/regional/expense_master_msk.h"
#include "master/regional/keyed_totals_pass.h"
#include "master/regional/msk_calc.h"
#include "master/regional/msk_line_calc.h"

#include <cstdint>

namespace {

/// The block of a total line's keyed records, and of a returnable total's packed amounts.
constexpr int kTotalValueBlock = LineBlock::TotalValues;
constexpr int kBackTotalBlock = LineBlock::TotalValues;

/// Replaces block `index` of the line's type-5 record by a copy of the bytes.

} // namespace

AMOUNT_KEY CExpenseMasterMsk::LineKey(IFormLine* line, int32_t type, bool allJobKindsWhenSwitchedOff)
{
    int32_t definer = 0;
    line->GetDefiner(&definer);
    if (allJobKindsWhenSwitchedOff && (Compatibility36() & MskCalc::kJobKindKeysOff36))
        return {definer, MskCalc::kAllJobKinds, MskCalc::kAllJobKinds, type};
    ComPtr<IJobKindData> indexing;
    ComPtr<IJobKindData> indirect;
    const int32_t index = GetEffectiveIndexingJobKindID(line, indexing.Put());
    const int32_t indirectId = GetEffectiveIndirectJobKindID(line, indirect.Put());
    return {definer, index, indirectId, type};
}

int32_t CExpenseMasterMsk::CalcMaterialLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals)
{
    if (!line || !rate || !totals || !(line->GetCalcFlags() & LineFlag::InTotal))
        return 0;
    UpdateComponentFromResource(line);
    EXP_MATERIAL* material = GetExpMaterial2(line);
    COMPONENT_DATA* component = GetComponentDataSecond(line);
    if (!material || !component)
        return 0;
    component->dblPrice = material->dblPrice;
    const double p = component->dblPrice;
    const double q = material->dblQuantity;
    const double c = component->dblCorrection;
    const double w = component->dblWinterRise;
    const double k = component->dblCommon;
    const bool roundEachStep = totals->roundEachStep && (Compatibility40() & MskCalc::kRoundEachStep40);
    MskCalc::Priced priced = MskCalc::Price(*this, p * q * c * w, k, roundEachStep);
    material->dblTotal = component->dblTotal = priced.total;
    const AMOUNT_KEY key = LineKey(line, AT_TOTAL_VALUE, false);
    KeyedAmounts& amounts = EngineState().resourceTotals;
    switch (material->fUsed) {
    case UM_UNUSED:
    case UM_EQUIPMENT:
        if (Compatibility40() & MskCalc::kUnusedWithoutCommon40) {
            const double b = p * q * c * w;
            if (roundEachStep) {
                priced.total = RoundMoney(b);
                priced.beforeCommon = IsNearlyEqual(k, 0.0) ? 0.0 : RoundMoney(priced.total / k);
            } else {
                priced.beforeCommon = IsNearlyEqual(k, 0.0) ? 0.0 : RoundMoney(b / k);
                priced.total = RoundMoney(b);
            }
            material->dblTotal = component->dblTotal = priced.total;
        }
        if (totals->unusedMaterialsInDirect) {
            AddKeyedCostValue3(&key, priced.total, &totals->openTotals);
            if (Compatibility36() & MskCalc::kRounded36)
                AddKeyedTotals(&key, &priced.beforeCommon, &totals->openAmounts);
        } else {
            const AMOUNT_KEY unused =
                LineKey(line, material->fUsed == UM_UNUSED ? AT_UNUSED_MATERIALS : AT_EQUIPMENT, false);
            AddKeyedTotals(&unused, &priced.total, &amounts);
        }
        break;
    case UM_BACK:
    case UM_RESOURCE_BACK: {
        const AMOUNT_KEY back = LineKey(line, AT_RESOURCE_BACK, false);
        AddKeyedTotals(&back, &priced.total, &amounts);
        break;
    }
    default:
        AddKeyedCostValue3(&key, priced.total, &totals->openTotals);
        break;
    }
    if (material->fUsed == UM_UNUSED_BASE || material->fUsed == UM_EQUIPMENT_BASE)
        AddKeyedTotals(&key, &priced.beforeCommon, &totals->openAmounts);
    return 1;
}

int32_t CExpenseMasterMsk::CalcMachineResourceLineMsk(IFormLine* line, CMskLineCalc*, CKeyedTotals* totals)
{
    if (!line || !totals)
        return 0;
    auto* machine = static_cast<EXP_MACHINE2*>(LineBlockOfSize(line, 0, BlockSize::Machine));
    COMPONENT_DATA* component = GetComponentDataSecond(line);
    if (!machine || !component)
        return 0;
    component->dblPrice = machine->dblPrice;
    const bool roundEachStep = totals->roundEachStep && (Compatibility40() & MskCalc::kRoundEachStep40);
    const MskCalc::Priced priced = MskCalc::Price(*this,
                                                  component->dblPrice * machine->dblQuantity *
                                                      component->dblCorrection * component->dblWinterRise,
                                                  component->dblCommon, roundEachStep);
    machine->dblPriceTotal = priced.total;
    machine->dblMachSalaryTotal = machine->dblMachSalary * machine->dblQuantity;
    machine->dblMachLabourCostTotal = machine->dblMachLabourCost * machine->dblQuantity;
    const bool rounded = (Compatibility36() & MskCalc::kRounded36) != 0;
    if (rounded) {
        machine->dblMachSalaryTotal = RoundMoney(machine->dblMachSalaryTotal);
        machine->dblMachLabourCostTotal = RoundNumber(machine->dblMachLabourCostTotal);
    }
    if (!(line->GetCalcFlags() & LineFlag::InTotal))
        return 1;
    const AMOUNT_KEY key = LineKey(line, AT_TOTAL_VALUE, false);
    if (machine->fUsed != UM_UNUSED || totals->unusedMachinesInDirect ||
        (Compatibility36() & MskCalc::kMachinistsLabour36))
        AddKeyedCostValue6(&key, machine->dblMachLabourCostTotal, &totals->openTotals);
    if (machine->fUsed == UM_UNUSED) {
        if (!totals->unusedMachinesInDirect) {
            KeyedAmounts& amounts = EngineState().resourceTotals;
            const AMOUNT_KEY unused = LineKey(line, AT_UNUSED_MACHINES, false);
            const AMOUNT_KEY salary = LineKey(line, AT_UNUSED_MACH_SALARY, false);
            const AMOUNT_KEY labour = LineKey(line, AT_UNUSED_MACH_LABOUR_COST, false);
            AddKeyedTotals(&unused, &priced.total, &amounts);
            AddKeyedTotals(&salary, &machine->dblMachSalaryTotal, &amounts);
            AddKeyedTotals(&labour, &machine->dblMachLabourCostTotal, &amounts);
        } else {
            AddKeyedCostValue2(&key, priced.total, &totals->openTotals);
            AddKeyedCostValue7(&key, machine->dblMachSalaryTotal, &totals->openTotals);
            if (rounded)
                AddKeyedTotals(&key, &priced.beforeCommon, &totals->openAmounts);
        }
        totals->rateValues[11] += priced.total;
    } else if (machine->fUsed == UM_UNUSED_BASE) {
        AddKeyedCostValue2(&key, priced.total, &totals->openTotals);
        AddKeyedTotals(&key, &priced.beforeCommon, &totals->openAmounts);
        AddKeyedCostValue7(&key, machine->dblMachSalaryTotal, &totals->openTotals);
    }
    return 1;
}

int32_t CExpenseMasterMsk::CalcTransportLineMsk(IFormLine* line, CMskLineCalc*, CKeyedTotals* totals)
{
    if (!line || !totals)
        return 0;
    EXP_MATERIAL* transport = GetExpMaterial2(line);
    if (!transport)
        return 0;
    transport->dblTotal = transport->dblQuantity * transport->dblPrice;
    if (Compatibility36() & MskCalc::kRounded36)
        transport->dblTotal = RoundMoney(transport->dblTotal);
    const uint32_t flags = line->GetCalcFlags();
    if (!(flags & LineFlag::InTotal))
        return 1;
    const double total = transport->dblTotal;
    const AMOUNT_KEY key = LineKey(line, AT_TOTAL_VALUE, false);
    KeyedAmounts& amounts = EngineState().resourceTotals;
    const auto gathered = [&](int32_t type) {
        const AMOUNT_KEY typed = LineKey(line, type, false);
        AddKeyedTotals(&typed, &total, &amounts);
    };
    if (flags & LineFlag::TransportToMaterials)
        AddKeyedCostValue3(&key, total, &totals->openTotals);
    else if (flags & LineFlag::TransportToUnusedMaterials)
        totals->unusedMaterialsInDirect ? AddKeyedCostValue3(&key, total, &totals->openTotals)
                                        : gathered(AT_UNUSED_MATERIALS);
    else if (flags & LineFlag::TransportToUnusedMachines)
        totals->unusedMachinesInDirect ? AddKeyedCostValue2(&key, total, &totals->openTotals)
                                       : gathered(AT_UNUSED_MACHINES);
    else if (flags & LineFlag::TransportToMachines)
        AddKeyedCostValue2(&key, total, &totals->openTotals);
    else if (flags & LineFlag::TransportTotal)
        gathered(AT_TRANSPORT);
    return 1;
}

int32_t CExpenseMasterMsk::CalcLoadUnloadLineMsk(IFormLine* line, CMskLineCalc*, CKeyedTotals* totals)
{
    if (!line || !totals)
        return 0;
    EXP_MATERIAL* lading = GetExpMaterial2(line);
    if (!lading)
        return 0;
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    line->GetFactorRecord(&factor);
    lading->dblTotal = RoundMoney(lading->dblPrice * lading->dblQuantity);
    lading->dblTotal = RoundMoney(lading->dblTotal * factor.dblDir);
    const double wages = RoundMoney(lading->dblRate * lading->dblQuantity);
    const uint32_t flags = line->GetCalcFlags();
    if (!(flags & LineFlag::InTotal))
        return 1;
    const double total = lading->dblTotal;
    const AMOUNT_KEY key = LineKey(line, AT_TOTAL_VALUE, false);
    KeyedAmounts& amounts = EngineState().resourceTotals;
    const auto gathered = [&](int32_t type, double value) {
        const AMOUNT_KEY typed = LineKey(line, type, false);
        AddKeyedTotals(&typed, &value, &amounts);
    };
    const bool withWages = !(Options().calcFlags & MskCalc::kLadingWithoutWages);
    if (flags & LineFlag::LoadToSalary) {
        AddKeyedCostValue1(&key, total, &totals->openTotals);
    } else if (flags & LineFlag::LoadToMaterials) {
        AddKeyedCostValue3(&key, total, &totals->openTotals);
    } else if (flags & LineFlag::LoadToUnusedMaterials) {
        totals->unusedMaterialsInDirect ? AddKeyedCostValue3(&key, total, &totals->openTotals)
                                        : gathered(AT_UNUSED_MATERIALS, total);
    } else if (flags & LineFlag::LoadToUnusedMachines) {
        if (totals->unusedMachinesInDirect) {
            AddKeyedCostValue2(&key, total, &totals->openTotals);
            if (withWages)
                AddKeyedCostValue7(&key, wages, &totals->openTotals);
        } else {
            gathered(AT_UNUSED_MACHINES, total);
            if (withWages)
                gathered(AT_UNUSED_MACH_SALARY, wages);
        }
    } else if (flags & LineFlag::LoadingTotal) {
        gathered(AT_LOADING, total);
        gathered(AT_LOADING_SALARY, wages);
        gathered(AT_LOAD_UNLOAD, total);
        gathered(AT_LOAD_UNLOAD_SALARY, wages);
    } else if (flags & LineFlag::UnloadingTotal) {
        gathered(AT_UNLOADING, total);
        gathered(AT_UNLOADING_SALARY, wages);
        gathered(AT_LOAD_UNLOAD, total);
        gathered(AT_LOAD_UNLOAD_SALARY, wages);
    } else if (flags & LineFlag::LoadToMachines) {
        AddKeyedCostValue2(&key, total, &totals->openTotals);
        if (withWages)
            AddKeyedCostValue7(&key, wages, &totals->openTotals);
    }
    return 1;
}

int32_t CExpenseMasterMsk::CalcAdditionalSumLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals)
{
    if (!line || !rate || !totals || !(line->GetCalcFlags() & LineFlag::InTotal))
        return 0;
    const SINGLE_EXPENSE* record = GetLineExpenseRecord(line);
    if (!record)
        return 0;
    const AMOUNT_KEY key = LineKey(line, AT_TOTAL_VALUE, true);
    const TOTAL_VALUE value{record->dblDirectTotal,        record->dblSalaryTotal,
                            record->dblMachinesTotal,      record->dblMachSalaryTotal,
                            record->dblMaterialsTotal,     record->dblLabourCostTotal,
                            record->dblMachLabourCostTotal};
    AddKeyedCostValue4(&key, &value, &totals->openTotals);
    return 1;
}

int32_t CExpenseMasterMsk::CalcFactorLineMsk(IFormLine* line, CMskLineCalc*, CKeyedTotals* totals)
{
    if (!line || !totals)
        return 0;
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    SINGLE_EXPENSE* own = GetLineExpenseRecord(line);
    if (!own || FAILED(line->GetFactorRecord(&factor)))
        return 0;
    const double k = factor.dblDir;
    const AMOUNT_KEY key = LineKey(line, AT_TOTAL_VALUE, true);
    own->dblDirectTotal = totals->closedTotals[key].dblDir * k + totals->openTotals[key].dblDir * k;
    own->dblDirectCost = totals->closedAmounts[key] * k + totals->openAmounts[key] * k;
    const bool grouped = key.iDefiner != 0 || key.iIndexJobKindID >= MskCalc::kNoJobKind ||
                         key.iIndirectJobKindID >= MskCalc::kNoJobKind;
    if (GetMasterPropertyInt(this, Property::CountFactorLines) != 0 && grouped) {
        const auto ofGroup = [](const AMOUNT_KEY& entry) {
            return entry.iDefiner != 0 && entry.iIndexJobKindID >= MskCalc::kNoJobKind &&
                   entry.iIndirectJobKindID >= MskCalc::kNoJobKind && entry.iType == AT_TOTAL_VALUE;
        };
        for (auto& [entry, value] : totals->openTotals)
            if (ofGroup(entry))
                value.dblDir += (value.dblDir + totals->closedTotals[entry].dblDir) * k;
        for (auto& [entry, value] : totals->closedTotals)
            if (ofGroup(entry))
                value.dblDir += value.dblDir * k;
        for (auto& [entry, value] : totals->openAmounts)
            if (ofGroup(entry))
                value += value * k;
    }
    if (line->GetCalcFlags() & LineFlag::InTotal) {
        AddKeyedCostValue5(&key, own->dblDirectTotal, &totals->openTotals);
        AddKeyedTotals(&key, &own->dblDirectCost, &totals->openAmounts);
    }
    return 1;
}

int32_t CExpenseMasterMsk::CalcTotalLineMsk(IFormLine* line, CMskLineCalc*, CKeyedTotals* totals)
{
    LINE_BLOCKS* blocks = line && totals ? LineBlocksOf(line) : nullptr;
    if (!blocks || !blocks->pBlocks[0] || !blocks->pBlocks[1] || blocks->cbBlocks[1] < BlockSize::Total ||
        !blocks->pBlocks[kTotalValueBlock] ||
        blocks->cbBlocks[kTotalValueBlock] < static_cast<int>(sizeof(double)))
        return 0;
    // The stored records must be there and whole; the line keeps them in the block its row names.
    KeyedTotalValues closed;
    if (!LoadTotalLineAmounts(*this, line, &closed))
        return 0;
    closed.clear();
    KeyedAmounts amounts = totals->openAmounts;
    for (const auto& [key, value] : totals->openTotals)
        closed[key] = value;
    const auto& header = *static_cast<const TOTAL_BLOCK*>(blocks->pBlocks[1]);
    if (header.dwTotalFlags & TotalFlag::IncludePrevious) {
        for (const auto& [key, value] : totals->closedTotals) {
            TOTAL_VALUE& sum = closed[key];
            const double* from = TotalValueFields(value);
            double* to = &sum.dblDir;
            for (std::size_t field = 0; field < std::size(kTotalValueTypes); ++field)
                to[field] += from[field];
        }
        for (const auto& [key, value] : totals->closedAmounts)
            amounts[key] += value;
    }
    totals->closedTotals = closed;
    totals->closedAmounts = amounts;
    totals->openTotals.clear();
    totals->openAmounts.clear();
    const int32_t definer = (header.dwTotalFlags & TotalFlag::ByDefiner) ? header.iDefiner : 0;
    *static_cast<double*>(blocks->pBlocks[kTotalValueBlock]) = totals->closedAmounts[AMOUNT_KEY{
        definer, MskCalc::kAllJobKinds, MskCalc::kAllJobKinds, AT_TOTAL_VALUE}];
    line->SetLineValue(definer);
    StoreTotalLineAmounts(*this, line, totals->closedTotals);
    return 1;
}

int32_t CExpenseMasterMsk::CalcBackTotalLineMsk(IFormLine* line, CMskLineCalc*, CKeyedTotals*)
{
    LINE_BLOCKS* blocks = line ? LineBlocksOf(line) : nullptr;
    if (!blocks || !blocks->pBlocks[kBackTotalBlock] || blocks->cbBlocks[kBackTotalBlock] <= 0)
        return 0;
    KeyedAmounts back;
    if (!LoadIntoMap(static_cast<const KEYED_VALUE_ARRAY*>(blocks->pBlocks[kBackTotalBlock]),
                     static_cast<std::size_t>(blocks->cbBlocks[kBackTotalBlock]), back))
        return 0;
    back.clear();
    for (const auto& [key, value] : EngineState().resourceTotals)
        if (key.iType == AT_RESOURCE_BACK)
            back[key] = value;
    CPackedKeyedValues packed;
    if (!packed.Pack(&back))
        return 0;
    ReplaceBlock(*blocks, kBackTotalBlock, packed.Buffer(), static_cast<std::size_t>(packed.Size()));
    return 1;
}
