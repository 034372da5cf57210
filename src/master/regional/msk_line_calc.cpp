#include "master/regional/msk_line_calc.h"

#include "common/host_records.h"
#include "common/host_values.h"
#include "common/quellmark_client.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/coefficient_interfaces.h"
#include "master/jobkinds/factor_records.h"

#include <initializer_list>

namespace {

using Multiplier = double EXPENSE_FACTOR::*;

constexpr wchar_t kOverheadLabourCode[] = L"nr";
constexpr wchar_t kProfitLabourCode[] = L"sp";

/// The role records start neutral: size, flags 1, the eight multipliers 1.0.
EXPENSE_FACTOR NeutralRole()
{
    return MakeFactorReadDefaults();
}

bool IsZero(double value)
{
    return IsNearlyEqual(value, 0.0);
}

/// `target.*m` times, or with LF_DIVIDE divided by, the coefficient's multiplier of the same name (with
/// LF_COMPONENT) or its general one; a division by nearly 0 gives 0.
void Scale(EXPENSE_FACTOR& target, const EXPENSE_FACTOR& factor,
           std::initializer_list<Multiplier> multipliers)
{
    const bool component = (factor.dwFlags & LF_COMPONENT) != 0;
    const bool divide = (factor.dwFlags & LF_DIVIDE) != 0;
    for (const Multiplier multiplier : multipliers) {
        const double value = component ? factor.*multiplier : factor.dblDir;
        if (!divide)
            target.*multiplier *= value;
        else
            target.*multiplier = IsZero(value) ? 0.0 : target.*multiplier / value;
    }
}

/// `target.*m` times the coefficient's general multiplier (`direct`), else times its own of the same name.
void Multiply(EXPENSE_FACTOR& target, const EXPENSE_FACTOR& factor, bool direct,
              std::initializer_list<Multiplier> multipliers)
{
    for (const Multiplier multiplier : multipliers)
        target.*multiplier *= direct ? factor.dblDir : factor.*multiplier;
}

constexpr auto kLabourMach = &EXPENSE_FACTOR::dblMachLC;
constexpr auto kSalary = &EXPENSE_FACTOR::dblSal;
constexpr auto kMachines = &EXPENSE_FACTOR::dblMach;
constexpr auto kMaterials = &EXPENSE_FACTOR::dblMat;
constexpr auto kLabour = &EXPENSE_FACTOR::dblLC;
constexpr auto kMachSalary = &EXPENSE_FACTOR::dblMachSal;

} // namespace

CMskLineCalc::CMskLineCalc(IFormLine* line)
{
    Reset();
    if (line)
        Bind(line);
}

void CMskLineCalc::Reset()
{
    m_line = nullptr;
    m_jobKinds = nullptr;
    m_coefficients = nullptr;
    m_lineData = nullptr;
    m_rate = nullptr;
    m_definer = 0;
    ClearJobKind(m_indexingJobKind);
    ClearJobKind(m_indirectJobKind);
    m_flags = 0;
    for (EXPENSE_FACTOR* role : {&m_indexing, &m_regional, &m_correction, &m_winter, &m_otherCosts})
        *role = NeutralRole();
    for (int32_t norm = 0; norm < NormCount; ++norm) {
        m_normSums[norm] = 0.0;
        m_normCounts[norm] = 0;
    }
    m_workersLabour = 0.0;
    m_machinistsLabour = 0.0;
    m_bound = false;
    m_hasWorkersLabour = false;
    m_hasMachinistsLabour = false;
}

void CMskLineCalc::Bind(IFormLine* line)
{
    Reset();
    m_lineData = QueryAs<IExpenseLineData>(line);
    m_coefficients = QueryAs<ICoefficient>(line);
    m_jobKinds = QueryAs<IJobKindData>(line);
    m_line = line;
    m_rate = m_lineData ? m_lineData->GetExpense() : nullptr;
    if (!m_rate || !m_line || !m_coefficients || !m_jobKinds || !m_lineData) {
        Reset();
        return;
    }
    m_line->GetDefiner(&m_definer);
    m_jobKinds->GetIndexingJobKind(&m_indexingJobKind);
    m_jobKinds->GetIndirectJobKind(&m_indirectJobKind);
    m_flags = m_line->GetCalcFlags();
    const int32_t count = m_coefficients->GetCount();
    for (int32_t index = 0; index < count; ++index) {
        EXPENSE_FACTOR factor = MakeNeutralFactor();
        if (SUCCEEDED(m_coefficients->GetFactor(index, &factor)))
            Fold(factor);
    }
    FoldLabour();
    m_bound = true;
}

