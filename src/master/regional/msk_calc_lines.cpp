// The steps of the regional calculation for the lines that stand on their own (materials, machines,
// transport, loading, additional sums, coefficients) and for the lines that close a group (totals and
// returnable totals). They key their amounts by the line itself, not by a rate.

#include "common/extended_data.h"
#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/numbers.h"
#include "host/host_ids.h"
#include "master/recalc/keyed_totals.h"
#include "master/recalc/line_amounts.h"
#include "master/expense/line_kinds.h"
#include "master/regional/expense_master_msk.h"
#include "master/regional/keyed_totals_pass.h"
#include "master/regional/msk_calc.h"
#include "master/regional/msk_line_calc.h"

#include <cstdint>

/// How a line that stands on its own is keyed: by its definer and its effective job kinds; the additional
/// sums and the lines of coefficients by every job kind while the table keys none.
struct MskCalc::LineKeying
{
    bool allJobKindsWhenKeysOff;
};

namespace {

/// The line key of the material, machine, transport and loading lines, and that of the additional-sum and
/// coefficient lines.
constexpr MskCalc::LineKeying kLineKey{.allJobKindsWhenKeysOff = false};
constexpr MskCalc::LineKeying kSumOrFactorLineKey{.allJobKindsWhenKeysOff = true};

/// The block of a returnable total's packed amounts.
constexpr int kBackTotalBlock = LineBlock::TotalValues;

} // namespace

AMOUNT_KEY CMskCalcPass::LineKey(IFormLine* line, int32_t type, const MskCalc::LineKeying& keying)
{
    int32_t definer = 0;
    line->GetDefiner(&definer);
    if (keying.allJobKindsWhenKeysOff && (m_master.Compatibility36() & MskCalc::kJobKindKeysOff36))
        return {definer, MskCalc::kAllJobKinds, MskCalc::kAllJobKinds, type};
    ComPtr<IJobKindData> indexing;
    ComPtr<IJobKindData> indirect;
    const int32_t index = m_master.GetEffectiveIndexingJobKindID(line, indexing.Put());
    const int32_t indirectId = m_master.GetEffectiveIndirectJobKindID(line, indirect.Put());
    return {definer, index, indirectId, type};
}

int32_t CMskCalcPass::MaterialLine(IFormLine* line)
{
    if (!line || !m_rate || !m_totals || !(line->GetCalcFlags() & LineFlag::InTotal))
        return 0;
    m_master.UpdateComponentFromResource(line);
    EXP_MATERIAL* material = m_master.GetExpMaterial2(line);
    COMPONENT_DATA* component = m_master.GetComponentDataSecond(line);
    if (!material || !component)
        return 0;
    component->dblPrice = material->dblPrice;
    const double p = component->dblPrice;
    const double q = material->dblQuantity;
    const double c = component->dblCorrection;
    const double w = component->dblWinterRise;
    const double k = component->dblCommon;
    const bool roundEachStep =
        m_totals->roundEachStep && (m_master.Compatibility40() & MskCalc::kRoundEachStep40);
    MskCalc::Priced priced = MskCalc::Price(m_master, p * q * c * w, k, roundEachStep);
    material->dblTotal = component->dblTotal = priced.total;
    const AMOUNT_KEY key = LineKey(line, AT_TOTAL_VALUE, kLineKey);
    KeyedAmounts& amounts = m_master.EngineState().resourceTotals;
    switch (material->fUsed) {
    case UM_UNUSED:
    case UM_EQUIPMENT:
        // As for a material under a rate: the round-each-step option alone decides, whatever the line's
        // own rounding above needs.
        if (m_master.Compatibility40() & MskCalc::kUnusedWithoutCommon40) {
            priced = MskCalc::PriceWithoutCommon(m_master, p * q * c * w, k, m_totals->roundEachStep);
            material->dblTotal = component->dblTotal = priced.total;
        }
        if (m_totals->unusedMaterialsInDirect) {
            AddKeyedCostValue3(&key, priced.total, &m_totals->openTotals);
            if (m_master.Compatibility36() & MskCalc::kRounded36)
                AddKeyedTotals(&key, &priced.beforeCommon, &m_totals->openAmounts);
        } else {
            const AMOUNT_KEY unused =
                LineKey(line, material->fUsed == UM_UNUSED ? AT_UNUSED_MATERIALS : AT_EQUIPMENT, kLineKey);
            AddKeyedTotals(&unused, &priced.total, &amounts);
        }
        break;
    case UM_BACK:
    case UM_RESOURCE_BACK: {
        const AMOUNT_KEY back = LineKey(line, AT_RESOURCE_BACK, kLineKey);
        AddKeyedTotals(&back, &priced.total, &amounts);
        break;
    }
    default:
        AddKeyedCostValue3(&key, priced.total, &m_totals->openTotals);
        break;
    }
    if (material->fUsed == UM_UNUSED_BASE || material->fUsed == UM_EQUIPMENT_BASE)
        AddKeyedTotals(&key, &priced.beforeCommon, &m_totals->openAmounts);
    return 1;
}

