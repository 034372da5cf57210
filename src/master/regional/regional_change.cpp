// The regional master's steps of the selection of indices and norms in a change of base, for the resources:
// a material under a rate, a returnable one, a free material and a free machine each look their code up in
// the chosen index base, take its indexation and winter coefficients into their component, and report
// whether each was found there.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/database_change.h"
#include "host/expense_factor.h"
#include "host/host_ids.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/conflict_kinds.h"
#include "master/basechange/conflict_objects.h"
#include "master/expense/line_kinds.h"
#include "master/recalc/recalc_suppress_guard.h"
#include "master/lines/resource_record.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/regional/expense_master_msk.h"
#include "master/regional/regional_change.h"
#include "master/zevu/pi_mode_guards.h"
#include "platform/com_error.h"
#include "refdb/facade.h"
#include "refdb/facade_results.h"
#include "refdb/factor_records.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

/// The master's property that keeps the rates' resources out of the winter report.
constexpr int kNoRateWinterReport = Property::FactorOnUnusedMaterials;

/// What the four resource steps differ in.
enum class ResourceStep
{
    /// A material, or a returnable material, under a rate: its rate is named in the reports.
    RateMaterial,
    FreeMaterial,
    FreeMachine,
};

/// The texts of one step's reports; %s: the resource's code and name, [the rate's code and name,] the base.
struct ReportTexts
{
    const char* indexFound;
    const char* indexMissing;
    const char* winterFound;
    const char* winterMissing;
};

constexpr ReportTexts kRateMaterialTexts = {
    "Для ресурса \"%s - %s\" из расценки \"%s - %s\" удалось найти коэффициент пересчета в выбранной базе "
    "\"%s\"",
    "Для ресурса \"%s - %s\" из расценки \"%s - %s\" не удалось найти коэффициент пересчета в выбранной базе "
    "\"%s\"",
    "Для ресурса \"%s - %s\" из расценки \"%s - %s\" удалось найти коэффициент зимнего удорожания материалов "
    "в "
    "выбранной базе \"%s\"",
    "Для ресурса \"%s - %s\" из расценки \"%s - %s\" не удалось найти коэффициент зимнего удорожания "
    "материалов "
    "в выбранной базе \"%s\""};
constexpr ReportTexts kFreeMaterialTexts = {
    "Для свободного ресурса \"%s - %s\" удалось найти коэффициент пересчета в выбранной базе \"%s\"",
    "Для свободного ресурса \"%s - %s\" не удалось найти коэффициент пересчета в выбранной базе \"%s\"",
    "Для свободного ресурса \"%s - %s\" удалось найти коэффициент зимнего удорожания материалов в выбранной "
    "базе "
    "\"%s\"",
    "Для свободного ресурса \"%s - %s\" не удалось найти коэффициент зимнего удорожания материалов в "
    "выбранной "
    "базе \"%s\""};
constexpr ReportTexts kFreeMachineTexts = {
    kFreeMaterialTexts.indexFound, kFreeMaterialTexts.indexMissing,
    "Для свободного ресурса \"%s - %s\" удалось найти коэффициент зимнего удорожания в выбранной базе \"%s\"",
    "Для свободного ресурса \"%s - %s\" не удалось найти коэффициент зимнего удорожания в выбранной базе "
    "\"%s\""};

/// The resource a step looks up, and what its conflicts carry of it.
struct LookedUpResource
{
    std::string code;
    std::string name;
    /// The rate's code and name, for a resource under a rate.
    std::optional<std::pair<std::string, std::string>> rate;
    _EXTENDED_DATA lineData{};
    COMPONENT_DATA* component = nullptr;
};

std::optional<LookedUpResource> FindResource(CExpenseMasterMsk& master, IFormLine* line, ResourceStep step)
{
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(line);
    COMPONENT_DATA* component = data ? master.GetComponentData(line) : nullptr;
    if (!component)
        return std::nullopt;
    LookedUpResource found;
    found.component = component;
    std::memset(&found.lineData, 0, sizeof found.lineData);
    if (step == ResourceStep::FreeMachine) {
        const auto* machine = CResourceRecord(data.Get()).As<EXPENSE_MACHINE>();
        if (!machine)
            return std::nullopt;
        found.code = ToAnsi(TextOf(machine->wcCode));
        found.name = ToAnsi(TextOf(machine->wcName));
        found.lineData.iType = RecordType::Machine;
        found.lineData.Machine = *machine;
        return found;
    }
    const EXPENSE_MATERIAL* material = master.GetExpMaterial(line);
    if (!material && step == ResourceStep::FreeMaterial)
        material = master.GetExpMaterial2(line);
    if (!material)
        return std::nullopt;
    found.code = ToAnsi(TextOf(material->wcCode));
    found.name = ToAnsi(TextOf(material->wcName));
    found.lineData.iType = RecordType::Material;
    found.lineData.Material = *material;
    if (step == ResourceStep::RateMaterial) {
        ComPtr<IFormLine> rateLine;
        const SINGLE_EXPENSE* rate = nullptr;
        if (const EXP_MATERIAL* linked = master.GetExpMaterial(line);
            linked && SUCCEEDED(master.GetLine(linked->liExpenceLineID, rateLine.Put())) && rateLine)
            rate = GetLineExpenseRecord(rateLine.Get());
        if (!rate)
            return std::nullopt;
        found.rate = {ToAnsi(TextOf(rate->wcCode)), ToAnsi(TextOf(rate->wcName))};
    }
    return found;
}

} // namespace

