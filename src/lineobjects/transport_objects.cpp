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

namespace {

/// The status bits of a transport line, and of a loading or unloading line, that put its code in brackets.
constexpr uint32_t kBracketedTransport = LineFlag::TransportToMaterials | LineFlag::TransportToMachines;
constexpr uint32_t kBracketedLoading =
    LineFlag::LoadToMaterials | LineFlag::LoadToMachines | LineFlag::LoadToSalary;

} // namespace

// Transport, loading and unloading lines.

CExpTransportLoadUnLoadLine::CExpTransportLoadUnLoadLine(ComPtr<IExpenseMaster> model, ComPtr<IFormLine> line)
    : CExpDataCommonImpl(std::move(line)), m_model(std::move(model))
{
}

HRESULT CExpTransportLoadUnLoadLine::GetCode(IHostText** text)
{
    return RecordText(Record(), &EXP_MATERIAL2::wcCode, text);
}

HRESULT CExpTransportLoadUnLoadLine::GetDisplayCode(IHostText** text)
{
    const auto* held = Record().Find(&EXP_MATERIAL2::wcCode);
    LINE_TYPE_KEY type{};
    if (!m_line || !m_model || !held || FAILED(m_line->GetLineType(&type)))
        return E_FAIL;
    std::string code = ToAnsi(TextOf(*held));
    const uint32_t flags = m_line->GetCalcFlags();
    const bool transport = m_model->IsTransportLine(type.iTypeID);
    if (flags & (transport ? kBracketedTransport : kBracketedLoading))
        code = '[' + code + ']';
    return MakeHostTextAOut(code, text);
}

HRESULT CExpTransportLoadUnLoadLine::GetName(IHostText** text)
{
    return RecordText(Record(), &EXP_MATERIAL2::wcName, text);
}

HRESULT CExpTransportLoadUnLoadLine::GetUnit(IHostText** text)
{
    return RecordText(Record(), &EXP_MATERIAL2::wcUnit, text);
}

HRESULT CExpTransportLoadUnLoadLine::GetPrice(double* price)
{
    return RecordValue(Record(), &EXP_MATERIAL2::dblPrice, price);
}

HRESULT CExpTransportLoadUnLoadLine::GetQuantity(double* quantity)
{
    return RecordValue(Record(), &EXP_MATERIAL2::dblQuantity, quantity);
}

HRESULT CExpTransportLoadUnLoadLine::GetTotal(double* total)
{
    return RecordValue(Record(), &EXP_MATERIAL2::dblTotal, total);
}

int CExpTransportLoadUnLoadLine::GetStatus()
{
    return Record().ValueOr(&EXP_MATERIAL2::fUsed, 0);
}

HRESULT CExpTransportLoadUnLoadLine::GetRate(double* rate)
{
    return RecordValue(Record(), &EXP_MATERIAL2::dblRate, rate);
}

HRESULT CExpTransportLoadUnLoadLine::GetRateTotal(double* total)
{
    if (!total)
        return E_POINTER;
    double rate = 0;
    double quantity = 0;
    if (const HRESULT result = GetRate(&rate); FAILED(result))
        return result;
    if (const HRESULT result = GetQuantity(&quantity); FAILED(result))
        return result;
    *total = rate * quantity;
    return S_OK;
}

HRESULT CExpTransportLoadUnLoadLine::SetRate(double rate)
{
    double* held = Record().Find(&EXP_MATERIAL2::dblRate);
    if (!held)
        return E_FAIL;
    *held = rate;
    m_lineData->SetChanged();
    return S_OK;
}

// Lines of coefficients.

HRESULT CExpFactorLine::GetValue(double* value, int)
{
    if (!value)
        return E_POINTER;
    const SINGLE_EXPENSE* rate = m_lineData ? m_lineData->GetExpense() : nullptr;
    const auto list = m_line ? QueryCoefficientList(m_line.Get()) : nullptr;
    if (!rate || !list)
        return E_FAIL;
    if (!(m_line->GetCalcFlags() & LineFlag::InTotal))
        return E_FAIL;
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        EXPENSE_FACTOR factor{};
        if (SUCCEEDED(list->GetFactor(i, &factor)) && factor.iType == SI_TIGHTNESS) {
            *value = rate->dblDirectTotal;
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

} // namespace lineobjects