int32_t CMskCalcPass::MachineLine(IFormLine* line)
{
    if (!line || !m_totals)
        return 0;
    auto* machine = static_cast<EXP_MACHINE2*>(LineBlockOfSize(line, LineBlock::Record, BlockSize::Machine));
    COMPONENT_DATA* component = m_master.GetComponentDataSecond(line);
    if (!machine || !component)
        return 0;
    component->dblPrice = machine->dblPrice;
    const bool roundEachStep =
        m_totals->roundEachStep && (m_master.Compatibility40() & MskCalc::kRoundEachStep40);
    const MskCalc::Priced priced = MskCalc::Price(m_master,
                                                  component->dblPrice * machine->dblQuantity *
                                                      component->dblCorrection * component->dblWinterRise,
                                                  component->dblCommon, roundEachStep);
    machine->dblPriceTotal = priced.total;
    machine->dblMachSalaryTotal = machine->dblMachSalary * machine->dblQuantity;
    machine->dblMachLabourCostTotal = machine->dblMachLabourCost * machine->dblQuantity;
    const bool rounded = (m_master.Compatibility36() & MskCalc::kRounded36) != 0;
    if (rounded) {
        machine->dblMachSalaryTotal = m_master.RoundMoney(machine->dblMachSalaryTotal);
        machine->dblMachLabourCostTotal = RoundNumber(machine->dblMachLabourCostTotal);
    }
    if (!(line->GetCalcFlags() & LineFlag::InTotal))
        return 1;
    const AMOUNT_KEY key = LineKey(line, AT_TOTAL_VALUE, kLineKey);
    if (machine->fUsed != UM_UNUSED || m_totals->unusedMachinesInDirect ||
        (m_master.Compatibility36() & MskCalc::kMachinistsLabour36))
        AddKeyedCostValue6(&key, machine->dblMachLabourCostTotal, &m_totals->openTotals);
    if (machine->fUsed == UM_UNUSED) {
        if (!m_totals->unusedMachinesInDirect) {
            KeyedAmounts& amounts = m_master.EngineState().resourceTotals;
            const AMOUNT_KEY unused = LineKey(line, AT_UNUSED_MACHINES, kLineKey);
            const AMOUNT_KEY salary = LineKey(line, AT_UNUSED_MACH_SALARY, kLineKey);
            const AMOUNT_KEY labour = LineKey(line, AT_UNUSED_MACH_LABOUR_COST, kLineKey);
            AddKeyedTotals(&unused, &priced.total, &amounts);
            AddKeyedTotals(&salary, &machine->dblMachSalaryTotal, &amounts);
            AddKeyedTotals(&labour, &machine->dblMachLabourCostTotal, &amounts);
        } else {
            AddKeyedCostValue2(&key, priced.total, &m_totals->openTotals);
            AddKeyedCostValue7(&key, machine->dblMachSalaryTotal, &m_totals->openTotals);
            if (rounded)
                AddKeyedTotals(&key, &priced.beforeCommon, &m_totals->openAmounts);
        }
        m_totals->rateValues.direct += priced.total;
    } else if (machine->fUsed == UM_UNUSED_BASE) {
        AddKeyedCostValue2(&key, priced.total, &m_totals->openTotals);
        AddKeyedTotals(&key, &priced.beforeCommon, &m_totals->openAmounts);
        AddKeyedCostValue7(&key, machine->dblMachSalaryTotal, &m_totals->openTotals);
    }
    return 1;
}