ComPtr<IConflictSolution> MakeFactorSolution(int32_t key, const EXPENSE_FACTOR& factor)
{
    ComPtr<IConflictSolution> solution = CreateConflictSolution();
    solution->SetFactor(key, &factor);
    return solution;
}

ComPtr<IConflictSolution> MakePriceSolution(int32_t key, double price, const std::wstring& text)
{
    ComPtr<IConflictSolution> solution = CreateConflictSolution();
    solution->AddPrice(key, price, text);
    return solution;
}

ComPtr<IConflictSolution> MakePriceSolution(int32_t key, double price, const char* text)
{
    return MakePriceSolution(key, price, ToWide(AnsiView(text ? text : "")));
}

std::wstring GetFormPropertyValueText(IHostForm* form, int32_t id)
{
    const ComPtr<IQVCellData> value = form ? GetFormProperty(form, id) : nullptr;
    return value ? GetValueObjectText(value.Get()) : std::wstring();
}

RegionalChangeOptions::RegionalChangeOptions(const DATABASE_CHANGE_PARAMS& params)
    : factorBaseCode(params.strReserved16), indexBaseCode(params.strReserved18),
      selectBaseIndirect(params.iSelectOptions1[0] != 0),
      selectBaseMachIndirect(params.iSelectOptions1[1] != 0),
      baseOnlyWhereZero(params.iSelectOptions1[2] != 0), baseKeepFlags(params.iSelectOptions1[3] != 0),
      baseDefaultWhereMissing(params.iSelectOptions1[4] != 0), selectIndirect(params.iSelectOption7 != 0),
      selectMachIndirect(params.iSelectPairs[0][0] != 0),
      indirectOnlyWhereZero(params.iSelectPairs[0][1] != 0),
      indirectKeepFlags(params.iSelectPairs[1][0] != 0),
      indirectDefaultWhereMissing(params.iSelectPairs[1][1] != 0),
      selectIndex(params.iSelectPairs[2][0] != 0), indexOnlyWhereNeutral(params.iSelectPairs[2][1] != 0),
      indexKeepFlags(params.iSelectPairs[3][0] != 0),
      indexDefaultWhereMissing(params.iSelectPairs[3][1] != 0), selectWinter(params.iSelectPairs[4][0] != 0),
      winterDefaultWhereMissing(params.iSelectPairs[4][1] != 0)
{
}

HRESULT CExpenseMasterMsk::SelectIndicesAndNormsOfResourceLine(const BaseChangeCall& call, IFormLine* line)
{
    return LookUpResourceFactors(call, line, RateResourceFactors);
}

HRESULT CExpenseMasterMsk::SelectIndicesAndNormsOfResourceBackLine(const BaseChangeCall& call,
                                                                   IFormLine* line)
{
    return LookUpResourceFactors(call, line, RateResourceFactors);
}

HRESULT CExpenseMasterMsk::SelectIndicesAndNormsOfUnusedMaterialLine(const BaseChangeCall& call,
                                                                     IFormLine* line)
{
    return LookUpResourceFactors(call, line, FreeMaterialFactors);
}

HRESULT CExpenseMasterMsk::SelectIndicesAndNormsOfUnusedMachineLine(const BaseChangeCall& call,
                                                                    IFormLine* line)
{
    return LookUpResourceFactors(call, line, FreeMachineFactors);
}

