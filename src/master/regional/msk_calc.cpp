// The regional master's calculation: one pass over the lines in table order, each line computed by the step
// of its kind with the context of the rate above it, every amount gathered by key into the keyed totals that
// the total lines close.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/numbers.h"
#include "common/quellmark_client.h"
#include "host/host_ids.h"
#include "master/expense/keyed_totals.h"
#include "master/expense/line_kind_table.h"
#include "master/regional/expense_master_msk.h"
#include "master/regional/keyed_totals_pass.h"
#include "master/regional/msk_calc.h"
#include "master/regional/msk_line_calc.h"

#include <cwchar>
#include <span>

namespace {

/// The named values that the overhead and profit steps leave on their lines for the host.
constexpr GUID kOverheadTotal = MakeGuid("A5ED5409-88C8-499A-A3A3-105E3470AB3E");
constexpr GUID kOverheadBaseTotal = MakeGuid("467071B9-4A11-4235-86F3-56C513001B55");
constexpr GUID kProfitTotal = MakeGuid("3634EF30-FBD5-4A8D-960A-36C8FEC54FDD");
constexpr GUID kProfitBaseTotal = MakeGuid("E46ECC73-60FB-4FDD-9C1A-994791B0EDFE");
constexpr GUID kCostProfitOverhead = MakeGuid("1BD2D4CD-6405-475A-A63E-A3236C20EE52");
constexpr GUID kCostProfitOverheadBase = MakeGuid("A0B48E6F-6E91-4A51-97E5-CED78E09409B");
constexpr GUID kCostProfitProfit = MakeGuid("782E80E5-19BD-464E-81A6-36FFAFD5EAA3");
constexpr GUID kCostProfitProfitBase = MakeGuid("5D40ED11-70B6-4C4B-9B4D-11CBC4A7F248");

/// The value of the form that makes material resource lines take their rate's correction of materials.
constexpr int32_t kMaterialsCorrectionFormValue = 255;

using Values = double[14];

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

void CExpenseMasterMsk::CalcSpecialLines()
{
    // Every rate keeps its amounts in a few host values of the same class: the class is looked up once.
    const CHostClassCache classes;
    CMskLineCalc rate;
    CKeyedTotals totals;
    totals.formValue255 = GetFormPropertyInt(FormProxy().Form(), kMaterialsCorrectionFormValue);
    totals.unusedMaterialsInDirect = GetMasterPropertyInt(this, Property::SumUnusedMaterials) != 0;
    totals.unusedMachinesInDirect = GetMasterPropertyInt(this, Property::SumUnusedMachines) != 0;
    totals.roundEachStep = GetMasterPropertyInt(this, Property::RoundEachIteration) != 0;
    totals.indirectDigits = GetMasterPropertyInt(this, Property::IndirectRateDigits);
    totals.baseIndirectDigits = GetMasterPropertyInt(this, Property::BaseIndirectRateDigits);
    for (const LineEntry& entry : Lines()) {
        IFormLine* line = entry.line.Get();
        const RateRowSteps& row = LineKindRowOf(*this, line).rateRow;
        if (!row.keyedCalc || (row.keyedCalcNeedsRate && !rate.IsBound()))
            continue;
        (this->*row.keyedCalc)(line, &rate, &totals);
        if (row.afterKeyedCalc)
            (this->*row.afterKeyedCalc)(line);
    }
    // What the total lines closed becomes the amounts of the table.
    KeyedAmounts& amounts = EngineState().resourceTotals;
    for (const auto& [key, value] : totals.closedTotals) {
        const double* fields = TotalValueFields(value);
        for (std::size_t field = 0; field < std::size(kTotalValueTypes); ++field) {
            const AMOUNT_KEY typed{key.iDefiner, key.iIndexJobKindID, key.iIndirectJobKindID,
                                   kTotalValueTypes[field]};
            AccumulateAmount(&typed, fields[field], &amounts);
        }
    }
}

int32_t CExpenseMasterMsk::CalcExpenseLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals)
{
    if (!line || !rate || !totals)
        return 0;
    double* d = totals->rateValues;
    for (const int index : {0, 1, 3, 4, 6, 7, 11, 12, 13})
        d[index] = 0.0;
    rate->Bind(line);
    if (!rate->IsBound())
        return 0;
    SINGLE_EXPENSE& s = *rate->Rate();
    s.dblLabourCostTotal *= rate->Correction().dblLC;
    s.dblMachLabourCostTotal *= rate->Correction().dblMachLC;
    if (rate->KeepsOwnDirectCost())
        s.dblDirectTotal = RoundMoney(GetLinePropertyDouble(line, MskCalc::kOwnDirectFactorProperty) *
                                      RoundMoney(s.dblQuantity * s.dblDirectCost));
    else
        s.dblDirectCost = s.dblMaterials + s.dblMachines + s.dblSalary;
    const double q = s.dblQuantity;
    const double salary = RoundMoney(s.dblSalary * q);
    const double machines = RoundMoney(s.dblMachines * q);
    const double materials = RoundMoney(s.dblMaterials * q);
    const double machinists = RoundMoney(s.dblMachSalary * q);
    const double direct = RoundMoney(machines + salary + materials);
    if (rate->Counts()) {
        if (rate->KeepsOwnDirectCost()) {
            const AMOUNT_KEY key = MskCalc::ContextKey(*rate, AT_TOTAL);
            const TOTAL_VALUE value{0.0, salary, machines, 0.0, materials, 0.0, 0.0};
            AddKeyedCostValue4(&key, &value, &totals->openTotals);
        } else {
            const AMOUNT_KEY key = MskCalc::ContextKey(*rate, AT_TOTAL_VALUE);
            AddKeyedCostValue1(&key, salary, &totals->openTotals);
            AddKeyedCostValue2(&key, machines, &totals->openTotals);
            AddKeyedCostValue3(&key, materials, &totals->openTotals);
            AddKeyedTotals(&key, &direct, &totals->openAmounts);
        }
        if (!IsNearlyEqual(s.dblQuantity, 0.0))
            RateLineCalcHook(line, machinists);
    }
    d[0] = d[3] = d[6] = s.dblSalary;
    d[1] = d[4] = d[7] = s.dblMachSalary;
    d[11] = d[12] = direct;
    return 1;
}

