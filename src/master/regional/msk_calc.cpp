// The regional calculation's pass, and its steps of a rate and of the lines of its block: each prices its
// line from the context of the rate, writes what the lines after it read into the rate values and gathers
// its amounts by the rate's key.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/numbers.h"
#include "host/host_ids.h"
#include "master/recalc/keyed_totals.h"
#include "master/expense/line_kind_table.h"
#include "master/regional/expense_master_msk.h"
#include "master/regional/keyed_totals_pass.h"
#include "master/regional/msk_calc.h"
#include "master/regional/msk_line_calc.h"

#include <cwchar>
#include <span>

namespace {

/// The named values that the overhead-and-profit step leaves on its line for the host.
constexpr GUID kCostProfitOverhead = MakeGuid("1BD2D4CD-6405-475A-A63E-A3236C20EE52");
constexpr GUID kCostProfitOverheadBase = MakeGuid("A0B48E6F-6E91-4A51-97E5-CED78E09409B");
constexpr GUID kCostProfitProfit = MakeGuid("782E80E5-19BD-464E-81A6-36FFAFD5EAA3");
constexpr GUID kCostProfitProfitBase = MakeGuid("5D40ED11-70B6-4C4B-9B4D-11CBC4A7F248");

/// The value of the form that makes material resource lines take their rate's correction of materials.
constexpr int32_t kMaterialsCorrectionFormValue = 255;

} // namespace

AMOUNT_KEY MskCalc::ContextKey(const CMskLineCalc& rate, int32_t type)
{
    return {rate.Definer(), rate.IndexingJobKind().iID, rate.IndirectJobKind().iID, type};
}

MskCalc::Priced MskCalc::Price(CExpenseMasterMsk& master, double amount, double common, bool roundEachStep)
{
    if (roundEachStep) {
        const double before = master.RoundMoney(amount);
        return {before, master.RoundMoney(before * common)};
    }
    return {master.RoundMoney(amount), master.RoundMoney(amount * common)};
}

MskCalc::Priced MskCalc::PriceWithoutCommon(CExpenseMasterMsk& master, double amount, double common,
                                            bool roundFirst)
{
    const bool noCommon = IsNearlyEqual(common, 0.0);
    if (roundFirst) {
        const double total = master.RoundMoney(amount);
        return {noCommon ? 0.0 : master.RoundMoney(total / common), total};
    }
    return {noCommon ? 0.0 : master.RoundMoney(amount / common), master.RoundMoney(amount)};
}

void CMskCalcPass::Run()
{
    CMskLineCalc& rate = *m_rate;
    CKeyedTotals& totals = *m_totals;
    totals.formValue255 = GetFormPropertyInt(m_master.FormProxy().Form(), kMaterialsCorrectionFormValue);
    totals.unusedMaterialsInDirect = GetMasterPropertyInt(&m_master, Property::SumUnusedMaterials) != 0;
    totals.unusedMachinesInDirect = GetMasterPropertyInt(&m_master, Property::SumUnusedMachines) != 0;
    totals.roundEachStep = GetMasterPropertyInt(&m_master, Property::RoundEachIteration) != 0;
    totals.indirectDigits = GetMasterPropertyInt(&m_master, Property::IndirectRateDigits);
    totals.baseIndirectDigits = GetMasterPropertyInt(&m_master, Property::BaseIndirectRateDigits);
    // Each line by the master's step of its kind, which a master class may have made its own.
    for (const LineEntry& entry : m_master.Lines()) {
        IFormLine* line = entry.line.Get();
        const RateRowSteps& row = LineKindRowOf(m_master, line).rateRow;
        if (!row.keyedCalc || (row.keyedCalcNeedsRate && !rate.IsBound()))
            continue;
        (m_master.*row.keyedCalc)(line, &rate, &totals);
        if (row.afterKeyedCalc)
            (m_master.*row.afterKeyedCalc)(line);
    }
    // What the total lines closed becomes the amounts of the table.
    KeyedAmounts& amounts = m_master.EngineState().resourceTotals;
    for (const auto& [key, value] : totals.closedTotals) {
        const double* fields = TotalValueFields(value);
        for (std::size_t field = 0; field < std::size(kTotalValueTypes); ++field) {
            const AMOUNT_KEY typed{key.iDefiner, key.iIndexJobKindID, key.iIndirectJobKindID,
                                   kTotalValueTypes[field]};
            AccumulateAmount(&typed, fields[field], &amounts);
        }
    }
}

