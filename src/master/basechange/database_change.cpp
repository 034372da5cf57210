#include "master/basechange/database_change.h"

#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/line_records.h"
#include "master/basechange/base_change_walk.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/position_contexts.h"
#include "master/basechange/price_conflicts.h"
#include "master/basechange/rate_lookup.h"
#include "master/expense/expense_master.h"

namespace {

constexpr BaseChangeWalk kNormativeBaseChange{.title = "Смена сметно-нормативной базы",
                                              .enabled = &DATABASE_CHANGE_PARAMS::fChangeNormativeBase,
                                              .titleWhenOff = true,
                                              .setup = &CExpenseMaster::PrepareNormativeBaseChange,
                                              .step = &BaseChangeSteps::normativeBase,
                                              .endsAtFailedStep = true};

constexpr BaseChangeWalk kBasePriceChange{.title = "Смена базовых цен",
                                          .enabled = &DATABASE_CHANGE_PARAMS::fChangeBasePrices,
                                          .titleWhenOff = false,
                                          .setup = &CExpenseMaster::PrepareBasePriceChange,
                                          .step = &BaseChangeSteps::basePrices,
                                          .endsAtFailedStep = true};

constexpr BaseChangeWalk kCurrentPriceChange{.title = "Смена текущих цен",
                                             .enabled = &DATABASE_CHANGE_PARAMS::fChangeCurrentPrices,
                                             .titleWhenOff = false,
                                             .setup = &CExpenseMaster::PrepareCurrentPriceChange,
                                             .step = &BaseChangeSteps::currentPrices,
                                             .endsAtFailedStep = true};

constexpr BaseChangeWalk kBaseIndirectFactorSelection{
    .title = "Подбор базисных коэффициентов норм косвенных затрат",
    .enabled = &DATABASE_CHANGE_PARAMS::fSelectBaseIndirectFactors,
    .titleWhenOff = false,
    .setup = &CExpenseMaster::PrepareBaseIndirectFactorSelection,
    .step = &BaseChangeSteps::baseIndirectFactors,
    .endsAtFailedStep = false};

constexpr BaseChangeWalk kIndexAndNormSelection{.title =
                                                    "Подбор индексов, норм косвенных и дополнительных затрат",
                                                .enabled = &DATABASE_CHANGE_PARAMS::fSelectIndicesAndNorms,
                                                .titleWhenOff = false,
                                                .setup = &CExpenseMaster::PrepareIndexAndNormSelection,
                                                .step = &BaseChangeSteps::indicesAndNorms,
                                                .endsAtFailedStep = false};

/// Keeps the rate's labour prices that the cache has no price for yet.
void KeepLabourPrices(CPriceCache& cache, const SINGLE_EXPENSE* rate)
{
    if (!rate || !rate->pLabourCosts)
        return;
    for (int i = 0; i < rate->iLabourCount; ++i) {
        const _EXTENDED_DATA& entry = rate->pLabourCosts[i];
        double known = 0.0;
        if (entry.iType == RecordType::Labour && !cache.FindCost(&entry.Labour, &known))
            cache.StoreCost(&entry.Labour);
    }
}

/// The record sizes of a material line (a material, transport or loading line, older or present) and of a
/// machine line (the older forms too), whose records begin as the resources of a rate do.
bool IsMaterialLineRecord(int size)
{
    return size == sizeof(EXP_MATERIAL) || size == sizeof(EXP_MATERIAL2);
}
bool IsMachineLineRecord(int size)
{
    return size == sizeof(EXP_MACHINE) || size == sizeof(EXP_MACHINE) + 16 || size == sizeof(EXP_MACHINE2);
}

/// Gives the line's record the name of the line's change text, cut to the record's name field.
void NameByChangeText(IFormLine* line, const std::string& text)
{
    _EXTENDED_DATA* data = line->GetData();
    if (!data)
        return;
    if (data->iType == RecordType::Expense) {
        CopyText(data->Expense.wcName, AnsiView(text));
        return;
    }
    if (data->iType != RecordType::Blocks || !data->Blocks.pBlocks[0])
        return;
    const int size = data->Blocks.cbBlocks[0];
    if (IsMaterialLineRecord(size))
        CopyText(static_cast<EXPENSE_MATERIAL*>(data->Blocks.pBlocks[0])->wcName, AnsiView(text));
    else if (IsMachineLineRecord(size))
        CopyText(static_cast<EXPENSE_MACHINE*>(data->Blocks.pBlocks[0])->wcName, AnsiView(text));
}

} // namespace

void CExpenseMaster::AddDatabaseChange(ComRoot& identity)
{
    m_interfaces.Add<CDatabaseChange>(identity, *this);
}