namespace {

/// What the component of each variant reads from the rate, and which field of the keyed totals it adds to.
struct ComponentFacts
{
    double SINGLE_EXPENSE::*price;
    double EXPENSE_FACTOR::*multiplier;
    double SINGLE_EXPENSE::*total;
    void (*add)(const AMOUNT_KEY*, double, KeyedTotalValues*);
};

constexpr ComponentFacts kSalaryComponent{&SINGLE_EXPENSE::dblSalary, &EXPENSE_FACTOR::dblSal,
                                          &SINGLE_EXPENSE::dblSalaryTotal, &AddKeyedCostValue1};
constexpr ComponentFacts kMachinesComponent{&SINGLE_EXPENSE::dblMachines, &EXPENSE_FACTOR::dblMach,
                                            &SINGLE_EXPENSE::dblMachinesTotal, &AddKeyedCostValue2};
constexpr ComponentFacts kMachinistsComponent{&SINGLE_EXPENSE::dblMachSalary, &EXPENSE_FACTOR::dblMachSal,
                                              &SINGLE_EXPENSE::dblMachSalaryTotal, nullptr};
constexpr ComponentFacts kMaterialsComponent{&SINGLE_EXPENSE::dblMaterials, &EXPENSE_FACTOR::dblMat,
                                             &SINGLE_EXPENSE::dblMaterialsTotal, &AddKeyedCostValue3};

/// The increments of a component over the base price of the rate, into the keyed totals and the rate
/// values 11 to 13.
void AddIncrements(const CMskLineCalc& rate, CKeyedTotals& totals, const ComponentFacts& facts,
                   const MskCalc::Priced& priced, double base, double componentGain)
{
    double* d = totals.rateValues;
    const double beforeCommon = priced.beforeCommon - base;
    const double total = priced.total - base;
    const AMOUNT_KEY key = MskCalc::ContextKey(rate, AT_TOTAL_VALUE);
    d[12] += beforeCommon;
    AddKeyedTotals(&key, &beforeCommon, &totals.openAmounts);
    if (rate.Counts())
        facts.add(&key, total, &totals.openTotals);
    d[11] += total;
    d[13] += componentGain;
}

/// Adds the machinists' wages of `value` into the open totals under the context's key.
void AddMachinistsWages(const CMskLineCalc& rate, CKeyedTotals& totals, double value)
{
    const AMOUNT_KEY key = MskCalc::ContextKey(rate, AT_TOTAL_VALUE);
    TOTAL_VALUE record{};
    record.dblMachSal = value;
    AddKeyedCostValue4(&key, &record, &totals.openTotals);
}

const ComponentFacts& ComponentFactsOf(int32_t variant)
{
    static constexpr const ComponentFacts* kFacts[] = {&kSalaryComponent, &kMachinesComponent,
                                                       &kMachinistsComponent, &kMaterialsComponent};
    return *kFacts[variant];
}

} // namespace