int32_t CMskCalcPass::Rate(IFormLine* line)
{
    if (!line || !m_rate || !m_totals)
        return 0;
    // Only the multipliers of the materials stay from the rate before, until this rate's materials
    // component line gives its own.
    RateValues& d = m_totals->rateValues;
    d = {.materialsCorrection = d.materialsCorrection,
         .materialsCommon = d.materialsCommon,
         .materialsWinter = d.materialsWinter};
    m_rate->Bind(line);
    if (!m_rate->IsBound())
        return 0;
    SINGLE_EXPENSE& s = *m_rate->Rate();
    s.dblLabourCostTotal *= m_rate->Correction().dblLC;
    s.dblMachLabourCostTotal *= m_rate->Correction().dblMachLC;
    if (m_rate->KeepsOwnDirectCost())
        s.dblDirectTotal =
            m_master.RoundMoney(GetLinePropertyDouble(line, MskCalc::kOwnDirectFactorProperty) *
                                m_master.RoundMoney(s.dblQuantity * s.dblDirectCost));
    else
        s.dblDirectCost = s.dblMaterials + s.dblMachines + s.dblSalary;
    const double q = s.dblQuantity;
    const double salary = m_master.RoundMoney(s.dblSalary * q);
    const double machines = m_master.RoundMoney(s.dblMachines * q);
    const double materials = m_master.RoundMoney(s.dblMaterials * q);
    const double machinists = m_master.RoundMoney(s.dblMachSalary * q);
    const double direct = m_master.RoundMoney(machines + salary + materials);
    if (m_rate->Counts()) {
        if (m_rate->KeepsOwnDirectCost()) {
            const AMOUNT_KEY key = MskCalc::ContextKey(*m_rate, AT_TOTAL);
            const TOTAL_VALUE value{0.0, salary, machines, 0.0, materials, 0.0, 0.0};
            AddKeyedCostValue4(&key, &value, &m_totals->openTotals);
        } else {
            const AMOUNT_KEY key = MskCalc::ContextKey(*m_rate, AT_TOTAL_VALUE);
            AddKeyedCostValue1(&key, salary, &m_totals->openTotals);
            AddKeyedCostValue2(&key, machines, &m_totals->openTotals);
            AddKeyedCostValue3(&key, materials, &m_totals->openTotals);
            AddKeyedTotals(&key, &direct, &m_totals->openAmounts);
        }
        if (!IsNearlyEqual(s.dblQuantity, 0.0))
            m_master.RateLineCalcHook(line, machinists);
    }
    d.wages = d.wagesBeforeCommon = d.unitWages = s.dblSalary;
    d.machinistsWages = d.machinistsWagesBeforeCommon = d.machinistsUnitWages = s.dblMachSalary;
    d.direct = d.directBeforeCommon = direct;
    return 1;
}

