#include "master/mtsn/mtsn_line_calc.h"

#include "common/host_records.h"
#include "common/text.h"
#include "master/jobkinds/factor_records.h"

namespace {

/// The multipliers other than the general one and the two of labour hours.
constexpr double EXPENSE_FACTOR::*kCostMultipliers[] = {&EXPENSE_FACTOR::dblSal, &EXPENSE_FACTOR::dblMach,
                                                        &EXPENSE_FACTOR::dblMat, &EXPENSE_FACTOR::dblMachSal,
                                                        &EXPENSE_FACTOR::dblMat2};

/// Multiplies the cost multipliers of `set` by the general multiplier of `factor` when it acts on the direct
/// cost as a whole, else each by its own.
void FoldCostMultipliers(EXPENSE_FACTOR& set, const EXPENSE_FACTOR& factor)
{
    const bool direct = (factor.dwFlags & LF_DIRECT) != 0;
    for (double EXPENSE_FACTOR::*multiplier : kCostMultipliers)
        set.*multiplier *= direct ? factor.dblDir : factor.*multiplier;
}

bool IsCorrectionFactor(int type)
{
    return type >= SI_PROFIT_CORRECTION && type <= SI_PROFIT_BASE_CORRECTION;
}

/// Coefficients that other steps of the calculation take from the line themselves.
bool IsFoldedElsewhere(int type)
{
    return type == SI_WINTER || type == SI_WINTER_MATERIAL || type == SI_OVERHEAD_BASE ||
           type == SI_PROFIT_BASE || type == kExternalPartFactorType;
}

} // namespace

void CMTSNLineCalc::Reset()
{
    m_expense = nullptr;
    m_lineData = nullptr;
    m_coefficients = nullptr;
    m_jobKinds = nullptr;
    m_line = nullptr;
    m_definer = 0;
    ClearJobKind(m_indexingJobKind);
    ClearJobKind(m_indirectJobKind);
    m_lineFlags = 0;
    m_indexSet = MakeFactorReadDefaults();
    m_componentSet = MakeFactorReadDefaults();
    m_overheadProduct = 1.0;
    m_profitProduct = 1.0;
    m_workersLabour = 0.0;
    m_machinistsLabourPerUnit = 0.0;
    m_workersLabourFound = false;
    m_machinistsLabourFound = false;
    m_bound = false;
}

void CMTSNLineCalc::Bind(IFormLine* line, int listMode, const std::vector<EXPENSE_FACTOR>* factors,
                         uint32_t options)
{
    Reset();
    m_line = line;
    m_lineData = QueryAs<IExpenseLineData>(line);
    m_coefficients = QueryAs<ICoefficient>(line);
    m_jobKinds = QueryAs<IJobKindData>(line);
    m_expense = m_lineData ? m_lineData->GetExpense() : nullptr;
    if (!m_expense || !m_line || !m_lineData || !m_coefficients || !m_jobKinds) {
        Reset();
        return;
    }

    m_line->GetDefiner(&m_definer);
    m_jobKinds->GetIndexingJobKind(&m_indexingJobKind);
    m_jobKinds->GetIndirectJobKind(&m_indirectJobKind);
    m_lineFlags = m_line->GetCalcFlags();

    if (listMode == 0) {
        MTSN_SEEN_FACTORS seen;
        // The count is asked again at every step: a record may leave the list on the way.
        for (int32_t index = 0; index < m_coefficients->GetCount(); ++index) {
            EXPENSE_FACTOR factor = MakeFactorReadDefaults();
            if (SUCCEEDED(m_coefficients->ReadFactor(index, &factor)))
                ApplyFactor(factor, &seen);
        }
    } else if (factors) {
        MTSN_SEEN_FACTORS seen;
        for (const EXPENSE_FACTOR& factor : *factors)
            ApplyFactor(factor, &seen);
    }

    FoldLabour(options);
    m_bound = true;
}

void CMTSNLineCalc::FoldLabour(uint32_t options)
{
    SINGLE_EXPENSE& rate = *m_expense;
    rate.dblLabourCostTotal = 0;
    rate.dblMachLabourCost = 0;
    rate.dblMachLabourCostTotal = 0;
    if (rate.iLabourCount <= 0 || !rate.pLabourCosts)
        return;
    const bool lastMachinistEntry = (options & kMachinistLabourPerUnitOption) != 0;
    const double quantity = GetQuantity();
    for (int index = 0; index < rate.iLabourCount; ++index) {
        const _EXTENDED_DATA& entry = rate.pLabourCosts[index];
        if (entry.iType != RecordType::Labour)
            continue;
        const LabourCost& labour = entry.Labour;
        const std::wstring_view code = TextOf(labour.wcCode);
        if (EqualsNoCase(code, kMachinistsLabourCode)) {
            if (lastMachinistEntry) {
                m_machinistsLabourPerUnit = labour.dblCost;
                rate.dblMachLabourCost = labour.dblCost;
                rate.dblMachLabourCostTotal = quantity * labour.dblCost;
            } else {
                m_machinistsLabourPerUnit += labour.dblCost;
                rate.dblMachLabourCost += labour.dblCost;
                rate.dblMachLabourCostTotal += quantity * labour.dblCost;
            }
            m_machinistsLabourFound = true;
        } else if (EqualsNoCase(code, kWorkersLabourCode)) {
            m_workersLabour += quantity * labour.dblCost;
            m_workersLabourFound = true;
        }
        if (!m_machinistsLabourFound && lastMachinistEntry) {
            rate.dblMachLabourCost = rate.dblMachLabourFactor * rate.dblMachSalary;
            rate.dblMachLabourCostTotal = quantity * rate.dblMachLabourCost;
        }
    }
}

bool CMTSNLineCalc::ApplyFactor(const EXPENSE_FACTOR& factor, MTSN_SEEN_FACTORS* seen)
{
    if (!seen)
        return false;
    switch (factor.iType) {
    case SI_INDEXING:
        if (!seen->iIndexing) {
            seen->iIndexing = 1;
            m_indexSet.dblDir *= factor.dblDir;
            if (!(factor.dwFlags & LF_DIRECT)) {
                m_indexSet.dblMachLC *= factor.dblMachLC;
                m_indexSet.dblLC *= factor.dblLC;
            }
            FoldCostMultipliers(m_indexSet, factor);
        }
        return true;
    case SI_OVERHEAD:
        if (!seen->iOverhead) {
            seen->iOverhead = 1;
            m_overheadProduct *= factor.dblDir;
        }
        return true;
    case SI_PROFIT:
        if (!seen->iProfit) {
            seen->iProfit = 1;
            m_profitProduct *= factor.dblDir;
        }
        return true;
    default:
        break;
    }
    if (IsFoldedElsewhere(factor.iType))
        return true;
    if (IsCorrectionFactor(factor.iType))
        return false;
    m_componentSet.dblDir *= factor.dblDir;
    m_componentSet.dblLC *= factor.dblLC;
    m_componentSet.dblMachLC *= factor.dblMachLC;
    FoldCostMultipliers(m_componentSet, factor);
    return true;
}