int32_t CMskCalcPass::Transport(IFormLine* line)
{
    if (!line || !m_totals)
        return 0;
    EXP_MATERIAL* transport = m_master.GetExpMaterial2(line);
    if (!transport)
        return 0;
    transport->dblTotal = transport->dblQuantity * transport->dblPrice;
    if (m_master.Compatibility36() & MskCalc::kRounded36)
        transport->dblTotal = m_master.RoundMoney(transport->dblTotal);
    const uint32_t flags = line->GetCalcFlags();
    if (!(flags & LineFlag::InTotal))
        return 1;
    const double total = transport->dblTotal;
    const AMOUNT_KEY key = LineKey(line, AT_TOTAL_VALUE, kLineKey);
    KeyedAmounts& amounts = m_master.EngineState().resourceTotals;
    const auto gathered = [&](int32_t type) {
        const AMOUNT_KEY typed = LineKey(line, type, kLineKey);
        AddKeyedTotals(&typed, &total, &amounts);
    };
    if (flags & LineFlag::TransportToMaterials)
        AddKeyedCostValue3(&key, total, &m_totals->openTotals);
    else if (flags & LineFlag::TransportToUnusedMaterials)
        m_totals->unusedMaterialsInDirect ? AddKeyedCostValue3(&key, total, &m_totals->openTotals)
                                          : gathered(AT_UNUSED_MATERIALS);
    else if (flags & LineFlag::TransportToUnusedMachines)
        m_totals->unusedMachinesInDirect ? AddKeyedCostValue2(&key, total, &m_totals->openTotals)
                                         : gathered(AT_UNUSED_MACHINES);
    else if (flags & LineFlag::TransportToMachines)
        AddKeyedCostValue2(&key, total, &m_totals->openTotals);
    else if (flags & LineFlag::TransportTotal)
        gathered(AT_TRANSPORT);
    return 1;
}

