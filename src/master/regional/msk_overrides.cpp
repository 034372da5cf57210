// What the regional master does otherwise than the masters it derives from: its new lines of coefficients,
// the mark of the rates of collections 1 and 15, the amounts it reports, the copies of its rates, the
// formulas it empties, the components of resource lines filled from the base, the cost kind of restoration
// works, the base coefficients of indirect costs that its resources do not select, the quantity of a
// resource and what the coefficient toolbar offers.

#include "common/host_log.h"
#include "common/host_text.h"
#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/amount_types.h"
#include "host/host_ids.h"
#include "host/base_position.h"
#include "host/exchange_objects.h"
#include "host/host_document.h"
#include "master/expense/act_correction.h"
#include "master/expense/line_kinds.h"
#include "master/expense/stand_alone_lines.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/regional/enum_property_wrapper.h"
#include "master/regional/expense_master_msk.h"
#include "master/zevu/pi_mode_guards.h"
#include "lineobjects/line_objects.h"
#include "platform/com_error.h"
#include "refdb/cost_records.h"
#include "refdb/facade.h"

#include <cstring>

namespace {

constexpr wchar_t kFactorLineName[] = L"Строка коэффициентов";
constexpr wchar_t kTightnessName[] = L"На стесненные условия труда";
constexpr int32_t kTightnessVariant = 1;
/// What the host's log is told when a line of coefficients is made.
constexpr int32_t kNewFactorLineLogCode = 24;
/// How the total that comes with a line of coefficients is put on the form.
constexpr int32_t kCompanionLineMode = 1;
/// State bit of the rates of collections 1 and 15.
constexpr uint32_t kMarkedRate = 0x4;
/// The rate line's property that a copy of the rate takes with it.
constexpr int32_t kOwnDirectFactorProperty = 99;
/// The form's property that tells whether the estimate keeps restoration works apart, and then how the
/// first item of the cost kind reads.
constexpr int32_t kRestorationWorksProperty = 299;
constexpr int32_t kRestorationItem = 1;
constexpr wchar_t kRestorationWorks[] = L"реставрационных работ";
/// The calculation option under which a resource's quantity takes its component's correction.
constexpr uint32_t kQuantityWithCorrection = 0x8;

/// A coefficient of a line of coefficients: every multiplier 0 until the user sets it, on the direct cost,
/// used once.
void AddLineCoefficient(IFormLine* line, const wchar_t* name, int32_t type)
{
    EXPENSE_FACTOR factor;
    std::memset(&factor, 0, sizeof factor);
    factor.cbSize = sizeof factor;
    factor.iType = type;
    factor.dwFlags = LF_DIRECT;
    factor.fSingle = 1;
    CopyText(factor.wcName, WideView(name));
    if (const auto coefficients = QueryAs<ICoefficient>(line))
        coefficients->AddFactor(&factor);
}

} // namespace

bool CExpenseMasterMsk::InitNewFactorLine(IFormLine* line)
{
    if (!line)
        return false;
    AddLineCoefficient(line, kFactorLineName, SI_NONE);
    SendHostLogCode(kNewFactorLineLogCode);
    if (GetLineIndex(line) == kTightnessVariant) {
        AddLineCoefficient(line, kTightnessName, SI_TIGHTNESS);
        ComPtr<IFormLine> total;
        CreateLine(line->GetLineID(), LineTypes().base + LT_TOTAL, 0, 0, kCompanionLineMode, total.Put());
    }
    _EXTENDED_DATA data;
    std::memset(&data, 0, sizeof data);
    data.iType = RecordType::Expense;
    ThrowIfFailed(line->SetData(&data));
    SetupFactorLineEx(line);
    return true;
}

bool CExpenseMasterMsk::SetExpenseLineData(IFormLine* line, const _EXTENDED_DATA* data, int32_t definer,
                                           int32_t value)
{
    if (!CExpenseMasterMTSNNew::SetExpenseLineData(line, data, definer, value))
        return false;
    if (IsCollection1Or15Line(line))
        line->SetCalcFlags(0, kMarkedRate);
    else
        line->SetCalcFlags(kMarkedRate, 0);
    return true;
}

bool CExpenseMasterMsk::IsAmountReportedAsNothing(int32_t type)
{
    if (type == AT_JOBKIND_BUILD || type == AT_JOBKIND_MONTAGE)
        return true;
    return type == AT_UNUSED_MATERIALS && GetMasterPropertyInt(this, Property::SumUnusedMaterials) != 0;
}