HRESULT CBaseChangeHooks::SavePositionContexts(DATABASE_CHANGE_PARAMS* params)
{
    if (!params || !params->pPositionContexts)
        throw EInvalidArg();
    CExpenseMaster& master = MasterOf(*this);
    const int32_t masterId = master.GetMasterID();
    // Throws without a form: the change of a table that stands on no form has no positions to keep.
    const int32_t formId = master.FormProxy().GetFormID();
    const bool basePrices = !master.FactorsKZListReserved5();
    // A table kept by a defect list names its lines by the changes the list gives them.
    const bool byDefectList = GetMasterPropertyInt(&master, Property::ByDefectList) != 0;
    for (const LineEntry& entry : master.Lines()) {
        if (!IsPricedByItsOwnRecord(LineKindRowOf(master, entry.line.Get())))
            continue;
        const ComPtr<IConflictInfoPositionContext> context =
            CreatePositionContext(entry.line.Get(), basePrices);
        ThrowIfFailed(params->pPositionContexts->Put(formId, masterId, entry.id, context.Get()));
        std::string changeText;
        if (byDefectList && GetLineItemChangeText(entry.line.Get(), changeText))
            NameByChangeText(entry.line.Get(), changeText);
    }
    return S_OK;
}

HRESULT CDatabaseChange::BeginChange(DATABASE_CHANGE_PARAMS* params)
{
    return ComBoundary([&] {
        m_master.UpdateDefectList();
        return m_master.SavePositionContexts(params);
    });
}

HRESULT CDatabaseChange::ChangeNormativeBase(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                             CProgressWnd* progress, const ConflictList* earlier)
{
    return ComBoundary(
        [&] { RunBaseChangeWalk(m_master, kNormativeBaseChange, params, conflicts, progress, earlier); });
}

HRESULT CDatabaseChange::ChangeBasePrices(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                          CProgressWnd* progress, const ConflictList* earlier)
{
    return ComBoundary(
        [&] { RunBaseChangeWalk(m_master, kBasePriceChange, params, conflicts, progress, earlier); });
}

HRESULT CDatabaseChange::ChangeCurrentPrices(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                             CProgressWnd* progress, const ConflictList* earlier)
{
    return ComBoundary(
        [&] { RunBaseChangeWalk(m_master, kCurrentPriceChange, params, conflicts, progress, earlier); });
}

HRESULT CDatabaseChange::ChangeIndices(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                       CProgressWnd* progress, const ConflictList* earlier,
                                       IJobKindReplacementCache* replacements, IJobKindFactorCache* factors)
{
    return m_master.ChangeIndices(params, conflicts, progress, earlier, replacements, factors);
}

HRESULT CDatabaseChange::ChangeIndirectCosts(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                             CProgressWnd* progress, const ConflictList* earlier,
                                             IJobKindReplacementCache* replacements,
                                             IJobKindFactorCache* factors)
{
    return m_master.ChangeIndirectCosts(params, conflicts, progress, earlier, replacements, factors);
}

HRESULT CDatabaseChange::SelectBaseIndirectCostFactors(DATABASE_CHANGE_PARAMS* params,
                                                       ConflictList* conflicts, CProgressWnd* progress,
                                                       const ConflictList* earlier)
{
    return ComBoundary([&] {
        RunBaseChangeWalk(m_master, kBaseIndirectFactorSelection, params, conflicts, progress, earlier);
    });
}

HRESULT CDatabaseChange::SelectIndicesAndCostNorms(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                                   CProgressWnd* progress, const ConflictList* earlier)
{
    return ComBoundary(
        [&] { RunBaseChangeWalk(m_master, kIndexAndNormSelection, params, conflicts, progress, earlier); });
}

HRESULT CDatabaseChange::PrepareLabourCostCaches(DATABASE_CHANGE_PARAMS* params)
{
    return ComBoundary([&] {
        if (!params)
            throw EInvalidArg();
        m_master.PriceCache().RemoveSpecialEntries();
        m_master.BasePriceCache().RemoveSpecialEntries();
        if (!params->fChangeCurrentPrices && !params->fChangeBasePrices)
            return;
        for (const LineEntry& entry : m_master.Lines()) {
            if (LineKindRowOf(m_master, entry.line.Get()).identity != IdentityRecord::Rate)
                continue;
            if (params->fChangeCurrentPrices)
                KeepLabourPrices(m_master.PriceCache(), GetLineExpenseRecordEx(entry.line.Get(), true));
            // The master keeps no rate record at base prices, so there is nothing to keep for them.
            if (params->fChangeBasePrices)
                KeepLabourPrices(m_master.BasePriceCache(), GetLineExpenseRecordEx(entry.line.Get(), false));
        }
    });
}

HRESULT CDatabaseChange::IsConflictSolution(IUnknown* object, void*)
{
    ComPtr<IConflictSolution> solution;
    return object && SUCCEEDED(object->QueryInterface(__uuidof(IConflictSolution), solution.PutVoid()))
               ? S_OK
               : S_FALSE;
}

HRESULT CDatabaseChange::ProcessPriceConflicts(ConflictList* conflicts, void* second)
{
    if (!conflicts || !second)
        return S_FALSE;
    return ComBoundary([&] { ClearWagesOfOpenMachineConflicts(m_master.ResourceState(), *conflicts); });
}

HRESULT CDatabaseChange::ProcessPriceConflictsEx(ConflictList* conflicts, DATABASE_CHANGE_PARAMS* params)
{
    if (!conflicts || !params)
        return S_FALSE;
    return ComBoundary([&] { NamePricedHiddenResources(m_master.ResourceState(), *conflicts, *params); });
}
