// The new lines of the regional master that show one resource: material, machine, transport and loading
// lines, made empty, from the item the user picks in the price base, or from a code typed into the grid.
// Where the form's base of base prices is also its base of current prices, they are priced for the
// base-price period in that base; a material or machine keeps a component whose winter and index factors
// come from the index base. None of them chooses job kinds. Also the formula of a special line's
// coefficients.

#include "common/host_values.h"
#include "common/line_items.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/base_position.h"
#include "host/expense_factor.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/line_kinds.h"
#include "master/lines/line_attributes.h"
#include "master/lines/line_fields.h"
#include "master/expense/line_kind_table.h"
#include "master/resources/stand_alone_lines.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/mtsn/mtsn_factor_sets.h"
#include "master/regional/expense_master_msk.h"
#include "master/regional/msk_factor_sets.h"
#include "master/regional/regional_change.h"
#include "refdb/cost_converters.h"
#include "refdb/cost_records.h"
#include "refdb/facade.h"
#include "refdb/factor_records.h"

#include <cstring>
#include <string>

namespace {

const QVEXP::CQVExpWrapperNew& Facade()
{
    return *QVEXP::GetWrapper();
}

/// A period of the form: month 1 of 1900 where the form gives none.
struct Period
{
    int month = 1;
    int year = 1900;

    bool operator==(const Period&) const = default;
};

Period FormPeriod(IHostForm* form, int property)
{
    Period period;
    GetFormPropertyMonthYear(form, property, &period.month, &period.year);
    return period;
}

/// Where a new line is priced: the period, the catalogue and the name of the price base.
struct PriceSource
{
    Period period;
    std::string catalogue;
    std::string baseName;
};

template <class BaseRecord>
void PutSource(BaseRecord& request, const PriceSource& source)
{
    request.iYear = source.period.year;
    request.iMonth = source.period.month;
    CopyText(request.wcFormText, AnsiView(source.catalogue));
    CopyText(request.wcBaseCode, AnsiView(source.baseName));
}

/// The index factor records of the typed material's code take the value at the materials; a record of one
/// value its common one.
constexpr int kOneValueFlag = 0x2;

/// What the new lines of a resource end with: their blocks, fresh extra data and marked fields, then the
/// kind's set-up.
template <class Record>
void CloseResourceLine(CExpenseMasterMsk& master, IFormLine* line, const Record& record,
                       const COMPONENT_DATA& component, bool (CExpenseMaster::*setup)(IFormLine*))
{
    SetLineBlocks(line, {BlockOf(record), BlockOf(component)});
    ResetLineExtraData(line);
    MarkLineFields(line);
    (master.*setup)(line);
}

/// The multiplier that a formula of coefficients takes of a record.
double MultiplierOf(const EXPENSE_FACTOR& factor, FormulaMultiplier multiplier)
{
    static constexpr double EXPENSE_FACTOR::*kFields[] = {
        nullptr,
        &EXPENSE_FACTOR::dblLC,
        &EXPENSE_FACTOR::dblSal,
        &EXPENSE_FACTOR::dblMach,
        &EXPENSE_FACTOR::dblMachSal,
        &EXPENSE_FACTOR::dblMat,
    };
    return factor.*kFields[static_cast<int>(multiplier)];
}

} // namespace

