// The coefficient sets of a regional rate: the named records of each role, the indexation and base norms
// of the rate's code from the reference base, the machine operation after the rate's corrections, and the
// job kinds of a line.

#include "common/host_records.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "host/host_ids.h"
#include "master/jobkinds/factor_records.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/regional/expense_master_msk.h"
#include "master/regional/msk_factor_sets.h"
#include "refdb/facade.h"
#include "refdb/facade_results.h"
#include "refdb/factor_records.h"

#include <array>
#include <cstring>
#include <span>
#include <string>

namespace {

using Multiplier = double EXPENSE_FACTOR::*;

constexpr uint32_t kIndirectTemplateFlags = LF_JOBKIND_INDICIAL | 0x4;
/// The form's text that names the base of the base overhead and profit norms.
constexpr int32_t kBaseNormsBaseText = 317;

EXPENSE_FACTOR Template(int32_t type, const wchar_t* name, double value, uint32_t flags)
{
    EXPENSE_FACTOR factor;
    std::memset(&factor, 0, sizeof factor);
    factor.cbSize = sizeof factor;
    factor.iType = type;
    factor.dwFlags = flags;
    CopyText(factor.wcName, WideView(name));
    for (const Multiplier multiplier :
         {&EXPENSE_FACTOR::dblMachLC, &EXPENSE_FACTOR::dblDir, &EXPENSE_FACTOR::dblSal,
          &EXPENSE_FACTOR::dblMach, &EXPENSE_FACTOR::dblMat, &EXPENSE_FACTOR::dblLC,
          &EXPENSE_FACTOR::dblMachSal, &EXPENSE_FACTOR::dblMat2})
        factor.*multiplier = value;
    return factor;
}

bool IsOne(double value)
{
    return IsNearlyEqual(value, 1.0);
}

/// The seven multipliers in the order of the values of a record of the base: К, Кзп, Кэмм, Кзпм, Кмат, Ктзт;
/// Ктзтм is the record's first or last value.
constexpr Multiplier kBaseOrder[] = {&EXPENSE_FACTOR::dblDir,  &EXPENSE_FACTOR::dblSal,
                                     &EXPENSE_FACTOR::dblMach, &EXPENSE_FACTOR::dblMachSal,
                                     &EXPENSE_FACTOR::dblMat,  &EXPENSE_FACTOR::dblLC};

std::array<double, 7> ValuesOf(const BASE_INDEX_FACTOR& record)
{
    return {record.dblK,          record.dblKSalary, record.dblKMachines,  record.dblKMachSalary,
            record.dblKMaterials, record.dblKLabour, record.dblKMachLabour};
}

void SetSeven(EXPENSE_FACTOR& factor, double value)
{
    for (const Multiplier multiplier : kBaseOrder)
        factor.*multiplier = value;
    factor.dblMachLC = value;
}

/// How the records of one lookup are written into a set.
struct LookupRules
{
    /// Ктзтм of a record with LF_DIRECT and several values takes q1, else q7; the reverse without LF_DIRECT.
    bool labourFirstWhenDirect;
    /// Overhead and profit take their Кзп as their К without LF_DIRECT.
    bool generalFromWages;
};

/// Writes a record of the base into its target `g` and, for overhead and profit, the target on
/// machinists' wages `f`.
void WriteRecord(const BASE_INDEX_FACTOR& record, EXPENSE_FACTOR& g, EXPENSE_FACTOR* f,
                 const LookupRules& rules)
{
    const std::array<double, 7> q = ValuesOf(record);
    const std::wstring reason = ToWide(AnsiView(record.szName));
    CopyText(std::span(g.wcReason, 51), WideView(reason.substr(0, 50)));
    g.dwFlags = static_cast<uint32_t>(record.dwFlags);
    if (f)
        f->dwFlags = g.dwFlags;
    const bool direct = (record.dwFlags & LF_DIRECT) != 0;
    if (direct && !f) {
        SetSeven(g, q[0]);
        return;
    }
    bool single = !IsOne(q[0]);
    for (std::size_t i = 1; i < q.size(); ++i)
        single = single && IsOne(q[i]);
    if (direct && single) {
        SetSeven(g, q[0]);
        SetSeven(*f, q[0]);
        return;
    }
    for (std::size_t i = 0; i < std::size(kBaseOrder); ++i)
        g.*kBaseOrder[i] = q[i];
    g.dblMachLC = direct == rules.labourFirstWhenDirect ? q[0] : q[6];
    if (f) {
        f->dblDir = q[3];
        f->dblMachSal = q[3];
        if (!direct && rules.generalFromWages)
            g.dblDir = g.dblSal;
    }
}

/// The corrections that act on machine operation: general, winter, user and technical-part coefficients.
bool ActsOnMachines(int32_t type)
{
    return type == SI_NONE || type == SI_WINTER || type == SI_WINTER_MATERIAL || type == SI_USER_DEFINED ||
           type == SI_TECH_UNIT;
}

/// x divided by the multiplier; 0 for a multiplier of 0.
double DividedBy(double x, double multiplier)
{
    return multiplier == 0.0 ? 0.0 : x / multiplier;
}

} // namespace