namespace {

/// The rate values of the wages of one kind of worker: with every multiplier, before the common one, and a
/// unit's times the multipliers.
struct WagesValues
{
    double RateValues::*total;
    double RateValues::*beforeCommon;
    double RateValues::*unit;
};

constexpr WagesValues kWorkersWages{&RateValues::wages, &RateValues::wagesBeforeCommon,
                                    &RateValues::unitWages};
constexpr WagesValues kMachinistsWages{&RateValues::machinistsWages, &RateValues::machinistsWagesBeforeCommon,
                                       &RateValues::machinistsUnitWages};

/// The order in which a component's price p takes the rate's quantity q, its correction c and its winter
/// rise w.
enum class PriceFormula
{
    /// p · q · c · w: the wages, the machinists' wages and the materials.
    QuantityFirst,
    /// p · c · w · q: the machines.
    MultipliersFirst,
};

/// What the component of each variant reads from the rate, which field of the keyed totals it adds to, and
/// what it gives the lines under the rate.
struct ComponentFacts
{
    double SINGLE_EXPENSE::*price;
    double EXPENSE_FACTOR::*multiplier;
    double SINGLE_EXPENSE::*total;
    /// Null for the machinists' wages, which change no direct cost: their increase goes to the machinists'
    /// wages of the open totals alone, whether the rate counts or not.
    void (*add)(const AMOUNT_KEY*, double, KeyedTotalValues*);
    /// The rate's wages that the component's total becomes; null for machines and materials.
    const WagesValues* wages;
    /// The materials: their multipliers become those of the material resources under the rate.
    bool givesMaterialsMultipliers;
    /// How the price is multiplied out: the order fixes the last bits of the product, and so the cent that
    /// the rounding gives.
    PriceFormula formula;
    /// The machines: with the common labour cost (property 296) on, priced by the master's machine
    /// coefficients.
    bool pricedByMachineFactors;
};

constexpr ComponentFacts kSalaryComponent{.price = &SINGLE_EXPENSE::dblSalary,
                                          .multiplier = &EXPENSE_FACTOR::dblSal,
                                          .total = &SINGLE_EXPENSE::dblSalaryTotal,
                                          .add = &AddKeyedCostValue1,
                                          .wages = &kWorkersWages,
                                          .givesMaterialsMultipliers = false,
                                          .formula = PriceFormula::QuantityFirst,
                                          .pricedByMachineFactors = false};
constexpr ComponentFacts kMachinesComponent{.price = &SINGLE_EXPENSE::dblMachines,
                                            .multiplier = &EXPENSE_FACTOR::dblMach,
                                            .total = &SINGLE_EXPENSE::dblMachinesTotal,
                                            .add = &AddKeyedCostValue2,
                                            .wages = nullptr,
                                            .givesMaterialsMultipliers = false,
                                            .formula = PriceFormula::MultipliersFirst,
                                            .pricedByMachineFactors = true};
constexpr ComponentFacts kMachinistsComponent{.price = &SINGLE_EXPENSE::dblMachSalary,
                                              .multiplier = &EXPENSE_FACTOR::dblMachSal,
                                              .total = &SINGLE_EXPENSE::dblMachSalaryTotal,
                                              .add = nullptr,
                                              .wages = &kMachinistsWages,
                                              .givesMaterialsMultipliers = false,
                                              .formula = PriceFormula::QuantityFirst,
                                              .pricedByMachineFactors = false};
constexpr ComponentFacts kMaterialsComponent{.price = &SINGLE_EXPENSE::dblMaterials,
                                             .multiplier = &EXPENSE_FACTOR::dblMat,
                                             .total = &SINGLE_EXPENSE::dblMaterialsTotal,
                                             .add = &AddKeyedCostValue3,
                                             .wages = nullptr,
                                             .givesMaterialsMultipliers = true,
                                             .formula = PriceFormula::QuantityFirst,
                                             .pricedByMachineFactors = false};

/// The facts of a ComponentVariant.
const ComponentFacts& ComponentFactsOf(int32_t variant)
{
    static constexpr const ComponentFacts* kFacts[] = {&kSalaryComponent, &kMachinesComponent,
                                                       &kMachinistsComponent, &kMaterialsComponent};
    return *kFacts[variant];
}

/// A component's total and its amount before the common multiplier become the rate's wages of the kind; the
/// unit wages take the component's multipliers.
void SetWagesValues(RateValues& values, const WagesValues& wages, const MskCalc::Priced& priced, double c,
                    double w, double k)
{
    values.*wages.total = priced.total;
    values.*wages.beforeCommon = priced.beforeCommon;
    values.*wages.unit *= c * w * k;
}

/// The increments of a component over the base price of the rate, into the keyed totals and the rate's
/// direct cost.
void AddIncrements(const CMskLineCalc& rate, CKeyedTotals& totals, const ComponentFacts& facts,
                   const MskCalc::Priced& priced, double base, double componentGain)
{
    RateValues& d = totals.rateValues;
    const double beforeCommon = priced.beforeCommon - base;
    const double total = priced.total - base;
    const AMOUNT_KEY key = MskCalc::ContextKey(rate, AT_TOTAL_VALUE);
    d.directBeforeCommon += beforeCommon;
    AddKeyedTotals(&key, &beforeCommon, &totals.openAmounts);
    if (rate.Counts())
        facts.add(&key, total, &totals.openTotals);
    d.direct += total;
    d.unitIncrease += componentGain;
}

/// Adds the machinists' wages of `value` into the open totals under the context's key.
void AddMachinistsWages(const CMskLineCalc& rate, CKeyedTotals& totals, double value)
{
    const AMOUNT_KEY key = MskCalc::ContextKey(rate, AT_TOTAL_VALUE);
    TOTAL_VALUE record{};
    record.dblMachSal = value;
    AddKeyedCostValue4(&key, &record, &totals.openTotals);
}

} // namespace

bool CMskCalcPass::HasBoundRate() const
{
    return m_rate && m_totals && m_rate->IsBound();
}

int32_t CMskCalcPass::Component(IFormLine* line, int32_t variant)
{
    if (!line || !HasBoundRate() || GetLineIndex(line) != variant)
        return 0;
    COMPONENT_DATA* component = m_master.GetComponentData(line);
    if (!component)
        return 0;
    PriceComponent(*component, variant);
    return 1;
}

