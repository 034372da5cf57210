// The rates of a regional table read again from the rate base: each keeps its quantity and the prices and
// usages that the user gave its materials, and on request takes its technical-part coefficients anew from
// the base. And the coefficient lists that the set-up of a rate's job kinds fetches in this master in place
// of job kinds.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/resource_proxy.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "master/lines/line_attributes.h"
#include "master/expense/line_kinds.h"
#include "master/resources/resource_line.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/job_kind_loaders.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/job_kind_setup.h"
#include "master/regional/expense_master_msk.h"
#include "master/regional/msk_factor_sets.h"
#include "platform/resource_handle.h"
#include "platform/task_memory.h"
#include "refdb/facade.h"
#include "refdb/factor_records.h"
#include "refdb/rate_records.h"

#include <string>
#include <vector>

namespace {

/// Whether a material of the reloaded rate is the one the rate had: same name, code and unit, exactly.
bool SameMaterial(const EXPENSE_MATERIAL& a, const EXPENSE_MATERIAL& b)
{
    return TextOf(a.wcName) == TextOf(b.wcName) && TextOf(a.wcCode) == TextOf(b.wcCode) &&
           TextOf(a.wcUnit) == TextOf(b.wcUnit);
}

std::vector<EXPENSE_MATERIAL> MaterialsOf(const SINGLE_EXPENSE& rate)
{
    std::vector<EXPENSE_MATERIAL> materials;
    for (const _EXTENDED_DATA& entry : ResourceLines::Entries(rate.iMaterialCount, rate.pMaterials))
        materials.push_back(entry.Material);
    return materials;
}

/// The prices and usages that the user gave the rate's materials, back on those the base still lists.
void KeepMaterialPrices(SINGLE_EXPENSE& rate, const std::vector<EXPENSE_MATERIAL>& old)
{
    for (_EXTENDED_DATA& entry : ResourceLines::Entries(rate.iMaterialCount, rate.pMaterials)) {
        for (const EXPENSE_MATERIAL& before : old) {
            if (!SameMaterial(entry.Material, before))
                continue;
            entry.Material.dblPrice = before.dblPrice;
            entry.Material.fUsed = before.fUsed;
            break;
        }
    }
}

} // namespace

HRESULT CExpenseMasterMsk::ReloadRatesFromBase(int32_t rebuildTechPart)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!facade.GetExpenseByCode || !facade.FreeExpense)
        return E_FAIL;
    return ComBoundary([&] {
        const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
        const std::wstring rateBase = ToWide(GetFormPropertyText(GetFormA(), FormProperty::RateBase));
        for (const LineEntry& entry : Lines()) {
            IFormLine* line = entry.line.Get();
            const ComPtr<IExpenseLineData> data = QueryExpenseLine(line);
            const SINGLE_EXPENSE* before = data && IsRateLine(*this, line) ? data->GetExpense() : nullptr;
            if (!before)
                continue;
            const double quantity = before->dblQuantity;
            const std::vector<EXPENSE_MATERIAL> materials = MaterialsOf(*before);

            int variant = 0;
            int status = 0;
            int matches = 0;
            int rateId = 0;
            TaskPtr<wchar_t> baseCode;
            TaskPtr<wchar_t> workType;
            const ExpenseRecordPtr found(facade.GetExpenseByCode(before->wcCode, &variant, rateBase.c_str(),
                                                                 baseCode.Put(), &status, 0, &matches,
                                                                 workType.Put(), &rateId));
            // A rate that the base does not give keeps its data and coefficients.
            if (!found)
                continue;
            line->SetData(found.get());
            SetLineBaseCode(line, ToAnsi(baseCode ? baseCode.Get() : L""));
            if (SINGLE_EXPENSE* rate = GetLineExpenseRecord(line)) {
                rate->dblQuantity = quantity;
                KeepMaterialPrices(*rate, materials);
                AfterRateReloaded(line, rate);
            }
            ReloadRateFactors(line, rebuildTechPart != 0);
        }
    });
}