void InitCorrectionFactor(EXPENSE_FACTOR* f)
{
    *f = Template(SI_TECH_UNIT, L"Поправочный коэффициент", 1.0, LF_COMPONENT);
}
void InitRecalcFactor(EXPENSE_FACTOR* f)
{
    *f = Template(SI_INDEXING, L"Коэффициенты пересчета", 1.0, LF_COMPONENT);
}
void InitWinterFactor(EXPENSE_FACTOR* f)
{
    *f = Template(SI_WINTER, L"Коэффициенты зимних удорожаний", 1.0, LF_COMPONENT);
}
void InitWinterMaterialsFactor(EXPENSE_FACTOR* f)
{
    *f = Template(SI_WINTER_MATERIAL, L"Коэффициенты зимних удорожаний материалов", 1.0, LF_COMPONENT);
}
void InitCurrentOverheadFactor(EXPENSE_FACTOR* f)
{
    *f = Template(SI_OVERHEAD, L"Коэффициент НР текущий", 0.0, kIndirectTemplateFlags);
}
void InitCurrentProfitFactor(EXPENSE_FACTOR* f)
{
    *f = Template(SI_PROFIT, L"Коэффициент СП текущий", 0.0, kIndirectTemplateFlags);
}
void InitCurrentMachSalaryOverheadFactor(EXPENSE_FACTOR* f)
{
    *f = Template(SI_MACH_SALARY_OVERHEAD, L"Коэффициент НР ЗПМ текущий", 0.0, LF_COMPONENT);
}
void InitCurrentMachSalaryProfitFactor(EXPENSE_FACTOR* f)
{
    *f = Template(SI_MACH_SALARY_PROFIT, L"Коэффициент СП ЗПМ текущий", 0.0, LF_COMPONENT);
}
void InitOtherCostsIndexFactor(EXPENSE_FACTOR* f)
{
    *f = Template(SI_OTHERS, L"Индекс на прочие затраты", 1.0, LF_COMPONENT);
}
void InitBaseOverheadFactor(EXPENSE_FACTOR* f)
{
    *f = Template(SI_OVERHEAD_BASE, L"Коэффициент НР базисный", 0.0, kIndirectTemplateFlags);
}
void InitBaseProfitFactor(EXPENSE_FACTOR* f)
{
    *f = Template(SI_PROFIT_BASE, L"Коэффициент СП базисный", 0.0, kIndirectTemplateFlags);
}
void InitBaseMachSalaryOverheadFactor(EXPENSE_FACTOR* f)
{
    *f = Template(SI_MACH_SALARY_OVERHEAD_BASE, L"Коэффициент НР ЗПМ базисный", 0.0, LF_COMPONENT);
}
void InitBaseMachSalaryProfitFactor(EXPENSE_FACTOR* f)
{
    *f = Template(SI_MACH_SALARY_PROFIT_BASE, L"Коэффициент СП ЗПМ базисный", 0.0, LF_COMPONENT);
}

