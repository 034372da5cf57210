// The coefficients of the MTSN rates as the price base gives them: the default records of a rate's kinds of
// coefficients, the set of a rate from the indexation records of its code, the index factors of a material or
// machine, and the price level of a base.

#include "common/expense_factors.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "master/lines/line_attributes.h"
#include "master/expense/line_kinds.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/job_kind_sides.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/mtsn/mtsn_factor_sets.h"
#include "master/mtsn/mtsn_record_tests.h"
#include "master/mtsn/mtsn_rows.h"
#include "refdb/base_operations.h"
#include "refdb/base_records.h"
#include "refdb/facade.h"
#include "refdb/facade_results.h"
#include "refdb/factor_operations.h"

#include <algorithm>
#include <array>
#include <cwchar>
#include <optional>
#include <string>

namespace {

/// A record whose flags say that its value at 255 holds for every part.
constexpr int kOneValueFlag = 0x2;

/// A fresh coefficient of a kind: zeroed, cbSize 801, the eight multipliers 1.0.
EXPENSE_FACTOR& FreshFactor(EXPENSE_FACTOR& record, int type, uint32_t flags, const wchar_t* name)
{
    record = MakeNeutralFactor();
    record.iType = type;
    record.dwFlags = flags;
    // One character fewer than the name holds.
    CopyText(std::span(record.wcName, std::size(record.wcName) - 1), WideView(name));
    return record;
}

/// The records of a set, in the order of its kinds.
std::array<EXPENSE_FACTOR*, 9> SetRecords(LINE_FACTOR_SET& set)
{
    return {&set.correction,
            &set.index,
            &set.winter,
            &set.winterMaterials,
            &set.overhead,
            &set.profit,
            &set.machinistsOverhead,
            &set.machinistsProfit,
            &set.otherCosts};
}

/// Multiplies the component's winter rise and recalculation by the index factors of the resource, a
/// material or a machine, at the master's period; 1, or 0 for a null argument or without the operation.
int32_t ApplyResourceIndexFactors(CExpenseMasterMTSNNew& master, const EXPENSE_MATERIAL* resource,
                                  COMPONENT_DATA* component, bool machine)
{
    if (!resource || !component || !QVEXP::GetWrapper()->GetResourceIndexingFactors)
        return 0;
    const std::string code = ToAnsi(TextOf(resource->wcCode));
    for (const BASE_INDEX_FACTOR& record :
         IndexRecords(master, code, CExpenseMasterMTSNNew::kNormsCode, master.Year(), master.Month())) {
        const double value = (record.dwFlags & kOneValueFlag) ? record.dblK
                             : machine                        ? record.dblKMachines
                                                              : record.dblKMaterials;
        if (record.iType == SI_WINTER || record.iType == SI_WINTER_MATERIAL)
            component->dblWinterRise *= value;
        else if (record.iType == SI_INDEXING)
            component->dblCommon *= value;
    }
    return 1;
}

/// Whether the line's base prices at the document's base date.
bool IsInBasePeriod(CExpenseMasterMTSNNew& master, IFormLine* line)
{
    int32_t month = 1;
    int32_t year = 2000;
    if (!master.GetBasePriceLevel(ToWide(GetLineBaseCode(master, line)).c_str(), &month, &year))
        return false;
    int32_t baseMonth = 1;
    int32_t baseYear = 2000;
    if (!GetMasterPropertyMonthYear(&master, Property::BaseDate, &baseMonth, &baseYear)) {
        baseMonth = 1;
        baseYear = 2000;
    }
    return month == baseMonth && year == baseYear;
}

} // namespace

EXPENSE_FACTOR* CExpenseMasterMTSNNew::InitIndexFactor(EXPENSE_FACTOR* record)
{
    return record ? &FreshFactor(*record, SI_INDEXING, LF_COMPONENT, L"Индексация") : nullptr;
}

