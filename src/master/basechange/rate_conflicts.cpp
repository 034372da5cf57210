// The retry and the solution of a rate that the change found no time (2) or several times (3) in the new
// base. A retry loads the line's rate again by its code, the user choosing where the base offers a choice;
// a solution loads the rate the user chose. Both then install the rate as the change installs a rate found
// once, and choose its job kinds again in the selected bases.

#include "master/basechange/conflict_frame.h"

#include "common/host_objects.h"
#include "common/host_records.h"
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
#include "master/expense/expense_master.h"
#include "master/rates/expenses_loader.h"
#include "master/lines/line_attributes.h"
#include "master/expense/line_kinds.h"
#include "refdb/rate_operations.h"

namespace {

/// The loader of the line's rate: by the code pattern of the old rate, or by the code of the rate chosen in
/// the bases the solution names.
CExpensesLoaderOptions LoaderOptions(CExpenseMaster& master, const ConflictCall& call, IFormLine* line,
                                     const SINGLE_EXPENSE& old)
{
    const std::wstring code(TextOf(old.wcCode));
    return {
        .m_pMaster = static_cast<CQVKMaster*>(&master),
        .m_bResourceChangeMode = CheckResourceChangeMode(master),
        .m_strCode = MakeRateCodePattern(code.c_str()),
        .m_pChangeParams = call.params,
        .m_strRateName = std::wstring(TextOf(old.wcName)),
        .m_bRetry = true,
        .m_strDisplayCode = code,
        .m_nFirstPosition = call.params->fKeepMaterials ? GetNextResourceNumber(&old) : 1,
        .m_dblAverageMachinistGrade = master.Options().averageMachinistGrade,
        .m_pPriceCache = &master.PriceCache(),
        .m_pLine = line,
        .m_pKnownEstimateConflicts = call.earlier,
        .m_pNewEstimateConflicts = call.results,
    };
}

/// Each conflict of the list joins the results at the position of the rate line.
void HandOver(const ConflictList& found, const ConflictCall& call, IFormLine* line, int masterId, int formId)
{
    const std::string position = ToAnsi(GetLinePropertyText(line, LineField::Caption));
    for (const ComPtr<IConflictInfo>& conflict : found)
        call.results->push_back(
            CreateConflictFromSource(conflict.Get(), position, line->GetLineID(), masterId, formId));
}

/// Installs the loader's rate in the line, choosing its job kinds in the selected bases once its record is
/// renewed: `recording` records the choices of a retry, `applied` is the solution written, whose rate the
/// master may also take with its machinists' wages.
void InstallRate(CExpenseMaster& master, const ConflictCall& call, IFormLine* line, const SINGLE_EXPENSE& old,
                 const CExpensesLoader& loader, IConflictSolution* recording, IConflictSolution* applied)
{
    const int masterId = master.GetMasterID();
    const int formId = master.FormProxy().GetFormID();
    const auto chooseJobKinds = [&](const SINGLE_EXPENSE& now) {
        IHostForm* form = master.GetFormA();
        const std::wstring rateBase = ToWide(GetLineBaseCode(master, line));
        const std::wstring indexBase = ToWide(GetFormPropertyText(form, FormProperty::IndexBase));
        const std::wstring indirectBase = ToWide(GetFormPropertyText(form, FormProperty::IndirectCostBase));
        if (recording)
            call.conflict->SetAttachment(AsUnknown(recording));
        JOBKIND_RECORD indexing = NoJobKind();
        JOBKIND_RECORD indirect = NoJobKind();
        uint8_t indexingMode = 1;
        uint8_t indirectMode = 1;
        uint8_t indexingDetermined = 1;
        uint8_t indirectDetermined = 1;
        ConflictList chosen;
        master.SelectRateJobKinds(call.conflict, &now, rateBase, indexBase, indirectBase, &indexing,
                                  &indexingMode, &indirect, &indirectMode, &chosen, &indexingDetermined,
                                  &indirectDetermined, recording, applied);
        if (indexingDetermined || indirectDetermined)
            master.ApplyJobKindsToLine(call.conflict, line, indexingDetermined, &indexing, &indexingMode,
                                       indirectDetermined, &indirect, &indirectMode, indexBase, indirectBase,
                                       call.indexing.replacements, call.indexing.factors,
                                       call.indirect.replacements, call.indirect.factors, call.factors);
        HandOver(chosen, call, line, masterId, formId);
    };
    InstallReloadedRate(master, line, loader, loader.Count() - 1, old, *call.params, *call.results,
                        call.params->fChangeBasePrices, chooseJobKinds, applied != nullptr);
    master.OnExpenseLineConflict(line);
    HandOver(loader.Conflicts(), call, line, masterId, formId);
}

/// Whether the loader brought exactly one rate with its data.
bool LoadedOne(const CExpensesLoader& loader)
{
    const _EXTENDED_DATA* loaded = loader.LastRecord();
    return loader.SearchStatus() == RateSearchStatus::Found && loader.Count() == 1 && loaded &&
           loaded->iType == RecordType::Expense;
}

HRESULT RetryRate(CExpenseMaster& master, const ConflictCall& call, IFormLine* line)
{
    return ComBoundary([&] {
        if (!call.params || !call.conflict || !call.progress || !line || !call.results)
            throw EInvalidArg();
        const SINGLE_EXPENSE* record = GetLineExpenseRecord(line);
        if (!record)
            throw EInvalidArg();
        // The old rate's arrays stay the line's until the new rate is installed.
        const SINGLE_EXPENSE old = *record;
        call.progress->SetText(ToAnsi(TextOf(old.wcCode)) + " - " + ToAnsi(TextOf(old.wcName)));
        const CExpensesLoader loader(LoaderOptions(master, call, line, old));
        if (!LoadedOne(loader))
            throw ECOMError(E_ABORT);
        const ComPtr<IConflictSolution> solution =
            MakeRateSolution(loader.LastRecord()->Expense, loader.BaseCode(loader.Count() - 1));
        InstallRate(master, call, line, old, loader, solution.Get(), nullptr);
    });
}

} // namespace