int32_t CMskCalcPass::LoadUnload(IFormLine* line)
{
    if (!line || !m_totals)
        return 0;
    EXP_MATERIAL* lading = m_master.GetExpMaterial2(line);
    if (!lading)
        return 0;
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    line->GetFactorRecord(&factor);
    lading->dblTotal = m_master.RoundMoney(lading->dblPrice * lading->dblQuantity);
    lading->dblTotal = m_master.RoundMoney(lading->dblTotal * factor.dblDir);
    const double wages = m_master.RoundMoney(lading->dblRate * lading->dblQuantity);
    const uint32_t flags = line->GetCalcFlags();
    if (!(flags & LineFlag::InTotal))
        return 1;
    const double total = lading->dblTotal;
    const AMOUNT_KEY key = LineKey(line, AT_TOTAL_VALUE, kLineKey);
    KeyedAmounts& amounts = m_master.EngineState().resourceTotals;
    const auto gathered = [&](int32_t type, double value) {
        const AMOUNT_KEY typed = LineKey(line, type, kLineKey);
        AddKeyedTotals(&typed, &value, &amounts);
    };
    const bool withWages = !(m_master.Options().calcFlags & MskCalc::kLadingWithoutWages);
    if (flags & LineFlag::LoadToSalary) {
        AddKeyedCostValue1(&key, total, &m_totals->openTotals);
    } else if (flags & LineFlag::LoadToMaterials) {
        AddKeyedCostValue3(&key, total, &m_totals->openTotals);
    } else if (flags & LineFlag::LoadToUnusedMaterials) {
        m_totals->unusedMaterialsInDirect ? AddKeyedCostValue3(&key, total, &m_totals->openTotals)
                                          : gathered(AT_UNUSED_MATERIALS, total);
    } else if (flags & LineFlag::LoadToUnusedMachines) {
        if (m_totals->unusedMachinesInDirect) {
            AddKeyedCostValue2(&key, total, &m_totals->openTotals);
            if (withWages)
                AddKeyedCostValue7(&key, wages, &m_totals->openTotals);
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
        AddKeyedCostValue2(&key, total, &m_totals->openTotals);
        if (withWages)
            AddKeyedCostValue7(&key, wages, &m_totals->openTotals);
    }
    return 1;
}

int32_t CMskCalcPass::AdditionalSum(IFormLine* line)
{
    if (!line || !m_rate || !m_totals || !(line->GetCalcFlags() & LineFlag::InTotal))
        return 0;
    const SINGLE_EXPENSE* record = GetLineExpenseRecord(line);
    if (!record)
        return 0;
    const AMOUNT_KEY key = LineKey(line, AT_TOTAL_VALUE, kSumOrFactorLineKey);
    const TOTAL_VALUE value{record->dblDirectTotal,        record->dblSalaryTotal,
                            record->dblMachinesTotal,      record->dblMachSalaryTotal,
                            record->dblMaterialsTotal,     record->dblLabourCostTotal,
                            record->dblMachLabourCostTotal};
    AddKeyedCostValue4(&key, &value, &m_totals->openTotals);
    return 1;
}

int32_t CMskCalcPass::FactorLine(IFormLine* line)
{
    if (!line || !m_totals)
        return 0;
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    SINGLE_EXPENSE* own = GetLineExpenseRecord(line);
    if (!own || FAILED(line->GetFactorRecord(&factor)))
        return 0;
    const double k = factor.dblDir;
    const AMOUNT_KEY key = LineKey(line, AT_TOTAL_VALUE, kSumOrFactorLineKey);
    own->dblDirectTotal = m_totals->closedTotals[key].dblDir * k + m_totals->openTotals[key].dblDir * k;
    own->dblDirectCost = m_totals->closedAmounts[key] * k + m_totals->openAmounts[key] * k;
    const bool grouped = key.iDefiner != 0 || key.iIndexJobKindID >= MskCalc::kNoJobKind ||
                         key.iIndirectJobKindID >= MskCalc::kNoJobKind;
    if (GetMasterPropertyInt(&m_master, Property::CountFactorLines) != 0 && grouped) {
        const auto ofGroup = [](const AMOUNT_KEY& entry) {
            return entry.iDefiner != 0 && entry.iIndexJobKindID >= MskCalc::kNoJobKind &&
                   entry.iIndirectJobKindID >= MskCalc::kNoJobKind && entry.iType == AT_TOTAL_VALUE;
        };
        for (auto& [entry, value] : m_totals->openTotals)
            if (ofGroup(entry))
                value.dblDir += (value.dblDir + m_totals->closedTotals[entry].dblDir) * k;
        for (auto& [entry, value] : m_totals->closedTotals)
            if (ofGroup(entry))
                value.dblDir += value.dblDir * k;
        for (auto& [entry, value] : m_totals->openAmounts)
            if (ofGroup(entry))
                value += value * k;
    }
    if (line->GetCalcFlags() & LineFlag::InTotal) {
        AddKeyedCostValue5(&key, own->dblDirectTotal, &m_totals->openTotals);
        AddKeyedTotals(&key, &own->dblDirectCost, &m_totals->openAmounts);
    }
    return 1;
}

int32_t CMskCalcPass::Total(IFormLine* line)
{
    LINE_BLOCKS* blocks = line && m_totals ? LineBlocksOf(line) : nullptr;
    if (!blocks || !blocks->pBlocks[LineBlock::TotalItem] || !blocks->pBlocks[LineBlock::Total] ||
        blocks->cbBlocks[LineBlock::Total] < BlockSize::Total || !blocks->pBlocks[LineBlock::TotalValues] ||
        blocks->cbBlocks[LineBlock::TotalValues] < static_cast<int>(sizeof(double)))
        return 0;
    // The stored records must be there and whole; the line keeps them in the block its row names.
    KeyedTotalValues closed;
    if (!LoadTotalLineAmounts(m_master, line, &closed))
        return 0;
    closed.clear();
    KeyedAmounts amounts = m_totals->openAmounts;
    for (const auto& [key, value] : m_totals->openTotals)
        closed[key] = value;
    const auto& header = *static_cast<const TOTAL_BLOCK*>(blocks->pBlocks[LineBlock::Total]);
    if (header.dwTotalFlags & TotalFlag::IncludePrevious) {
        AddTotalValues(m_totals->closedTotals, closed);
        for (const auto& [key, value] : m_totals->closedAmounts)
            amounts[key] += value;
    }
    m_totals->closedTotals = closed;
    m_totals->closedAmounts = amounts;
    m_totals->openTotals.clear();
    m_totals->openAmounts.clear();
    const int32_t definer = (header.dwTotalFlags & TotalFlag::ByDefiner) ? header.iDefiner : 0;
    *static_cast<double*>(blocks->pBlocks[LineBlock::TotalValues]) = m_totals->closedAmounts[AMOUNT_KEY{
        definer, MskCalc::kAllJobKinds, MskCalc::kAllJobKinds, AT_TOTAL_VALUE}];
    line->SetLineValue(definer);
    StoreTotalLineAmounts(m_master, line, m_totals->closedTotals);
    return 1;
}

int32_t CMskCalcPass::BackTotal(IFormLine* line)
{
    LINE_BLOCKS* blocks = line ? LineBlocksOf(line) : nullptr;
    if (!blocks || !blocks->pBlocks[kBackTotalBlock] || blocks->cbBlocks[kBackTotalBlock] <= 0)
        return 0;
    KeyedAmounts back;
    if (!LoadIntoMap(static_cast<const KEYED_VALUE_ARRAY*>(blocks->pBlocks[kBackTotalBlock]),
                     static_cast<std::size_t>(blocks->cbBlocks[kBackTotalBlock]), back))
        return 0;
    back.clear();
    for (const auto& [key, value] : m_master.EngineState().resourceTotals)
        if (key.iType == AT_RESOURCE_BACK)
            back[key] = value;
    CPackedKeyedValues packed;
    if (!packed.Pack(&back))
        return 0;
    ReplaceBlock(*blocks, kBackTotalBlock, packed.Buffer(), static_cast<std::size_t>(packed.Size()));
    return 1;
}
