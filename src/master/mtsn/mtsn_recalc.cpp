// The recalculation of an MTSN table: the job kinds of its lines, the rows of every rate computed from their
// blocks, and the walk that sets the lines up and numbers the positions.

#include "common/host_values.h"
#include "host/amount_types.h"
#include "common/line_items.h"
#include "master/recalc/calc_context.h"
#include "host/host_ids.h"
#include "host/test_log.h"
#include "master/testregime/block_trace.h"
#include "master/recalc/line_amounts.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/recalc/nested_calls.h"
#include "master/sections/position_numberer.h"
#include "master/testregime/test_regime.h"
#include "master/jobkinds/correction_factors.h"
#include "master/jobkinds/job_kind_totals.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/mtsn/mtsn_calc_amounts.h"
#include "master/mtsn/mtsn_line_calc.h"
#include "master/mtsn/mtsn_rows.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

/// The bit of the test options that traces a recalculation.
constexpr int32_t kTraceRecalculation = 0x80;

/// A returned material, or one that goes back to the customer, takes the mark of its number.
bool IsReturned(const EXPENSE_MATERIAL& material)
{
    return material.fUsed == UM_BACK || material.fUsed == UM_RESOURCE_BACK;
}

/// Numbers a line as its kind asks; a returned material is marked.
void NumberLine(CExpenseMasterMTSNNew& master, CPositionNumberer& numberer, IFormLine* line,
                Numbering numbering)
{
    switch (numbering) {
    case Numbering::Position:
        numberer.NumberLine();
        break;
    case Numbering::Resource:
        if (const EXP_MATERIAL* material = master.GetExpMaterial(line))
            numberer.FormatNumber(IsReturned(*material));
        break;
    case Numbering::ReturnableResource:
        numberer.FormatNumber(true);
        break;
    case Numbering::MaterialLine:
        if (const EXP_MATERIAL2* material = master.GetExpMaterial2(line); material && numberer.IsAutomatic())
            numberer.NumberLine(IsReturned(*material));
        break;
    case Numbering::None:
        break;
    }
}

} // namespace

void CExpenseMasterMTSNNew::Recalc(LineIdArray*)
{
    if (RecalcState().m_nRecalcLock > 0)
        return;
    const CNestedCallGuard nesting(NestedCall::Recalc);
    ITestLog* log = RecalcState().testLog.Get();
    const bool trace = log && log->IsActive() && (GetTestOptions(*this) & kTraceRecalculation);
    std::wstring name;
    if (trace)
        name = FormatIdentity() + L" CExpenseMasterMTSNNew::Recalc(). ";
    const CBlockTrace block(trace, log, name);

    UpdateResourceLines();
    ClearJobKindInfo(*this);
    CollectAllJobKindInfo(GetJobKindModuleValue());
    CalcSpecialLines();

    CPositionNumberer numberer(*this);
    for (const LineEntry& entry : Lines()) {
        IFormLine* line = entry.line.Get();
        numberer.SetSection(line);
        const LineCalcSteps& steps = LineKindRowOf(*this, line).calc;
        if (steps.setup)
            (this->*steps.setup)(line);
        NumberLine(*this, numberer, line, steps.numbering);
    }
    if (GetMasterPropertyInt(this, Property::LastExpenseNumber) != numberer.Current())
        SetMasterPropertyInt(this, Property::LastExpenseNumber, numberer.Current());
    CollectLineAmounts(*this);
    if (trace && IsTestRegimeOff(*this))
        log->Close(1);
}

int32_t CExpenseMasterMTSNNew::CollectAllJobKindInfo(uint32_t options)
{
    for (const LineEntry& entry : Lines())
        CollectLineJobKindInfo(entry.line.Get(), options);
    return 1;
}

int32_t CExpenseMasterMTSNNew::CollectLineJobKindInfo(IFormLine* line, uint32_t options)
{
    if (!line)
        return 0;
    // The lines that keep job kinds of their own: rates, additional sums, material, machine, transport and
    // loading lines.
    if (!LineKindRowOf(*this, line).calc.keepsJobKinds || UsesLineFactorRecords())
        return 1;
    ComPtr<IJobKindData> indexing;
    ComPtr<IJobKindData> indirect;
    GetEffectiveIndexingJobKindID(line, indexing.Put());
    const int32_t indirectId = GetEffectiveIndirectJobKindID(line, indirect.Put());
    AddJobKindInfo(*this, line, indexing.Get(), indirect.Get(), options);
    LoadJobKindFactorsKZ(*this, indirectId);
    return 1;
}

