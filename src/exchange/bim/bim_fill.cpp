#include "exchange/bim/bim_fill_hooks.h"

#include "common/host_objects.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "exchange/arps/arps_records.h"
#include "host/exchange_objects.h"
#include "host/host_ids.h"
#include "master/expense/expense_master.h"
#include "master/lines/line_attributes.h"
#include "master/expense/line_init_hooks.h"
#include "master/expense/line_kinds.h"
#include "master/resources/cost_requests.h"
#include "refdb/cost_converters.h"
#include "refdb/facade.h"

namespace {

/// The lookup of a cost from the current-price base: no flags, any entry.
constexpr int kCostLookupFlags = 0;
constexpr int kAnyEntry = -1;

std::wstring TextOf(IHostText* text)
{
    return text ? HostTextW(text) : std::wstring();
}

/// What the request gives, field by field, in the order that each kind applies them.
struct FieldWrite
{
    int bit;
    void (*write)(void* record, const _AutoCreateAnyLineData& request);
};

template <class Record>
void WriteName(void* record, const _AutoCreateAnyLineData& request)
{
    CopyText(static_cast<Record*>(record)->wcName, TextOf(request.pName));
}
template <class Record>
void WriteUnit(void* record, const _AutoCreateAnyLineData& request)
{
    CopyText(static_cast<Record*>(record)->wcUnit, TextOf(request.pUnit));
}
template <class Record>
void WriteCode(void* record, const _AutoCreateAnyLineData& request)
{
    CopyText(static_cast<Record*>(record)->wcCode, TextOf(request.pCode));
}
template <class Record, auto Field, auto Value>
void WriteNumber(void* record, const _AutoCreateAnyLineData& request)
{
    static_cast<Record*>(record)->*Field = request.*Value;
}

constexpr FieldWrite kRateFields[] = {
    {AutoCreateField::Code, WriteCode<SINGLE_EXPENSE>},
    {AutoCreateField::Unit, WriteUnit<SINGLE_EXPENSE>},
    {AutoCreateField::Name, WriteName<SINGLE_EXPENSE>},
    {AutoCreateField::Value1,
     WriteNumber<SINGLE_EXPENSE, &SINGLE_EXPENSE::dblSalary, &_AutoCreateAnyLineData::dblValue1>},
    {AutoCreateField::Value3,
     WriteNumber<SINGLE_EXPENSE, &SINGLE_EXPENSE::dblMachSalary, &_AutoCreateAnyLineData::dblValue3>},
};
constexpr FieldWrite kMaterialFields[] = {
    {AutoCreateField::Code, WriteCode<EXP_MATERIAL2>},
    {AutoCreateField::Value1,
     WriteNumber<EXP_MATERIAL2, &EXP_MATERIAL2::dblPrice, &_AutoCreateAnyLineData::dblValue1>},
    {AutoCreateField::Value2,
     WriteNumber<EXP_MATERIAL2, &EXP_MATERIAL2::dblBuyPrice, &_AutoCreateAnyLineData::dblValue2>},
    {AutoCreateField::Unit, WriteUnit<EXP_MATERIAL2>},
    {AutoCreateField::Name, WriteName<EXP_MATERIAL2>},
};
constexpr FieldWrite kMachineFields[] = {
    {AutoCreateField::Code, WriteCode<EXP_MACHINE2>},
    {AutoCreateField::Value1,
     WriteNumber<EXP_MACHINE2, &EXP_MACHINE2::dblPrice, &_AutoCreateAnyLineData::dblValue1>},
    {AutoCreateField::Value3,
     WriteNumber<EXP_MACHINE2, &EXP_MACHINE2::dblMachSalary, &_AutoCreateAnyLineData::dblValue3>},
    {AutoCreateField::Name, WriteName<EXP_MACHINE2>},
    {AutoCreateField::Unit, WriteUnit<EXP_MACHINE2>},
};

template <class Record, size_t Count>
void ApplyFields(Record& record, const FieldWrite (&fields)[Count], int mask,
                 const _AutoCreateAnyLineData& request)
{
    for (const FieldWrite& field : fields)
        if (mask & field.bit)
            field.write(&record, request);
    record.dblQuantity = request.dblQuantity;
}

/// The form's current-price base, as a cost lookup names it.
std::wstring CurrentPriceBase(CExpenseMaster& master)
{
    return ToWide(GetFormPropertyText(master.GetForm(), FormProperty::CurrentPriceBase));
}

} // namespace

