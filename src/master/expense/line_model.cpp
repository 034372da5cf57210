#include "master/expense/line_model.h"

#include "master/basechange/rate_lookup.h"

#include "common/host_objects.h"
#include "common/numbers.h"
#include "host/host_ids.h"
#include "host/line_records.h"
#include "lineobjects/line_objects.h"
#include "master/lines/line_identity.h"
#include "master/expense/line_kinds.h"

namespace {

/// What a notice that a value of the master changed names the machinists' grade by.
constexpr int32_t kAverageMachinistGradeValue = 122;
constexpr double kUnsetGrade = -1.0;

/// Where the caller of GetLineBlockAt1568 keeps its block: that far into a rate's reserved bytes.
constexpr size_t kCallerBlockInReserved = 28;

/// A line and the place in its records where it keeps its identity.
struct LINE_IDENTITY_OF
{
    ComPtr<IFormLine> line;
    LINE_IDENTITY_PLACE place;
};

/// E_INVALIDARG when the master has no line `lineId`, E_FAIL when the line keeps no identity.
HRESULT FindLineIdentity(CExpenseMaster& master, int lineId, LINE_IDENTITY_OF& found)
{
    if (FAILED(master.GetLine(lineId, found.line.Put())) || !found.line)
        return E_INVALIDARG;
    found.place = FindIdentityPlace(master, found.line.Get());
    return found.place ? S_OK : E_FAIL;
}

bool IsLoadUnloadKind(CExpenseMaster& master, int32_t type)
{
    const int32_t kind = master.KindOf(type);
    return kind == LT_LOAD_UNLOAD || (kind == LT_LOAD_UNLOAD_ALTERNATIVE && UsesAlternativeLineTypes(master));
}

} // namespace

int CExpenseLineModel::IsTransportLine(int type)
{
    const int32_t kind = m_master.KindOf(type);
    return kind == LT_TRANSPORT || (kind == LT_TRANSPORT_ALTERNATIVE && UsesAlternativeLineTypes(m_master));
}

int CExpenseLineModel::IsLoadingLine(IFormLine* line)
{
    const LINE_TYPE_KEY key = LineKeyOf(line);
    return line && IsLoadUnloadKind(m_master, key.iTypeID) && key.iKey == 0;
}

int CExpenseLineModel::IsUnloadingLine(IFormLine* line)
{
    const LINE_TYPE_KEY key = LineKeyOf(line);
    return line && IsLoadUnloadKind(m_master, key.iTypeID) && key.iKey != 0;
}

HRESULT CExpenseLineModel::GetAverageMachinistGrade(double* grade)
{
    if (!grade)
        return E_FAIL;
    *grade = m_master.Options().averageMachinistGrade;
    return S_OK;
}

HRESULT CExpenseLineModel::SetAverageMachinistGrade(const double* grade)
{
    if (!grade)
        return E_FAIL;
    double& kept = m_master.Options().averageMachinistGrade;
    const double previous = kept;
    kept = *grade < 0.0 ? kUnsetGrade : *grade;
    if (!IsNearlyEqual(kept, previous))
        m_master.NotifyDocument(Notice::MasterValueChanged, nullptr, kAverageMachinistGradeValue);
    return S_OK;
}

void* CExpenseLineModel::GetLineBlockAt1568(SINGLE_EXPENSE* rate)
{
    return rate ? rate->bReserved + kCallerBlockInReserved : nullptr;
}

GUID* CExpenseLineModel::GetLineIdentityAt1604(SINGLE_EXPENSE* rate)
{
    return rate ? &rate->guidID : nullptr;
}

HRESULT CExpenseLineModel::GetLineIdentity(int lineId, GUID* guid, std::uint16_t* marker, double* quantity)
{
    if (!guid && !marker && !quantity)
        return E_INVALIDARG;
    LINE_IDENTITY_OF found;
    if (const HRESULT result = FindLineIdentity(m_master, lineId, found); FAILED(result))
        return result;
    const LINE_IDENTITY_PLACE& place = found.place;
    if (guid)
        *guid = *place.guid;
    if (marker)
        *marker = *place.marker;
    if (quantity)
        *quantity = *place.quantity;
    return S_OK;
}

HRESULT CExpenseLineModel::SetLineIdentity(int lineId, const GUID* guid, const std::uint16_t* marker,
                                           const double* quantity)
{
    if (!guid && !marker && !quantity)
        return E_INVALIDARG;
    LINE_IDENTITY_OF found;
    if (const HRESULT result = FindLineIdentity(m_master, lineId, found); FAILED(result))
        return result;
    const LINE_IDENTITY_PLACE& place = found.place;
    if (guid)
        *place.guid = *guid;
    if (marker)
        *place.marker = *marker;
    if (quantity && !IsNearlyEqual(*quantity, *place.quantity)) {
        *place.quantity = *quantity;
        if (const ComPtr<IExpenseLineData> data = QueryExpenseLine(found.line.Get()))
            data->SetChanged();
    }
    return S_OK;
}

HRESULT CExpenseLineModel::FindResourceLineOfRate(IFormLine** line, int rateLineId, int number)
{
    return ::FindResourceLineOfRate(m_master, line, rateLineId, number);
}

int CExpenseLineModel::IsAverageMachinistGradeUsed()
{
    // The master variants that price their resources themselves take no average grade for their machinists.
    return CheckResourceChangeMode(m_master) && !IsSelfPricingVariant(static_cast<CQVKMaster*>(&m_master))
               ? 1
               : 0;
}

HRESULT CExpenseLineModel::EnumMaterials(IEnumExpMaterials** materials)
{
    return m_master.EnumMaterials(this, materials);
}

HRESULT CInterfaceHooks::EnumMaterials(IExpenseMaster* model, IEnumExpMaterials** materials)
{
    return lineobjects::CreateMaterialEnumerator(model, materials);
}

HRESULT CExpenseLineModel::EnumMachines(IEnumExpMachines** machines)
{
    return lineobjects::CreateMachineEnumerator(this, machines);
}

HRESULT CExpenseLineModel::EnumExpenses(IEnumExpenses** rates)
{
    return lineobjects::CreateRateEnumerator(this, rates);
}

HRESULT CExpenseLineModel::EnumExpDataLines(IEnumExpDataLines** lines)
{
    return lineobjects::CreateDataLineEnumerator(this, lines);
}

HRESULT CExpenseLineModel::CreateExpDataLine(IFormLine* line, IExpDataLine** object)
{
    if (!line) {
        if (object)
            *object = nullptr;
        return E_POINTER;
    }
    return m_master.CreateExpDataLine(this, line, object);
}

HRESULT CInterfaceHooks::CreateExpDataLine(IExpenseMaster* model, IFormLine* line, IExpDataLine** object)
{
    return lineobjects::CreateLineObject(model, line, object);
}

HRESULT CInterfaceHooks::RenumberLines()
{
    return ::RenumberLines(MasterOf(*this));
}

bool CInterfaceHooks::IsMachineLineType(int32_t type)
{
    return MasterOf(*this).KindOf(type) == LT_MACHINE;
}

bool CInterfaceHooks::IsMachineResourceLineType(int32_t type)
{
    return MasterOf(*this).KindOf(type) == LT_MACHINE_RESOURCE;
}