void CExpenseMasterMTSNNew::CalcSpecialLines()
{
    // One calculation object per rate, bound to it with the rate's own coefficients and no options.
    std::optional<CMTSNLineCalc> rate(std::in_place);
    MTSN_KEYED_VALUES keyed;
    MTSN_RATE_TOTALS totals{};
    totals.keyed = &keyed;
    EngineState().resourceTotals.clear();
    for (const LineEntry& entry : Lines()) {
        IFormLine* line = entry.line.Get();
        const LineKindRow& row = LineKindRowOf(*this, line);
        if (IsRateKind(row.kind)) {
            rate.emplace().Bind(line, 0, nullptr, 0);
            totals.StartRate();
        }
        if (row.rateRow.calc)
            (this->*row.rateRow.calc)(line, &*rate, &totals);
    }
    AddTotalValues(keyed.openTotals, keyed.counted);
    // The lines of a pair count under the pair as a part of the whole estimate, whatever their definer.
    for (JOBKIND_INFO& pair : JobKindState().jobKinds) {
        const auto found = keyed.counted.find({0, pair.jkIndexing.iID, pair.jkIndirect.iID, AT_TOTAL_VALUE});
        const TOTAL_VALUE values = found == keyed.counted.end() ? TOTAL_VALUE{} : found->second;
        std::copy_n(TotalValueFields(values), std::size(pair.dblTotals), pair.dblTotals);
    }
}

int32_t CExpenseMasterMTSNNew::CalcExpenseLine(IFormLine* line, CMTSNLineCalc* rate, MTSN_RATE_TOTALS* totals)
{
    if (!CanCalcLine(line, rate, totals))
        return 0;
    // The rows of the rate count under its key while the rate counts.
    totals->rateKey = MtsnAmounts::LineKey(*this, line);
    totals->rateCounts = totals->keyed && (line->GetCalcFlags() & LineFlag::InTotal) != 0;
    return 1;
}

namespace {

/// The component's total with the master's rounding: once of the whole product, or after each factor.
void CalcTotalRounded(COMPONENT_DATA& component, int32_t digits, CExpenseMasterMTSNNew& master,
                      bool singleRounding)
{
    component.dblTotal = 0.0;
    if (singleRounding) {
        component.dblTotal = RoundByMaster(&master, static_cast<double>(ComponentProduct(component)), digits);
        return;
    }
    double total = RoundByMaster(&master, component.dblCorrection * component.dblPrice, digits);
    total = RoundByMaster(&master, total * component.dblWinterRise, digits);
    component.dblTotal = RoundByMaster(&master, total * component.dblCommon, digits);
}

/// The component of a rate: its total with the master's rounding, and the rate's total of the component.
int32_t CalcComponent(CExpenseMasterMTSNNew& master, IFormLine* line, CMTSNLineCalc* rate,
                      MTSN_RATE_TOTALS* totals)
{
    COMPONENT_DATA* component = master.GetComponentData(line);
    const EXP_MATERIAL* material = master.GetExpMaterial(line);
    if (!component || !material || !rate || !totals || !rate->IsBound() ||
        material->liExpenceLineID != rate->m_line->GetLineID())
        return 0;
    const int32_t variant = GetLineIndex(line);
    if (variant < ComponentVariant::Salary || variant > ComponentVariant::Materials)
        return 0;
    // The unit value as the rate has it now, which the set-up after the calculation would take only then.
    master.ReadComponentPriceFromRate(line);
    int32_t numberDigits = 0;
    int32_t moneyDigits = 2;
    master.GetPrecision(&numberDigits, &moneyDigits);
    CalcTotalRounded(*component, moneyDigits, master, IsSingleRoundingNeeded(master, rate->m_line.Get()));
    const double total = component->dblTotal * rate->GetQuantity();
    totals->components[variant] = total;
    SINGLE_EXPENSE& record = *rate->m_expense;
    double* rateTotals[] = {&record.dblSalaryTotal, &record.dblMachinesTotal, &record.dblMachSalaryTotal,
                            &record.dblMaterialsTotal};
    *rateTotals[variant] = total;
    // The machinists' wages are a part of the machines.
    if (variant != ComponentVariant::MachinistSalary)
        totals->direct += total;
    if (totals->rateCounts) {
        KeyedTotalValues& open = totals->keyed->openTotals;
        const AMOUNT_KEY& key = totals->rateKey;
        switch (variant) {
        case ComponentVariant::Salary:
            AddKeyedCostValue1(&key, total, &open);
            break;
        case ComponentVariant::Machines:
            AddKeyedCostValue2(&key, total, &open);
            break;
        case ComponentVariant::MachinistSalary:
            AddKeyedCostValue7(&key, total, &open);
            break;
        default:
            AddKeyedCostValue3(&key, total, &open);
            break;
        }
    }
    return 1;
}

} // namespace