int32_t CExpenseMasterMsk::CalcComponent(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals,
                                         int32_t variant)
{
    if (!line || !rate || !totals || !rate->IsBound() || GetLineIndex(line) != variant)
        return 0;
    COMPONENT_DATA* component = GetComponentData(line);
    if (!component)
        return 0;
    PriceComponent(*component, *rate, *totals, variant);
    return 1;
}

int32_t CExpenseMasterMsk::ComputeComponent(CMskLineCalc* rate, CKeyedTotals* totals, int32_t variant)
{
    if (!rate || !totals || !rate->IsBound())
        return 0;
    // As the line would, with the winter rise of the rate's set in place of the line's.
    COMPONENT_DATA component = MakeComponentData(0.0);
    component.dblWinterRise = rate->Winter().*ComponentFactsOf(variant).multiplier;
    PriceComponent(component, *rate, *totals, variant);
    return 1;
}

void CExpenseMasterMsk::PriceComponent(COMPONENT_DATA& component, CMskLineCalc& rate, CKeyedTotals& totals,
                                       int32_t variant)
{
    const ComponentFacts& facts = ComponentFactsOf(variant);
    SINGLE_EXPENSE& s = *rate.Rate();
    const double q = s.dblQuantity;
    component.dblPrice = s.*facts.price;
    component.dblCorrection = rate.Correction().*facts.multiplier;
    component.dblCommon = rate.Indexing().*facts.multiplier;
    const double p = component.dblPrice;
    const double c = component.dblCorrection;
    const double w = component.dblWinterRise;
    const double k = component.dblCommon;
    double amount = p * q * c * w;
    if (variant == ComponentVariant::Machines && GetMasterPropertyInt(this, Property::CommonLabourCost) != 0)
        amount = ApplyMachineFactors(s.dblMachines, s.dblMachSalary, rate.Coefficients(), nullptr) * q;
    const MskCalc::Priced priced = MskCalc::Price(*this, amount, k, totals.roundEachStep);
    s.*facts.total = priced.total;
    component.dblTotal = priced.total;
    double* d = totals.rateValues;
    const double base = RoundMoney(p * q);
    if (variant == ComponentVariant::Salary) {
        d[0] = priced.total;
        d[3] = priced.beforeCommon;
        d[6] *= c * w * k;
    } else if (variant == ComponentVariant::MachinistSalary) {
        d[1] = priced.total;
        d[4] = priced.beforeCommon;
        d[7] *= c * w * k;
    } else if (variant == ComponentVariant::Materials) {
        d[8] = c;
        d[9] = k;
        d[10] = w;
    }
    if (rate.KeepsOwnDirectCost())
        return;
    if (variant == ComponentVariant::MachinistSalary)
        AddMachinistsWages(rate, totals, priced.total - base);
    else
        AddIncrements(rate, totals, facts, priced, base, component.dblTotal - component.dblPrice);
}

int32_t CExpenseMasterMsk::CalcSalaryComponentLineMsk(IFormLine* line, CMskLineCalc* rate,
                                                      CKeyedTotals* totals)
{
    return CalcComponent(line, rate, totals, ComponentVariant::Salary);
}

int32_t CExpenseMasterMsk::CalcMachinesComponentLineMsk(IFormLine* line, CMskLineCalc* rate,
                                                        CKeyedTotals* totals)
{
    return CalcComponent(line, rate, totals, ComponentVariant::Machines);
}

int32_t CExpenseMasterMsk::CalcMachinistSalaryComponentLineMsk(IFormLine* line, CMskLineCalc* rate,
                                                               CKeyedTotals* totals)
{
    return CalcComponent(line, rate, totals, ComponentVariant::MachinistSalary);
}

int32_t CExpenseMasterMsk::CalcMaterialsComponentLineMsk(IFormLine* line, CMskLineCalc* rate,
                                                         CKeyedTotals* totals)
{
    return CalcComponent(line, rate, totals, ComponentVariant::Materials);
}