EXPENSE_FACTOR* CExpenseMasterMTSNNew::InitOverheadFactor(EXPENSE_FACTOR* record, int32_t clear)
{
    if (!record)
        return nullptr;
    FreshFactor(*record, SI_OVERHEAD, LF_FOT, L"Накладные расходы");
    return (clear & 0xFF) ? ClearFactorValues(record) : record;
}

EXPENSE_FACTOR* CExpenseMasterMTSNNew::InitProfitFactor(EXPENSE_FACTOR* record, int32_t clear)
{
    if (!record)
        return nullptr;
    FreshFactor(*record, SI_PROFIT, LF_FOT, L"Сметная прибыль");
    return (clear & 0xFF) ? ClearFactorValues(record) : record;
}

EXPENSE_FACTOR* CExpenseMasterMTSNNew::ClearFactorValues(EXPENSE_FACTOR* record)
{
    return ResetFactorMultipliers(record);
}

EXPENSE_FACTOR* CExpenseMasterMTSNNew::ResetFactorValues(EXPENSE_FACTOR* record)
{
    return SetFactorMultipliersToOne(record);
}

void CExpenseMasterMTSNNew::ClearCostProfitFactors(LINE_FACTOR_SET* set)
{
    if (!set)
        return;
    for (EXPENSE_FACTOR* record :
         {&set->overhead, &set->profit, &set->machinistsOverhead, &set->machinistsProfit})
        ClearFactorValues(record);
}

void CExpenseMasterMTSNNew::AppendFactorsToList(ICoefficient* coefficients,
                                                const std::vector<EXPENSE_FACTOR>* records)
{
    if (!coefficients || !records)
        return;
    for (const EXPENSE_FACTOR& record : *records)
        coefficients->AddFactor(&record);
}

void CExpenseMasterMTSNNew::ApplyDefaultFactors(IUnknown* object, int32_t clear)
{
    const ComPtr<ICoefficient> coefficients = QueryCoefficientList(object);
    if (!coefficients)
        return;
    std::vector<EXPENSE_FACTOR> others;
    std::optional<EXPENSE_FACTOR> indexing;
    std::optional<EXPENSE_FACTOR> overhead;
    std::optional<EXPENSE_FACTOR> profit;
    for (int32_t index = 0; index < coefficients->GetCount(); ++index) {
        EXPENSE_FACTOR record{};
        if (FAILED(coefficients->GetFactor(index, &record)))
            continue;
        if (record.iType == SI_INDEXING)
            indexing = record;
        else if (record.iType == SI_OVERHEAD)
            overhead = record;
        else if (record.iType == SI_PROFIT)
            profit = record;
        else
            others.push_back(record);
    }
    if (indexing && overhead && profit)
        return;
    if (!indexing)
        InitIndexFactor(&indexing.emplace());
    if (!overhead)
        InitOverheadFactor(&overhead.emplace(), clear);
    if (!profit)
        InitProfitFactor(&profit.emplace(), clear);
    others.push_back(*indexing);
    others.push_back(*overhead);
    others.push_back(*profit);
    coefficients->ClearFactors();
    AppendFactorsToList(coefficients.Get(), &others);
}

std::vector<BASE_INDEX_FACTOR> IndexRecords(const CExpenseMasterMTSNNew& master, const std::string& code,
                                            const char* catalogue, int32_t year, int32_t month)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!facade.GetResourceIndexingFactors)
        return {};
    const std::wstring indexBase = ToWide(master.IndexBaseText());
    return FetchRecords<BASE_INDEX_FACTOR>([&](BASE_INDEX_FACTOR** out) {
        return facade.GetResourceIndexingFactors(code.c_str(), catalogue, year, month, indexBase.c_str(),
                                                 out);
    });
}

