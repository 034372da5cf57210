#include "master/zevu/expense_tabrelon.h"

#include "common/host_values.h"
#include "host/calc_engine.h"
#include "host/exchange_interfaces.h"
#include "host/host_document.h"
#include "host/host_ids.h"
#include "host/jobkind_interfaces.h"
#include "host/jobkind_record.h"
#include "host/line_kinds.h"
#include "host/module_class.h"
#include "master/expense/master_object.h"
#include "master/zevu/create_master.h"
#include "master/zevu/rate_objects.h"
#include "master/zevu/table_output.h"
#include "master/zevu/zevu_amounts.h"
#include "master/zevu/zevu_markers.h"
#include "platform/com_error.h"

namespace {

constexpr char kObjectName[] = "ExpenseTabrelon";

/// What the table adds to the expense master's properties.
constexpr PROPERTY_DESCRIPTOR kOwnProperties[] = {
    {L"Расшифровывать формулу расчета стоимости", Property::ExplainCostFormula, &CLSID_BoolValue, 9, L"Да"},
};

/// The descriptor flag with which the host offers the indexed unit cost.
constexpr int32_t kUnitCostIndexedFlag = 0x1;

} // namespace

CExpenseTabrelon::CExpenseTabrelon() : CExpenseMasterPI(kObjectName)
{
    InstallZevuLineTypes(MutableLineTypes());
    SetIdentity(L"Expenses2B", GetSettingsSection());
    EngineState().engineClass = CLSID_ZevuCalcEngine;
    MutableProperties().SetSecond(kOwnProperties);
    InitProperties();
    // The table computes no column from the others.
    SetMasterPropertyInt(this, Property::ComputedColumn, 0);
}

HRESULT CExpenseTabrelon::GetClassID(CLSID* classId)
{
    if (classId)
        *classId = CLSID_ExpenseTabrelon;
    return S_OK;
}

void CExpenseTabrelon::Configure(int32_t value)
{
    // The table's rates take no job kind for indexation and none for indirect costs, whatever a document
    // stored.
    if (auto* module = static_cast<IJobKindModule*>(InterfaceParts().Find(__uuidof(IJobKindModule))))
        module->SetOptions(SELECT_NONE_INDICIAL | SELECT_NONE_INDIRECT);
    CExpenseMasterPI::Configure(value);
}

double CExpenseTabrelon::GetAmount(const AMOUNT_KEY* key)
{
    const double value = CExpenseMasterPI::GetAmount(key);
    return key ? ScaleAmountToRoubles(key->iType, value) : value;
}

double CExpenseTabrelon::GetAmountOfType(int32_t type, int32_t definer)
{
    return ScaleAmountToRoubles(type, CExpenseMasterPI::GetAmountOfType(type, definer));
}

HRESULT CExpenseTabrelon::GetPropertyInfo(int32_t id, IHostText** name, int32_t* flags)
{
    const HRESULT result = CExpenseMasterPI::GetPropertyInfo(id, name, flags);
    if (SUCCEEDED(result) && id == Property::UnitCostIndexed && flags)
        *flags |= kUnitCostIndexedFlag;
    return result;
}

HRESULT CExpenseTabrelon::GetJobKindTotalByType(const int* indexingKey, const int* indirectKey, int type,
                                                double* total, const int* skip)
{
    if (skip && *skip) {
        if (total)
            *total = 0.0;
        return S_OK;
    }
    const HRESULT result =
        CExpenseMasterPI::GetJobKindTotalByType(indexingKey, indirectKey, type, total, skip);
    if (total)
        *total = ScaleAmountToRoubles(type, *total);
    return result;
}

HRESULT CExpenseTabrelon::SetProperty(int32_t id, IQVCellData* value)
{
    if (id == Property::ComputedColumn && value)
        value->SetInt(0);
    return CExpenseMasterPI::SetProperty(id, value);
}

void CExpenseTabrelon::HandleChangeNotice(IChangeNoticeList* notices)
{
    CExpenseMasterPI::HandleChangeNotice(notices);
    SetupChangedFactorLines(notices);
}

void CExpenseTabrelon::SetupChangedFactorLines(IChangeNoticeList* notices)
{
    if (!notices || IsCalcSuspended() || !IsAutoRecalc())
        return;
    notices->Reset();
    for (;;) {
        ComPtr<IChangeNotice> notice;
        notices->Next(notice.Put());
        if (!notice)
            return;
        IHostForm* form = GetForm();
        if (!form)
            throw Exception();
        if (notice->GetFormID() != form->GetFormID() || notice->GetMasterID() != GetMasterID() ||
            notice->GetKind() != Notice::LineChanged)
            continue;
        ComPtr<IFormLine> line;
        notice->GetLine(line.Put());
        if (!line)
            continue;
        LINE_TYPE_KEY type{};
        line->GetLineType(&type);
        // A line of coefficients shows its caption from its record, into which a field was copied.
        if (KindOf(type.iTypeID) == LT_FACTOR)
            SetupFactorLineEx(line.Get());
    }
}

void CExpenseTabrelon::GetStorageInfo(GUID* info)
{
    // The registered class belongs to no category of interchangeable cost tables.
    if (info)
        *info = GUID_NULL;
}

void CExpenseTabrelon::AddInterfaces(ComRoot& identity)
{
    CExpenseMasterPI::AddInterfaces(identity);
    m_interfaces.Add<CZevuMarkers>(identity);
    m_interfaces.Add<CTableOutput>(identity, *this);
    m_interfaces.Add<CRateModel>(identity, *this);
}

HRESULT CExpenseTabrelon::InterfaceSupportsErrorInfo(REFIID iid)
{
    return iid == __uuidof(IPelitExchange) ? S_OK : S_FALSE;
}

HRESULT CExpenseTabrelon::MapLineType(int32_t category, int32_t* field)
{
    if (!field)
        return E_POINTER;
    *field = -1;
    switch (category) {
    case 1:
    case 3:
    case 7:
        *field = 4;
        return S_OK;
    case 2:
    case 4:
    case 5:
    case 6:
    case 9:
        *field = 7;
        return S_OK;
    default:
        return E_FAIL;
    }
}

HRESULT CExpenseTabrelon::MapLineTypeEx(int32_t category, int32_t* field, int32_t, int32_t variant)
{
    if (!field)
        return E_POINTER;
    *field = -1;
    if (variant == 0 && (category == 2 || category == 4 || category == 7))
        *field = 5;
    else if (variant == 1 && category == 7)
        *field = 6;
    return *field != -1 ? S_OK : E_NOTIMPL;
}

HRESULT CreateExpenseTabrelonInstance(IUnknown* outer, REFIID iid, void** result)
{
    return CreateComInstance<CMasterObject<CExpenseTabrelon>>(outer, iid, result);
}