HRESULT CExpenseMasterMsk::LookUpResourceFactors(const BaseChangeCall& call, IFormLine* line,
                                                 ResourceFactorKind kind)
{
    if (!call.params || !call.conflicts || !call.progress || !line || !call.earlier)
        return E_INVALIDARG;
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!facade.GetResourceIndexingFactors)
        return E_NOTIMPL;
    return ComBoundary([&] {
        const CPIModeGuard modeOff(PriceIndexState());
        const CRecalcSuppressGuard quiet(*this);
        const ResourceStep step = kind == RateResourceFactors   ? ResourceStep::RateMaterial
                                  : kind == FreeMaterialFactors ? ResourceStep::FreeMaterial
                                                                : ResourceStep::FreeMachine;
        std::optional<LookedUpResource> resource = FindResource(*this, line, step);
        if (!resource)
            return E_INVALIDARG;
        call.progress->SetText(resource->code + " - " + resource->name);
        const RegionalChangeOptions options(*call.params);
        if (!options.selectIndex && !options.selectWinter)
            return S_OK;

        const std::wstring base = ToWide(options.indexBaseCode);
        const int32_t month = Month();
        const int32_t year = Year();
        const std::string catalogue = GetIndexCatalogueText();
        const std::vector<BASE_INDEX_FACTOR> entries =
            FetchRecords<BASE_INDEX_FACTOR>([&](BASE_INDEX_FACTOR** out) {
                return facade.GetResourceIndexingFactors(resource->code.c_str(), catalogue.c_str(), year,
                                                         month, base.c_str(), out);
            });

        // Every index takes the materials' value of an entry; a machine's winter rise takes the machines'.
        const bool machine = step == ResourceStep::FreeMachine;
        const int32_t winterType = machine ? SI_WINTER : SI_WINTER_MATERIAL;
        const auto factorOf = [&](const BASE_INDEX_FACTOR& entry) {
            if (entry.dwFlags & 0x2)
                return entry.dblK;
            return machine && entry.iType == winterType ? entry.dblKMachines : entry.dblKMaterials;
        };
        COMPONENT_DATA& component = *resource->component;
        bool indexFound = false;
        bool indexUsed = false;
        bool winterFound = false;
        for (const BASE_INDEX_FACTOR& entry : entries) {
            if (entry.iType == SI_INDEXING && options.selectIndex) {
                indexFound = true;
                if (options.indexOnlyWhereNeutral && !IsNearlyEqual(component.dblCommon, 1.0))
                    continue;
                if (!indexUsed)
                    component.dblCommon = 1.0;
                indexUsed = true;
                component.dblCommon *= factorOf(entry);
            } else if (entry.iType == winterType && options.selectWinter) {
                if (!winterFound)
                    component.dblWinterRise = 1.0;
                winterFound = true;
                component.dblWinterRise *= factorOf(entry);
            }
        }

        const ReportTexts& texts = step == ResourceStep::RateMaterial   ? kRateMaterialTexts
                                   : step == ResourceStep::FreeMaterial ? kFreeMaterialTexts
                                                                        : kFreeMachineTexts;
        const std::string baseName = ChangeWalkState().BaseName(base);
        const auto report = [&](const char* format) {
            return resource->rate
                       ? StrFormat(format, resource->code.c_str(), resource->name.c_str(),
                                   resource->rate->first.c_str(), resource->rate->second.c_str(),
                                   baseName.c_str())
                       : StrFormat(format, resource->code.c_str(), resource->name.c_str(), baseName.c_str());
        };
        ConflictList collected;
        const auto record = [&](bool found, const char* foundText, const char* missingText, int32_t type,
                                double& value, bool defaultWhereMissing) {
            ComPtr<IConflictInfo> conflict = CreateConflictForLine(
                found ? CONFLICT_FACTOR_FOUND : CONFLICT_FACTOR_MISSING,
                report(found ? foundText : missingText), type, resource->lineData, "", -1, -1, -1);
            if (!conflict)
                throw ECOMError(E_OUTOFMEMORY);
            if (!found && defaultWhereMissing)
                value = 1.0;
            if (found || defaultWhereMissing) {
                conflict->SetAttachment(MakePriceSolution(type, value, std::wstring()).Get());
                conflict->SetSolved();
            }
            collected.push_back(std::move(conflict));
        };
        if (options.selectIndex)
            record(indexFound, texts.indexFound, texts.indexMissing, SI_INDEXING, component.dblCommon,
                   options.indexDefaultWhereMissing);
        // The resources of a rate take the winter rise found all the same, but report it only while the
        // master asks for it.
        const bool winterReported =
            step != ResourceStep::RateMaterial || GetMasterPropertyInt(this, kNoRateWinterReport) == 0;
        if (options.selectWinter && winterReported)
            record(winterFound, texts.winterFound, texts.winterMissing, winterType, component.dblWinterRise,
                   options.winterDefaultWhereMissing);

        const std::string caption = ToAnsi(GetLinePropertyText(line, LineField::Caption));
        const int32_t lineId = line->GetLineID();
        const int32_t masterId = GetMasterID();
        const int32_t formId = FormProxy().GetFormID();
        for (const ComPtr<IConflictInfo>& conflict : collected)
            if (ComPtr<IConflictInfo> copy =
                    CreateConflictFromSource(conflict.Get(), caption, lineId, masterId, formId))
                call.conflicts->push_back(std::move(copy));
        return S_OK;
    });
}

HRESULT CExpenseMasterMsk::SelectNoBaseIndirectFactors(const BaseChangeCall& call, IFormLine* line)
{
    if (!call.params || !call.conflicts || !call.progress || !line || !call.earlier)
        return E_INVALIDARG;
    const CPIModeGuard modeOff(PriceIndexState());
    return S_OK;
}

HRESULT CExpenseMasterMsk::SelectBaseIndirectFactorsOfResourceLine(const BaseChangeCall& call,
                                                                   IFormLine* line)
{
    return SelectNoBaseIndirectFactors(call, line);
}

HRESULT CExpenseMasterMsk::SelectBaseIndirectFactorsOfResourceBackLine(const BaseChangeCall& call,
                                                                       IFormLine* line)
{
    return SelectNoBaseIndirectFactors(call, line);
}

HRESULT CExpenseMasterMsk::SelectBaseIndirectFactorsOfUnusedMaterialLine(const BaseChangeCall& call,
                                                                         IFormLine* line)
{
    return SelectNoBaseIndirectFactors(call, line);
}