int32_t CExpenseMasterMTSNNew::FillFactorSetDefaults(LINE_FACTOR_SET* set, const char* code,
                                                     const char* catalogue, int32_t year, int32_t month)
{
    if (!set || !code)
        return 0;
    bool indexed = false;
    for (BASE_INDEX_FACTOR& record : IndexRecords(*this, code, catalogue ? catalogue : "", year, month)) {
        double* parts[] = {&record.dblKSalary,    &record.dblKMachines, &record.dblKMachSalary,
                           &record.dblKMaterials, &record.dblKLabour,   &record.dblKMachLabour};
        bool neutral = true;
        for (const double* part : parts)
            neutral = neutral && *part == 1.0;
        if (record.dblK != 1.0 && neutral)
            for (double* part : parts)
                *part = record.dblK;
        switch (record.iType) {
        case SI_OVERHEAD:
            set->overhead.dblDir = set->overhead.dblSal = record.dblKSalary;
            set->machinistsOverhead.dblDir = set->machinistsOverhead.dblMachSal = record.dblKMachSalary;
            break;
        case SI_PROFIT:
            set->profit.dblDir = set->profit.dblSal = record.dblKSalary;
            set->machinistsProfit.dblDir = set->machinistsProfit.dblMachSal = record.dblKMachSalary;
            break;
        case SI_WINTER:
            set->winter.dblSal = record.dblKSalary;
            set->winter.dblMach = record.dblKMachines;
            set->winter.dblMachSal = record.dblKMachSalary;
            set->winter.dblMat = 1.0;
            set->winter.dblLC = record.dblKLabour;
            set->winter.dblMachLC = record.dblKMachLabour;
            break;
        case SI_WINTER_MATERIAL:
            set->winterMaterials.dblMat = record.dblKMaterials;
            break;
        case SI_INDEXING:
            if (indexed)
                break;
            indexed = true;
            set->index.dblDir = record.dblK;
            set->index.dblSal = record.dblKSalary;
            set->index.dblMachSal = record.dblKSalary;
            set->index.dblMat = record.dblKMaterials;
            set->index.dblMach = record.dblKMachines;
            break;
        case SI_OTHERS:
            set->otherCosts.dblMat = record.dblKMaterials;
            break;
        default:
            break;
        }
    }
    return 1;
}

int32_t CExpenseMasterMTSNNew::BuildLineFactorSets(const std::vector<EXPENSE_FACTOR>& records,
                                                   std::vector<EXPENSE_FACTOR>& sets)
{
    int32_t added = 0;
    for (const EXPENSE_FACTOR& record : records) {
        const bool known = std::any_of(sets.begin(), sets.end(), [&](const EXPENSE_FACTOR& present) {
            return MtsnRecords::AreFactorRecordsEqual(present, record);
        });
        if (!known) {
            sets.push_back(record);
            ++added;
        }
    }
    return added;
}

bool CExpenseMasterMTSNNew::FillLineFactorSet(std::vector<EXPENSE_FACTOR>* factors, IFormLine* rateLine,
                                              const FACTOR_SET_BASE* base)
{
    const SINGLE_EXPENSE* rate = GetLineExpenseRecord(rateLine);
    if (!factors || !rate || !base)
        return false;
    LINE_FACTOR_SET set;
    for (EXPENSE_FACTOR* record : SetRecords(set))
        *record = MakeNeutralFactor();
    ClearCostProfitFactors(&set);
    FillFactorSetDefaults(&set, ToAnsi(TextOf(rate->wcCode)).c_str(), base->catalogue, base->year,
                          base->month);
    for (const EXPENSE_FACTOR* record : SetRecords(set))
        factors->push_back(*record);
    if (const auto jobKinds = QueryAs<IJobKindData>(rateLine))
        for (const EXPENSE_FACTOR& record : ReadJobKindFactors(*jobKinds.Get(), kIndirectSide))
            factors->push_back(record);
    if (const ComPtr<ICoefficient> own = QueryCoefficientList(rateLine))
        for (const EXPENSE_FACTOR& record : ReadLineFactors(*own.Get()))
            factors->push_back(record);
    return true;
}