int32_t CMskCalcPass::ComputeComponent(int32_t variant)
{
    if (!HasBoundRate())
        return 0;
    // As the line would, with the winter rise of the rate's set in place of the line's.
    COMPONENT_DATA component = MakeComponentData(0.0);
    component.dblWinterRise = m_rate->Winter().*ComponentFactsOf(variant).multiplier;
    PriceComponent(component, variant);
    return 1;
}

void CMskCalcPass::PriceComponent(COMPONENT_DATA& component, int32_t variant)
{
    const ComponentFacts& facts = ComponentFactsOf(variant);
    SINGLE_EXPENSE& s = *m_rate->Rate();
    const double q = s.dblQuantity;
    component.dblPrice = s.*facts.price;
    component.dblCorrection = m_rate->Correction().*facts.multiplier;
    component.dblCommon = m_rate->Indexing().*facts.multiplier;
    const double p = component.dblPrice;
    const double c = component.dblCorrection;
    const double w = component.dblWinterRise;
    const double k = component.dblCommon;
    double amount = facts.formula == PriceFormula::MultipliersFirst ? p * c * w * q : p * q * c * w;
    if (facts.pricedByMachineFactors && GetMasterPropertyInt(&m_master, Property::CommonLabourCost) != 0)
        amount =
            m_master.ApplyMachineFactors(s.dblMachines, s.dblMachSalary, m_rate->Coefficients(), nullptr) * q;
    const MskCalc::Priced priced = MskCalc::Price(m_master, amount, k, m_totals->roundEachStep);
    s.*facts.total = priced.total;
    component.dblTotal = priced.total;
    RateValues& d = m_totals->rateValues;
    const double base = m_master.RoundMoney(p * q);
    if (facts.wages)
        SetWagesValues(d, *facts.wages, priced, c, w, k);
    if (facts.givesMaterialsMultipliers) {
        d.materialsCorrection = c;
        d.materialsCommon = k;
        d.materialsWinter = w;
    }
    if (m_rate->KeepsOwnDirectCost())
        return;
    if (!facts.add)
        AddMachinistsWages(*m_rate, *m_totals, priced.total - base);
    else
        AddIncrements(*m_rate, *m_totals, facts, priced, base, component.dblTotal - component.dblPrice);
}

namespace {

/// The universal line's blocks: its material record and its component.
struct UniversalBlocks
{
    EXP_MATERIAL* material;
    COMPONENT_DATA* component;
};

UniversalBlocks UniversalBlocksOf(CExpenseMasterMsk& master, IFormLine* line)
{
    return {master.GetLineExpMaterial(line), master.GetComponentDataSecond(line)};
}

} // namespace

int32_t CMskCalcPass::Universal(IFormLine* line, const MskCalc::UniversalLine& kind)
{
    if (!line || !HasBoundRate())
        return 0;
    const auto [material, component] = UniversalBlocksOf(m_master, line);
    if (!material || !component)
        return 0;
    PriceUniversal(*material, *component, kind);
    return 1;
}

int32_t CMskCalcPass::ComputeUniversal(const MskCalc::UniversalLine& kind)
{
    if (!HasBoundRate())
        return 0;
    const auto multiplier = ComponentFactsOf(kind.component).multiplier;
    EXP_MATERIAL material;
    std::memset(&material, 0, sizeof material);
    COMPONENT_DATA component = MakeComponentData(0.0);
    component.dblWinterRise = m_rate->Winter().*multiplier;
    component.dblCommon = m_rate->Indexing().*multiplier;
    PriceUniversal(material, component, kind);
    return 1;
}

void CMskCalcPass::PriceUniversal(EXP_MATERIAL& material, COMPONENT_DATA& component,
                                  const MskCalc::UniversalLine& kind)
{
    const ComponentFacts& facts = ComponentFactsOf(kind.component);
    SINGLE_EXPENSE& s = *m_rate->Rate();
    const double q = s.dblQuantity;
    component.dblPrice = material.dblPrice = s.*facts.price;
    material.dblQuantity = q;
    component.dblCorrection = m_rate->Correction().*facts.multiplier;
    const double p = component.dblPrice;
    const double c = component.dblCorrection;
    const double w = component.dblWinterRise;
    const double k = component.dblCommon;
    const MskCalc::Priced priced = MskCalc::Price(m_master, c * (q * p) * w, k, m_totals->roundEachStep);
    material.dblTotal = component.dblTotal = s.*facts.total = priced.total;
    RateValues& d = m_totals->rateValues;
    if (kind.givesWorkersWages) {
        d.wages = priced.total;
        d.wagesBeforeCommon = priced.beforeCommon;
        d.unitWages *= c;
        d.unitWages *= w;
        d.unitWages *= k;
    }
    if (!m_rate->KeepsOwnDirectCost())
        AddIncrements(*m_rate, *m_totals, facts, priced, m_master.RoundMoney(p * q),
                      component.dblTotal - component.dblPrice);
    if (!kind.givesMachinistsWages)
        return;
    // The machinists' wages within the machines, with the line's multipliers.
    const MskCalc::Priced machinists =
        MskCalc::Price(m_master, s.dblMachSalary * q * c * w, k, m_totals->roundEachStep);
    s.dblMachSalaryTotal = machinists.total;
    SetWagesValues(d, kMachinistsWages, machinists, c, w, k);
    if (!m_rate->KeepsOwnDirectCost())
        AddMachinistsWages(*m_rate, *m_totals, machinists.total - m_master.RoundMoney(s.dblMachSalary * q));
}