int32_t CExpenseMasterMsk::CalcComponentLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals)
{
    using Step = int32_t (CExpenseMasterMsk::*)(IFormLine*, CMskLineCalc*, CKeyedTotals*);
    static constexpr Step kVariants[] = {&CExpenseMasterMsk::CalcSalaryComponentLineMsk,
                                         &CExpenseMasterMsk::CalcMachinesComponentLineMsk,
                                         &CExpenseMasterMsk::CalcMachinistSalaryComponentLineMsk,
                                         &CExpenseMasterMsk::CalcMaterialsComponentLineMsk};
    const int32_t variant = line ? GetLineIndex(line) : -1;
    if (variant < 0 || variant >= static_cast<int32_t>(std::size(kVariants)))
        return 0;
    return (this->*kVariants[variant])(line, rate, totals);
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

int32_t CExpenseMasterMsk::CalcUniversalLine(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals,
                                             bool machines)
{
    if (!line || !rate || !totals || !rate->IsBound())
        return 0;
    const auto [material, component] = UniversalBlocksOf(*this, line);
    if (!material || !component)
        return 0;
    PriceUniversal(*material, *component, *rate, *totals, machines);
    return 1;
}

int32_t CExpenseMasterMsk::ComputeUniversal(CMskLineCalc* rate, CKeyedTotals* totals, bool machines)
{
    if (!rate || !totals || !rate->IsBound())
        return 0;
    const auto multiplier = machines ? &EXPENSE_FACTOR::dblMach : &EXPENSE_FACTOR::dblSal;
    EXP_MATERIAL material;
    std::memset(&material, 0, sizeof material);
    COMPONENT_DATA component = MakeComponentData(0.0);
    component.dblWinterRise = rate->Winter().*multiplier;
    component.dblCommon = rate->Indexing().*multiplier;
    PriceUniversal(material, component, *rate, *totals, machines);
    return 1;
}

void CExpenseMasterMsk::PriceUniversal(EXP_MATERIAL& material, COMPONENT_DATA& component, CMskLineCalc& rate,
                                       CKeyedTotals& totals, bool machines)
{
    const ComponentFacts& facts = machines ? kMachinesComponent : kSalaryComponent;
    SINGLE_EXPENSE& s = *rate.Rate();
    const double q = s.dblQuantity;
    component.dblPrice = material.dblPrice = s.*facts.price;
    material.dblQuantity = q;
    component.dblCorrection = rate.Correction().*facts.multiplier;
    const double p = component.dblPrice;
    const double c = component.dblCorrection;
    const double w = component.dblWinterRise;
    const double k = component.dblCommon;
    const MskCalc::Priced priced = MskCalc::Price(*this, c * (q * p) * w, k, totals.roundEachStep);
    material.dblTotal = component.dblTotal = s.*facts.total = priced.total;
    double* d = totals.rateValues;
    if (!machines) {
        d[0] = priced.total;
        d[3] = priced.beforeCommon;
        d[6] *= c;
        d[6] *= w;
        d[6] *= k;
    }
    if (!rate.KeepsOwnDirectCost())
        AddIncrements(rate, totals, facts, priced, RoundMoney(p * q),
                      component.dblTotal - component.dblPrice);
    if (!machines)
        return;
    // The machinists' wages within the machines, with the line's multipliers.
    const MskCalc::Priced machinists =
        MskCalc::Price(*this, s.dblMachSalary * q * c * w, k, totals.roundEachStep);
    s.dblMachSalaryTotal = d[1] = machinists.total;
    d[4] = machinists.beforeCommon;
    d[7] *= c * w * k;
    if (!rate.KeepsOwnDirectCost())
        AddMachinistsWages(rate, totals, machinists.total - RoundMoney(s.dblMachSalary * q));
}

int32_t CExpenseMasterMsk::CalcSalaryUniversalLineMsk(IFormLine* line, CMskLineCalc* rate,
                                                      CKeyedTotals* totals)
{
    return CalcUniversalLine(line, rate, totals, false);
}

int32_t CExpenseMasterMsk::CalcMachinesUniversalLineMsk(IFormLine* line, CMskLineCalc* rate,
                                                        CKeyedTotals* totals)
{
    return CalcUniversalLine(line, rate, totals, true);
}

int32_t CExpenseMasterMsk::CalcOthersLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals)
{
    if (!line || !rate || !totals || !rate->IsBound())
        return 0;
    const auto [material, component] = UniversalBlocksOf(*this, line);
    if (!material || !component)
        return 0;
    const SINGLE_EXPENSE& s = *rate->Rate();
    for (const _EXTENDED_DATA& entry : std::span(s.pMaterials, s.pMaterials ? s.iMaterialCount : 0))
        if (entry.iType == RecordType::Material &&
            std::wcscmp(entry.Material.wcCode, material->wcCode) == 0) {
            material->dblPrice = component->dblPrice = entry.Material.dblRate;
            break;
        }
    material->dblQuantity = s.dblQuantity;
    const MskCalc::Priced priced = MskCalc::Price(*this, s.dblQuantity * material->dblPrice,
                                                  component->dblCommon, totals->roundEachStep);
    material->dblTotal = component->dblTotal = priced.total;
    if (rate->KeepsOwnDirectCost())
        return 1;
    const AMOUNT_KEY key = MskCalc::ContextKey(*rate, AT_TOTAL_VALUE);
    if (rate->Counts() && (line->GetCalcFlags() & LineFlag::InTotal)) {
        AddKeyedCostValue5(&key, priced.total, &totals->openTotals);
        AddKeyedTotals(&key, &priced.beforeCommon, &totals->openAmounts);
    }
    totals->rateValues[11] += priced.total;
    totals->rateValues[12] += priced.beforeCommon;
    return 1;
}