bool CExpenseMasterMsk::InitNewMaterialLine(IFormLine* line)
{
    if (!line)
        return false;
    EXP_MATERIAL2 material;
    std::memset(&material, 0, sizeof material);
    COMPONENT_DATA component = MakeComponentData(0.0);
    const bool sameBases = HasSamePriceBases();
    // A material that comes from no base is priced as the bases say.
    const uint8_t unpicked = sameBases ? UM_UNUSED_BASE : UM_UNUSED;
    constexpr int32_t kEmptyVariant = 1;
    if (GetLineIndex(line) == kEmptyVariant) {
        material.fUsed = unpicked;
    } else if (GetMasterPropertyInt(this, Property::ChooseMaterial) != 0 && Facade().ReplaceMaterial) {
        IHostForm* form = GetFormA();
        const PriceSource source{
            FormPeriod(form, sameBases ? FormProperty::BaseDate : FormProperty::PriceDate),
            GetIndexCatalogueText(),
            GetFormPropertyText(form,
                                sameBases ? FormProperty::BasePriceBase : FormProperty::CurrentPriceBase)};
        BASE_MATERIAL request{};
        PutSource(request, source);
        if (Facade().ReplaceMaterial(&request)) {
            SetLineBaseCode(line, source.baseName);
            ConvertBaseMaterialToResource(request, material, false);
            CheckResourceMarks(&material, ToWide(source.baseName).c_str());
        } else {
            material.fUsed = unpicked;
        }
        ApplyMaterialIndexFactors(&material, &component);
    }
    material.iOldDBID = -line->GetLineID();
    material.dblRate = 1.0;
    material.liExpenceLineID = -1;
    component.dblPrice = material.dblPrice;
    CloseResourceLine(*this, line, material, component, &CExpenseMaster::SetupMaterialLine);
    return true;
}

bool CExpenseMasterMsk::InitNewMachineLine(IFormLine* line)
{
    if (!line)
        return false;
    EXP_MACHINE2 machine;
    std::memset(&machine, 0, sizeof machine);
    COMPONENT_DATA component = MakeComponentData(0.0);
    if (GetMasterPropertyInt(this, Property::ChooseMachine) != 0 && Facade().ReplaceMachine) {
        const bool sameBases = HasSamePriceBases();
        IHostForm* form = GetFormA();
        PriceSource source{{Month(), Year()},
                           GetPriceCatalogueText(),
                           GetFormPropertyText(form, sameBases ? FormProperty::BasePriceBase
                                                               : FormProperty::CurrentPriceBase)};
        if (sameBases)
            source.period = FormPeriod(form, FormProperty::BaseDate);
        BASE_MACHINE request{};
        PutSource(request, source);
        if (Facade().ReplaceMachine(&request)) {
            SetLineBaseCode(line, source.baseName);
            ConvertBaseMachineToResource(request, machine, false);
            machine.dblMachSalary = request.dblMachSalary;
            if (sameBases) {
                machine.fUsed = UM_UNUSED_BASE;
                ApplyMachineIndexFactors(&machine, &component);
            }
        }
    }
    machine.dblMachLabourCost = 1.0;
    component.dblPrice = machine.dblPrice;
    CloseResourceLine(*this, line, machine, component, &CExpenseMaster::SetupMachineLine);
    return true;
}

bool CExpenseMasterMsk::InitNewTransportLine(IFormLine* line)
{
    if (!line)
        return false;
    EXP_MATERIAL2 transport;
    std::memset(&transport, 0, sizeof transport);
    if (GetMasterPropertyInt(this, Property::ChooseTransport) != 0 && Facade().ReplaceTransport) {
        IHostForm* form = GetFormA();
        const PriceSource source{FormPeriod(form, FormProperty::BaseDate), GetPriceCatalogueText(),
                                 GetFormPropertyText(form, FormProperty::BasePriceBase)};
        BASE_TRANSPORT request{};
        PutSource(request, source);
        if (Facade().ReplaceTransport(&request)) {
            TakeChosenTransport(line, request, transport);
            SetLineBaseCode(line, source.baseName);
        }
    }
    SetTransportDefaults(transport);
    line->SetCalcFlags(0, static_cast<uint32_t>(Options().transportDefault));
    SetResourceRecord(line, &transport, sizeof transport);
    SetupTransportLine(line);
    return true;
}