int32_t CExpenseMasterMTSNNew::CalcComponentLine(IFormLine* line, CMTSNLineCalc* rate,
                                                 MTSN_RATE_TOTALS* totals)
{
    switch (GetLineIndex(line)) {
    case ComponentVariant::Salary:
        return CalcSalaryComponentLine(line, rate, totals);
    case ComponentVariant::Machines:
        return CalcMachinesComponentLine(line, rate, totals);
    case ComponentVariant::MachinistSalary:
        return CalcMachinistSalaryComponentLine(line, rate, totals);
    case ComponentVariant::Materials:
        return CalcMaterialsComponentLine(line, rate, totals);
    default:
        return 0;
    }
}

int32_t CExpenseMasterMTSNNew::CalcSalaryComponentLine(IFormLine* line, CMTSNLineCalc* rate,
                                                       MTSN_RATE_TOTALS* totals)
{
    return CalcComponent(*this, line, rate, totals);
}

int32_t CExpenseMasterMTSNNew::CalcMachinesComponentLine(IFormLine* line, CMTSNLineCalc* rate,
                                                         MTSN_RATE_TOTALS* totals)
{
    return CalcComponent(*this, line, rate, totals);
}

int32_t CExpenseMasterMTSNNew::CalcMachinistSalaryComponentLine(IFormLine* line, CMTSNLineCalc* rate,
                                                                MTSN_RATE_TOTALS* totals)
{
    return CalcComponent(*this, line, rate, totals);
}

int32_t CExpenseMasterMTSNNew::CalcMaterialsComponentLine(IFormLine* line, CMTSNLineCalc* rate,
                                                          MTSN_RATE_TOTALS* totals)
{
    return CalcComponent(*this, line, rate, totals);
}

namespace {

/// Overhead or profit on the wages of the rate, gathered into `gathered` and counted as `type`.
int32_t CalcIndirect(CExpenseMasterMTSNNew& master, IFormLine* line, CMTSNLineCalc* rate,
                     MTSN_RATE_TOTALS* totals, double* gathered, int32_t type)
{
    COST_PROFIT_DATA* block = master.GetSpecialLineData(line);
    if (!block || !rate || !totals || !rate->IsBound() || block->iExpenseLineID != rate->m_line->GetLineID())
        return 0;
    // On workers' wages, or, separately, on machinists' wages.
    const bool machinists =
        master.UsesSeparateMachinistSalary() && GetLineIndex(line) == CostVariant::Machinists;
    const double wages =
        totals->components[machinists ? ComponentVariant::MachinistSalary : ComponentVariant::Salary];
    block->dblTotal = wages * block->dblCoefficient;
    *gathered += block->dblTotal;
    totals->indirect += block->dblTotal;
    // Overhead and profit are a part of the direct cost of the totals, and amounts of their own.
    if (totals->rateCounts) {
        AddKeyedCostValue5(&totals->rateKey, block->dblTotal, &totals->keyed->openTotals);
        MtsnAmounts::CountAmount(master, totals->rateKey, type, block->dblTotal);
    }
    return 1;
}

} // namespace

int32_t CExpenseMasterMTSNNew::CalcCostLine(IFormLine* line, CMTSNLineCalc* rate, MTSN_RATE_TOTALS* totals)
{
    return totals ? CalcIndirect(*this, line, rate, totals, &totals->overhead, AT_OVERHEAD) : 0;
}

int32_t CExpenseMasterMTSNNew::CalcProfitLine(IFormLine* line, CMTSNLineCalc* rate, MTSN_RATE_TOTALS* totals)
{
    return totals ? CalcIndirect(*this, line, rate, totals, &totals->profit, AT_PROFIT) : 0;
}

int32_t CExpenseMasterMTSNNew::CalcCostProfitLine(IFormLine* line, CMTSNLineCalc* rate,
                                                  MTSN_RATE_TOTALS* totals)
{
    return totals ? CalcIndirect(*this, line, rate, totals, &totals->overhead, AT_OVERHEAD) : 0;
}

int32_t CExpenseMasterMTSNNew::CalcExpTotalLine(IFormLine* line, CMTSNLineCalc* rate,
                                                MTSN_RATE_TOTALS* totals)
{
    COST_PROFIT_DATA* block = GetSpecialLineData(line);
    if (!line || !rate || !totals || !rate->IsBound() || !block ||
        block->iExpenseLineID != rate->m_line->GetLineID())
        return 0;
    block->dblTotal = totals->direct;
    // The longer block also keeps the rate's overhead and profit and its labour.
    if (EXP_TOTAL_DATA* longer = FindExpTotalData(line)) {
        longer->dblSecond = totals->indirect;
        longer->dblLabourTotal = rate->m_expense->dblLabourCostTotal;
    }
    rate->m_expense->dblDirectTotal = totals->direct;
    return 1;
}

bool CExpenseMasterMTSNNew::CanCalcLine(IFormLine* line, CMTSNLineCalc* rate, MTSN_RATE_TOTALS* totals)
{
    return line && rate && totals && rate->IsBound();
}