int32_t CMskCalcPass::Others(IFormLine* line)
{
    if (!line || !HasBoundRate())
        return 0;
    const auto [material, component] = UniversalBlocksOf(m_master, line);
    if (!material || !component)
        return 0;
    const SINGLE_EXPENSE& s = *m_rate->Rate();
    for (const _EXTENDED_DATA& entry : std::span(s.pMaterials, s.pMaterials ? s.iMaterialCount : 0))
        if (entry.iType == RecordType::Material &&
            std::wcscmp(entry.Material.wcCode, material->wcCode) == 0) {
            material->dblPrice = component->dblPrice = entry.Material.dblRate;
            break;
        }
    material->dblQuantity = s.dblQuantity;
    const MskCalc::Priced priced = MskCalc::Price(m_master, s.dblQuantity * material->dblPrice,
                                                  component->dblCommon, m_totals->roundEachStep);
    material->dblTotal = component->dblTotal = priced.total;
    if (m_rate->KeepsOwnDirectCost())
        return 1;
    const AMOUNT_KEY key = MskCalc::ContextKey(*m_rate, AT_TOTAL_VALUE);
    if (m_rate->Counts() && (line->GetCalcFlags() & LineFlag::InTotal)) {
        AddKeyedCostValue5(&key, priced.total, &m_totals->openTotals);
        AddKeyedTotals(&key, &priced.beforeCommon, &m_totals->openAmounts);
    }
    m_totals->rateValues.direct += priced.total;
    m_totals->rateValues.directBeforeCommon += priced.beforeCommon;
    return 1;
}

int32_t CMskCalcPass::MaterialResource(IFormLine* line)
{
    if (!line || !HasBoundRate())
        return 0;
    EXP_MATERIAL* material = m_master.GetExpMaterial(line);
    COMPONENT_DATA* component = m_master.GetComponentData(line);
    if (!material || !component)
        return 0;
    RateValues& d = m_totals->rateValues;
    component->dblPrice = material->dblPrice;
    if (m_totals->formValue255 != 0)
        component->dblCorrection = d.materialsCorrection;
    if (m_master.Options().calcFlags & CalcFlag::FactorOnUnusedMaterials)
        component->dblWinterRise = d.materialsWinter;
    material->dblQuantity = m_rate->GetQuantity() * material->dblRate;
    const double p = component->dblPrice;
    const double q = material->dblQuantity;
    const double c = component->dblCorrection;
    const double w = component->dblWinterRise;
    const double k = component->dblCommon;
    MskCalc::Priced priced = MskCalc::Price(m_master, p * q * c * w, k, m_totals->roundEachStep);
    material->dblTotal = component->dblTotal = priced.total;
    const double unit = m_master.RoundMoney(p * material->dblRate * c * w);
    if (!m_rate->Counts() || !(line->GetCalcFlags() & LineFlag::InTotal))
        return 1;
    KeyedAmounts& amounts = m_master.EngineState().resourceTotals;
    const AMOUNT_KEY key = MskCalc::ContextKey(*m_rate, AT_TOTAL_VALUE);
    switch (material->fUsed) {
    case UM_UNUSED:
    case UM_EQUIPMENT: {
        if (m_master.Compatibility40() & MskCalc::kUnusedWithoutCommon40) {
            priced = MskCalc::PriceWithoutCommon(m_master, p * q * c * w, k, m_totals->roundEachStep);
            material->dblTotal = component->dblTotal = priced.total;
        }
        if (!m_totals->unusedMaterialsInDirect) {
            const AMOUNT_KEY unused = MskCalc::ContextKey(
                *m_rate, material->fUsed == UM_UNUSED ? AT_UNUSED_MATERIALS : AT_EQUIPMENT);
            AddKeyedTotals(&unused, &priced.total, &amounts);
            return 1;
        }
        break;
    }
    case UM_UNUSED_BASE:
    case UM_EQUIPMENT_BASE:
        break;
    case UM_BACK:
    case UM_RESOURCE_BACK: {
        const AMOUNT_KEY back = MskCalc::ContextKey(*m_rate, AT_RESOURCE_BACK);
        AddKeyedTotals(&back, &priced.total, &amounts);
        return 1;
    }
    default:
        return 1;
    }
    AddKeyedCostValue3(&key, priced.total, &m_totals->openTotals);
    AddKeyedTotals(&key, &priced.beforeCommon, &m_totals->openAmounts);
    d.direct += priced.total;
    d.directBeforeCommon += priced.beforeCommon;
    d.unitIncrease += unit;
    return 1;
}

