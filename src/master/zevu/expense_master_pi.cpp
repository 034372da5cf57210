#include "master/zevu/expense_master_pi.h"

#include "common/host_text.h"
#include "common/out_arguments.h"
#include "common/registry_key.h"
#include "host/line_records.h"
#include "master/recalc/act_correction.h"
#include "master/expense/calc_items.h"
#include "master/recalc/recalc_suppress_guard.h"
#include "master/zevu/pi_mode_guards.h"
#include "master/zevu/price_index_interface.h"
#include "platform/com_error.h"

CExpenseMasterPI::CExpenseMasterPI(const char* objectName) : CExpenseMasterEx(objectName)
{
    const CUniRegistryKey key(MakeRegSectionPath(GetSettingsSection()));
    m_priceIndex.m_bRoundFormulaCell = !key.IsClosed() && key.GetDword("RoundFormulaCell", 0) != 0;
}

void CExpenseMasterPI::AddInterfaces(ComRoot& identity)
{
    CExpenseMasterEx::AddInterfaces(identity);
    m_interfaces.Add<CPriceIndexInterface>(identity, *this);
}

void CExpenseMasterPI::Recalculate()
{
    if (RecalcState().m_nRecalcLock > 0)
        return;
    RefreshOptionalData();
    CExpenseMasterEx::Recalculate();
}

void CExpenseMasterPI::DeleteLine(int32_t id)
{
    if (!AreLinesLocked())
        m_priceIndex.m_mapOptionalTexts.erase(id);
    CExpenseMasterEx::DeleteLine(id);
}

void CExpenseMasterPI::Recalc(LineIdArray* changes)
{
    if (RecalcState().m_nRecalcLock > 0)
        return;
    RefreshOptionalData();
    CExpenseMasterEx::Recalc(changes);
}

void CExpenseMasterPI::InvokeRecalculate()
{
    CExpenseMasterEx::InvokeRecalculate();
    Recalculate();
}

void CExpenseMasterPI::UpdateDefectList()
{
    const CPIModeGuard mode(m_priceIndex);
    const CRecalcSuppressGuard quiet(*this);
    CExpenseMasterEx::UpdateDefectList();
}

void CExpenseMasterPI::RebuildMaterialsList()
{
    const CPIModeGuard mode(m_priceIndex);
    const CRecalcSuppressGuard quiet(*this);
    CExpenseMasterEx::RebuildMaterialsList();
}

HRESULT CExpenseMasterPI::CollectChildData(int flags, const CountedArray<CHILD_MASTER_REF>* children)
{
    const COuterPIModeGuard outer(m_priceIndex);
    const CPIModeGuard mode(m_priceIndex);
    const CRecalcSuppressGuard quiet(*this);
    return CExpenseMasterEx::CollectChildData(flags, children);
}

bool CExpenseMasterPI::FillExpenseLineFromCode(IFormLine* line, const wchar_t* code, int32_t loaderNumber,
                                               int32_t* status, bool loaderByte, const wchar_t* baseText,
                                               uint32_t flags)
{
    const CPIModeGuard mode(m_priceIndex);
    const CRecalcSuppressGuard quiet(*this);
    return CExpenseMasterEx::FillExpenseLineFromCode(line, code, loaderNumber, status, loaderByte, baseText,
                                                     flags);
}

void CExpenseMasterPI::InsertResourceLine(int32_t beforeId, const _EXTENDED_DATA* entry, int32_t rateId)
{
    const CPIModeGuard mode(m_priceIndex);
    const CRecalcSuppressGuard quiet(*this);
    CExpenseMasterEx::InsertResourceLine(beforeId, entry, rateId);
}

bool CExpenseMasterPI::InitNewLine(IFormLine* line)
{
    const CPIModeGuard mode(m_priceIndex);
    const CRecalcSuppressGuard quiet(*this);
    return CExpenseMasterEx::InitNewLine(line);
}

bool CExpenseMasterPI::InitNewLineFromBase(IFormLine* line, const BASE_POSITION* position)
{
    const CPIModeGuard mode(m_priceIndex);
    const CRecalcSuppressGuard quiet(*this);
    return CExpenseMasterEx::InitNewLineFromBase(line, position);
}

