// The answers in which the MTSN master differs from the expense master without computing anything of its
// own: the change notices it passes on to a master class, its property sheet, what the coefficient toolbar
// offers of its lines, and the small record tests of the master.

#include "common/host_objects.h"
#include "common/resource_proxy.h"
#include "common/text.h"
#include "exchange/bim/bim_fill_hooks.h"
#include "host/expense_master.h"
#include "host/host_document.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/line_records.h"
#include "lineobjects/mtsn/factor_wrappers.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/mtsn/mtsn_record_tests.h"
#include "platform/com_error.h"
#include "platform/resource_handle.h"

namespace {

/// The name under which a technical-unit coefficient is a correction that the master keeps, not the
/// user's.
constexpr wchar_t kCorrectionFactorName[] = L"Поправочный коэффициент";

} // namespace

void CExpenseMasterMTSNNew::HandleChangeNotice(IChangeNoticeList* notices)
{
    CExpenseMasterPI::HandleChangeNotice(notices);
    IHostForm* form = GetFormA();
    if (!notices || !form || IsCalcSuspended())
        return;
    bool recalculate = false;
    notices->Reset();
    for (;;) {
        ComPtr<IChangeNotice> notice;
        if (FAILED(notices->Next(notice.Put())) || !notice)
            break;
        if (notice->GetFormID() != form->GetFormID())
            continue;
        OnChangeNoticeHook(notice.Get());
        if (notice->GetKind() == Notice::FormPropertyChanged &&
            notice->GetValue() == FormProperty::IndexCatalogue) {
            OnProperty218Changed();
            recalculate = recalculate || NeedsRecalcAfterProperty218();
        }
    }
    if (recalculate)
        Recalculate();
}

HRESULT CExpenseMasterMTSNNew::FillPropertySheet(IHostPropertySheet* sheet, int32_t count,
                                                 const int32_t* lineIds)
{
    return ComBoundary([&] {
        const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
        CreateMasterPropPage(sheet, count, lineIds);
        AddLinePropertyPages(sheet, count, lineIds);
    });
}

bool CExpenseMasterMTSNNew::IsToolbarUserFactor(const EXPENSE_FACTOR& factor)
{
    if (factor.iType == SI_TECH_UNIT)
        return TextOf(factor.wcName) != kCorrectionFactorName;
    return factor.iType == SI_NONE || factor.iType == SI_TIGHTNESS || factor.iType == SI_USER_DEFINED;
}

HRESULT CExpenseMasterMTSNNew::ToolbarFactorList(IFormLine* line, ICoefficient** list)
{
    if (!list)
        return E_POINTER;
    *list = nullptr;
    const ComPtr<IExpenseMaster> model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(this));
    if (!line || !model)
        return E_INVALIDARG;
    const int type = GetLineType(line);
    if (model->IsExpenseLine(type) || model->IsFactorLine(type))
        return lineobjects::CreateExpenseFactorWrapper(this, line, list);
    if (model->IsMaterialResourceLine(type) || model->IsReturnableMaterialResourceLine(type) ||
        model->IsMaterialLine(type) || model->IsMachineLine(type))
        return lineobjects::CreateResourceFactorWrapper(this, line, list);
    return E_NOINTERFACE;
}

bool CExpenseMasterMTSNNew::HasToolbarDefiner(IFormLine* line)
{
    const ComPtr<IExpenseMaster> model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(this));
    if (!line || !model)
        return false;
    const int type = GetLineType(line);
    return model->IsExpenseLine(type) || model->IsMaterialLine(type) || model->IsMachineLine(type) ||
           model->IsTransportLine(type) || model->IsLoadingLine(line) || model->IsUnloadingLine(line);
}

bool CExpenseMasterMTSNNew::IsToolbarFactorListLine(IFormLine* line)
{
    const ComPtr<IExpenseMaster> model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(this));
    return line && model && model->IsExpenseLine(GetLineType(line));
}

bool MtsnRecords::HasNoWorkersLabour(const SINGLE_EXPENSE* rate)
{
    if (!rate)
        return false;
    for (int32_t index = 0; rate->pLabourCosts && index < rate->iLabourCount; ++index)
        if (TextOf(rate->pLabourCosts[index].Labour.wcCode) == kWorkersLabourCode)
            return false;
    return true;
}

bool MtsnRecords::IsSameTypeAndVariant(const LINE_TYPE_KEY& first, const LINE_TYPE_KEY& second)
{
    return first.iTypeID == second.iTypeID && first.iKey == second.iKey;
}

bool MtsnRecords::AreFactorRecordsEqual(const EXPENSE_FACTOR& first, const EXPENSE_FACTOR& second)
{
    return TextOf(first.wcCode) == TextOf(second.wcCode) && TextOf(first.wcName) == TextOf(second.wcName) &&
           TextOf(first.wcReason) == TextOf(second.wcReason) && first.cbSize == second.cbSize &&
           first.iDefiner == second.iDefiner && first.dblReserved == second.dblReserved &&
           first.dwFlags == second.dwFlags && first.dblMachLC == second.dblMachLC &&
           first.dblDir == second.dblDir && first.dblSal == second.dblSal &&
           first.dblMach == second.dblMach && first.dblMat == second.dblMat && first.dblLC == second.dblLC &&
           first.dblMachSal == second.dblMachSal && first.dblMat2 == second.dblMat2;
}

void CExpenseMasterMTSNNew::GetMainLineKinds(MAIN_LINE_KINDS& kinds)
{
    kinds.iKinds[0] = LT_EXPENSE;
    kinds.iKinds[1] = LT_MATERIAL;
    kinds.iKinds[2] = LT_MACHINE_RESOURCE;
    kinds.iKinds[3] = LT_TEXT;
    kinds.bFlag = 1;
}