int32_t CMskCalcPass::ResourceBack(IFormLine* line)
{
    if (!line || !HasBoundRate())
        return 0;
    EXP_MATERIAL* material = m_master.GetExpMaterial(line);
    COMPONENT_DATA* component = m_master.GetComponentData(line);
    if (!material || !component)
        return 0;
    component->dblPrice = material->dblPrice;
    if (m_master.Options().calcFlags & CalcFlag::FactorOnUnusedMaterials)
        component->dblCorrection = m_totals->rateValues.materialsCorrection;
    material->dblQuantity = m_rate->GetQuantity() * material->dblRate;
    const MskCalc::Priced priced = MskCalc::Price(m_master,
                                                  component->dblPrice * material->dblQuantity *
                                                      component->dblCorrection * component->dblWinterRise,
                                                  component->dblCommon, m_totals->roundEachStep);
    material->dblTotal = component->dblTotal = priced.total;
    if ((material->fUsed == UM_BACK || material->fUsed == UM_RESOURCE_BACK) && m_rate->Counts()) {
        const AMOUNT_KEY back = MskCalc::ContextKey(*m_rate, AT_RESOURCE_BACK);
        AddKeyedTotals(&back, &priced.total, &m_master.EngineState().resourceTotals);
    }
    return 1;
}

int32_t CMskCalcPass::Labour(IFormLine* line)
{
    if (!line || !HasBoundRate())
        return 0;
    const auto* labour =
        static_cast<const LabourCost*>(LineBlockOfSize(line, LabourLineBlock::Record, BlockSize::Labour));
    auto* component =
        static_cast<COMPONENT_DATA*>(LineBlockOfSize(line, LabourLineBlock::Component, BlockSize::Component));
    const auto* owner = static_cast<const COST_PROFIT_DATA*>(
        LineBlockOfSize(line, LabourLineBlock::Owner, BlockSize::CostProfit));
    if (!labour || !component || !owner)
        return 0;
    if (owner->iExpenseLineID != m_rate->Line()->GetLineID())
        return 1;
    SINGLE_EXPENSE& s = *m_rate->Rate();
    component->dblPrice = s.dblQuantity * labour->dblCost;
    component->dblCorrection = m_rate->Correction().dblLC;
    component->dblTotal = RoundNumber(component->dblCorrection * component->dblPrice *
                                      component->dblWinterRise * component->dblCommon);
    s.dblLabourCostTotal = component->dblTotal;
    if (m_rate->Counts() && !m_rate->KeepsOwnDirectCost()) {
        const AMOUNT_KEY key = MskCalc::ContextKey(*m_rate, AT_TOTAL_VALUE);
        TOTAL_VALUE value{};
        value.dblLC = component->dblTotal;
        AddKeyedCostValue4(&key, &value, &m_totals->openTotals);
    }
    return 1;
}

int32_t CMskCalcPass::ComputeLabour()
{
    if (!HasBoundRate())
        return 0;
    SINGLE_EXPENSE& s = *m_rate->Rate();
    s.dblLabourCostTotal =
        RoundNumber(s.dblQuantity * m_rate->WorkersLabourPerUnit() * m_rate->Correction().dblLC);
    if (m_rate->Counts() && !m_rate->KeepsOwnDirectCost()) {
        const AMOUNT_KEY key = MskCalc::ContextKey(*m_rate, AT_TOTAL_VALUE);
        TOTAL_VALUE value{};
        value.dblLC = s.dblLabourCostTotal;
        AddKeyedCostValue4(&key, &value, &m_totals->openTotals);
    }
    return 1;
}