bool CBimFillHooks::FillExpenseLineFromRecord(MAIN_LINE_KINDS*, IFormLine* line,
                                              _AutoCreateAnyLineData* request)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!request)
        return false;
    const std::wstring code = TextOf(request->pCode);
    bool loaded = false;
    if (request->fLoadByCode && !code.empty())
        loaded = master.FillExpenseLineFromCode(line, code.c_str(), 0, nullptr, false, nullptr,
                                                RateCodeFlag::Quiet);
    const auto data = QueryExpenseLine(line);
    SINGLE_EXPENSE* rate = data ? GetLineExpenseRecord(line) : nullptr;
    if (!rate)
        return false;
    ApplyFields(*rate, kRateFields, loaded ? request->iFieldsLoaded : request->iFieldsUnloaded, *request);
    data->SetChanged();
    return true;
}

bool CBimFillHooks::FillMaterialLineFromRecord(MAIN_LINE_KINDS*, IFormLine* line,
                                               _AutoCreateAnyLineData* request)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!request)
        return false;
    const std::wstring code = TextOf(request->pCode);
    bool loaded = false;
    if (request->fLoadByCode && !code.empty())
        loaded = master.FillMaterialLineFromText(line, code.c_str());
    const auto data = QueryExpenseLine(line);
    EXP_MATERIAL2* material = data ? StandAloneRecord<EXP_MATERIAL2>(line) : nullptr;
    if (!material)
        return false;
    int mask = request->iFieldsUnloaded;
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (loaded && facade.FindMaterialCostEx) {
        BASE_MATERIAL query;
        ConvertResourceToBaseMaterial(query, *material, nullptr);
        CopyText(query.wcBaseCode, CurrentPriceBase(master));
        int entry = kAnyEntry;
        if (facade.FindMaterialCostEx(&query, kCostLookupFlags, &entry, nullptr) != 0) {
            CopyText(material->wcName, TextOf(query.wcName));
            CopyText(material->wcUnit, TextOf(query.wcUnit));
            mask = request->iFieldsLoaded;
        }
    }
    ApplyFields(*material, kMaterialFields, mask, *request);
    data->SetChanged();
    return true;
}

bool CBimFillHooks::FillResourceLineFromRecord(MAIN_LINE_KINDS*, IFormLine* line,
                                               _AutoCreateAnyLineData* request)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!request)
        return false;
    const std::wstring code = TextOf(request->pCode);
    const auto data = QueryExpenseLine(line);
    EXP_MACHINE2* machine = data ? StandAloneRecord<EXP_MACHINE2>(line) : nullptr;
    if (!machine)
        return false;
    int mask = request->iFieldsUnloaded;
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (request->fLoadByCode) {
        CopyText(machine->wcCode, code);
        BASE_MACHINE query;
        ConvertResourceToBaseMachine(query, *machine, nullptr);
        CopyText(query.wcBaseCode, CurrentPriceBase(master));
        int entry = kAnyEntry;
        if (!code.empty() && facade.FindMachineCostEx &&
            facade.FindMachineCostEx(&query, kCostLookupFlags, &entry, nullptr) != 0) {
            SetLineBaseCode(line, ToAnsi(TextOf(query.wcBaseCode)));
            machine = StandAloneRecord<EXP_MACHINE2>(line);
            if (!machine)
                return false;
            ConvertBaseMachineToResource(query, *machine, false);
            machine->dblMachSalary = query.dblMachSalary;
            mask = request->iFieldsLoaded;
        }
    }
    ApplyFields(*machine, kMachineFields, mask, *request);
    data->SetChanged();
    master.SetupMachineLine(line);
    return true;
}

void CFillPropertiesGuard::SaveFillProperties()
{
    m_machines = GetMasterPropertyInt(&m_master, Property::ChooseMachine);
    m_materials = GetMasterPropertyInt(&m_master, Property::ChooseMaterial);
    m_saved = true;
}

void CFillPropertiesGuard::ClearFillProperties()
{
    SetMasterPropertyInt(&m_master, Property::ChooseMachine, 0);
    SetMasterPropertyInt(&m_master, Property::ChooseMaterial, 0);
}

void CFillPropertiesGuard::RestoreFillProperties()
{
    if (!m_saved)
        return;
    m_saved = false;
    SetMasterPropertyInt(&m_master, Property::ChooseMachine, m_machines);
    SetMasterPropertyInt(&m_master, Property::ChooseMaterial, m_materials);
}
