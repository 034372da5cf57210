#include "lineobjects/mtsn/twelve_mo_objects.h"

#include "lineobjects/line_records.h"
#include "lineobjects/line_walk.h"
#include "lineobjects/mtsn/mtsn_line_objects.h"
#include "lineobjects/object_fields.h"

#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "master/mtsn/mtsn_blocks.h"

#include <cwchar>
#include <string>

namespace lineobjects {

namespace {

bool KeepsDirectTotals(IExpenseMaster* model)
{
    return GetMasterPropertyInt(MasterOf(model).Get(), Property::KeepDirectTotal) != 0;
}

/// The key texts of a resource, cut as the sub-rows keep them.
struct ResourceKey
{
    std::wstring code;
    std::wstring name;
    std::wstring unit;

    template <class Record>
    static ResourceKey Of(const Record& record)
    {
        return {std::wstring(TextOf(record.wcCode).substr(0, 19)),
                std::wstring(TextOf(record.wcName).substr(0, 255)),
                std::wstring(TextOf(record.wcUnit).substr(0, 49))};
    }
    template <class Record>
    bool Matches(const Record& record) const
    {
        return TextOf(record.wcCode) == code && TextOf(record.wcName) == name &&
               TextOf(record.wcUnit) == unit;
    }
};

/// The products over a rate line's indexation records: of К (`general`) and of К or `component` (`own`).
struct IndexProducts
{
    double general = 1.0;
    double own = 1.0;
    bool hasList = false;