void CMskLineCalc::Fold(const EXPENSE_FACTOR& factor)
{
    const bool direct = (factor.dwFlags & LF_DIRECT) != 0;
    switch (factor.iType) {
    case SI_NONE:
    case SI_USER_DEFINED:
    case SI_TECH_UNIT:
        if (!(factor.dwFlags & LF_COMPONENT) && (factor.dwFlags & LF_DIVIDE) && IsZero(factor.dblDir)) {
            for (const Multiplier multiplier :
                 {kLabourMach, kSalary, kMachines, kMaterials, kLabour, kMachSalary})
                m_correction.*multiplier = 0.0;
            return;
        }
        Scale(m_correction, factor, {kLabourMach, kSalary, kMachines, kMaterials, kLabour, kMachSalary});
        return;
    case SI_WINTER:
        Scale(m_winter, factor, {kLabourMach, kSalary, kMachines, kLabour, kMachSalary});
        return;
    case SI_WINTER_MATERIAL:
        Scale(m_winter, factor, {kMaterials});
        return;
    case SI_INDEXING:
        if (direct)
            m_indexing.dwFlags |= LF_DIRECT;
        Multiply(m_indexing, factor, direct, {kSalary, kMachines, kMachSalary, kMaterials});
        m_indexing.dblDir *= factor.dblDir;
        return;
    case SI_REGIONAL:
        if (direct)
            Multiply(m_regional, factor, true,
                     {kSalary, kMachSalary, kMachines, kMaterials, kLabour, kLabourMach});
        else if (factor.dwFlags & LF_FOT)
            Multiply(m_regional, factor, true, {kSalary, kMachSalary});
        return;
    case SI_OTHERS:
        Multiply(m_otherCosts, factor, direct, {kSalary, kMachines, kMachSalary, kMaterials});
        return;
    default:
        break;
    }
    static constexpr struct
    {
        int32_t type;
        Norm norm;
    } kNorms[] = {{SI_OVERHEAD, Overhead},
                  {SI_PROFIT, Profit},
                  {SI_OVERHEAD_BASE, BaseOverhead},
                  {SI_PROFIT_BASE, BaseProfit},
                  {SI_MACH_SALARY_OVERHEAD, MachinistsOverhead},
                  {SI_MACH_SALARY_PROFIT, MachinistsProfit},
                  {SI_MACH_SALARY_OVERHEAD_BASE, BaseMachinistsOverhead},
                  {SI_MACH_SALARY_PROFIT_BASE, BaseMachinistsProfit}};
    for (const auto& [type, norm] : kNorms)
        if (factor.iType == type) {
            m_normSums[norm] += factor.dblDir;
            ++m_normCounts[norm];
        }
}

void CMskLineCalc::FoldLabour()
{
    SINGLE_EXPENSE& rate = *m_rate;
    rate.dblMachLabourCost = 0.0;
    rate.dblLabourCostTotal = 0.0;
    rate.dblMachLabourCostTotal = 0.0;
    const double quantity = GetQuantity();
    for (int32_t index = 0; rate.pLabourCosts && index < rate.iLabourCount; ++index) {
        const _EXTENDED_DATA& entry = rate.pLabourCosts[index];
        if (entry.iType != RecordType::Labour)
            continue;
        const WideView code = TextOf(entry.Labour.wcCode);
        const double labour = entry.Labour.dblCost;
        if (EqualsNoCase(code, WideView(kMachinistsLabourCode))) {
            m_machinistsLabour += labour;
            rate.dblMachLabourCost += labour;
            rate.dblMachLabourCostTotal += quantity * labour;
            m_hasMachinistsLabour = true;
        } else if (!EqualsNoCase(code, WideView(kOverheadLabourCode)) &&
                   !EqualsNoCase(code, WideView(kProfitLabourCode))) {
            m_workersLabour += labour;
            rate.dblLabourCostTotal += quantity * labour;
            m_hasWorkersLabour = true;
        }
    }
}

void SetLineKeyedDouble(const CMskLineCalc& context, const GUID& key, double value)
{
    IFormLine* line = context.Line();
    if (!line)
        return;
    const auto item = CreateHostObject<IQVCellData>(CLSID_TextValue);
    if (!item)
        return;
    item->SetDouble(value);
    line->SetAdditionalData(key, item.Get());
}
