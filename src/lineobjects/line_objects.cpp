#include "lineobjects/line_objects.h"

#include "lineobjects/object_fields.h"
#include "lineobjects/line_records.h"
#include "lineobjects/line_walk.h"

#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/coefficient_interfaces.h"
#include "host/expense_factor.h"
#include "host/host_ids.h"
#include "host/price_index.h"
#include "host/master_protocol.h"

namespace lineobjects {

namespace {

bool IsAccountedStatus(int status)
{
    return status == UM_USED || status == UM_EQUIPMENT_USED;
}

} // namespace

int FindResourceInRate(IExpenseMaster* model, IFormLine* line, ComPtr<IFormLine>& rateLine,
                       ComPtr<IExternalPartCalculator>& calculator)
{
    if (!model || !line)
        return -1;
    LINE_TYPE_KEY type{};
    line->GetLineType(&type);
    const bool machine = model->IsMachineResourceLine(type.iTypeID);
    const auto data = QueryExpenseLine(line);
    if (!data || !data->GetRecord())
        return -1;
    // A record too short to hold its position, or a material's too short to name its rate, belongs to none.
    const CHeldRecord<EXP_MATERIAL> material(data->GetRecord(), data->GetRecordSize());
    const CHeldRecord<EXPENSE_MACHINE> machineRecord(data->GetRecord(), data->GetRecordSize());
    const std::int16_t* position =
        machine ? machineRecord.Find(&EXPENSE_MACHINE::iPos) : material.Find(&EXP_MATERIAL::iPos);
    const int* ownRate = material.Find(&EXP_MATERIAL::liExpenceLineID);
    if (!position || (!machine && !ownRate))
        return -1;
    const int rateId = machine ? GetLinePropertyInt(line, LineField::ParentRate) : *ownRate;
    const auto master = MasterOf(model);
    if (!master || FAILED(master->GetLine(rateId, rateLine.Put())) || !rateLine)
        return -1;
    if (SUCCEEDED(master->GetExternalPartCalculator(calculator.Put())) && calculator)
        calculator->SetLine(rateLine.Get());
    const SINGLE_EXPENSE* rate = GetLineExpenseRecord(rateLine.Get());
    if (!rate)
        return -1;
    const int count = machine ? rate->iMachineCount : rate->iMaterialCount;
    const _EXTENDED_DATA* entries = machine ? rate->pMachines : rate->pMaterials;
    for (int i = 0; entries && i < count; ++i) {
        if (entries[i].Material.iPos == *position)
            return i;
    }
    return -1;
}

namespace {

/// The resource line that shows entry `position` of the rate, if any.
ComPtr<IFormLine> ResourceLineOf(IExpenseMaster* model, IFormLine* rateLine, int position)
{
    ComPtr<IFormLine> line;
    if (model && rateLine)
        model->FindResourceLineOfRate(line.Put(), rateLine->GetLineID(), position);
    return line;
}

/// The product of the rate's indexation coefficients for materials or for machines.
HRESULT ApplyIndexation(IExpenseMaster* model, IFormLine* rateLine, bool material, double* value)
{
    if (!model || !QueryExpenseLine(rateLine))
        return S_FALSE;
    double product = 1.0;
    LINE_TYPE_KEY type{};
    rateLine->GetLineType(&type);
    if (!material || model->IsExpenseLine(type.iTypeID)) {
        const auto list = QueryCoefficientList(rateLine);
        if (!list)
            return E_FAIL;
        for (int32_t i = 0; i < list->GetCount(); ++i) {
            EXPENSE_FACTOR factor{};
            factor.cbSize = sizeof(factor);
            factor.dblMachLC = factor.dblDir = factor.dblSal = factor.dblMach = factor.dblMat = factor.dblLC =
                factor.dblMachSal = factor.dblMat2 = 1.0;
            // Products of a list are taken through its second read operation.
            if (SUCCEEDED(list->ReadFactor(i, &factor)) && factor.iType == SI_INDEXING)
                product *= material ? factor.dblMat : factor.dblMach;
        }
    }
    if (value)
        *value *= product;
    return S_OK;
}

} // namespace

HRESULT CalcReturnableMaterialQuantity(double* quantity, CQVKMaster* master, IFormLine* rateLine,
                                       const SINGLE_EXPENSE* rate, const EXPENSE_MATERIAL* material)
{
    if (!quantity)
        return E_POINTER;
    if (!master || !rateLine || !rate || !material)
        return E_FAIL;
    *quantity = rate->dblQuantity * material->dblRate;
    if (GetMasterPropertyInt(master, Property::MaterialFactorInMaterialLine) == 0)
        return S_OK;
    const auto list = QueryCoefficientList(rateLine);
    for (int32_t i = 0; list && i < list->GetCount(); ++i) {
        EXPENSE_FACTOR factor{};
        if (list->GetFactor(i, &factor) != S_OK ||
            (factor.iType != SI_NONE && factor.iType != SI_USER_DEFINED && factor.iType != SI_TECH_UNIT))
            continue;
        if (factor.dwFlags & LF_DIRECT)
            *quantity *= factor.dblDir;
        else if (factor.dwFlags & LF_COMPONENT)
            *quantity *= factor.dblMat;
    }
    return S_OK;
}

namespace {

/// A material's own price times `factor`, with the rate's external part on materials where its kind takes
/// one, rounded as the calculator rounds money.
HRESULT CalcResourcePriceWithFactor(double* price, const EXPENSE_MATERIAL* material,
                                    IExternalPartCalculator* calculator, double factor)
{
    if (!price)
        return E_POINTER;
    if (!material)
        return E_FAIL;
    *price = material->dblPrice;
    // The kind of a resource is the mark in its base id.
    const int kind = ResourceMarkOf(material->iOldDBID);
    const bool round = calculator && calculator->Reserved11(kind) != 0 &&
                       calculator->ApplyFactors(price, SI_MATERIAL) == S_OK;
    *price *= factor;
    if (round)
        calculator->RoundMoney(price);
    return S_OK;
}

} // namespace

SyncIdentity SyncIdentity::Of(SINGLE_EXPENSE* rate)
{
    if (!rate)
        return {};
    return {&rate->wcIDFlag, &rate->guidID, WordBeforeIdentityMarker(*rate)};
}

SyncIdentity SyncIdentity::Of(EXP_MATERIAL2* material)
{
    if (!material)
        return {};
    return {&material->wcIDFlag, &material->guidID, WordBeforeIdentityMarker(*material)};
}

SyncIdentity SyncIdentity::Of(EXP_MACHINE2* machine)
{
    if (!machine)
        return {};
    return {&machine->wcIDFlag, &machine->guidID, nullptr};
}

HRESULT AssignSyncId(int kind, const SyncIdentity& identity)
{
    if (!identity.marker)
        return E_POINTER;
    if (kind != 0 && *identity.marker != IdentityMarker::None)
        return S_FALSE;
    switch (kind) {
    case 0:
        *identity.marker = IdentityMarker::None;
        *identity.guid = GUID{};
        return S_OK;
    case 1:
    case 2:
        *identity.marker = kind == 1 ? IdentityMarker::First : IdentityMarker::Second;
        return CoCreateGuid(identity.guid);
    default:
        return E_NOTIMPL;
    }
}

int SyncIdKind(const SyncIdentity& identity)
{
    if (!identity.marker)
        return 3;
    switch (*identity.marker) {
    case IdentityMarker::None:
        return 0;
    case IdentityMarker::First:
        return 1;
    case IdentityMarker::Second:
        return 2;
    default:
        return 3;
    }
}

HRESULT FormatDisplayCode(IHostText** text, const wchar_t* code, int status, bool bracketFive)
{
    if (!code)
        return E_FAIL;
    std::string shown = ToAnsi(code);
    if (status == UM_UNUSED_BASE || (bracketFive && status == UM_EQUIPMENT_BASE))
        shown = '[' + shown + ']';
    return MakeHostTextAOut(shown, text);
}

HRESULT LineText(IFormLine* line, bool narrow, IHostText** text)
{
    if (!text)
        return E_POINTER;
    const std::wstring wide = line ? GetLinePropertyText(line, LineField::Caption) : std::wstring();
    return narrow ? MakeHostTextAOut(ToAnsi(wide), text) : MakeHostTextOut(wide, text);
}

MaterialFlags MaterialFlags::Of(IExpenseMaster* model)
{
    if (!model)
        return {};
    const int kind = model->Reserved3();
    if (kind == 1 || kind == 2 || kind == 4)
        return {true, true, true};
    const auto master = MasterOf(model);
    return {GetMasterPropertyInt(master.Get(), Property::AddWithUnusedMaterials) != 0,
            GetMasterPropertyInt(master.Get(), Property::FactorOnUnusedMaterials) != 0, false};
}

// Materials of a rate.

CExpMaterial::CExpMaterial(ComPtr<IFormLine> rateLine, int index, bool apply, bool neverAccounted,
                           ComPtr<IExpenseMaster> model, ComPtr<IExternalPartCalculator> calculator)
    : CRateEntryImpl(nullptr, std::move(rateLine), index, std::move(model), std::move(calculator)),
      m_apply(apply), m_neverAccounted(neverAccounted)
{
    if (const EXPENSE_MATERIAL* entry = Entry()) {
        m_line = ResourceLineOf(m_model.Get(), m_rateLine.Get(), entry->iPos);
        m_lineData = m_line ? QueryExpenseLine(m_line.Get()) : nullptr;
    }
}

EXPENSE_MATERIAL* CExpMaterial::Entry() const
{
    SINGLE_EXPENSE* rate = GetLineExpenseRecord(m_rateLine.Get());
    if (!rate || !rate->pMaterials || m_index < 0 || m_index >= rate->iMaterialCount)
        return nullptr;
    return &rate->pMaterials[m_index].Material;
}

HRESULT CExpMaterial::GetCode(IHostText** text)
{
    return RecordText(Entry(), &EXPENSE_MATERIAL::wcCode, text);
}

HRESULT CExpMaterial::GetDisplayCode(IHostText** text)
{
    const EXPENSE_MATERIAL* entry = Entry();
    return !text ? E_POINTER : entry ? FormatDisplayCode(text, entry->wcCode, entry->fUsed, true) : E_FAIL;
}

HRESULT CExpMaterial::GetName(IHostText** text)
{
    return RecordText(Entry(), &EXPENSE_MATERIAL::wcName, text);
}

HRESULT CExpMaterial::GetUnit(IHostText** text)
{
    return RecordText(Entry(), &EXPENSE_MATERIAL::wcUnit, text);
}

HRESULT CExpMaterial::GetPrice(double* price)
{
    return RecordValue(Entry(), &EXPENSE_MATERIAL::dblPrice, price);
}

HRESULT CExpMaterial::MarkOldDBID(int flag)
{
    EXPENSE_MATERIAL* entry = Entry();
    if (!entry || flag != 0)
        return S_FALSE;
    entry->iOldDBID = 1;
    return S_OK;
}

int CExpMaterial::GetPos()
{
    const EXPENSE_MATERIAL* entry = Entry();
    return entry ? entry->iPos : -1;
}

double CExpMaterial::GetRate()
{
    const EXPENSE_MATERIAL* entry = Entry();
    return entry ? entry->dblRate : 0.0;
}

HRESULT CExpMaterial::GetCalcQuantity(double* quantity)
{
    const EXPENSE_MATERIAL* entry = Entry();
    if (entry && entry->fUsed == UM_BACK && entry->iOldDBID == 0)
        return CalcReturnableMaterialQuantity(quantity, MasterOf(m_model.Get()).Get(), m_rateLine.Get(),
                                              GetLineExpenseRecord(m_rateLine.Get()), entry);
    const auto calculator = CalculatorOf(m_model.Get());
    return calculator ? calculator->GetMappedTypeValue(quantity, m_line.Get()) : E_NOTIMPL;
}

HRESULT CExpMaterial::GetCalcPrice(double* price, double factor)
{
    const EXPENSE_MATERIAL* entry = Entry();
    if (entry && entry->fUsed == UM_BACK && entry->iOldDBID == 0) {
        // The master's one calculator moves from rate to rate: it is brought back to this material's rate.
        if (m_calculator)
            m_calculator->SetLine(m_rateLine.Get());
        return CalcResourcePriceWithFactor(price, entry, m_calculator.Get(), factor);
    }
    const auto calculator = CalculatorOf(m_model.Get());
    if (!calculator)
        return E_NOTIMPL;
    const HRESULT result = calculator->GetMappedValue(price, m_line.Get(), GetStatus());
    if (result == S_OK)
        *price *= factor;
    return result;
}

HRESULT CExpMaterial::GetCalcTotal(double* total, double factor)
{
    const auto calculator = CalculatorOf(m_model.Get());
    if (!calculator)
        return E_NOTIMPL;
    const HRESULT result = calculator->GetMappedValueEx(total, m_line.Get(), GetStatus());
    if (result == S_OK)
        *total *= factor;
    return result;
}

double CExpMaterial::GetTotalQuantity()
{
    const SINGLE_EXPENSE* rate = GetLineExpenseRecord(m_rateLine.Get());
    const EXPENSE_MATERIAL* entry = Entry();
    if (!rate || !entry)
        return 0.0;
    return rate->dblQuantity * entry->dblRate * GetQuantityFactor();
}

double CExpMaterial::GetQuantityFactor()
{
    return m_apply && m_rateLine ? m_rateLine->GetFactor(SI_MATERIAL) : 1.0;
}

int CExpMaterial::IsAccounted()
{
    const EXPENSE_MATERIAL* entry = Entry();
    return !m_neverAccounted && entry && IsAccountedStatus(entry->fUsed) ? 1 : 0;
}

int CExpMaterial::GetStatus()
{
    const EXPENSE_MATERIAL* entry = Entry();
    return entry ? entry->fUsed : 0;
}

HRESULT CExpMaterial::ApplyIndexFactors(double* value)
{
    return ApplyIndexation(m_model.Get(), m_rateLine.Get(), true, value);
}

// A rate seen as one material.

CExpMaterialSingle::CExpMaterialSingle(ComPtr<IExpenseMaster> model, ComPtr<IFormLine> rateLine,
                                       ComPtr<IExternalPartCalculator> calculator)
    : CExpResourceDataImpl(std::move(rateLine)), m_model(std::move(model)),
      m_calculator(std::move(calculator))
{
}

HRESULT CExpMaterialSingle::GetCode(IHostText** text)
{
    return RecordText(Rate(), &SINGLE_EXPENSE::wcCode, text);
}

HRESULT CExpMaterialSingle::GetName(IHostText** text)
{
    return RecordText(Rate(), &SINGLE_EXPENSE::wcName, text);
}

HRESULT CExpMaterialSingle::GetUnit(IHostText** text)
{
    return RecordText(Rate(), &SINGLE_EXPENSE::wcUnit, text);
}

HRESULT CExpMaterialSingle::GetPrice(double* price)
{
    return RecordValue(Rate(), &SINGLE_EXPENSE::dblMaterials, price);
}

HRESULT CExpMaterialSingle::GetQuantity(double* quantity)
{
    return RecordValue(Rate(), &SINGLE_EXPENSE::dblQuantity, quantity);
}

HRESULT CExpMaterialSingle::GetTotal(double* total)
{
    return RecordValue(Rate(), &SINGLE_EXPENSE::dblDirectTotal, total);
}

HRESULT CExpMaterialSingle::GetExternalPartCalculator(IExternalPartCalculator** calculator)
{
    return HandOutCalculator(m_calculator, m_line.Get(), calculator);
}

HRESULT CExpMaterialSingle::GetRateLineObject(int* value)
{
    return m_line ? m_line->GetDefiner(reinterpret_cast<int32_t*>(value)) : E_FAIL;
}

double CExpMaterialSingle::GetTotalQuantity()
{
    double quantity = 0;
    if (FAILED(GetQuantity(&quantity)))
        quantity = 0;
    return quantity * GetQuantityFactor();
}

double CExpMaterialSingle::GetQuantityFactor()
{
    return m_line ? m_line->GetFactor(SI_MATERIAL) : 1.0;
}

// Material lines.

CExpMaterialLine::CExpMaterialLine(ComPtr<IExpenseMaster> model, ComPtr<IFormLine> line, bool neverAccounted)
    : CExpResourceDataImpl(std::move(line)), m_model(std::move(model)), m_neverAccounted(neverAccounted)
{
}

HRESULT CExpMaterialLine::GetCode(IHostText** text)
{
    return RecordText(Record(), &EXP_MATERIAL2::wcCode, text);
}

HRESULT CExpMaterialLine::GetDisplayCode(IHostText** text)
{
    const auto record = Record();
    const auto* code = record.Find(&EXP_MATERIAL2::wcCode);
    return !text  ? E_POINTER
           : code ? FormatDisplayCode(text, *code, record.ValueOr(&EXP_MATERIAL2::fUsed, 0), true)
                  : E_FAIL;
}

HRESULT CExpMaterialLine::GetName(IHostText** text)
{
    return RecordText(Record(), &EXP_MATERIAL2::wcName, text);
}

HRESULT CExpMaterialLine::GetUnit(IHostText** text)
{
    return RecordText(Record(), &EXP_MATERIAL2::wcUnit, text);
}

HRESULT CExpMaterialLine::GetPrice(double* price)
{
    return RecordValue(Record(), &EXP_MATERIAL2::dblPrice, price);
}

HRESULT CExpMaterialLine::GetQuantity(double* quantity)
{
    return RecordValue(Record(), &EXP_MATERIAL2::dblQuantity, quantity);
}

HRESULT CExpMaterialLine::GetTotal(double* total)
{
    return RecordValue(Record(), &EXP_MATERIAL2::dblTotal, total);
}

HRESULT CExpMaterialLine::GetRateCode(IHostText** text)
{
    if (!text)
        return E_POINTER;
    *text = nullptr;
    const auto* code = Record().Find(&EXP_MATERIAL2::wcCode);
    return code ? TextOut(*code, text) : E_FAIL;
}

HRESULT CExpMaterialLine::GetExternalPartCalculator(IExternalPartCalculator** calculator)
{
    if (calculator)
        *calculator = nullptr;
    return S_OK;
}

HRESULT CExpMaterialLine::GetRateLineObject(int* value)
{
    return m_line ? m_line->GetDefiner(reinterpret_cast<int32_t*>(value)) : E_FAIL;
}

double CExpMaterialLine::GetTotalQuantity()
{
    const double* quantity = Record().Find(&EXP_MATERIAL2::dblQuantity);
    return quantity ? *quantity * GetQuantityFactor() : 0.0;
}

double CExpMaterialLine::GetQuantityFactor()
{
    return m_line ? m_line->GetFactor(SI_MATERIAL) : 1.0;
}

int CExpMaterialLine::IsAccounted()
{
    return !m_neverAccounted && IsAccountedStatus(Record().ValueOr(&EXP_MATERIAL2::fUsed, 0)) ? 1 : 0;
}

int CExpMaterialLine::GetStatus()
{
    return Record().ValueOr(&EXP_MATERIAL2::fUsed, 0);
}

// Machines of a rate.

CExpMachine::CExpMachine(ComPtr<IFormLine> rateLine, int index, ComPtr<IExpenseMaster> model,
                         ComPtr<IExternalPartCalculator> calculator)
    : CRateEntryImpl(nullptr, std::move(rateLine), index, std::move(model), std::move(calculator))
{
    if (const EXPENSE_MACHINE* entry = Entry()) {
        m_line = ResourceLineOf(m_model.Get(), m_rateLine.Get(), entry->iPos);
        m_lineData = m_line ? QueryExpenseLine(m_line.Get()) : nullptr;
    }
}

EXPENSE_MACHINE* CExpMachine::Entry() const
{
    SINGLE_EXPENSE* rate = GetLineExpenseRecord(m_rateLine.Get());
    if (!rate || !rate->pMachines || m_index < 0 || m_index >= rate->iMachineCount)
        return nullptr;
    return &rate->pMachines[m_index].Machine;
}

HRESULT CExpMachine::GetCode(IHostText** text)
{
    return RecordText(Entry(), &EXPENSE_MACHINE::wcCode, text);
}

HRESULT CExpMachine::GetName(IHostText** text)
{
    return RecordText(Entry(), &EXPENSE_MACHINE::wcName, text);
}

HRESULT CExpMachine::GetUnit(IHostText** text)
{
    return RecordText(Entry(), &EXPENSE_MACHINE::wcUnit, text);
}

HRESULT CExpMachine::GetPrice(double* price)
{
    return RecordValue(Entry(), &EXPENSE_MACHINE::dblPrice, price);
}

int CExpMachine::GetPos()
{
    const EXPENSE_MACHINE* entry = Entry();
    return entry ? entry->iPos : 0;
}

double CExpMachine::GetRate()
{
    const EXPENSE_MACHINE* entry = Entry();
    return entry ? entry->dblRate : 0.0;
}

HRESULT CExpMachine::GetCalcQuantity(double* quantity)
{
    const auto calculator = CalculatorOf(m_model.Get());
    return calculator ? calculator->GetMappedTypeValue(quantity, m_line.Get()) : E_NOTIMPL;
}

HRESULT CExpMachine::GetCalcPrice(double* price, double factor)
{
    const auto calculator = CalculatorOf(m_model.Get());
    if (!calculator)
        return E_NOTIMPL;
    const HRESULT result = calculator->GetMappedValue(price, m_line.Get(), Reserved38());
    if (result == S_OK)
        *price *= factor;
    return result;
}

HRESULT CExpMachine::GetCalcTotal(double* total, double factor)
{
    const auto calculator = CalculatorOf(m_model.Get());
    if (!calculator)
        return E_NOTIMPL;
    const HRESULT result = calculator->GetMappedValueEx(total, m_line.Get(), Reserved38());
    if (result == S_OK)
        *total *= factor;
    return result;
}

int CExpMachine::GetOldDBID()
{
    const EXPENSE_MACHINE* entry = Entry();
    return entry ? entry->iOldDBID : 0;
}

double CExpMachine::GetTotalQuantity()
{
    double quantity = 0;
    if (FAILED(GetQuantity(&quantity)))
        quantity = 0;
    if (!m_rateLine)
        return quantity;
    return m_rateLine->GetFactor(SI_MACHINE) * GetRate() * quantity;
}

HRESULT CExpMachine::ApplyIndexFactors(double* value)
{
    return ApplyIndexation(m_model.Get(), m_rateLine.Get(), false, value);
}

HRESULT CExpMachine::CallMachSalary(bool write, double* value)
{
    if (!value)
        return E_POINTER;
    const EXPENSE_MACHINE* entry = Entry();
    if (!entry)
        return E_FAIL;
    const auto calculator = CalculatorOf(m_model.Get());
    if (!calculator)
        return E_NOINTERFACE;
    const std::wstring code(TextOf(entry->wcCode));
    return write ? calculator->SetMachinistWage(GetRateLineID(), code.c_str(), GetPos(), *value)
                 : calculator->GetMachinistWage(value, GetRateLineID(), code.c_str(), GetPos());
}

HRESULT CExpMachine::GetMachSalary(double* salary)
{
    return CallMachSalary(false, salary);
}

HRESULT CExpMachine::GetCalcValue7(double* value)
{
    const auto calculator = CalculatorOf(m_model.Get());
    return calculator ? calculator->GetCalcValue(value, m_line.Get()) : E_NOTIMPL;
}

HRESULT CExpMachine::SetMachSalary(double salary)
{
    // Without a wage table of the master the wage is the machine line's own.
    const HRESULT result = CallMachSalary(true, &salary);
    if (result != E_NOTIMPL)
        return result;
    if (!m_line || !m_lineData)
        return E_FAIL;
    auto* record = static_cast<EXP_MACHINE2*>(m_lineData->GetRecord());
    if (!record || m_lineData->GetRecordSize() != sizeof(EXP_MACHINE2))
        return E_NOTIMPL;
    if (!IsNearlyEqual(record->dblMachSalary, salary)) {
        record->dblMachSalary = salary;
        m_lineData->SetChanged();
    }
    return S_OK;
}

// Machine lines.

CExpMachineLine::CExpMachineLine(ComPtr<IExpenseMaster> model, ComPtr<IFormLine> line)
    : CExpResourceDataImpl(std::move(line)), m_model(std::move(model))
{
}

HRESULT CExpMachineLine::GetCode(IHostText** text)
{
    return RecordText(Record(), &EXP_MACHINE2::wcCode, text);
}

HRESULT CExpMachineLine::GetDisplayCode(IHostText** text)
{
    const auto record = Record();
    const auto* code = record.Find(&EXP_MACHINE2::wcCode);
    return !text  ? E_POINTER
           : code ? FormatDisplayCode(text, *code, record.ValueOr(&EXP_MACHINE2::fUsed, 0), false)
                  : E_FAIL;
}

HRESULT CExpMachineLine::GetName(IHostText** text)
{
    return RecordText(Record(), &EXP_MACHINE2::wcName, text);
}

HRESULT CExpMachineLine::GetUnit(IHostText** text)
{
    const auto* unit = Record().Find(&EXP_MACHINE2::wcUnit);
    return !text ? E_POINTER : unit ? TextOut(*unit, text) : MakeHostTextOut(L"", text);
}

HRESULT CExpMachineLine::GetPrice(double* price)
{
    return RecordValue(Record(), &EXP_MACHINE2::dblPrice, price);
}

HRESULT CExpMachineLine::GetQuantity(double* quantity)
{
    return RecordValue(Record(), &EXP_MACHINE2::dblQuantity, quantity);
}

HRESULT CExpMachineLine::GetTotal(double* total)
{
    if (const auto calculator = CalculatorOf(m_model.Get())) {
        const HRESULT result = calculator->GetMappedValueEx(total, m_line.Get(), Reserved38());
        if (result != E_NOTIMPL)
            return result;
    }
    return RecordValue(Record(), &EXP_MACHINE2::dblSuperTotal, total);
}

int CExpMachineLine::GetOldDBID()
{
    return Record().ValueOr(&EXP_MACHINE2::iOldDBID, -1);
}

HRESULT CExpMachineLine::GetExternalPartCalculator(IExternalPartCalculator** calculator)
{
    if (calculator)
        *calculator = nullptr;
    return S_OK;
}

HRESULT CExpMachineLine::GetRateLineObject(int* value)
{
    return m_line ? m_line->GetDefiner(reinterpret_cast<int32_t*>(value)) : E_FAIL;
}

double CExpMachineLine::GetTotalQuantity()
{
    double quantity = 0;
    return SUCCEEDED(GetQuantity(&quantity)) ? quantity : 0.0;
}

int CExpMachineLine::Reserved37()
{
    return IsAccountedStatus(Record().ValueOr(&EXP_MACHINE2::fUsed, 0)) ? 1 : 0;
}

int CExpMachineLine::Reserved38()
{
    return Record().ValueOr(&EXP_MACHINE2::fUsed, 0);
}

HRESULT CExpMachineLine::GetMachSalary(double* salary)
{
    return RecordValue(Record(), &EXP_MACHINE2::dblMachSalary, salary);
}

HRESULT CExpMachineLine::GetCalcValue7(double* value)
{
    return RecordValue(Record(), &EXP_MACHINE2::dblMachSalaryTotal, value);
}

HRESULT CExpMachineLine::SetMachSalary(double salary)
{
    double* wage = Record().Find(&EXP_MACHINE2::dblMachSalary);
    if (!wage)
        return E_FAIL;
    *wage = salary;
    m_lineData->SetChanged();
    return S_OK;
}

// The factory.

HRESULT CreateLineObject(IExpenseMaster* model, IFormLine* line, IExpDataLine** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!model || !line)
        return E_FAIL;
    return ComBoundary([&]() -> HRESULT {
        LINE_TYPE_KEY key{};
        line->GetLineType(&key);
        const int type = key.iTypeID;
        const ComPtr<IExpenseMaster> master(model);
        const ComPtr<IFormLine> held(line);
        ComPtr<IExpDataLine> made;
        if (model->IsExpenseLine(type)) {
            made = MakeCom<CSingleExpense>(master, held);
        } else if (model->IsMaterialLine(type)) {
            made = MakeCom<CExpMaterialLine>(master, held, false);
        } else if (model->IsMachineLine(type)) {
            made = MakeCom<CExpMachineLine>(master, held);
        } else if (model->IsLoadingLine(line) || model->IsUnloadingLine(line) ||
                   model->IsTransportLine(type)) {
            made = MakeCom<CExpTransportLoadUnLoadLine>(master, held);
        } else if (model->IsFactorLine(type)) {
            made = MakeCom<CExpFactorLine>(held);
        } else if (model->IsMaterialResourceLine(type) || model->IsReturnableMaterialResourceLine(type) ||
                   model->IsMachineResourceLine(type)) {
            ComPtr<IFormLine> rateLine;
            ComPtr<IExternalPartCalculator> calculator;
            const int index = FindResourceInRate(model, line, rateLine, calculator);
            if (index < 0)
                return E_FAIL;
            if (model->IsMachineResourceLine(type)) {
                made = MakeCom<CExpMachine>(rateLine, index, master, calculator);
            } else {
                const MaterialFlags flags = MaterialFlags::Of(model);
                made = MakeCom<CExpMaterial>(rateLine, index, flags.apply, flags.neverAccounted, master,
                                             calculator);
            }
        } else if (model->IsLabourResourceLine(type) || model->IsMachinistLabourResourceLine(type)) {
            made = MakeCom<CExpLabourCost>(master, held);
        } else {
            return E_FAIL;
        }
        *object = made.Detach();
        return S_OK;
    });
}

} // namespace lineobjects