double CExpenseMasterMsk::GetAmount(const AMOUNT_KEY* key)
{
    if (key && IsAmountReportedAsNothing(key->iType))
        return 0.0;
    return CExpenseMasterPI::GetAmount(key);
}

double CExpenseMasterMsk::GetAmountOfType(int32_t type, int32_t definer)
{
    if (IsAmountReportedAsNothing(type))
        return 0.0;
    return CExpenseMasterPI::GetAmountOfType(type, definer);
}

int32_t CExpenseMasterMsk::CopyToNewExpenseLine(int32_t lineId)
{
    ComPtr<IFormLine> source;
    const double factor = SUCCEEDED(GetLine(lineId, source.Put())) && source
                              ? GetLinePropertyDouble(source.Get(), kOwnDirectFactorProperty)
                              : 0.0;
    const int32_t copy = CExpenseMasterMTSNNew::CopyToNewExpenseLine(lineId);
    ComPtr<IFormLine> made;
    if (SUCCEEDED(GetLine(copy, made.Put())) && made)
        SetLinePropertyDouble(made.Get(), kOwnDirectFactorProperty, factor);
    return copy;
}

HRESULT CExpenseMasterMsk::ClearFormulaFields()
{
    // Only the field that the mapping names loses its formula: a line keeps all of them when none is named.
    return EmptyFormulaFields(*this, UnmappedFormulas::Keep) ? S_OK : E_FAIL;
}

bool CExpenseMasterMsk::SyncExpenseLineV1(IFormLine* line, int32_t field)
{
    // Typing the code of an automatic rate loads the rate of that code with the block of its rows.
    if (field == LineField::Code)
        FillExpenseLineFromCode(line, GetLinePropertyText(line, field).c_str(), 0, nullptr, false, nullptr,
                                0);
    return true;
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

bool CExpenseMasterMsk::FillTransportLineFromBase(IFormLine* line, const BASE_POSITION* request)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!line || !request || request->iPositionID == 0 || !facade.ChooseTransport)
        return false;
    BASE_TRANSPORT chosen{};
    if (!facade.ChooseTransport(request, &chosen))
        return false;
    EXP_MATERIAL2 transport;
    std::memset(&transport, 0, sizeof transport);
    TakeChosenTransport(line, chosen, transport);
    SetTransportDefaults(transport);
    SetResourceRecord(line, &transport, sizeof transport);
    line->SetCalcFlags(0, static_cast<uint32_t>(Options().transportDefault));
    SetupTransportLine(line);
    return true;
}

bool CExpenseMasterMsk::FillResourceLineFromBase(IFormLine* line, const BASE_POSITION* request)
{
    return line && CExpenseMasterMTSNNew::FillResourceLineFromBase(line, request) &&
           PriceComponentAsMaterial(line);
}

bool CExpenseMasterMsk::FillResourceBackLineFromBase(IFormLine* line, const BASE_POSITION* request)
{
    return line && CExpenseMasterMTSNNew::FillResourceBackLineFromBase(line, request) &&
           PriceComponentAsMaterial(line);
}

bool CExpenseMasterMsk::PriceComponentAsMaterial(IFormLine* line)
{
    const EXP_MATERIAL* material = GetExpMaterial(line);
    COMPONENT_DATA* component = GetComponentData(line);
    if (!material || !component)
        return false;
    component->dblPrice = material->dblPrice;
    ApplyMaterialIndexFactors(material, component);
    return true;
}

bool CExpenseMasterMsk::FillResourceLineFromRecord(MAIN_LINE_KINDS* kinds, IFormLine* line,
                                                   _AutoCreateAnyLineData* request)
{
    if (!CExpenseMasterMTSNNew::FillResourceLineFromRecord(kinds, line, request))
        return false;
    const auto* machine = QueryExpenseLine(line)
                              ? static_cast<const EXP_MACHINE2*>(LineBlockOfSize(line, 0, BlockSize::Machine))
                              : nullptr;
    if (!machine)
        return false;
    // The record carries a price when the request gave one, whether or not the base knew its code.
    const int32_t fields = request->iFieldsLoaded | request->iFieldsUnloaded;
    if (fields & AutoCreateField::Value1)
        if (COMPONENT_DATA* component = GetComponentData(line))
            component->dblPrice = machine->dblPrice;
    return true;
}