int32_t CExpenseMasterMsk::CalcMaterialResourceLineMsk(IFormLine* line, CMskLineCalc* rate,
                                                       CKeyedTotals* totals)
{
    if (!line || !rate || !totals || !rate->IsBound())
        return 0;
    EXP_MATERIAL* material = GetExpMaterial(line);
    COMPONENT_DATA* component = GetComponentData(line);
    if (!material || !component)
        return 0;
    double* d = totals->rateValues;
    component->dblPrice = material->dblPrice;
    if (totals->formValue255 != 0)
        component->dblCorrection = d[8];
    if (Options().calcFlags & CalcFlag::FactorOnUnusedMaterials)
        component->dblWinterRise = d[10];
    material->dblQuantity = rate->GetQuantity() * material->dblRate;
    const double p = component->dblPrice;
    const double q = material->dblQuantity;
    const double c = component->dblCorrection;
    const double w = component->dblWinterRise;
    const double k = component->dblCommon;
    MskCalc::Priced priced = MskCalc::Price(*this, p * q * c * w, k, totals->roundEachStep);
    material->dblTotal = component->dblTotal = priced.total;
    const double unit = RoundMoney(p * material->dblRate * c * w);
    if (!rate->Counts() || !(line->GetCalcFlags() & LineFlag::InTotal))
        return 1;
    KeyedAmounts& amounts = EngineState().resourceTotals;
    const AMOUNT_KEY key = MskCalc::ContextKey(*rate, AT_TOTAL_VALUE);
    switch (material->fUsed) {
    case UM_UNUSED:
    case UM_EQUIPMENT: {
        if (Compatibility40() & MskCalc::kUnusedWithoutCommon40) {
            const double b = p * q * c * w;
            if (totals->roundEachStep) {
                priced.total = RoundMoney(b);
                priced.beforeCommon = IsNearlyEqual(k, 0.0) ? 0.0 : RoundMoney(priced.total / k);
            } else {
                priced.beforeCommon = IsNearlyEqual(k, 0.0) ? 0.0 : RoundMoney(b / k);
                priced.total = RoundMoney(b);
            }
            material->dblTotal = component->dblTotal = priced.total;
        }
        if (!totals->unusedMaterialsInDirect) {
            const AMOUNT_KEY unused =
                MskCalc::ContextKey(*rate, material->fUsed == UM_UNUSED ? AT_UNUSED_MATERIALS : AT_EQUIPMENT);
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
        const AMOUNT_KEY back = MskCalc::ContextKey(*rate, AT_RESOURCE_BACK);
        AddKeyedTotals(&back, &priced.total, &amounts);
        return 1;
    }
    default:
        return 1;
    }
    AddKeyedCostValue3(&key, priced.total, &totals->openTotals);
    AddKeyedTotals(&key, &priced.beforeCommon, &totals->openAmounts);
    d[11] += priced.total;
    d[12] += priced.beforeCommon;
    d[13] += unit;
    return 1;
}

int32_t CExpenseMasterMsk::CalcResourceBackLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals)
{
    if (!line || !rate || !totals || !rate->IsBound())
        return 0;
    EXP_MATERIAL* material = GetExpMaterial(line);
    COMPONENT_DATA* component = GetComponentData(line);
    if (!material || !component)
        return 0;
    component->dblPrice = material->dblPrice;
    if (Options().calcFlags & CalcFlag::FactorOnUnusedMaterials)
        component->dblCorrection = totals->rateValues[8];
    material->dblQuantity = rate->GetQuantity() * material->dblRate;
    const MskCalc::Priced priced = MskCalc::Price(*this,
                                                  component->dblPrice * material->dblQuantity *
                                                      component->dblCorrection * component->dblWinterRise,
                                                  component->dblCommon, totals->roundEachStep);
    material->dblTotal = component->dblTotal = priced.total;
    if ((material->fUsed == UM_BACK || material->fUsed == UM_RESOURCE_BACK) && rate->Counts()) {
        const AMOUNT_KEY back = MskCalc::ContextKey(*rate, AT_RESOURCE_BACK);
        AddKeyedTotals(&back, &priced.total, &EngineState().resourceTotals);
    }
    return 1;
}

