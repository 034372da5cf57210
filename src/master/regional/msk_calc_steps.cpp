// The regional master's operations of the calculation, which a master class may override: the pass, and a
// step for each kind of line, each handing its line to the pass with the context and the totals it was given.

#include "common/numbers.h"
#include "common/quellmark_client.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/regional/expense_master_msk.h"
#include "master/regional/keyed_totals_pass.h"
#include "master/regional/msk_calc.h"
#include "master/regional/msk_line_calc.h"

#include <cstdint>

void CExpenseMasterMsk::CalcSpecialLines()
{
    // Every rate keeps its amounts in a few host values of the same class: the class is looked up once, and
    // let go after the last rate.
    const CHostClassCache classes;
    CMskLineCalc rate;
    CKeyedTotals totals;
    CMskCalcPass(*this, &rate, &totals).Run();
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

int32_t CExpenseMasterMsk::CalcExpenseLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).Rate(line);
}

int32_t CExpenseMasterMsk::CalcSalaryComponentLineMsk(IFormLine* line, CMskLineCalc* rate,
                                                      CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).Component(line, ComponentVariant::Salary);
}

int32_t CExpenseMasterMsk::CalcMachinesComponentLineMsk(IFormLine* line, CMskLineCalc* rate,
                                                        CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).Component(line, ComponentVariant::Machines);
}

int32_t CExpenseMasterMsk::CalcMachinistSalaryComponentLineMsk(IFormLine* line, CMskLineCalc* rate,
                                                               CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).Component(line, ComponentVariant::MachinistSalary);
}

int32_t CExpenseMasterMsk::CalcMaterialsComponentLineMsk(IFormLine* line, CMskLineCalc* rate,
                                                         CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).Component(line, ComponentVariant::Materials);
}

int32_t CExpenseMasterMsk::CalcSalaryUniversalLineMsk(IFormLine* line, CMskLineCalc* rate,
                                                      CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).Universal(line, MskCalc::kSalaryUniversalLine);
}

int32_t CExpenseMasterMsk::CalcMachinesUniversalLineMsk(IFormLine* line, CMskLineCalc* rate,
                                                        CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).Universal(line, MskCalc::kMachinesUniversalLine);
}

int32_t CExpenseMasterMsk::CalcOthersLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).Others(line);
}

int32_t CExpenseMasterMsk::CalcMaterialResourceLineMsk(IFormLine* line, CMskLineCalc* rate,
                                                       CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).MaterialResource(line);
}

int32_t CExpenseMasterMsk::CalcResourceBackLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).ResourceBack(line);
}

int32_t CExpenseMasterMsk::CalcLabourCostLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).Labour(line);
}

int32_t CExpenseMasterMsk::CalcCostLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).Indirect(line, MskCalc::kOverheadLine);
}

int32_t CExpenseMasterMsk::CalcProfitLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).Indirect(line, MskCalc::kProfitLine);
}

int32_t CExpenseMasterMsk::CalcCostProfitLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).CostProfit(line);
}

int32_t CExpenseMasterMsk::CalcExpTotalLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).ExpenseTotal(line);
}

int32_t CExpenseMasterMsk::CalcMaterialLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).MaterialLine(line);
}

int32_t CExpenseMasterMsk::CalcMachineResourceLineMsk(IFormLine* line, CMskLineCalc* rate,
                                                      CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).MachineLine(line);
}

int32_t CExpenseMasterMsk::CalcTransportLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).Transport(line);
}

int32_t CExpenseMasterMsk::CalcLoadUnloadLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).LoadUnload(line);
}

int32_t CExpenseMasterMsk::CalcAdditionalSumLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).AdditionalSum(line);
}

int32_t CExpenseMasterMsk::CalcFactorLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).FactorLine(line);
}

int32_t CExpenseMasterMsk::CalcTotalLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).Total(line);
}

int32_t CExpenseMasterMsk::CalcBackTotalLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).BackTotal(line);
}

int32_t CExpenseMasterMsk::ComputeSalaryUniversalValues(CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).ComputeUniversal(MskCalc::kSalaryUniversalLine);
}

int32_t CExpenseMasterMsk::ComputeMachinesUniversalValues(CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).ComputeUniversal(MskCalc::kMachinesUniversalLine);
}

int32_t CExpenseMasterMsk::ComputeSalaryComponentValues(CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).ComputeComponent(ComponentVariant::Salary);
}

int32_t CExpenseMasterMsk::ComputeMachinesComponentValues(CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).ComputeComponent(ComponentVariant::Machines);
}

int32_t CExpenseMasterMsk::ComputeMachinistSalaryComponentValues(CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).ComputeComponent(ComponentVariant::MachinistSalary);
}

int32_t CExpenseMasterMsk::ComputeMaterialsComponentValues(CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).ComputeComponent(ComponentVariant::Materials);
}

int32_t CExpenseMasterMsk::ComputeLabourCostLineValues(CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).ComputeLabour();
}

int32_t CExpenseMasterMsk::ComputeCostLineValues(CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).ComputeIndirect(MskCalc::kOverheadLine);
}

int32_t CExpenseMasterMsk::ComputeProfitLineValues(CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).ComputeIndirect(MskCalc::kProfitLine);
}

int32_t CExpenseMasterMsk::ComputeCostProfitLineValues(CMskLineCalc* rate, CKeyedTotals* totals)
{
    return CMskCalcPass(*this, rate, totals).ComputeCostProfit();
}

bool CExpenseMasterMsk::ComputeComponentTotalWithoutCommon(const COMPONENT_DATA* component, double quantity,
                                                           double* share, double* total, bool roundFirst)
{
    if (!component || !share || !total)
        return false;
    const MskCalc::Priced priced = MskCalc::PriceWithoutCommon(
        *this, component->dblPrice * quantity * component->dblCorrection * component->dblWinterRise,
        component->dblCommon, roundFirst);
    *share = priced.beforeCommon;
    *total = priced.total;
    return true;
}