void CExpenseMasterMsk::ReloadRateFactors(IFormLine* line, bool rebuildTechPart)
{
    std::vector<EXPENSE_FACTOR> factors;
    GetLineFactors(line, &factors);
    if (!rebuildTechPart) {
        ApplyLineFactors(&factors, line);
        return;
    }
    const ComPtr<ICoefficient> list = QueryCoefficientList(line);
    const SINGLE_EXPENSE* rate = GetLineExpenseRecord(line);
    if (!list || !rate)
        return;
    // The rate's own coefficients but its technical parts, then a correction and the base's technical parts.
    factors.clear();
    for (const EXPENSE_FACTOR& factor : ReadLineFactors(*list.Get()))
        if (factor.iType != SI_TECH_UNIT)
            factors.push_back(factor);
    EXPENSE_FACTOR correction = MakeFactorReadDefaults();
    InitCorrectionFactor(&correction);
    factors.push_back(correction);
    JOBKIND_SETUP_PARAMS params;
    params.rateCode = TextOf(rate->wcCode);
    params.rateName = TextOf(rate->wcName);
    params.indexCatalogue = ToWide(GetPriceCatalogueText());
    IHostForm* form = GetFormA();
    params.rateBaseCode = ToWide(GetFormPropertyText(form, FormProperty::RateBase));
    params.indexBaseCode = ToWide(GetFormPropertyText(form, FormProperty::IndexBase));
    params.indirectBaseCode = ToWide(GetFormPropertyText(form, FormProperty::IndirectCostBase));
    params.year = Year();
    params.month = Month();
    params.indirectYear = GetDefaultCapacity();
    AssignJobKindsFromRate(&params, 0);
    for (EXPENSE_FACTOR factor : params.chosenFactors) {
        factor.iType = SI_TECH_UNIT;
        factors.push_back(factor);
    }
    // The list goes to the line itself: spreading it over the rows does nothing in this master, and the
    // records of kinds that no row holds stay in it where they were.
    RewriteLineFactors(*list.Get(), factors);
}

bool CExpenseMasterMsk::AssignJobKindsFromRate(JOBKIND_SETUP_PARAMS* params, int32_t value)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!params || params->rateCode.empty() || params->rateName.empty() || params->rateBaseCode.empty() ||
        !facade.GetCurrentBaseFactors)
        return false;
    JOBKIND_SELECT_REQUEST request{};
    CopyText(request.wcRateCode, params->rateCode);
    CopyText(request.wcRateName, params->rateName);
    CopyText(request.wcRateBaseCode, params->rateBaseCode);
    CopyText(request.wcIndexBaseCode, params->indexBaseCode);
    CopyText(request.wcIndirectBaseCode, params->indirectBaseCode);
    // The lookup asks the base for the rate's technical parts alone.
    request.fFactors = 1;

    // Without a document both lookups run.
    const int32_t flags = DocumentLink().Flags(DocumentFlag::BaseFactors | DocumentFlag::TechPartFactors);
    const bool techParts = (flags & DocumentFlag::TechPartFactors) != 0;
    if (flags & DocumentFlag::BaseFactors)
        LoadFactorListFromBase(params->rateCode, params->rateBaseCode, params->rateFactors,
                               RatePositionOf(value));

    // Automatic rates of a model import take no coefficients of the base meanwhile.
    if (ResourceState().bimImports != 0)
        return true;
    if (!techParts)
        return false;
    TaskPtr<BASE_FACTOR> chosen;
    facade.GetCurrentBaseFactors(&request, &params->indexing, &params->indirect, chosen.Put());
    for (const BASE_FACTOR& record : CountedArray<BASE_FACTOR>{request.iFactorCount, chosen.Get()}) {
        EXPENSE_FACTOR factor = MakeFactorReadDefaults();
        ConvertFactorRecordFromAnsi(factor, record);
        params->chosenFactors.push_back(factor);
    }
    return true;
}