bool CExpenseMasterMsk::InitNewLoadUnloadLine(IFormLine* line)
{
    if (!line)
        return false;
    const bool loading = GetLineIndex(line) == 0;
    EXP_MATERIAL2 record;
    std::memset(&record, 0, sizeof record);
    if (GetMasterPropertyInt(this, Property::ChooseLoadUnload) != 0 && Facade().ReplaceLoadUnload) {
        IHostForm* form = GetFormA();
        const PriceSource source{FormPeriod(form, FormProperty::BaseDate), GetPriceCatalogueText(),
                                 GetFormPropertyText(form, FormProperty::BasePriceBase)};
        BASE_LOADUNLOAD request{};
        PutSource(request, source);
        if (Facade().ReplaceLoadUnload(&request)) {
            TakeChosenLoading(line, request, loading, record);
            SetLineBaseCode(line, source.baseName);
        }
    }
    record.liExpenceLineID = -1;
    record.fUsed = loading ? UM_LOADING : UM_UNLOADING;
    line->SetCalcFlags(0, static_cast<uint32_t>(LoadUnloadBits(*this, loading)));
    SetResourceRecord(line, &record, sizeof record);
    SetupLoadingLine(line);
    return true;
}

namespace {

/// The request of the host for an item of the base: at the current-price period in the price catalogue
/// when its mode asks for current prices.
BASE_POSITION ItemRequest(CExpenseMasterMsk& master, const BASE_POSITION& given)
{
    BASE_POSITION request = given;
    constexpr int kCurrentPrices = 1;
    if (request.iMarker == kCurrentPrices) {
        const Period current = FormPeriod(master.GetFormA(), FormProperty::PriceDate);
        request.iMonth = current.month;
        request.iYear = current.year;
        CopyText(request.wcFormText, AnsiView(master.GetPriceCatalogueText()));
    }
    return request;
}

/// Whether an item picked for the request is priced for the base-price period: the request asked for that
/// period in the price catalogue, and it is not the master's own period.
bool IsPickedAtBasePrices(CExpenseMasterMsk& master, const BASE_POSITION& request)
{
    const Period base = FormPeriod(master.GetFormA(), FormProperty::BaseDate);
    const Period asked{request.iMonth, request.iYear};
    const Period own{master.Month(), master.Year()};
    return base == asked && ToAnsi(TextOf(request.wcFormText)) == master.GetPriceCatalogueText() &&
           base != own;
}

} // namespace

bool CExpenseMasterMsk::FillMaterialLineFromBase(IFormLine* line, const BASE_POSITION* given)
{
    if (!line || !given || !Facade().ChooseMaterial)
        return false;
    BASE_POSITION request = ItemRequest(*this, *given);
    BASE_MATERIAL chosen{};
    if (!Facade().ChooseMaterial(&request, &chosen))
        return false;
    SetLineBaseCode(line, ToAnsi(TextOf(chosen.wcBaseCode)));
    EXP_MATERIAL2 material;
    std::memset(&material, 0, sizeof material);
    ConvertBaseMaterialToResource(chosen, material, false);
    material.iOldDBID = -line->GetLineID();
    material.dblRate = 1.0;
    material.liExpenceLineID = -1;
    COMPONENT_DATA component = MakeComponentData(chosen.dblPrice);
    if (IsPickedAtBasePrices(*this, request))
        material.fUsed = UM_UNUSED_BASE;
    component.dblCommon = 1.0;
    ApplyMaterialIndexFactors(&material, &component);
    CheckResourceMarks(&material, chosen.wcBaseCode);
    CloseResourceLine(*this, line, material, component, &CExpenseMaster::SetupMaterialLine);
    return true;
}

