#include "master/recalc/specific_calc.h"

#include "common/line_items.h"
#include "host/host_line.h"
#include "host/host_values.h"
#include "host/line_objects.h"
#include "host/machine_aux.h"
#include "master/resources/machinist_wages.h"

namespace {

namespace Category {
enum : int32_t
{
    None = 0,
    Rate = 1,
    Material = 2,
    Machine = 3,
    Transport = 4,
    Loading = 5,
    Unloading = 6,
    MaterialResource = 7,
    MachineOfLine = 8,
    MachineResource = 10,
    WorkersLabour = 11,
    MachinistsLabour = 12,
    MachineOfResourceLine = 13,
};
} // namespace Category

/// Whether the mapped field's total or its price is read.
constexpr int32_t kPriceMapping = 0;

int32_t TypeOf(IFormLine* line)
{
    LINE_TYPE_KEY key{};
    line->GetLineType(&key);
    return key.iTypeID;
}

ComPtr<IExpenseMaster> ModelOf(CExpenseMaster& master)
{
    return QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&master));
}

/// The number in the field, or the mapping's failure with -1 when the category maps to none.
HRESULT ReadMappedField(double* value, IFormLine* line, HRESULT mapped, int32_t field)
{
    if (field == -1) {
        *value = -1.0;
        return mapped;
    }
    return GetLinePropertyNumber(value, line, field);
}

/// What decides the mapped field of a material or machine among its category's: its status.
int32_t ColumnOf(CExpenseMaster& master, IFormLine* line)
{
    const ComPtr<IExpenseMaster> model = ModelOf(master);
    ComPtr<IExpDataLine> object;
    if (!model || model->CreateExpDataLine(line, object.Put()) != S_OK || !object)
        return 0;
    if (const auto material = QueryAs<IExpMaterial>(object))
        return material->GetStatus();
    if (const auto machine = QueryAs<IExpMachine>(object))
        return machine->Reserved38();
    return 0;
}

/// Writes the number, or the value where no number is given or the field takes no number, with the field's
/// switch on afterwards. 0 when the field took it, 1 when not, E_FAIL without the field.
HRESULT WriteMappedField(IFormLine* line, int32_t field, int number, double value)
{
    ComPtr<IQVCellData> cell;
    if (FAILED(line->GetProperty(field, cell.Put())) || !cell)
        return E_FAIL;
    const auto state = QueryAs<IQVCellState>(cell);
    const bool switchedOff = state && state->IsStateSet() != S_OK;
    if (switchedOff)
        state->SetState(0);
    const bool written = number != 0 && QueryAs<ICalcContextReceiver>(cell) ? cell->SetInt(number) == S_OK
                                                                            : cell->SetDouble(value) == S_OK;
    if (switchedOff)
        state->SetState(1);
    return written ? S_OK : S_FALSE;
}

HRESULT SetMapped(CExpenseMaster& master, IFormLine* line, int32_t category, int number, double value)
{
    if (!line)
        return E_POINTER;
    int32_t field = -1;
    master.MapLineTypeEx(category, &field, ColumnOf(master, line), kPriceMapping);
    if (field == -1)
        return S_FALSE;
    return WriteMappedField(line, field, number, value);
}

} // namespace

int32_t LineCategoryOf(CExpenseMaster& master, IFormLine* line)
{
    const ComPtr<IExpenseMaster> model = ModelOf(master);
    if (!model || !line)
        return Category::None;
    const int32_t type = TypeOf(line);
    int32_t category = Category::None;
    if (model->IsMaterialResourceLine(type) || model->IsReturnableMaterialResourceLine(type))
        category = Category::MaterialResource;
    else if (model->IsMaterialLine(type))
        category = Category::Material;
    else if (model->IsMachineLine(type))
        category = Category::Machine;
    else if (model->IsMachineResourceLine(type))
        category = Category::MachineResource;
    else if (model->IsExpenseLine(type))
        category = Category::Rate;
    else if (model->IsTransportLine(type))
        category = Category::Transport;
    else if (model->IsLoadingLine(line))
        category = Category::Loading;
    else if (model->IsUnloadingLine(line))
        category = Category::Unloading;
    if (model->IsLabourResourceLine(type))
        category = Category::WorkersLabour;
    if (model->IsMachinistLabourResourceLine(type))
        category = Category::MachinistsLabour;
    return category;
}

HRESULT CInterfaceHooks::GetMappedValueEx(double* value, IFormLine* line, int column)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!value || !line)
        return E_POINTER;
    int32_t field = -1;
    const HRESULT mapped = master.MapLineTypeEx(LineCategoryOf(master, line), &field, column, 1);
    return ReadMappedField(value, line, mapped, field);
}

HRESULT CSpecificCalc::GetMappedValue(double* value, IFormLine* line, int column)
{
    if (!value || !line)
        return E_POINTER;
    int32_t field = -1;
    const HRESULT mapped =
        m_master.MapLineTypeEx(LineCategoryOf(m_master, line), &field, column, kPriceMapping);
    return ReadMappedField(value, line, mapped, field);
}

HRESULT CInterfaceHooks::GetMappedTypeValue(double* value, IFormLine* line)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!value || !line)
        return E_POINTER;
    int32_t field = -1;
    const HRESULT mapped = master.MapLineType(LineCategoryOf(master, line), &field);
    return ReadMappedField(value, line, mapped, field);
}

HRESULT CSpecificCalc::GetMachinistWage(double* wage, int rateLineId, LPCWSTR code, int position)
{
    if (!wage)
        return E_POINTER;
    const MachineAuxMap& wages = m_master.ResourceState().m_lstExpRes;
    const auto rate = wages.find(rateLineId);
    if (rate == wages.end() || !code)
        return S_FALSE;
    EXPRES_ITEM item{};
    item.iPos = position;
    CopyText(item.wcCode, WideView(code));
    if (!FindExpResItem(rate->second, &item))
        return S_FALSE;
    *wage = item.dblMachSalary;
    return S_OK;
}

HRESULT CSpecificCalc::SetMachinistWage(int rateLineId, LPCWSTR code, int position, double wage)
{
    if (m_master.AreLinesLocked())
        return E_NOTIMPL;
    MachineAuxMap& wages = m_master.ResourceState().m_lstExpRes;
    const auto rate = wages.find(rateLineId);
    if (rate == wages.end() || position == 0 || !SetExpResItemValue(rate->second, position, code, &wage))
        return S_FALSE;
    return ComBoundary([&] { m_master.Recalculate(); });
}

HRESULT CSpecificCalc::SetMappedValue(IFormLine* line, int number, double value)
{
    return SetMapped(m_master, line, LineCategoryOf(m_master, line), number, value);
}

HRESULT CSpecificCalc::SetMachineMappedValue(IFormLine* line, int number, double value)
{
    int32_t category = Category::None;
    if (const ComPtr<IExpenseMaster> model = line ? ModelOf(m_master) : nullptr) {
        const int32_t type = TypeOf(line);
        if (model->IsMachineLine(type))
            category = Category::MachineOfLine;
        else if (model->IsMachineResourceLine(type))
            category = Category::MachineOfResourceLine;
    }
    return SetMapped(m_master, line, category, number, value);
}
