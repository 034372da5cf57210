// The change of normative base: each rate line reloads its rate by its code from the new base.

#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/database_change.h"
#include "host/host_ids.h"
#include "master/basechange/change_parameters.h"
#include "master/rates/expenses_loader.h"
#include "master/basechange/rate_replacement.h"
#include "master/basechange/reloaded_rate.h"
#include "master/basechange/resource_price_step.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "master/basechange/conflict_objects.h"
#include "refdb/rate_operations.h"

namespace {

/// Drops the labour prices of a cache that the change of those prices looks up again.
void DropLabourPrices(CPriceCache& cache, int workers, int machinists)
{
    if (workers)
        cache.RemoveCode2Entries(true);
    if (machinists)
        cache.RemoveCode2Entries(false);
}

} // namespace

HRESULT CBaseChangeHooks::PrepareNormativeBaseChange(const BaseChangeCall& call)
{
    DATABASE_CHANGE_PARAMS* params = call.params;
    if (!params || !params->fChangeNormativeBase)
        return S_OK;
    CExpenseMaster& master = MasterOf(*this);
    if (params->fChangeCurrentPrices)
        DropLabourPrices(master.PriceCache(), params->fCurrentWorkersLabour,
                         params->fCurrentMachinistsLabour);
    if (params->fChangeBasePrices)
        DropLabourPrices(master.BasePriceCache(), params->fBaseWorkersLabour, params->fBaseMachinistsLabour);
    return S_OK;
}

HRESULT CBaseChangeHooks::ChangeNormativeBaseOfExpenseLine(const BaseChangeCall& call, IFormLine* line)
{
    if (!call.params || !call.conflicts || !call.progress || !line)
        return E_INVALIDARG;
    CExpenseMaster& master = MasterOf(*this);
    const SINGLE_EXPENSE* record = GetLineExpenseRecord(line);
    if (!record)
        return E_FAIL;
    // The old rate's arrays stay the line's until the new rate is installed.
    const SINGLE_EXPENSE old = *record;
    const std::wstring oldCode(TextOf(old.wcCode));
    const std::wstring oldName(TextOf(old.wcName));
    call.progress->SetText(ToAnsi(oldCode) + " - " + ToAnsi(oldName));
    if (call.params->setSkippedBaseCodes.contains(GetLineItemBaseCode(line)))
        return S_OK;
    call.params->AddLine(line);

    const int32_t lineId = line->GetLineID();
    const int32_t masterId = master.GetMasterID();
    const int32_t formId = master.FormProxy().GetFormID();
    const std::string position = ToAnsi(GetLinePropertyText(line, LineField::Caption));
    const CExpensesLoader loader({
        .m_pMaster = static_cast<CQVKMaster*>(&master),
        .m_bResourceChangeMode = UsesAverageMachinistGrade(master),
        .m_strLookupText = ToWide(GetFormPropertyText(master.GetFormA(), FormProperty::PriceZone)),
        .m_bMaterialsAtBasePrices = master.HasSamePriceBases(),
        .m_strCode = MakeRateCodePattern(oldCode.c_str()),
        .m_strCompareCode = oldCode,
        .m_pChangeParams = call.params,
        .m_strRateName = oldName,
        .m_strDisplayCode = oldCode,
        .m_nFirstPosition = call.params->fKeepMaterials ? GetNextResourceNumber(&old) : 1,
        .m_dblAverageMachinistGrade = master.Options().averageMachinistGrade,
        .m_pPriceCache = &master.PriceCache(),
        .m_pLine = line,
        .m_pKnownEstimateConflicts = call.earlier,
        .m_pNewEstimateConflicts = call.conflicts,
        .m_pWalk = &master.ChangeWalkState(),
    });
    const _EXTENDED_DATA* loaded = loader.LastRecord();
    if (loader.SearchStatus() == RateSearchStatus::Found && loaded && loaded->iType == RecordType::Expense)
        InstallReloadedRate(master, line, loader, loader.Count() - 1, old, *call.params, *call.conflicts, 0);

    // A rate not found, or found several times, shows here as the loader's conflict.
    for (const ComPtr<IConflictInfo>& conflict : loader.Conflicts())
        call.conflicts->push_back(
            CreateConflictFromSource(conflict.Get(), position, lineId, masterId, formId));
    return S_OK;
}
