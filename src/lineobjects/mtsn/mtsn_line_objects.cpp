#include "lineobjects/mtsn/mtsn_line_objects.h"

#include "lineobjects/line_records.h"
#include "lineobjects/object_fields.h"

#include "common/host_objects.h"
#include "master/jobkinds/factor_records.h"
#include "master/mtsn/mtsn_blocks.h"

namespace lineobjects {

namespace {

bool IsAccountedStatus(int status)
{
    return status == UM_USED || status == UM_EQUIPMENT_USED;
}

/// The statuses whose index factor the MO material takes from its line's component.
bool TakesComponentIndex(int status)
{
    return status == UM_UNUSED_BASE || status == UM_BACK || status == UM_EQUIPMENT_BASE ||
           status == UM_RESOURCE_BACK;
}

} // namespace

double FactorProduct(IFormLine* line, bool secondRead,
                     const std::function<double(const EXPENSE_FACTOR&)>& multiplier, bool* hasList)
{
    const ComPtr<ICoefficient> list = QueryCoefficientList(line);
    if (hasList)
        *hasList = static_cast<bool>(list);
    double product = 1.0;
    for (int32_t i = 0; list && i < list->GetCount(); ++i) {
        EXPENSE_FACTOR factor = MakeFactorReadDefaults();
        const HRESULT read = secondRead ? list->ReadFactor(i, &factor) : list->GetFactor(i, &factor);
        if (SUCCEEDED(read))
            product *= multiplier(factor);
    }
    return product;
}

double DirectOr(const EXPENSE_FACTOR& factor, double EXPENSE_FACTOR::*component)
{
    return (factor.dwFlags & LF_DIRECT) ? factor.dblDir : factor.*component;
}

template <MaterialFamily Family, class... Answered>
CFamilyMaterialImpl<Family, Answered...>::CFamilyMaterialImpl(ComPtr<IFormLine> line, int index, bool,
                                                              ComPtr<IExpenseMaster> model,
                                                              ComPtr<IExternalPartCalculator> calculator)
    : Base(nullptr), m_model(std::move(model)), m_calculator(std::move(calculator)), m_index(index)
{
    if (!m_model || !line)
        return;
    if (m_model->IsExpenseLine(LineTypeOf(line.Get()))) {
        m_rateLine = std::move(line);
        m_rateData = QueryExpenseLine(m_rateLine.Get());
        const EXPENSE_MATERIAL* entry = RateEntry();
        m_model->FindResourceLineOfRate(line.Put(), m_rateLine->GetLineID(), entry ? entry->iPos : -1);
    }
    this->m_line = std::move(line);
    this->m_lineData = this->m_line ? QueryExpenseLine(this->m_line.Get()) : nullptr;
}

template <MaterialFamily Family, class... Answered>
EXPENSE_MATERIAL* CFamilyMaterialImpl<Family, Answered...>::RateEntry() const
{
    SINGLE_EXPENSE* rate = Rate();
    if (!rate || !rate->pMaterials || m_index < 0 || m_index >= rate->iMaterialCount)
        return nullptr;
    return &rate->pMaterials[m_index].Material;
}

template <MaterialFamily Family, class... Answered>
EXP_MATERIAL* CFamilyMaterialImpl<Family, Answered...>::LineMaterial() const
{
    return this->template LineRecord<EXP_MATERIAL>().Through(&EXP_MATERIAL::guidID);
}

template <MaterialFamily Family, class... Answered>
EXPENSE_MATERIAL* CFamilyMaterialImpl<Family, Answered...>::Material() const
{
    if (this->m_line)
        return this->template LineRecord<EXP_MATERIAL>().Through(&EXPENSE_MATERIAL::fUsed);
    return RateEntry();
}

template <MaterialFamily Family, class... Answered>
SyncIdentity CFamilyMaterialImpl<Family, Answered...>::Identity()
{
    if (SINGLE_EXPENSE* rate = Rate())
        return SyncIdentity::Of(rate);
    EXP_MATERIAL* own = LineMaterial();
    if (!own)
        return {};
    return {&own->wcIDFlag, &own->guidID, WordBeforeIdentityMarker(*own)};
}

template <MaterialFamily Family, class... Answered>
HRESULT CFamilyMaterialImpl<Family, Answered...>::CreateSyncId(int kind)
{
    // The rate's identity stands for its materials; without a rate line the line's own record has one.
    SyncIdentity identity;
    if (m_rateLine)
        identity = SyncIdentity::Of(Rate());
    else if (EXP_MATERIAL* own = LineMaterial())
        identity = {&own->wcIDFlag, &own->guidID, WordBeforeIdentityMarker(*own)};
    const HRESULT result = AssignSyncId(kind, identity);
    if (FAILED(result))
        return result;
    *identity.before = 0;
    return S_OK;
}

template <MaterialFamily Family, class... Answered>
HRESULT CFamilyMaterialImpl<Family, Answered...>::GetCode(IHostText** text)
{
    return RecordText(Material(), &EXPENSE_MATERIAL::wcCode, text);
}

template <MaterialFamily Family, class... Answered>
HRESULT CFamilyMaterialImpl<Family, Answered...>::GetDisplayCode(IHostText** text)
{
    const EXPENSE_MATERIAL* material = Material();
    if (!text)
        return E_POINTER;
    return material ? FormatDisplayCode(text, material->wcCode, material->fUsed, true) : E_FAIL;
}

template <MaterialFamily Family, class... Answered>
HRESULT CFamilyMaterialImpl<Family, Answered...>::GetName(IHostText** text)
{
    return RecordText(Material(), &EXPENSE_MATERIAL::wcName, text);
}

template <MaterialFamily Family, class... Answered>
HRESULT CFamilyMaterialImpl<Family, Answered...>::GetUnit(IHostText** text)
{
    return RecordText(Material(), &EXPENSE_MATERIAL::wcUnit, text);
}

template <MaterialFamily Family, class... Answered>
HRESULT CFamilyMaterialImpl<Family, Answered...>::GetPrice(double* price)
{
    return RecordValue(Material(), &EXPENSE_MATERIAL::dblPrice, price);
}

template <MaterialFamily Family, class... Answered>
HRESULT CFamilyMaterialImpl<Family, Answered...>::GetQuantity(double* quantity)
{
    if (const SINGLE_EXPENSE* rate = Rate())
        return ValueOut(rate->dblQuantity, quantity);
    return RecordValue(LineMaterial(), &EXP_MATERIAL::dblQuantity, quantity);
}

template <MaterialFamily Family, class... Answered>
HRESULT CFamilyMaterialImpl<Family, Answered...>::GetTotal(double* total)
{
    if constexpr (Family == MaterialFamily::MO) {
        if (!this->m_line)
            return E_NOTIMPL;
    } else {
        if (const auto calculator = CalculatorOf(m_model.Get())) {
            const HRESULT result = calculator->GetMappedValueEx(total, this->m_line.Get(), GetStatus());
            if (result != E_NOTIMPL)
                return result;
        }
    }
    return RecordValue(LineMaterial(), &EXP_MATERIAL::dblTotal, total);
}

template <MaterialFamily Family, class... Answered>
int CFamilyMaterialImpl<Family, Answered...>::GetRateLineID()
{
    if (m_rateLine)
        return m_rateLine->GetLineID();
    const EXPENSE_MATERIAL* material = Material();
    return material ? material->iOldDBID : -1;
}

template <MaterialFamily Family, class... Answered>
HRESULT CFamilyMaterialImpl<Family, Answered...>::GetRateCode(IHostText** code)
{
    if (const SINGLE_EXPENSE* rate = Rate())
        return RecordText(rate, &SINGLE_EXPENSE::wcCode, code);
    return RecordText(Material(), &EXPENSE_MATERIAL::wcCode, code);
}

template <MaterialFamily Family, class... Answered>
int CFamilyMaterialImpl<Family, Answered...>::Reserved26()
{
    if constexpr (Family == MaterialFamily::MTSN)
        return 0;
    const EXPENSE_MATERIAL* material = Material();
    return material ? ResourceMarkOf(material->iOldDBID) : 0;
}

template <MaterialFamily Family, class... Answered>
HRESULT CFamilyMaterialImpl<Family, Answered...>::MarkOldDBID(int mark)
{
    if constexpr (Family == MaterialFamily::MTSN)
        return S_FALSE;
    // The mark goes with the rate's entry, never into the line's own record.
    EXPENSE_MATERIAL* entry = RateEntry();
    if (!entry)
        return S_FALSE;
    entry->iOldDBID = WithResourceMark(entry->iOldDBID, mark);
    return S_OK;
}

template <MaterialFamily Family, class... Answered>
int CFamilyMaterialImpl<Family, Answered...>::GetPos()
{
    const EXPENSE_MATERIAL* material = Material();
    return material ? material->iPos : -1;
}

template <MaterialFamily Family, class... Answered>
double CFamilyMaterialImpl<Family, Answered...>::GetRate()
{
    if (!m_rateLine)
        return 1.0;
    const EXPENSE_MATERIAL* material = Material();
    return material ? material->dblRate : 0.0;
}

template <MaterialFamily Family, class... Answered>
HRESULT CFamilyMaterialImpl<Family, Answered...>::GetCalcQuantity(double* quantity)
{
    const auto calculator = CalculatorOf(m_model.Get());
    return calculator ? calculator->GetMappedTypeValue(quantity, this->m_line.Get()) : E_NOTIMPL;
}

template <MaterialFamily Family, class... Answered>
HRESULT CFamilyMaterialImpl<Family, Answered...>::GetCalcPrice(double* price, double factor)
{
    const auto calculator = CalculatorOf(m_model.Get());
    if (!calculator)
        return E_NOTIMPL;
    const HRESULT result = calculator->GetMappedValue(price, this->m_line.Get(), GetStatus());
    if (result == S_OK)
        *price *= factor;
    return result;
}

template <MaterialFamily Family, class... Answered>
HRESULT CFamilyMaterialImpl<Family, Answered...>::GetCalcTotal(double* total, double factor)
{
    const auto calculator = CalculatorOf(m_model.Get());
    if (!calculator)
        return Family == MaterialFamily::MO ? E_NOTIMPL : E_FAIL;
    const HRESULT result = calculator->GetMappedValueEx(total, this->m_line.Get(), GetStatus());
    if (result == S_OK)
        *total *= factor;
    if constexpr (Family == MaterialFamily::MTSN)
        return SUCCEEDED(result) ? S_OK : E_FAIL;
    return result;
}

template <MaterialFamily Family, class... Answered>
HRESULT
CFamilyMaterialImpl<Family, Answered...>::GetExternalPartCalculator(IExternalPartCalculator** calculator)
{
    if (calculator)
        *calculator = ComPtr<IExternalPartCalculator>(m_calculator).Detach();
    return S_OK;
}

template <MaterialFamily Family, class... Answered>
HRESULT CFamilyMaterialImpl<Family, Answered...>::GetRateLineObject(int* definer)
{
    IFormLine* line = this->m_line ? this->m_line.Get() : m_rateLine.Get();
    return line ? line->GetDefiner(reinterpret_cast<int32_t*>(definer)) : E_FAIL;
}

template <MaterialFamily Family, class... Answered>
double CFamilyMaterialImpl<Family, Answered...>::GetTotalQuantity()
{
    const SINGLE_EXPENSE* rate = Rate();
    if (rate) {
        const EXPENSE_MATERIAL* material = Material();
        return material ? rate->dblQuantity * material->dblRate : 0.0;
    }
    const EXP_MATERIAL* own = LineMaterial();
    return own ? own->dblQuantity : 0.0;
}

template <MaterialFamily Family, class... Answered>
double CFamilyMaterialImpl<Family, Answered...>::GetQuantityFactor()
{
    if (!IsAccounted()) {
        const COMPONENT_DATA* component =
            this->m_lineData ? FindComponentDataSecond(this->m_line.Get()) : nullptr;
        return component ? component->dblCorrection * component->dblWinterRise : 1.0;
    }
    return FactorProduct(m_rateLine.Get(), true, [](const EXPENSE_FACTOR& factor) {
        const bool counts = factor.iType == SI_NONE || factor.iType == SI_WINTER ||
                            factor.iType == SI_WINTER_MATERIAL || factor.iType == SI_TECH_UNIT;
        return counts ? DirectOr(factor, &EXPENSE_FACTOR::dblMat) : 1.0;
    });
}

template <MaterialFamily Family, class... Answered>
int CFamilyMaterialImpl<Family, Answered...>::IsAccounted()
{
    return IsAccountedStatus(GetStatus()) ? 1 : 0;
}

template <MaterialFamily Family, class... Answered>
int CFamilyMaterialImpl<Family, Answered...>::GetStatus()
{
    const EXPENSE_MATERIAL* material = Material();
    return material ? material->fUsed : 0;
}

template <MaterialFamily Family, class... Answered>
HRESULT CFamilyMaterialImpl<Family, Answered...>::ApplyIndexFactors(double* value)
{
    double factor = 1.0;
    if (IsAccounted()) {
        factor = FactorProduct(m_rateLine.Get(), false, [](const EXPENSE_FACTOR& record) {
            return record.iType == SI_INDEXING ? DirectOr(record, &EXPENSE_FACTOR::dblMat) : 1.0;
        });
    } else if (Family == MaterialFamily::MTSN || TakesComponentIndex(GetStatus())) {
        if (!this->m_lineData)
            return S_FALSE;
        const COMPONENT_DATA* component = FindComponentDataSecond(this->m_line.Get());
        factor = component ? component->dblCommon : 1.0;
    }
    if (value)
        *value *= factor;
    return S_OK;
}

template class CFamilyMaterialImpl<MaterialFamily::MO, IExpDataCommon, IExpDataLine>;
template class CFamilyMaterialImpl<MaterialFamily::MTSN, IExpResourceData, IExpDataCommon, IExpDataLine>;

IUnknown* CExpMaterialMTSN::FindInterface(REFIID iid)
{
    if (iid == __uuidof(IExpResourceData) && !m_rateLine)
        return nullptr;
    return CFamilyMaterialImpl::FindInterface(iid);
}

HRESULT CSingleExpenseMTSN::GetTotal(double* total)
{
    return ComBoundary(
        [&] { return CalcRateDirectTotalNet(total, MasterOf(m_model.Get()).Get(), this, Rate()); });
}

HRESULT CreateLineObjectMTSN(IExpenseMaster* model, IFormLine* line, IExpDataLine** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!model || !line)
        return E_FAIL;
    return ComBoundary([&]() -> HRESULT {
        const int type = LineTypeOf(line);
        const ComPtr<IExpenseMaster> master(model);
        const bool withCoefficients = MaterialFlags::Of(model).apply;
        if (model->IsExpenseLine(type)) {
            *object = MakeCom<CSingleExpenseMTSN>(master, ComPtr<IFormLine>(line)).Detach();
        } else if (model->IsMaterialLine(type)) {
            *object =
                MakeCom<CExpMaterialMTSN>(ComPtr<IFormLine>(line), -1, withCoefficients, master, nullptr)
                    .Detach();
        } else if (model->IsMaterialResourceLine(type) || model->IsReturnableMaterialResourceLine(type)) {
            ComPtr<IFormLine> rateLine;
            ComPtr<IExternalPartCalculator> calculator;
            const int index = FindResourceInRate(model, line, rateLine, calculator);
            if (index < 0)
                return E_FAIL;
            *object =
                MakeCom<CExpMaterialMTSN>(rateLine, index, withCoefficients, master, calculator).Detach();
        } else {
            return CreateLineObject(model, line, object);
        }
        return S_OK;
    });
}

} // namespace lineobjects