bool CExpenseMasterPI::RetypeResourceLine(IFormLine* line)
{
    const CPIModeGuard mode(m_priceIndex);
    const CRecalcSuppressGuard quiet(*this);
    return CExpenseMasterEx::RetypeResourceLine(line);
}

HRESULT CExpenseMasterPI::SetLinesCalcContext(IUnknown* context)
{
    const CPIModeGuard mode(m_priceIndex);
    const CRecalcSuppressGuard quiet(*this);
    return CExpenseMasterEx::SetLinesCalcContext(context);
}

HRESULT CExpenseMasterPI::LoadExchangeData(int32_t position, IStorage* storage, int32_t checkOnly,
                                           IUnknown* identities)
{
    const COuterPIModeGuard outer(m_priceIndex);
    const CPIModeGuard mode(m_priceIndex);
    const CRecalcSuppressGuard quiet(*this);
    return CExpenseMasterEx::LoadExchangeData(position, storage, checkOnly, identities);
}

HRESULT CExpenseMasterPI::ClearFormulaFields()
{
    const CQuietWrite quiet(*this);
    // Without an enumerator of the lines there is nothing to empty, and no failure.
    EmptyFormulaFields(*this);
    return S_OK;
}

void CExpenseMasterPI::SetPIMode(int32_t mode)
{
    const bool on = mode != 0;
    if (on == m_priceIndex.m_bRoundFormulaCell)
        return;
    m_priceIndex.m_bRoundFormulaCell = on;
    Recalculate();
}

HRESULT CExpenseMasterPI::GetLineValues(IFormLine* line, SINGLE_EXPENSE* values)
{
    const _EXTENDED_DATA* data = line ? line->GetData() : nullptr;
    if (!data || data->iType != RecordType::Expense)
        return E_FAIL;
    if (!values)
        return E_POINTER;
    const SINGLE_EXPENSE& rate = data->Expense;
    values->dblSalary = rate.dblSalary;
    values->dblMachines = rate.dblMachines;
    values->dblMachSalary = rate.dblMachSalary;
    values->dblMaterials = rate.dblMaterials;
    if (!(Compatibility40() & Compatibility40Flag::PreparedUnitPrices))
        return S_OK;
    // The prices are prepared under the mode that is in force outside every open PI scope.
    const CPIModeGuard mode(m_priceIndex, m_priceIndex.m_pOuterPIScope
                                              ? m_priceIndex.m_pOuterPIScope->SavedMode()
                                              : m_priceIndex.m_bRoundFormulaCell);
    CCalcItems items;
    items.Append(MakeCalcItem());
    LINE_CALC_ITEM& item = items[0];
    double* prices = item.dblResults4;
    prices[0] = values->dblSalary;
    prices[1] = values->dblMachines;
    prices[2] = values->dblMachSalary;
    prices[3] = values->dblMaterials;
    PrepareExpenseCalcItem(line, item);
    values->dblSalary = prices[0];
    values->dblMachines = prices[1];
    values->dblMachSalary = prices[2];
    values->dblMaterials = prices[3];
    return S_OK;
}

HRESULT CPriceIndexState::GetOptionalText(int32_t lineId, int32_t fieldId, IHostText** text) const
{
    if (!text)
        return E_POINTER;
    *text = nullptr;
    const auto line = m_mapOptionalTexts.find(lineId);
    if (line == m_mapOptionalTexts.end())
        return E_FAIL;
    const auto field = line->second.find(fieldId);
    if (field == line->second.end())
        return E_FAIL;
    return ReturnInterface(MakeHostText(field->second), text);
}

HRESULT CPriceIndexInterface::SetPIMode(int mode)
{
    return ComBoundary([&] { m_master.SetPIMode(mode); });
}

HRESULT CPriceIndexInterface::GetLineValues(IFormLine* line, SINGLE_EXPENSE* values)
{
    return ComBoundary([&] { return m_master.GetLineValues(line, values); });
}