int32_t CExpenseMasterMsk::CalcLabourCostLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals)
{
    if (!line || !rate || !totals || !rate->IsBound())
        return 0;
    const auto* labour = static_cast<const LabourCost*>(LineBlockOfSize(line, 0, BlockSize::Labour));
    auto* component = static_cast<COMPONENT_DATA*>(LineBlockOfSize(line, 1, BlockSize::Component));
    const auto* owner = static_cast<const COST_PROFIT_DATA*>(LineBlockOfSize(line, 2, BlockSize::CostProfit));
    if (!labour || !component || !owner)
        return 0;
    if (owner->iExpenseLineID != rate->Line()->GetLineID())
        return 1;
    SINGLE_EXPENSE& s = *rate->Rate();
    component->dblPrice = s.dblQuantity * labour->dblCost;
    component->dblCorrection = rate->Correction().dblLC;
    component->dblTotal = RoundNumber(component->dblCorrection * component->dblPrice *
                                      component->dblWinterRise * component->dblCommon);
    s.dblLabourCostTotal = component->dblTotal;
    if (rate->Counts() && !rate->KeepsOwnDirectCost()) {
        const AMOUNT_KEY key = MskCalc::ContextKey(*rate, AT_TOTAL_VALUE);
        TOTAL_VALUE value{};
        value.dblLC = component->dblTotal;
        AddKeyedCostValue4(&key, &value, &totals->openTotals);
    }
    return 1;
}

int32_t CExpenseMasterMsk::CalcIndirectLine(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals,
                                            bool profit)
{
    if (!line || !rate || !totals || !rate->IsBound())
        return 0;
    COST_PROFIT_DATA* block = GetSpecialLineData(line);
    if (!block)
        return 0;
    const int32_t v = GetLineIndex(line) == CostVariant::Machinists ? 1 : 0;
    double current = 1.0;
    double base = 0.0;
    if (profit)
        ProfitLineCalcHook(line, &current, &base);
    else
        CostLineCalcHook(line, &current, &base);
    const double baseTotal = PriceIndirect(*block, *rate, *totals, v, current, base, profit);
    if (EXP_TOTAL_DATA* longer = FindExpTotalData(line))
        longer->dblSecond = baseTotal;
    return 1;
}

int32_t CExpenseMasterMsk::ComputeIndirect(CMskLineCalc* rate, CKeyedTotals* totals, bool profit)
{
    if (!rate || !totals || !rate->IsBound())
        return 0;
    COST_PROFIT_DATA block;
    InitCostProfitData(&block);
    const double current = rate->NormSum(profit ? CMskLineCalc::Profit : CMskLineCalc::Overhead);
    const double base = rate->NormSum(profit ? CMskLineCalc::BaseProfit : CMskLineCalc::BaseOverhead);
    PriceIndirect(block, *rate, *totals, CostVariant::Workers, current, base, profit);
    return 1;
}

double CExpenseMasterMsk::PriceIndirect(COST_PROFIT_DATA& block, CMskLineCalc& rate, CKeyedTotals& totals,
                                        int32_t v, double current, double base, bool profit)
{
    current = RoundValue(current, totals.indirectDigits);
    base = RoundValue(base, totals.baseIndirectDigits);
    double* d = totals.rateValues;
    block.dblTotal = RoundMoney(d[v] * current);
    const double baseTotal = RoundMoney(d[v + 3] * base);
    if (!rate.KeepsOwnDirectCost()) {
        d[13] += RoundMoney(d[v + 6] * current);
        const AMOUNT_KEY key = MskCalc::ContextKey(rate, AT_TOTAL_VALUE);
        if (rate.Counts()) {
            AddKeyedCostValue5(&key, block.dblTotal, &totals.openTotals);
            const AMOUNT_KEY typed = MskCalc::ContextKey(rate, profit ? AT_PROFIT : AT_OVERHEAD);
            AddKeyedTotals(&typed, &block.dblTotal, &EngineState().resourceTotals);
        }
        d[11] += block.dblTotal;
        d[12] += baseTotal;
        AddKeyedTotals(&key, &baseTotal, &totals.openAmounts);
    }
    SetLineKeyedDouble(rate, profit ? kProfitTotal : kOverheadTotal, block.dblTotal);
    SetLineKeyedDouble(rate, profit ? kProfitBaseTotal : kOverheadBaseTotal, baseTotal);
    return baseTotal;
}

int32_t CExpenseMasterMsk::CalcCostLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CalcIndirectLine(line, rate, totals, false);
}

int32_t CExpenseMasterMsk::CalcProfitLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CalcIndirectLine(line, rate, totals, true);
}

