// The regional master's replacement of a rate in a change of normative base, and of the rate of a conflict
// that the change left: the expense master's installation of the reloaded rate, with the rate's state bit 4
// telling its collection afterwards, and the coefficient lookups of the new rate after a retry or solution.

#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/database_change.h"
#include "host/host_ids.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/conflict_objects.h"
#include "master/basechange/conflict_search.h"
#include "master/basechange/rate_replacement.h"
#include "master/basechange/reloaded_rate.h"
#include "master/rates/expenses_loader.h"
#include "master/expense/line_kinds.h"
#include "master/recalc/recalc_suppress_guard.h"
#include "master/regional/expense_master_msk.h"
#include "master/regional/regional_change.h"
#include "platform/com_error.h"

#include <cstring>
#include <string>

namespace {

/// The state bit of a rate that marks the collections 1 and 15 in this master.
constexpr uint32_t kCollectionMark = 0x4;

/// Keeps a change's parameters from keeping the old name of a rate while the scope lasts: a retried or
/// chosen rate always takes its own.
class CNewRateName
{
public:
    explicit CNewRateName(DATABASE_CHANGE_PARAMS& params)
        : m_params(params), m_kept(params.fKeepNameOfSameCode)
    {
        params.fKeepNameOfSameCode = 0;
    }
    ~CNewRateName() { m_params.fKeepNameOfSameCode = m_kept; }
    CNewRateName(const CNewRateName&) = delete;
    CNewRateName& operator=(const CNewRateName&) = delete;

private:
    DATABASE_CHANGE_PARAMS& m_params;
    int m_kept;
};

} // namespace

void CExpenseMasterMsk::MarkReloadedRate(IFormLine* line)
{
    // Whatever rate the line holds now, the bit follows its code: the expense master's reading of it, a
    // rate of a direct cost alone, does not apply here.
    if (!GetLineExpenseRecord(line))
        return;
    const bool marked = IsCollection1Or15Line(line);
    line->SetCalcFlags(marked ? 0u : kCollectionMark, marked ? kCollectionMark : 0u);
}

HRESULT CExpenseMasterMsk::RetryRateConflictType2(const ConflictCall& call, IFormLine* line)
{
    return ComBoundary([&] { ReplaceRateAgain(call, Settling::Retry, line, false); });
}

HRESULT CExpenseMasterMsk::RetryRateConflictType3(const ConflictCall& call, IFormLine* line)
{
    return ComBoundary([&] { ReplaceRateAgain(call, Settling::Retry, line, true); });
}

HRESULT CExpenseMasterMsk::ApplyRateSolution(const ConflictCall& call, IFormLine* line)
{
    return ComBoundary([&] {
        if (!call.solution)
            throw ECOMError(E_INVALIDARG);
        ReplaceRateAgain(call, Settling::Apply, line, false);
    });
}

void CExpenseMasterMsk::ReplaceRateAgain(const ConflictCall& call, Settling step, IFormLine* line,
                                         bool byCode)
{
    DATABASE_CHANGE_PARAMS* params = call.params;
    IConflictInfo* conflict = call.conflict;
    // A retry looks the rate up with the user's help; a solution installs the rate it holds.
    CProgressWnd* progress = step == Settling::Retry ? call.progress : nullptr;
    IConflictSolution* solution = step == Settling::Apply ? call.solution : nullptr;
    ConflictList* results = call.results;
    const ConflictList* earlier = call.earlier;
    if (!params || !conflict || !line || !results || (!solution && !progress))
        throw ECOMError(E_INVALIDARG);
    // The rate the user chose, for a solution.
    _EXTENDED_DATA chosen;
    std::memset(&chosen, 0, sizeof chosen);
    std::wstring chosenText;
    if (solution) {
        chosen.iType = RecordType::Expense;
        if (!solution->GetRate(&chosen.Expense, &chosenText))
            throw ECOMError(E_ABORT);
    }
    const SINGLE_EXPENSE* record = GetLineExpenseRecord(line);
    if (!record)
        throw ECOMError(E_INVALIDARG);
    const SINGLE_EXPENSE old = *record;
    const std::wstring oldCode(TextOf(old.wcCode));
    const std::wstring oldName(TextOf(old.wcName));
    if (progress)
        progress->SetText(ToAnsi(oldCode) + " - " + ToAnsi(oldName));

    CExpensesLoaderOptions options{
        .m_pMaster = static_cast<CQVKMaster*>(this),
        .m_bResourceChangeMode = CheckResourceChangeMode(*this),
        .m_strLookupText = ToWide(GetFormPropertyText(GetFormA(), FormProperty::PriceZone)),
        .m_bMaterialsAtBasePrices = HasSamePriceBases(),
        .m_pChangeParams = params,
        .m_bRetry = true,
        .m_nFirstPosition = params->fKeepMaterials ? GetNextResourceNumber(&old) : 1,
        .m_dblAverageMachinistGrade = Options().averageMachinistGrade,
        .m_pPriceCache = &PriceCache(),
        .m_pLine = line,
        .m_pKnownEstimateConflicts = earlier,
        .m_pNewEstimateConflicts = results,
    };
    if (solution) {
        options.m_pGivenRecord = &chosen;
        options.m_strCode = TextOf(chosen.Expense.wcCode);
        options.m_strRateName = TextOf(chosen.Expense.wcName);
        options.m_strBaseCode = chosenText;
    } else if (byCode) {
        options.m_strCode = MakeRateCodePattern(oldCode.c_str());
        options.m_strRateName = oldName;
        options.m_strDisplayCode = oldCode;
    } else {
        options.m_bNoCode = true;
    }
    const CExpensesLoader loader(std::move(options));
    if (solution && loader.Count() != 1)
        throw ECOMError(E_ABORT);
    const CRecalcSuppressGuard quiet(*this);
    const _EXTENDED_DATA* loaded = loader.LastRecord();
    if (!loaded || loaded->iType != RecordType::Expense || loader.BaseCode(loader.Count() - 1).empty())
        throw ECOMError(E_ABORT);
    {
        const CNewRateName ownName(*params);
        InstallReloadedRate(*this, line, loader, loader.Count() - 1, old, *params, *results,
                            params->fChangeBasePrices);
    }
    conflict->SetAttachment(solution
                                ? static_cast<IUnknown*>(solution)
                                : MakeRateSolution(loaded->Expense, ToWide(GetLineItemBaseCode(line))).Get());

    // The lookups of the new rate follow the loader's conflicts.
    ConflictList found(loader.Conflicts().begin(), loader.Conflicts().end());
    const RegionalChangeOptions lookups(*params);
    ReportRateLookupA(line, ToWide(lookups.factorBaseCode), &found);
    ReportRateLookupB(line, ToWide(lookups.indexBaseCode), &found);
    const std::string caption = ToAnsi(GetLinePropertyText(line, LineField::Caption));
    const int32_t lineId = line->GetLineID();
    const int32_t masterId = GetMasterID();
    const int32_t formId = FormProxy().GetFormID();
    for (const ComPtr<IConflictInfo>& each : found)
        if (ComPtr<IConflictInfo> copy =
                CreateConflictFromSource(each.Get(), caption, lineId, masterId, formId))
            results->push_back(std::move(copy));
}