int32_t CMskCalcPass::Indirect(IFormLine* line, const MskCalc::IndirectLine& kind)
{
    if (!line || !HasBoundRate())
        return 0;
    COST_PROFIT_DATA* block = m_master.GetSpecialLineData(line);
    if (!block)
        return 0;
    const int32_t variant =
        GetLineIndex(line) == CostVariant::Machinists ? CostVariant::Machinists : CostVariant::Workers;
    double current = 1.0;
    double base = 0.0;
    (m_master.*kind.hook)(line, &current, &base);
    const double baseTotal = PriceIndirect(*block, variant, current, base, kind);
    if (EXP_TOTAL_DATA* longer = FindExpTotalData(line))
        longer->dblSecond = baseTotal;
    return 1;
}

int32_t CMskCalcPass::ComputeIndirect(const MskCalc::IndirectLine& kind)
{
    if (!HasBoundRate())
        return 0;
    COST_PROFIT_DATA block;
    InitCostProfitData(&block);
    PriceIndirect(block, CostVariant::Workers, m_rate->NormSum(kind.norm), m_rate->NormSum(kind.baseNorm),
                  kind);
    return 1;
}

double CMskCalcPass::PriceIndirect(COST_PROFIT_DATA& block, int32_t variant, double current, double base,
                                   const MskCalc::IndirectLine& kind)
{
    current = m_master.RoundValue(current, m_totals->indirectDigits);
    base = m_master.RoundValue(base, m_totals->baseIndirectDigits);
    RateValues& d = m_totals->rateValues;
    const WagesValues& wages = variant == CostVariant::Machinists ? kMachinistsWages : kWorkersWages;
    block.dblTotal = m_master.RoundMoney(d.*wages.total * current);
    const double baseTotal = m_master.RoundMoney(d.*wages.beforeCommon * base);
    if (!m_rate->KeepsOwnDirectCost()) {
        d.unitIncrease += m_master.RoundMoney(d.*wages.unit * current);
        const AMOUNT_KEY key = MskCalc::ContextKey(*m_rate, AT_TOTAL_VALUE);
        if (m_rate->Counts()) {
            AddKeyedCostValue5(&key, block.dblTotal, &m_totals->openTotals);
            const AMOUNT_KEY typed = MskCalc::ContextKey(*m_rate, kind.amountType);
            AddKeyedTotals(&typed, &block.dblTotal, &m_master.EngineState().resourceTotals);
        }
        d.direct += block.dblTotal;
        d.directBeforeCommon += baseTotal;
        AddKeyedTotals(&key, &baseTotal, &m_totals->openAmounts);
    }
    SetLineKeyedDouble(*m_rate, kind.totalValue, block.dblTotal);
    SetLineKeyedDouble(*m_rate, kind.baseTotalValue, baseTotal);
    return baseTotal;
}

int32_t CMskCalcPass::CostProfit(IFormLine* line)
{
    if (!line || !HasBoundRate())
        return 0;
    COST_PROFIT_DATA* block = m_master.GetSpecialLineData(line);
    if (!block || !QueryAs<ICoefficient>(line))
        return 0;
    IndirectNorms norms{};
    m_master.CostProfitLineCalcHook1(line, &norms.overhead, &norms.baseOverhead, &norms.profit,
                                     &norms.baseProfit);
    const double baseTotal = PriceCostProfit(*block, norms, line);
    if (EXP_TOTAL_DATA* longer = FindExpTotalData(line))
        longer->dblSecond = baseTotal;
    m_master.CostProfitLineCalcHook3(line);
    return 1;
}

int32_t CMskCalcPass::ComputeCostProfit()
{
    if (!HasBoundRate())
        return 0;
    COST_PROFIT_DATA block;
    InitCostProfitData(&block);
    const IndirectNorms norms{m_rate->NormSum(CMskLineCalc::MachinistsOverhead),
                              m_rate->NormSum(CMskLineCalc::BaseMachinistsOverhead),
                              m_rate->NormSum(CMskLineCalc::MachinistsProfit),
                              m_rate->NormSum(CMskLineCalc::BaseMachinistsProfit)};
    PriceCostProfit(block, norms, nullptr);
    return 1;
}