int32_t CExpenseMasterMsk::CalcCostProfitLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals)
{
    if (!line || !rate || !totals || !rate->IsBound())
        return 0;
    COST_PROFIT_DATA* block = GetSpecialLineData(line);
    if (!block || !QueryAs<ICoefficient>(line))
        return 0;
    INDIRECT_NORMS norms{};
    CostProfitLineCalcHook1(line, &norms.overhead, &norms.baseOverhead, &norms.profit, &norms.baseProfit);
    const double baseTotal = PriceCostProfit(*block, *rate, *totals, norms, line);
    if (EXP_TOTAL_DATA* longer = FindExpTotalData(line))
        longer->dblSecond = baseTotal;
    CostProfitLineCalcHook3(line);
    return 1;
}

int32_t CExpenseMasterMsk::ComputeCostProfitLineValues(CMskLineCalc* rate, CKeyedTotals* totals)
{
    if (!rate || !totals || !rate->IsBound())
        return 0;
    COST_PROFIT_DATA block;
    InitCostProfitData(&block);
    const INDIRECT_NORMS norms{
        rate->NormSum(CMskLineCalc::MachinistsOverhead), rate->NormSum(CMskLineCalc::BaseMachinistsOverhead),
        rate->NormSum(CMskLineCalc::MachinistsProfit), rate->NormSum(CMskLineCalc::BaseMachinistsProfit)};
    PriceCostProfit(block, *rate, *totals, norms, nullptr);
    return 1;
}

double CExpenseMasterMsk::PriceCostProfit(COST_PROFIT_DATA& block, CMskLineCalc& rate, CKeyedTotals& totals,
                                          INDIRECT_NORMS norms, IFormLine* line)
{
    norms.overhead = RoundValue(norms.overhead, totals.indirectDigits);
    norms.profit = RoundValue(norms.profit, totals.indirectDigits);
    norms.baseOverhead = RoundValue(norms.baseOverhead, totals.baseIndirectDigits);
    norms.baseProfit = RoundValue(norms.baseProfit, totals.baseIndirectDigits);
    double current = norms.overhead + norms.profit;
    double base = norms.baseOverhead + norms.baseProfit;
    if (line)
        CostProfitLineCalcHook2(line, &current, &base);
    double* d = totals.rateValues;
    block.dblTotal = RoundMoney(d[1] * current);
    const double baseTotal = RoundMoney(d[4] * base);
    const double overheadTotal = RoundMoney(d[1] * norms.overhead);
    const double profitTotal = RoundMoney(d[1] * norms.profit);
    if (!rate.KeepsOwnDirectCost()) {
        d[13] += RoundMoney(d[7] * current);
        if (rate.Counts()) {
            const AMOUNT_KEY key = MskCalc::ContextKey(rate, AT_TOTAL_VALUE);
            AddKeyedCostValue5(&key, block.dblTotal, &totals.openTotals);
            AddKeyedTotals(&key, &baseTotal, &totals.openAmounts);
            const AMOUNT_KEY overheadKey = MskCalc::ContextKey(rate, AT_OVERHEAD);
            const AMOUNT_KEY profitKey = MskCalc::ContextKey(rate, AT_PROFIT);
            AddKeyedTotals(&overheadKey, &overheadTotal, &EngineState().resourceTotals);
            AddKeyedTotals(&profitKey, &profitTotal, &EngineState().resourceTotals);
        }
        d[11] += block.dblTotal;
        d[12] += baseTotal;
    }
    SetLineKeyedDouble(rate, kCostProfitOverhead, overheadTotal);
    SetLineKeyedDouble(rate, kCostProfitOverheadBase, RoundMoney(d[4] * norms.baseOverhead));
    SetLineKeyedDouble(rate, kCostProfitProfit, profitTotal);
    SetLineKeyedDouble(rate, kCostProfitProfitBase, RoundMoney(d[4] * norms.baseProfit));
    return baseTotal;
}