bool CExpenseMasterMsk::FillMachineLineFromBase(IFormLine* line, const BASE_POSITION* given)
{
    if (!line || !given || !Facade().ChooseMachine)
        return false;
    BASE_POSITION request = ItemRequest(*this, *given);
    BASE_MACHINE chosen{};
    if (!Facade().ChooseMachine(&request, &chosen))
        return false;
    SetLineBaseCode(line, ToAnsi(TextOf(chosen.wcBaseCode)));
    EXP_MACHINE2 machine;
    std::memset(&machine, 0, sizeof machine);
    ConvertBaseMachineToResource(chosen, machine, false);
    machine.iOldDBID = -line->GetLineID();
    machine.dblRate = 1.0;
    machine.dblMachSalary = chosen.dblMachSalary;
    machine.dblMachLabourCost = 1.0;
    COMPONENT_DATA component = MakeComponentData(chosen.dblPrice);
    if (IsPickedAtBasePrices(*this, request))
        machine.fUsed = UM_UNUSED_BASE;
    component.dblCommon = 1.0;
    ApplyMachineIndexFactors(&machine, &component);
    CloseResourceLine(*this, line, machine, component, &CExpenseMaster::SetupMachineLine);
    return true;
}

bool CExpenseMasterMsk::FillMaterialLineFromText(IFormLine* line, const wchar_t* code)
{
    const auto* typed = line ? static_cast<const EXP_MATERIAL2*>(
                                   LineBlockOfSize(line, LineBlock::Record, BlockSize::Material2))
                             : nullptr;
    if (!typed)
        return false;
    const bool currentPrices = typed->fUsed == UM_UNUSED || typed->fUsed == UM_EQUIPMENT;
    IHostForm* form = GetFormA();
    const Period period = FormPeriod(form, currentPrices ? FormProperty::PriceDate : FormProperty::BaseDate);
    const std::wstring baseName = GetFormPropertyValueText(
        form, currentPrices ? FormProperty::CurrentPriceBase : FormProperty::BasePriceBase);
    const std::wstring catalogue = ToWide(GetPriceCatalogueText());
    if (!FillMaterialLineFromCode(line, code, period.month, period.year, catalogue.c_str(), baseName.c_str()))
        return false;

    // The component's factors of the code, from the index base at the master's own period.
    EXP_MATERIAL2* material = FindExpMaterial2(line);
    COMPONENT_DATA* component = GetComponentData(line);
    if (!QueryAs<IExpenseLineData>(line) || !material || !component)
        return true;
    component->dblCorrection = 1.0;
    component->dblWinterRise = 1.0;
    component->dblCommon = 1.0;
    for (const BASE_INDEX_FACTOR& record : IndexRecords(*this, ToAnsi(TextOf(material->wcCode)),
                                                        GetIndexCatalogueText().c_str(), Year(), Month())) {
        const double value = (record.dwFlags & kOneValueFlag) ? record.dblK : record.dblKMaterials;
        if (record.iType == SI_WINTER || record.iType == SI_WINTER_MATERIAL)
            component->dblWinterRise *= value;
        else if (record.iType == SI_INDEXING)
            component->dblCommon *= value;
    }
    SetupMaterialLine(line);
    return true;
}

bool CExpenseMasterMsk::GetSpecialLineFactorFormula(const FACTOR_FORMULA_REQUEST* request)
{
    if (!request || !request->factors || !request->line || !request->text || !request->product)
        return false;
    const FormulaMultiplier multiplier = LineVariantStepsOf(*this, request->line).formulaMultiplier;
    if (multiplier == FormulaMultiplier::None || request->factors->empty())
        return false;
    double product = 1.0;
    std::string text;
    for (const EXPENSE_FACTOR& factor : *request->factors) {
        if (!IsUserOrTechFactorType(factor.iType))
            continue;
        const double value =
            (factor.dwFlags & LF_COMPONENT) ? MultiplierOf(factor, multiplier) : factor.dblDir;
        if (IsNearlyEqual(value, 1.0))
            continue;
        const std::string number = FormatNumberTrimmed(value, 6);
        const bool first = text.empty();
        if (factor.dwFlags & LF_DIVIDE) {
            text += (first ? "1/" : "/") + number;
            product = IsNearlyEqual(value, 0.0) ? product * 0.0 : product / value;
        } else {
            text += (first ? "" : "*") + number;
            product *= value;
        }
    }
    *request->text = text.empty() ? "1" : text;
    *request->product = product;
    return true;
}