    static IndexProducts Of(IFormLine* rateLine, double EXPENSE_FACTOR::*component)
    {
        IndexProducts products;
        products.own = FactorProduct(
            rateLine, false,
            [&](const EXPENSE_FACTOR& factor) {
                if (factor.iType != SI_INDEXING)
                    return 1.0;
                products.general *= factor.dblDir;
                return DirectOr(factor, component);
            },
            &products.hasList);
        return products;
    }
};

/// The index factor of a resource that takes the common coefficient of its own line's component.
double ComponentIndexOf(IFormLine* line)
{
    const COMPONENT_DATA* component = FindComponentDataSecond(line);
    return component ? component->dblCommon : 1.0;
}

HRESULT CalcTotalOf(IExpenseMaster* model, IFormLine* line, int status, double* total, double factor)
{
    if (!total)
        return E_POINTER;
    if (KeepsDirectTotals(model)) {
        *total = 0.0;
        return S_OK;
    }
    const auto calculator = model ? CalculatorOf(model) : nullptr;
    if (!calculator || FAILED(calculator->GetMappedValueEx(total, line, status)))
        return E_FAIL;
    *total *= factor;
    return S_OK;
}

HRESULT CalcPriceOf(IExpenseMaster* model, IFormLine* line, int status, double* price)
{
    const auto calculator = model ? CalculatorOf(model) : nullptr;
    return calculator ? calculator->GetMappedValue(price, line, status) : E_FAIL;
}

HRESULT CalcQuantityOf(IExpenseMaster* model, IFormLine* line, double* quantity)
{
    const auto calculator = model ? CalculatorOf(model) : nullptr;
    return calculator ? calculator->GetMappedTypeValue(quantity, line) : E_FAIL;
}

/// Calls `visit` with each line after the rate line until it answers false or the table ends.
template <class Visit>
void WalkAfter(IExpenseMaster* model, IFormLine* rateLine, Visit&& visit)
{
    const auto master = MasterOf(model);
    ComPtr<IEnumLines> lines;
    LinePosition position = nullptr;
    if (!master || !rateLine || FAILED(master->GetLines(lines.Put())) || !lines ||
        FAILED(lines->GetLineById(rateLine->GetLineID(), nullptr, &position)))
        return;
    for (;;) {
        ComPtr<IFormLine> line;
        if (lines->Next(position, line.Put(), &position) != S_OK || !line || !visit(line.Get()))
            return;
    }
}

/// The first record of a line's blocks, as `Record` as far as the block holds it.
template <class Record>
CHeldRecord<Record> FirstBlockOf(IFormLine* line)
{
    const LINE_BLOCKS* blocks = LineBlocksOf(line);
    if (!blocks || !blocks->pBlocks[0])
        return {};
    return {blocks->pBlocks[0], blocks->cbBlocks[0]};
}

HRESULT MultiplyOut(double* value, double factor)
{
    if (value)
        *value *= factor;
    return S_OK;
}

} // namespace

// The rate.

HRESULT CSingleExpense12MO::GetTotal(double* total)
{
    return ComBoundary(
        [&] { return CalcRateDirectTotalNet(total, MasterOf(m_model.Get()).Get(), this, Rate()); });
}

double CSingleExpense12MO::GetTotalValue()
{
    double total = 0.0;
    return SUCCEEDED(GetTotal(&total)) ? total : 0.0;
}

double CSingleExpense12MO::UnitValue(double SINGLE_EXPENSE::*field)
{
    const SINGLE_EXPENSE* rate = Rate();
    return rate ? rate->*field : 0.0;
}

// Materials of a rate.

CExpMaterial12MO::CExpMaterial12MO(ComPtr<IFormLine> rateLine, int index, bool apply, bool neverAccounted,
                                   ComPtr<IExpenseMaster> model, ComPtr<IExternalPartCalculator> calculator,
                                   SharedSubRows subRows)
    : CExpMaterial(std::move(rateLine), index, apply, neverAccounted, std::move(model),
                   std::move(calculator)),
      m_subRows(std::move(subRows))
{
}

HRESULT CExpMaterial12MO::CreateSyncId(int kind)
{
    if (!QueryExpenseLine(m_rateLine.Get()))
        return E_FAIL;
    const SyncIdentity identity = SyncIdentity::Of(GetLineExpenseRecord(m_rateLine.Get()));
    const HRESULT result = AssignSyncId(kind, identity);
    if (FAILED(result))
        return result;
    *identity.before = 0;
    return S_OK;
}

HRESULT CExpMaterial12MO::GetTotal(double* total)
{
    const HRESULT result = GetPrice(total);
    if (FAILED(result))
        return result;
    *total *= GetRate();
    return S_OK;
}

int CExpMaterial12MO::Reserved26()
{
    const EXPENSE_MATERIAL* entry = Entry();
    return entry ? ResourceMarkOf(entry->iOldDBID) : 0;
}

HRESULT CExpMaterial12MO::MarkOldDBID(int mark)
{
    EXPENSE_MATERIAL* entry = Entry();
    if (!entry)
        return S_FALSE;
    entry->iOldDBID = WithResourceMark(entry->iOldDBID, mark);
    return S_OK;
}

HRESULT CExpMaterial12MO::GetCalcQuantity(double* quantity)
{
    return CalcQuantityOf(m_model.Get(), m_line.Get(), quantity);
}

HRESULT CExpMaterial12MO::GetCalcPrice(double* price, double)
{
    return CalcPriceOf(m_model.Get(), m_line.Get(), GetStatus(), price);
}

HRESULT CExpMaterial12MO::GetCalcTotal(double* total, double factor)
{
    return CalcTotalOf(m_model.Get(), m_line.Get(), GetStatus(), total, factor);
}

HRESULT CExpMaterial12MO::ApplyIndexFactors(double* value)
{
    if (!m_model || !QueryExpenseLine(m_rateLine.Get()))
        return S_FALSE;
    if (!MasterOf(m_model.Get()))
        return E_FAIL;
    const int rateType = LineTypeOf(m_rateLine.Get());
    const int status = GetStatus();
    if (!m_model->IsExpenseLine(rateType)) {
        const bool ownLine = m_model->IsMaterialResourceLine(rateType) ||
                             m_model->IsReturnableMaterialResourceLine(rateType) ||
                             m_model->IsMaterialLine(rateType);
        const bool takesComponent = status == UM_UNUSED_BASE || status == UM_BACK ||
                                    status == UM_EQUIPMENT_BASE || status == UM_RESOURCE_BACK;
        return MultiplyOut(value, ownLine && takesComponent ? ComponentIndexOf(m_rateLine.Get()) : 1.0);
    }

    const IndexProducts products = IndexProducts::Of(m_rateLine.Get(), &EXPENSE_FACTOR::dblMat);
    if (!products.hasList)
        return E_FAIL;
    const bool keepsTotals = KeepsDirectTotals(m_model.Get());
    const double subRow = status == UM_USED ? 1.0 : SubRowFactor();
    double factor = 1.0;
    switch (status) {
    case UM_UNUSED:
    case UM_EQUIPMENT:
        factor = !keepsTotals ? 1.0 : IsNearlyEqual(subRow, 0.0) ? 0.0 : products.general / subRow;
        break;
    case UM_USED:
        factor = keepsTotals ? products.general : products.own;
        break;
    case UM_UNUSED_BASE:
    case UM_BACK:
    case UM_EQUIPMENT_BASE:
    case UM_RESOURCE_BACK:
        factor = keepsTotals ? products.general : subRow;
        break;
    default:
        break;
    }
    return MultiplyOut(value, factor);
}

double CExpMaterial12MO::SubRowFactor()
{
    const EXPENSE_MATERIAL* entry = Entry();
    if (!entry)
        return 1.0;
    if (!m_subRows)
        m_subRows = std::make_shared<CMaterialSubRows>(m_model);
    return m_subRows->CommonFactorOf(m_rateLine.Get(), *entry);
}

// The sub-rows of the materials.

double CMaterialSubRows::CommonFactorOf(IFormLine* rateLine, const EXPENSE_MATERIAL& material)
{
    Refresh();
    const int32_t rateId = rateLine ? rateLine->GetLineID() : -1;
    const auto rate = m_ratePositions.find(rateId);
    const auto rows = m_rowsByOwner.find(rateId);
    if (rate == m_ratePositions.end() || rows == m_rowsByOwner.end())
        return 1.0;
    const ResourceKey key = ResourceKey::Of(material);
    for (const Row& row : rows->second) {
        if (row.position <= rate->second)
            continue;
        // The rows were gathered by their owner; the records are read as they are now.
        const EXP_MATERIAL* record =
            FirstBlockOf<EXP_MATERIAL>(row.line.Get()).Through(&EXP_MATERIAL::liExpenceLineID);
        if (!record || record->liExpenceLineID != rateId || !key.Matches(*record))
            continue;
        const COMPONENT_DATA* component = FindComponentData(row.line.Get());
        return component ? component->dblCommon : 1.0;
    }
    return 1.0;
}

void CMaterialSubRows::Refresh()
{
    const auto master = MasterOf(m_model.Get());
    ComPtr<IEnumLines> lines;
    if (master)
        master->GetLines(lines.Put());
    if (lines && lines.Get() == m_gatheredFrom.Get())
        return;
    m_rowsByOwner.clear();
    m_ratePositions.clear();
    m_gatheredFrom = lines;
    if (!lines)
        return;
    LinePosition position = nullptr;
    ComPtr<IFormLine> line;
    HRESULT result = lines->First(line.Put(), &position);
    for (std::size_t index = 0; result == S_OK && line; ++index) {
        const int type = LineTypeOf(line.Get());
        if (m_model->IsExpenseLine(type)) {
            m_ratePositions.emplace(line->GetLineID(), index);
        } else if (m_model->IsMaterialResourceLine(type) || m_model->IsReturnableMaterialResourceLine(type)) {
            if (const EXP_MATERIAL* record =
                    FirstBlockOf<EXP_MATERIAL>(line.Get()).Through(&EXP_MATERIAL::liExpenceLineID))
                m_rowsByOwner[record->liExpenceLineID].push_back({index, line});
        }
        result = lines->Next(position, line.Put(), &position);
    }
}

// Machines of a rate.

CExpMachine12MO::CExpMachine12MO(ComPtr<IFormLine> rateLine, int index, ComPtr<IExpenseMaster> model,
                                 ComPtr<IExternalPartCalculator> calculator)
    : CExpMachine(std::move(rateLine), index, std::move(model), std::move(calculator))
{
    if (m_model && m_rateLine && m_model->IsExpenseLine(LineTypeOf(m_rateLine.Get())))
        FindSubRow();
}

void CExpMachine12MO::FindSubRow()
{
    const EXPENSE_MACHINE* entry = Entry();
    if (!entry)
        return;
    const ResourceKey key = ResourceKey::Of(*entry);
    IExpenseMaster& model = *m_model.Get();
    WalkAfter(m_model.Get(), m_rateLine.Get(), [&](IFormLine* line) {
        const int type = LineTypeOf(line);
        if (model.IsExpenseLine(type) || model.IsMachineLine(type) || model.IsMaterialLine(type) ||
            model.IsLoadingLine(line) || model.IsUnloadingLine(line) || model.IsTransportLine(type))
            return false;
        if (!model.IsMachineResourceLine(type))
            return true;
        const EXPENSE_MACHINE* record = FirstBlockOf<EXPENSE_MACHINE>(line).Through(&EXPENSE_MACHINE::wcUnit);
        if (!record)
            return false;
        const int mark = ResourceMarkOf(record->iOldDBID);
        if (mark != 1 && mark != 2)
            return false;
        if (!key.Matches(*record))
            return true;
        if (const COMPONENT_DATA* component = FindComponentData(line)) {
            m_subRowFound = true;
            m_subRowFactor = component->dblCommon;
        }
        return false;
    });
}

int* CExpMachine12MO::MarkedWord()
{
    if (!m_model || !QueryExpenseLine(m_rateLine.Get()))
        return nullptr;
    const int type = LineTypeOf(m_rateLine.Get());
    if (m_model->IsExpenseLine(type)) {
        EXPENSE_MACHINE* entry = Entry();
        return entry ? &entry->iOldDBID : nullptr;
    }
    if (m_model->IsMachineResourceLine(type)) {
        const auto data = QueryExpenseLine(m_rateLine.Get());
        return CHeldRecord<EXPENSE_MACHINE>(data->GetRecord(), data->GetRecordSize())
            .Find(&EXPENSE_MACHINE::iOldDBID);
    }
    return nullptr;
}

int CExpMachine12MO::Reserved26()
{
    const int* word = MarkedWord();
    return word ? ResourceMarkOf(*word) : 0;
}

HRESULT CExpMachine12MO::MarkOldDBID(int mark)
{
    int* word = MarkedWord();
    if (!word)
        return S_FALSE;
    *word = WithResourceMark(*word, mark);
    return S_OK;
}

int CExpMachine12MO::GetPos()
{
    const EXPENSE_MACHINE* entry = Entry();
    return entry ? entry->iPos : -1;
}

HRESULT CExpMachine12MO::GetCalcQuantity(double* quantity)
{
    return CalcQuantityOf(m_model.Get(), m_line.Get(), quantity);
}

HRESULT CExpMachine12MO::GetCalcPrice(double* price, double)
{
    return CalcPriceOf(m_model.Get(), m_line.Get(), Reserved38(), price);
}

HRESULT CExpMachine12MO::GetCalcTotal(double* total, double factor)
{
    return CalcTotalOf(m_model.Get(), m_line.Get(), Reserved38(), total, factor);
}

HRESULT CExpMachine12MO::ApplyIndexFactors(double* value)
{
    if (!m_model || !QueryExpenseLine(m_rateLine.Get()))
        return S_FALSE;
    if (!MasterOf(m_model.Get()))
        return E_FAIL;
    double factor = 1.0;
    if (m_model->IsExpenseLine(LineTypeOf(m_rateLine.Get()))) {
        const IndexProducts products = IndexProducts::Of(m_rateLine.Get(), &EXPENSE_FACTOR::dblMach);
        factor = KeepsDirectTotals(m_model.Get()) ? products.general
                 : m_subRowFound                  ? m_subRowFactor
                                                  : products.own;
    }
    return MultiplyOut(value, factor);
}

// Machine lines.

HRESULT CExpMachineLine12MO::GetCode(IHostText** text)
{
    const auto* code = Record().Find(&EXP_MACHINE2::wcCode);
    return !text ? E_POINTER : code ? TextOut(*code, text) : MakeHostTextOut(L"", text);
}

HRESULT CExpMachineLine12MO::GetName(IHostText** text)
{
    const auto* name = Record().Find(&EXP_MACHINE2::wcName);
    return !text ? E_POINTER : name ? TextOut(*name, text) : MakeHostTextOut(L"", text);
}

HRESULT CExpMachineLine12MO::GetUnit(IHostText** text)
{
    const auto* unit = Record().Find(&EXP_MACHINE2::wcUnit);
    return !text ? E_POINTER : unit ? TextOut(*unit, text) : MakeHostTextOut(L"", text);
}

HRESULT CExpMachineLine12MO::ApplyIndexFactors(double* value)
{
    if (!m_model || !m_lineData)
        return S_FALSE;
    double factor = 1.0;
    const int type = LineTypeOf(m_line.Get());
    if (m_model->IsExpenseLine(type)) {
        factor = IndexProducts::Of(m_line.Get(), &EXPENSE_FACTOR::dblMach).own;
    } else if ((m_model->IsMachineResourceLine(type) || m_model->IsMachineLine(type)) &&
               Record().ValueOr(&EXP_MACHINE2::fUsed, 0) == UM_UNUSED_BASE) {
        factor = ComponentIndexOf(m_line.Get());
    }
    return MultiplyOut(value, factor);
}

HRESULT CExpMachineLine12MO::SetMachSalary(double salary)
{
    EXP_MACHINE2* record = m_lineData ? Record().Through(&EXP_MACHINE2::dblMachSalary) : nullptr;
    if (!record)
        return E_FAIL;
    if (COMPONENT_DATA* component = FindComponentDataSecond(m_line.Get())) {
        component->dblPrice = record->dblPrice;
        component->dblTotal = static_cast<double>(ComponentProduct(*component));
    }
    record->dblMachSalary = salary;
    m_lineData->SetChanged();
    return S_OK;
}

} // namespace lineobjects