int32_t CExpenseMasterMsk::CalcExpTotalLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals)
{
    if (!line || !rate || !totals || !rate->IsBound())
        return 0;
    COST_PROFIT_DATA* block = GetSpecialLineData(line);
    if (!block || block->iExpenseLineID != rate->Line()->GetLineID())
        return 0;
    SINGLE_EXPENSE& s = *rate->Rate();
    double* d = totals->rateValues;
    if (rate->KeepsOwnDirectCost()) {
        block->dblTotal = d[11] = s.dblDirectTotal;
        d[12] = RoundMoney(s.dblQuantity * s.dblDirectCost);
        if (rate->Counts()) {
            const AMOUNT_KEY key = MskCalc::ContextKey(*rate, AT_TOTAL_VALUE);
            AddKeyedCostValue5(&key, d[11], &totals->openTotals);
            AddKeyedTotals(&key, &d[12], &totals->openAmounts);
        }
    } else {
        s.dblDirectTotal = d[11];
        s.dblDirectCost = RoundMoney(s.dblDirectCost);
    }
    block->dblCoefficient = IsNearlyEqual(s.dblQuantity, 0.0) ? 0.0 : RoundMoney(d[11] / s.dblQuantity);
    block->dblTotal = d[11];
    if (EXP_TOTAL_DATA* longer = FindExpTotalData(line)) {
        longer->dblSecond = d[12];
        longer->dblLabourTotal = s.dblLabourCostTotal;
    }
    return 1;
}

double CExpenseMasterMsk::RoundNumber(double value)
{
    int32_t numberDigits = 2;
    int32_t moneyDigits = 2;
    GetPrecision(&numberDigits, &moneyDigits);
    return RoundValue(value, numberDigits);
}

int32_t CExpenseMasterMsk::ComputeSalaryUniversalValues(CMskLineCalc* rate, CKeyedTotals* totals)
{
    return ComputeUniversal(rate, totals, false);
}

int32_t CExpenseMasterMsk::ComputeMachinesUniversalValues(CMskLineCalc* rate, CKeyedTotals* totals)
{
    return ComputeUniversal(rate, totals, true);
}

int32_t CExpenseMasterMsk::ComputeSalaryComponentValues(CMskLineCalc* rate, CKeyedTotals* totals)
{
    return ComputeComponent(rate, totals, ComponentVariant::Salary);
}

int32_t CExpenseMasterMsk::ComputeMachinesComponentValues(CMskLineCalc* rate, CKeyedTotals* totals)
{
    return ComputeComponent(rate, totals, ComponentVariant::Machines);
}

int32_t CExpenseMasterMsk::ComputeMachinistSalaryComponentValues(CMskLineCalc* rate, CKeyedTotals* totals)
{
    return ComputeComponent(rate, totals, ComponentVariant::MachinistSalary);
}

int32_t CExpenseMasterMsk::ComputeMaterialsComponentValues(CMskLineCalc* rate, CKeyedTotals* totals)
{
    return ComputeComponent(rate, totals, ComponentVariant::Materials);
}

int32_t CExpenseMasterMsk::ComputeLabourCostLineValues(CMskLineCalc* rate, CKeyedTotals* totals)
{
    if (!rate || !totals || !rate->IsBound())
        return 0;
    SINGLE_EXPENSE& s = *rate->Rate();
    s.dblLabourCostTotal =
        RoundNumber(s.dblQuantity * rate->WorkersLabourPerUnit() * rate->Correction().dblLC);
    if (rate->Counts() && !rate->KeepsOwnDirectCost()) {
        const AMOUNT_KEY key = MskCalc::ContextKey(*rate, AT_TOTAL_VALUE);
        TOTAL_VALUE value{};
        value.dblLC = s.dblLabourCostTotal;
        AddKeyedCostValue4(&key, &value, &totals->openTotals);
    }
    return 1;
}

int32_t CExpenseMasterMsk::ComputeCostLineValues(CMskLineCalc* rate, CKeyedTotals* totals)
{
    return ComputeIndirect(rate, totals, false);
}

int32_t CExpenseMasterMsk::ComputeProfitLineValues(CMskLineCalc* rate, CKeyedTotals* totals)
{
    return ComputeIndirect(rate, totals, true);
}

bool CExpenseMasterMsk::ComputeComponentTotalWithoutCommon(const COMPONENT_DATA* component, double quantity,
                                                           double* share, double* total, bool roundFirst)
{
    if (!component || !share || !total)
        return false;
    double amount = component->dblPrice * quantity * component->dblCorrection * component->dblWinterRise;
    const bool noCommon = IsNearlyEqual(component->dblCommon, 0.0);
    if (roundFirst) {
        amount = RoundMoney(amount);
        *share = noCommon ? 0.0 : RoundMoney(amount / component->dblCommon);
    } else {
        *share = noCommon ? 0.0 : RoundMoney(amount / component->dblCommon);
        amount = RoundMoney(amount);
    }
    *total = amount;
    return true;
}

bool IsTotalValueZero(const TOTAL_VALUE& value)
{
    const double* fields = TotalValueFields(value);
    for (std::size_t field = 0; field < std::size(kTotalValueTypes); ++field)
        if (!IsNearlyEqual(fields[field], 0.0))
            return false;
    return true;
}