HRESULT CExpenseMasterMsk::GetProperty(int32_t id, IQVCellData** value)
{
    if (!value)
        return E_POINTER;
    const HRESULT result = CExpenseMasterMTSNNew::GetProperty(id, value);
    if (FAILED(result) || id != Property::CostKind || !*value || !GetFormA() || !Document())
        return result;
    ComPtr<IHostForm> entry;
    if (FAILED(Document()->GetDocumentForm(FormProxy().GetFormID(), entry.Put())) || !entry ||
        GetFormPropertyInt(entry.Get(), kRestorationWorksProperty) == 0)
        return result;
    ComPtr<IQVCellData> plain;
    plain.Attach(*value);
    *value = nullptr;
    auto wrapper = MakeCom<CMskEnumPropertyWrapper>();
    if (const HRESULT wrapped = wrapper->SetWrappedObject(plain.Get()); FAILED(wrapped))
        return wrapped;
    CELL_ASSOCIATION restoration;
    MakeCellAssociationEntry(restoration, MakeHostText(kRestorationWorks).Get(), -1, -1);
    if (const HRESULT associated = wrapper->SetCellAssociation(kRestorationItem, &restoration);
        FAILED(associated))
        return associated;
    *value = wrapper.Detach();
    return result;
}

HRESULT CExpenseMasterMsk::SelectNoBaseIndirectFactors(DATABASE_CHANGE_PARAMS* params,
                                                       ConflictList* conflicts, CProgressWnd* progress,
                                                       IFormLine* line, const ConflictList* earlier)
{
    if (!params || !conflicts || !progress || !line || !earlier)
        return E_INVALIDARG;
    const CPIModeGuard modeOff(PriceIndexState());
    return S_OK;
}

HRESULT CExpenseMasterMsk::SelectBaseIndirectFactorsOfResourceLine(DATABASE_CHANGE_PARAMS* params,
                                                                   ConflictList* conflicts,
                                                                   CProgressWnd* progress, IFormLine* line,
                                                                   const ConflictList* earlier)
{
    return SelectNoBaseIndirectFactors(params, conflicts, progress, line, earlier);
}

HRESULT CExpenseMasterMsk::SelectBaseIndirectFactorsOfResourceBackLine(DATABASE_CHANGE_PARAMS* params,
                                                                       ConflictList* conflicts,
                                                                       CProgressWnd* progress,
                                                                       IFormLine* line,
                                                                       const ConflictList* earlier)
{
    return SelectNoBaseIndirectFactors(params, conflicts, progress, line, earlier);
}

HRESULT CExpenseMasterMsk::SelectBaseIndirectFactorsOfUnusedMaterialLine(DATABASE_CHANGE_PARAMS* params,
                                                                         ConflictList* conflicts,
                                                                         CProgressWnd* progress,
                                                                         IFormLine* line,
                                                                         const ConflictList* earlier)
{
    return SelectNoBaseIndirectFactors(params, conflicts, progress, line, earlier);
}

HRESULT CExpenseMasterMsk::GetMappedTypeValue(double* quantity, IFormLine* line)
{
    if (!quantity || !QueryExpenseLine(line))
        return E_POINTER;
    const EXP_MATERIAL* material = GetExpMaterial(line);
    ComPtr<IFormLine> rateLine;
    if (!material || FAILED(GetLine(material->liExpenceLineID, rateLine.Put())) || !rateLine)
        return E_FAIL;
    const SINGLE_EXPENSE* rate = GetLineExpenseRecord(rateLine.Get());
    if (!rate)
        return E_FAIL;
    if (!CompatibilitySwitches().IsActive(kQuantityWithCorrection))
        return lineobjects::CalcReturnableMaterialQuantity(quantity, this, rateLine.Get(), rate, material);
    const COMPONENT_DATA* component = GetComponentData(line);
    if (!component)
        return E_FAIL;
    *quantity = rate->dblQuantity * material->dblRate * component->dblCorrection;
    return S_OK;
}

HRESULT CExpenseMasterMsk::EditToolbarLineFactors(IHostPropertySheet* sheet, UINT count, const int* lineIds,
                                                  int value)
{
    if (!sheet || count == 0 || !lineIds)
        return E_INVALIDARG;
    ComPtr<IFormLine> first;
    if (FAILED(GetLine(lineIds[0], first.Put())) || !first)
        return E_INVALIDARG;
    if (!IsRateLine(*this, first.Get()))
        return E_FAIL;
    return CInterfaceHooks::EditToolbarLineFactors(sheet, count, lineIds, value);
}
