#include "lineobjects/line_objects.h"

#include "lineobjects/line_records.h"
#include "lineobjects/object_fields.h"

#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/text.h"
#include "host/coefficient_interfaces.h"
#include "host/expense_factor.h"
#include "host/host_ids.h"
#include "host/price_index.h"
#include "host/master_protocol.h"

namespace lineobjects {

// The rate.

CSingleExpense::CSingleExpense(ComPtr<IExpenseMaster> model, ComPtr<IFormLine> line)
    : CExpDataCommonImpl(std::move(line)), m_model(std::move(model))
{
    if (const auto master = MasterOf(m_model.Get());
        master && SUCCEEDED(master->GetExternalPartCalculator(m_calculator.Put())) && m_calculator)
        m_calculator->SetLine(m_line.Get());
}

HRESULT CSingleExpense::GetCode(IHostText** text)
{
    return RecordText(Rate(), &SINGLE_EXPENSE::wcCode, text);
}

HRESULT CSingleExpense::GetName(IHostText** text)
{
    return RecordText(Rate(), &SINGLE_EXPENSE::wcName, text);
}

HRESULT CSingleExpense::GetUnit(IHostText** text)
{
    return RecordText(Rate(), &SINGLE_EXPENSE::wcUnit, text);
}

HRESULT CSingleExpense::GetPrice(double* price)
{
    return RecordValue(Rate(), &SINGLE_EXPENSE::dblDirectCost, price);
}

HRESULT CSingleExpense::GetQuantity(double* quantity)
{
    return RecordValue(Rate(), &SINGLE_EXPENSE::dblQuantity, quantity);
}

HRESULT CSingleExpense::GetTotal(double* total)
{
    return RecordValue(Rate(), &SINGLE_EXPENSE::dblDirectTotal, total);
}

int CSingleExpense::GetMaterialCount()
{
    const SINGLE_EXPENSE* rate = Rate();
    return rate ? rate->iMaterialCount : 0;
}

int CSingleExpense::GetMachineCount()
{
    const SINGLE_EXPENSE* rate = Rate();
    return rate ? rate->iMachineCount : 0;
}

int CSingleExpense::GetLabourCount()
{
    const SINGLE_EXPENSE* rate = Rate();
    return rate ? rate->iLabourCount : 0;
}

HRESULT CSingleExpense::GetText(IHostText** text)
{
    return RecordText(Rate(), &SINGLE_EXPENSE::wcText, text);
}

double CSingleExpense::UnitValue(double SINGLE_EXPENSE::*field)
{
    const SINGLE_EXPENSE* rate = Rate();
    if (!rate)
        return 0.0;
    const double value = rate->*field;
    const auto priceIndex = QueryAs<IExpenseMasterPI>(m_model);
    if (!priceIndex)
        return value;
    SINGLE_EXPENSE scratch{};
    scratch.*field = value;
    priceIndex->GetLineValues(m_line.Get(), &scratch);
    return scratch.*field;
}

double CSingleExpense::GetSalary()
{
    return UnitValue(&SINGLE_EXPENSE::dblSalary);
}

double CSingleExpense::GetMachines()
{
    return UnitValue(&SINGLE_EXPENSE::dblMachines);
}

double CSingleExpense::GetMachSalary()
{
    return UnitValue(&SINGLE_EXPENSE::dblMachSalary);
}

double CSingleExpense::GetMaterials()
{
    return UnitValue(&SINGLE_EXPENSE::dblMaterials);
}

HRESULT CSingleExpense::GetExternalPartCalculator(IExternalPartCalculator** calculator)
{
    return HandOutCalculator(m_calculator, m_line.Get(), calculator);
}

double CSingleExpense::GetComponentFactor(int component)
{
    return m_line ? m_line->GetFactor(component) : 1.0;
}

HRESULT CSingleExpense::GetTotals(double* salary, double* machines, double* materials)
{
    return GetRateTotals(salary, machines, materials, Rate());
}

// Labour.

CExpLabourCost::CExpLabourCost(ComPtr<IExpenseMaster> model, ComPtr<IFormLine> line)
    : CExpDataCommonImpl(std::move(line)), m_model(std::move(model))
{
    m_copy.iPos = -1;
    if (const auto master = MasterOf(m_model.Get()); master && m_line) {
        const int rateId = GetLinePropertyInt(m_line.Get(), LineField::ParentRate);
        master->GetLine(rateId, m_rateLine.Put());
    }
    if (const auto* record = LineRecord<LabourCost>().Through(&LabourCost::dblAverageGrade))
        m_copy = *record;
}

CExpLabourCost::CExpLabourCost(ComPtr<IExpenseMaster> model, ComPtr<IFormLine> rateLine,
                               const LabourCost& entry)
    : CExpDataCommonImpl(nullptr), m_copy(entry), m_model(std::move(model)), m_rateLine(std::move(rateLine))
{
}

HRESULT CExpLabourCost::GetPrice(double* price)
{
    if (!price)
        return E_POINTER;
    // Labour of the rate's own array has no line for the master's computation: it is priced from its copy.
    if (const auto calculator = CalculatorOf(m_model.Get()); calculator && m_line) {
        const HRESULT result = calculator->GetMappedValue(price, m_line.Get(), 0);
        if (result != E_NOTIMPL)
            return result;
    }
    *price = m_copy.dblPrice;
    return S_OK;
}

HRESULT CExpLabourCost::GetQuantity(double* quantity)
{
    const auto calculator = CalculatorOf(m_model.Get());
    return calculator ? calculator->GetMappedTypeValue(quantity, m_line.Get()) : E_NOTIMPL;
}

HRESULT CExpLabourCost::GetTotal(double* total)
{
    const auto calculator = CalculatorOf(m_model.Get());
    return calculator ? calculator->GetMappedValueEx(total, m_line.Get(), 0) : E_NOTIMPL;
}

} // namespace lineobjects