double CMskCalcPass::PriceCostProfit(COST_PROFIT_DATA& block, IndirectNorms norms, IFormLine* line)
{
    norms.overhead = m_master.RoundValue(norms.overhead, m_totals->indirectDigits);
    norms.profit = m_master.RoundValue(norms.profit, m_totals->indirectDigits);
    norms.baseOverhead = m_master.RoundValue(norms.baseOverhead, m_totals->baseIndirectDigits);
    norms.baseProfit = m_master.RoundValue(norms.baseProfit, m_totals->baseIndirectDigits);
    double current = norms.overhead + norms.profit;
    double base = norms.baseOverhead + norms.baseProfit;
    if (line)
        m_master.CostProfitLineCalcHook2(line, &current, &base);
    RateValues& d = m_totals->rateValues;
    block.dblTotal = m_master.RoundMoney(d.machinistsWages * current);
    const double baseTotal = m_master.RoundMoney(d.machinistsWagesBeforeCommon * base);
    const double overheadTotal = m_master.RoundMoney(d.machinistsWages * norms.overhead);
    const double profitTotal = m_master.RoundMoney(d.machinistsWages * norms.profit);
    if (!m_rate->KeepsOwnDirectCost()) {
        d.unitIncrease += m_master.RoundMoney(d.machinistsUnitWages * current);
        if (m_rate->Counts()) {
            const AMOUNT_KEY key = MskCalc::ContextKey(*m_rate, AT_TOTAL_VALUE);
            AddKeyedCostValue5(&key, block.dblTotal, &m_totals->openTotals);
            AddKeyedTotals(&key, &baseTotal, &m_totals->openAmounts);
            const AMOUNT_KEY overheadKey = MskCalc::ContextKey(*m_rate, AT_OVERHEAD);
            const AMOUNT_KEY profitKey = MskCalc::ContextKey(*m_rate, AT_PROFIT);
            AddKeyedTotals(&overheadKey, &overheadTotal, &m_master.EngineState().resourceTotals);
            AddKeyedTotals(&profitKey, &profitTotal, &m_master.EngineState().resourceTotals);
        }
        d.direct += block.dblTotal;
        d.directBeforeCommon += baseTotal;
    }
    SetLineKeyedDouble(*m_rate, kCostProfitOverhead, overheadTotal);
    SetLineKeyedDouble(*m_rate, kCostProfitOverheadBase,
                       m_master.RoundMoney(d.machinistsWagesBeforeCommon * norms.baseOverhead));
    SetLineKeyedDouble(*m_rate, kCostProfitProfit, profitTotal);
    SetLineKeyedDouble(*m_rate, kCostProfitProfitBase,
                       m_master.RoundMoney(d.machinistsWagesBeforeCommon * norms.baseProfit));
    return baseTotal;
}

int32_t CMskCalcPass::ExpenseTotal(IFormLine* line)
{
    if (!line || !HasBoundRate())
        return 0;
    COST_PROFIT_DATA* block = m_master.GetSpecialLineData(line);
    if (!block || block->iExpenseLineID != m_rate->Line()->GetLineID())
        return 0;
    SINGLE_EXPENSE& s = *m_rate->Rate();
    RateValues& d = m_totals->rateValues;
    if (m_rate->KeepsOwnDirectCost()) {
        block->dblTotal = d.direct = s.dblDirectTotal;
        d.directBeforeCommon = m_master.RoundMoney(s.dblQuantity * s.dblDirectCost);
        if (m_rate->Counts()) {
            const AMOUNT_KEY key = MskCalc::ContextKey(*m_rate, AT_TOTAL_VALUE);
            AddKeyedCostValue5(&key, d.direct, &m_totals->openTotals);
            AddKeyedTotals(&key, &d.directBeforeCommon, &m_totals->openAmounts);
        }
    } else {
        s.dblDirectTotal = d.direct;
        s.dblDirectCost = m_master.RoundMoney(s.dblDirectCost);
    }
    block->dblCoefficient =
        IsNearlyEqual(s.dblQuantity, 0.0) ? 0.0 : m_master.RoundMoney(d.direct / s.dblQuantity);
    block->dblTotal = d.direct;
    if (EXP_TOTAL_DATA* longer = FindExpTotalData(line)) {
        longer->dblSecond = d.directBeforeCommon;
        longer->dblLabourTotal = s.dblLabourCostTotal;
    }
    return 1;
}

double CMskCalcPass::RoundNumber(double value)
{
    int32_t numberDigits = 2;
    int32_t moneyDigits = 2;
    m_master.GetPrecision(&numberDigits, &moneyDigits);
    return m_master.RoundValue(value, numberDigits);
}

bool IsTotalValueZero(const TOTAL_VALUE& value)
{
    const double* fields = TotalValueFields(value);
    for (std::size_t field = 0; field < std::size(kTotalValueTypes); ++field)
        if (!IsNearlyEqual(fields[field], 0.0))
            return false;
    return true;
}