void InitLineFactorSet(LINE_FACTOR_SET* set, bool zero)
{
    if (!set)
        return;
    const double value = zero ? 0.0 : 1.0;
    set->correction = Template(SI_NONE, L"", value, LF_COMPONENT);
    set->index = Template(SI_INDEXING, L"", value, LF_COMPONENT);
    set->winter = Template(SI_WINTER, L"", value, LF_COMPONENT);
    set->winterMaterials = Template(SI_WINTER_MATERIAL, L"", value, LF_COMPONENT);
    set->overhead = Template(SI_OVERHEAD, L"", value, LF_COMPONENT);
    set->profit = Template(SI_PROFIT, L"", value, LF_COMPONENT);
    set->machinistsOverhead = Template(SI_MACH_SALARY_OVERHEAD, L"", value, LF_COMPONENT);
    set->machinistsProfit = Template(SI_MACH_SALARY_PROFIT, L"", value, LF_COMPONENT);
    set->otherCosts = Template(SI_OTHERS, L"", value, LF_COMPONENT);
}

void InitBaseCostProfitSet(BASE_COST_PROFIT_SET* set, bool zero)
{
    if (!set)
        return;
    const double value = zero ? 0.0 : 1.0;
    set->overhead = Template(SI_OVERHEAD_BASE, L"", value, LF_COMPONENT);
    set->profit = Template(SI_PROFIT_BASE, L"", value, LF_COMPONENT);
    set->machinistsOverhead = Template(SI_MACH_SALARY_OVERHEAD_BASE, L"", value, LF_COMPONENT);
    set->machinistsProfit = Template(SI_MACH_SALARY_PROFIT_BASE, L"", value, LF_COMPONENT);
}

bool IsUserOrTechFactorType(int32_t type)
{
    return type == SI_NONE || type == SI_USER_DEFINED || type == SI_TECH_UNIT;
}

void CExpenseMasterMsk::ClearCostProfitFactors(LINE_FACTOR_SET* set)
{
    if (!set)
        return;
    InitCorrectionFactor(&set->correction);
    InitRecalcFactor(&set->index);
    InitWinterFactor(&set->winter);
    InitWinterMaterialsFactor(&set->winterMaterials);
    InitCurrentOverheadFactor(&set->overhead);
    InitCurrentProfitFactor(&set->profit);
    InitCurrentMachSalaryOverheadFactor(&set->machinistsOverhead);
    InitCurrentMachSalaryProfitFactor(&set->machinistsProfit);
    InitOtherCostsIndexFactor(&set->otherCosts);
}

void CExpenseMasterMsk::InitBaseCostProfitFactors(BASE_COST_PROFIT_SET* set)
{
    if (!set)
        return;
    InitBaseOverheadFactor(&set->overhead);
    InitBaseProfitFactor(&set->profit);
    InitBaseMachSalaryOverheadFactor(&set->machinistsOverhead);
    InitBaseMachSalaryProfitFactor(&set->machinistsProfit);
}

std::vector<BASE_INDEX_FACTOR> CExpenseMasterMsk::IndexingRecordsOf(const char* code, const char* catalogue,
                                                                    int32_t year, int32_t month,
                                                                    int32_t baseText)
{
    if (!QVEXP::GetWrapper()->GetResourceIndexingFactors)
        return {};
    const std::wstring base = ToWide(AnsiView(FormPropertyText(baseText)));
    return FetchRecords<BASE_INDEX_FACTOR>([&](BASE_INDEX_FACTOR** out) {
        return QVEXP::GetWrapper()->GetResourceIndexingFactors(code, catalogue, year, month, base.c_str(),
                                                               out);
    });
}

int32_t CExpenseMasterMsk::FillFactorSetDefaults(LINE_FACTOR_SET* set, const char* code,
                                                 const char* catalogue, int32_t year, int32_t month)
{
    if (!set || !code)
        return 0;
    const LookupRules rules{.labourFirstWhenDirect = false, .generalFromWages = true};
    for (const BASE_INDEX_FACTOR& record :
         IndexingRecordsOf(code, catalogue ? catalogue : "", year, month, FormProperty::IndexBase)) {
        switch (record.iType) {
        case SI_OVERHEAD:
            WriteRecord(record, set->overhead, &set->machinistsOverhead, rules);
            break;
        case SI_PROFIT:
            WriteRecord(record, set->profit, &set->machinistsProfit, rules);
            break;
        case SI_WINTER:
            WriteRecord(record, set->winter, nullptr, rules);
            set->winter.dblMat2 = 1.0;
            set->winter.dblMat = 1.0;
            break;
        case SI_WINTER_MATERIAL:
            WriteRecord(record, set->winterMaterials, nullptr, rules);
            break;
        case SI_INDEXING:
            WriteRecord(record, set->index, nullptr, rules);
            break;
        case SI_OTHERS:
            WriteRecord(record, set->otherCosts, nullptr, rules);
            break;
        default:
            break;
        }
    }
    return 1;
}