int32_t CExpenseMasterMTSNNew::ApplyMaterialIndexFactors(const EXPENSE_MATERIAL* material,
                                                         COMPONENT_DATA* component)
{
    return ApplyResourceIndexFactors(*this, material, component, false);
}

int32_t CExpenseMasterMTSNNew::ApplyMachineIndexFactors(const EXPENSE_MACHINE* machine,
                                                        COMPONENT_DATA* component)
{
    // A machine's code lies where a material's does.
    return ApplyResourceIndexFactors(*this, reinterpret_cast<const EXPENSE_MATERIAL*>(machine), component,
                                     true);
}

int32_t CExpenseMasterMTSNNew::GetBasePriceLevel(const wchar_t* baseCode, int32_t* first, int32_t* second)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!baseCode || !first || !second || !facade.GetBaseInfo)
        return 0;
    CFacadeRequest request(baseCode);
    if (!facade.GetBaseInfo(&request))
        return 0;
    const std::wstring level(TextOf(request.wcPriceLevel));
    const std::size_t last = level.rfind(L'.');
    if (last == std::wstring::npos)
        return 0;
    const std::size_t before = level.rfind(L'.', last == 0 ? 0 : last - 1);
    const std::size_t start = before == std::wstring::npos || before >= last ? 0 : before + 1;
    *second = _wtoi(level.c_str() + last + 1);
    *first = _wtoi(level.substr(start, last - start).c_str());
    return 1;
}

bool CExpenseMasterMTSNNew::WriteComponentTotalToRate(IFormLine* line)
{
    COMPONENT_DATA* component = GetComponentData(line);
    const EXP_MATERIAL* material = GetExpMaterial(line);
    SINGLE_EXPENSE* rate =
        component && material ? MtsnRows::RateOfId(*this, material->liExpenceLineID) : nullptr;
    double* field = rate ? MtsnRows::RateFieldOfComponent(*rate, GetLineIndex(line)) : nullptr;
    if (!field)
        return false;
    RecalcComponentTotal(line);
    *field = component->dblTotal;
    return true;
}

void CExpenseMasterMTSNNew::UpdateResourceComponent(IFormLine* line)
{
    EXP_MATERIAL* material = GetExpMaterial(line);
    auto* component = static_cast<COMPONENT_DATA*>(LineBlockOfSize(line, 2, BlockSize::Component));
    IFormLine* rateLine = material ? MtsnRows::RateLineOfId(*this, material->liExpenceLineID) : nullptr;
    const SINGLE_EXPENSE* rate = GetLineExpenseRecord(rateLine);
    if (!component || !rate)
        return;
    int32_t numberDigits = 0;
    int32_t moneyDigits = 2;
    GetPrecision(&numberDigits, &moneyDigits);
    const double factor = (m_optionByte & kRateFactorOption) ? rateLine->GetFactor(3) : 1.0;
    material->dblQuantity = rate->dblQuantity;
    component->dblTotal = static_cast<double>(ComponentProduct(*component));
    material->dblPrice = component->dblTotal;
    material->dblTotal =
        RoundValue(factor * (material->dblQuantity * component->dblTotal * material->dblRate), moneyDigits);
}

void CExpenseMasterMTSNNew::MarkMaterialInBasePeriod(IFormLine* line, EXPENSE_MATERIAL* material)
{
    if (material && material->fUsed == UM_UNUSED && IsInBasePeriod(*this, line))
        material->fUsed = UM_UNUSED_BASE;
}

void CExpenseMasterMTSNNew::MarkMachineInBasePeriod(IFormLine* line, EXP_MACHINE2* machine)
{
    if (machine && machine->fUsed == UM_UNUSED && IsInBasePeriod(*this, line))
        machine->fUsed = UM_UNUSED_BASE;
}