HRESULT CConflictHooks::RetryRateConflictType2(const ConflictCall& call, IFormLine* line)
{
    return RetryRate(MasterOf(*this), call, line);
}

HRESULT CConflictHooks::RetryRateConflictType3(const ConflictCall& call, IFormLine* line)
{
    return RetryRate(MasterOf(*this), call, line);
}

HRESULT CConflictHooks::ApplyRateSolution(const ConflictCall& call, IFormLine* line)
{
    CExpenseMaster& master = MasterOf(*this);
    return ComBoundary([&] {
        if (!call.params || !call.conflict || !call.solution || !line || !call.results)
            throw EInvalidArg();
        SINGLE_EXPENSE chosen{};
        std::wstring bases;
        if (!call.solution->GetRate(&chosen, &bases))
            throw ECOMError(E_ABORT);
        const SINGLE_EXPENSE* record = GetLineExpenseRecord(line);
        if (!record)
            throw EInvalidArg();
        const SINGLE_EXPENSE old = *record;
        // The chosen rate, by its own code, in the bases it was chosen in.
        CExpensesLoaderOptions options = LoaderOptions(master, call, line, old);
        options.m_strCode = std::wstring(TextOf(chosen.wcCode));
        options.m_strRateName = std::wstring(TextOf(chosen.wcName));
        options.m_strBaseCode = bases;
        options.m_bRetry = false;
        const CExpensesLoader loader(std::move(options));
        if (!LoadedOne(loader))
            throw ECOMError(E_ABORT);
        call.conflict->SetAttachment(AsUnknown(call.solution));
        InstallRate(master, call, line, old, loader, nullptr, call.solution);
    });
}