int32_t CExpenseMasterMsk::LoadCostProfitFactorsFromBase(BASE_COST_PROFIT_SET* set, const wchar_t* code,
                                                         const wchar_t*, int32_t year, int32_t month)
{
    if (!set || !code)
        return 0;
    const LookupRules rules{.labourFirstWhenDirect = true, .generalFromWages = false};
    const std::string catalogue = GetIndexCatalogueText();
    for (const BASE_INDEX_FACTOR& record : IndexingRecordsOf(
             ToAnsi(WideView(code)).c_str(), catalogue.c_str(), year, month, kBaseNormsBaseText)) {
        if (record.iType == SI_OVERHEAD)
            WriteRecord(record, set->overhead, &set->machinistsOverhead, rules);
        else if (record.iType == SI_PROFIT)
            WriteRecord(record, set->profit, &set->machinistsProfit, rules);
    }
    return 1;
}

void CExpenseMasterMsk::SetLineIndexingJobKind(IFormLine* line, const JOBKIND_RECORD* jobKind)
{
    if (const auto jobKinds = QueryAs<IJobKindData>(line)) {
        const JOBKIND_RECORD copy = *jobKind;
        jobKinds->SetIndexingJobKind(&copy);
        jobKinds->ClearIndexingFactors();
    }
}

void CExpenseMasterMsk::SetLineIndirectJobKind(IFormLine* line, const JOBKIND_RECORD* jobKind)
{
    if (const auto jobKinds = QueryAs<IJobKindData>(line)) {
        const JOBKIND_RECORD copy = *jobKind;
        jobKinds->SetIndirectJobKind(&copy);
        jobKinds->ClearIndirectFactors();
    }
}

double CExpenseMasterMsk::ApplyMachineFactors(double machines, double machinistsWages,
                                              ICoefficient* coefficients, double* added)
{
    double sum = 0.0;
    double m = machines;
    double w = machinistsWages;
    const int32_t count = coefficients ? coefficients->GetCount() : 0;
    for (int32_t index = 0; index < count; ++index) {
        EXPENSE_FACTOR factor = MakeFactorReadDefaults();
        if (FAILED(coefficients->GetFactor(index, &factor)) || !ActsOnMachines(factor.iType))
            continue;
        const bool divide = (factor.dwFlags & LF_DIVIDE) != 0;
        if (!(factor.dwFlags & LF_COMPONENT)) {
            m = divide ? DividedBy(m, factor.dblDir) : m * factor.dblDir;
            w = divide ? DividedBy(w, factor.dblDir) : w * factor.dblDir;
            continue;
        }
        if (IsNearlyEqual(factor.dblMach, 1.0) && !IsNearlyEqual(factor.dblMachSal, 1.0)) {
            // Only the machinists' wages change: their change is the machines' change.
            const double changed = divide ? DividedBy(w, factor.dblMachSal) : w * factor.dblMachSal;
            const double increase = changed - w;
            w = changed;
            sum += increase;
            m += increase;
        } else {
            m = divide ? DividedBy(m, factor.dblMach) : m * factor.dblMach;
            w = divide ? DividedBy(w, factor.dblMachSal) : w * factor.dblMachSal;
        }
    }
    if (added)
        *added = sum;
    return m;
}

HRESULT CExpenseMasterMsk::GetComponentFactors(double* correction, double* winter, double* common,
                                               IFormLine* line)
{
    if (!correction || !winter || !common)
        return E_POINTER;
    const COMPONENT_DATA* component = line ? GetComponentData(line) : nullptr;
    if (!component)
        return E_FAIL;
    // A caller asks for a factor by handing a value other than 0.
    if (*correction != 0.0)
        *correction = component->dblCorrection;
    if (*winter != 0.0)
        *winter = component->dblWinterRise;
    if (*common != 0.0)
        *common = component->dblCommon;
    return S_OK;
}
