#include "master/transfer/transfer_job_kinds.h"

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/jobkind_interfaces.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/factor_sets.h"
#include "master/jobkinds/job_kind_loaders.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/job_kind_sides.h"
#include "platform/message_box.h"
#include "refdb/facade_results.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr wchar_t kQuestionCaption[] = L"Вид работ";
constexpr wchar_t kUnknownBase[] = L"Не определена";
constexpr wchar_t kApplyToAll[] = L"Применять для всех?";

/// Masters that answer this give the machinists of an arriving rate their own average grade.
constexpr IID kGradesArrivingRates = MakeGuid("DB3DEC86-0974-4220-AB48-EBB40C2EE484");

bool Has(uint32_t options, uint32_t bit)
{
    return (options & bit) != 0;
}

bool IsOfType(const EXPENSE_FACTOR& factor, std::initializer_list<int> types)
{
    return std::ranges::find(types, factor.iType) != types.end();
}

/// The job kind of one side as the options set it on the line: none, the section's (with a copy of its
/// coefficients) or the line's own.
JOBKIND_RECORD SetSideJobKind(const TransferJobKindContext& context, const JobKindSide& side,
                              const JOBKIND_FACTORS& section, IJobKindData& jobKinds)
{
    JOBKIND_RECORD jobKind = NoJobKind();
    if (Has(context.options, side.selectNone)) {
        side.Set(jobKinds, &jobKind);
        side.Clear(jobKinds);
    } else if (Has(context.options, side.selectSection)) {
        jobKind = section.jobKind;
        side.Set(jobKinds, &jobKind);
        side.Clear(jobKinds);
        for (const EXPENSE_FACTOR& factor : section.factors)
            side.Add(jobKinds, &factor);
    } else if (Has(context.options, side.selectExpense)) {
        side.Get(jobKinds, &jobKind);
    }
    return jobKind;
}

/// Each record of the list takes the first record of its type that the line carried, which then serves no
/// other; the line's own values win over those of its job kind.
void TakeCarriedValues(std::vector<EXPENSE_FACTOR>& list, std::vector<EXPENSE_FACTOR>& carried)
{
    for (EXPENSE_FACTOR& factor : list) {
        const auto found = std::ranges::find(carried, factor.iType, &EXPENSE_FACTOR::iType);
        if (found == carried.end())
            continue;
        factor = *found;
        carried.erase(found);
    }
}

/// The coefficients that the job kinds of a rate will supply.
struct JobKindLists
{
    std::vector<EXPENSE_FACTOR> indexing;
    std::vector<EXPENSE_FACTOR> indirect;
    std::vector<EXPENSE_FACTOR> corrections;
};

JobKindLists ReadJobKindLists(const TransferJobKindContext& context, IJobKindData& jobKinds)
{
    JobKindLists lists;
    if (Has(context.options, SELECT_EXPENSE_INDICIAL))
        lists.indexing = ReadJobKindFactors(jobKinds, kIndexingSide);
    if (Has(context.options, SELECT_EXPENSE_INDIRECT))
        lists.indirect = ReadJobKindFactors(jobKinds, kIndirectSide);
    return lists;
}

/// Indexation coefficients of a job kind chosen anew, applied per cost component or to the direct cost.
std::vector<EXPENSE_FACTOR> LoadIndexing(const TransferJobKindContext& context, const JOBKIND_RECORD& jobKind,
                                         bool byComponent)
{
    std::vector<EXPENSE_FACTOR> indexing;
    LoadJobKindIndexingFactors(context.zoneText, context.year, context.month, jobKind, indexing,
                               context.indexBase);
    for (EXPENSE_FACTOR& factor : indexing) {
        if (factor.iType != SI_INDEXING)
            continue;
        factor.dwFlags &= ~(LF_DIRECT | LF_COMPONENT);
        factor.dwFlags |= byComponent ? LF_COMPONENT : LF_DIRECT;
    }
    return indexing;
}

/// The corrections of a job kind chosen anew, for the correction factors in use; with `basePrices` also
/// those of the base prices.
std::vector<EXPENSE_FACTOR> LoadCorrections(CExpenseMaster& master, const TransferJobKindContext& context,
                                            const JOBKIND_RECORD& jobKind, bool basePrices)
{
    std::vector<EXPENSE_FACTOR> corrections;
    const CJobKindUsedFactors used(master.JobKindState().m_lstFactorsKZ);
    LoadJobKindIndirectCorrections(context.normSetText, context.capacity, jobKind, corrections,
                                   used.Empty() ? nullptr : &used, false, context.indirectBase);
    if (basePrices) {
        const CJobKindUsedFactors usedBase(master.JobKindState().m_lstBaseFactorsKZ);
        LoadJobKindIndirectCorrections(context.normSetText, context.capacity, jobKind, corrections,
                                       usedBase.Empty() ? nullptr : &usedBase, true, context.indirectBase);
    }
    return corrections;
}

/// Where pasting and importing put the rebuilt lists back apart.
struct RebuildRules
{
    /// The base-price norms of the indexation list go into the coefficient list too.
    bool indexingBaseNorms;
    /// Both job-kind notices are sent whatever the options.
    bool notifyAlways;
    /// The notices name the master's form.
    bool notifyWithForm;
};

constexpr RebuildRules kPasteRules{true, true, false};
constexpr RebuildRules kImportRules{false, false, true};

/// Gives the rate its job-kind lists and the job-kind part of its coefficient list again.
void RebuildRate(CExpenseMaster& master, const TransferJobKindContext& context, IFormLine* line,
                 IJobKindData& jobKinds, ICoefficient& coefficients, JobKindLists& lists,
                 const RebuildRules& rules)
{
    jobKinds.ClearIndexingFactors();
    jobKinds.ClearIndirectFactors();
    for (EXPENSE_FACTOR& factor : lists.indexing) {
        factor.dwFlags |= LF_JOBKIND_INDICIAL;
        if (IsOfType(factor, {SI_OVERHEAD, SI_PROFIT, SI_INDEXING}))
            jobKinds.AddIndexingFactor(&factor);
    }
    for (EXPENSE_FACTOR& factor : lists.indirect) {
        factor.dwFlags |= LF_JOBKIND_INDIRECT;
        if (IsOfType(factor, {SI_OVERHEAD, SI_PROFIT, SI_OVERHEAD_BASE, SI_PROFIT_BASE}))
            jobKinds.AddIndirectFactor(&factor);
    }
    const auto add = [&](const std::vector<EXPENSE_FACTOR>& list, std::initializer_list<int> types) {
        for (const EXPENSE_FACTOR& factor : list)
            if (IsOfType(factor, types))
                coefficients.AddFactor(&factor);
    };
    if (Has(context.options, USE_INDICIAL))
        add(lists.indexing, {SI_INDEXING});
    if (Has(context.options, USE_JOBKIND_INDIRECT)) {
        if (rules.indexingBaseNorms)
            add(lists.indexing, {SI_OVERHEAD, SI_PROFIT, SI_OVERHEAD_BASE, SI_PROFIT_BASE});
        else
            add(lists.indexing, {SI_OVERHEAD, SI_PROFIT});
        add(lists.indirect, {SI_OVERHEAD, SI_PROFIT, SI_OVERHEAD_BASE, SI_PROFIT_BASE});
        for (const EXPENSE_FACTOR& factor : lists.corrections)
            coefficients.AddFactor(&factor);
    }
    const auto notify = [&](const JobKindSide& side, int32_t code) {
        if (!rules.notifyAlways && !Has(context.options, side.selectExpense))
            return;
        JOBKIND_RECORD jobKind = NoJobKind();
        side.Get(jobKinds, &jobKind);
        if (rules.notifyWithForm)
            master.NotifyDocumentEx(code, line, jobKind.iID);
        else
            master.NotifyDocument(code, line, jobKind.iID);
    };
    notify(kIndexingSide, Notice::IndexingJobKindChanged);
    notify(kIndirectSide, Notice::IndirectJobKindChanged);
}

/// Which job kinds a choice asks for, and what it answered.
struct JobKindChoice
{
    bool indexing = false;
    bool indirect = false;
    JOBKIND_RECORD newIndexing = NoJobKind();
    JOBKIND_RECORD newIndirect = NoJobKind();
    uint8_t indexingByComponent = 1;
    uint8_t indirectByComponent = 1;
};

/// Lets the master's job-kind set-up choose; on success the line takes the chosen job kinds, the indexation
/// one first. False, and nothing set, when it chose nothing.
bool ChooseJobKinds(CExpenseMaster& master, const TransferJobKindContext& context, IJobKindData& jobKinds,
                    const wchar_t* code, const wchar_t* name, JobKindChoice& choice)
{
    const auto setup = QueryAs<IJobKindAndWorkTypeSetup>(static_cast<CQVKMaster*>(&master));
    if (!setup)
        return false;
    const std::wstring zone = ToWide(context.zoneText);
    const std::wstring normSet = ToWide(context.normSetText);
    if (!setup->ChooseLineJobKinds(code, name, zone.c_str(), context.year, context.month, normSet.c_str(),
                                   context.capacity, context.defaultIndexing, context.copyIndexing,
                                   context.defaultIndirect, context.copyIndirect, 0, 0,
                                   choice.indexing ? &choice.newIndexing : nullptr,
                                   choice.indirect ? &choice.newIndirect : nullptr,
                                   choice.indexing ? &choice.indexingByComponent : nullptr,
                                   choice.indirect ? &choice.indirectByComponent : nullptr, 1))
        return false;
    if (choice.indexing)
        jobKinds.SetIndexingJobKind(&choice.newIndexing);
    if (choice.indirect)
        jobKinds.SetIndirectJobKind(&choice.newIndirect);
    return true;
}

std::wstring BaseNameOf(const std::wstring& code)
{
    std::wstring name;
    try {
        if (!code.empty())
            name = FindBaseName(code).value_or(std::wstring());
    } catch (const ECOMError&) {
        // Without the reference base the question still names the bases as unknown.
    }
    return name.empty() ? std::wstring(kUnknownBase) : name;
}

/// Asks whether the rate's indexation job kind is to be chosen anew for this form's index base; true for
/// yes. The second answer may settle it for the rest of the import.
bool AskForNewIndexing(TransferJobKindContext& context, ImportJobKindQuestion& question)
{
    const std::wstring text = L"Параметры подбора видов работ исходной формы (база индексов - \"" +
                              BaseNameOf(question.sourceIndexBase) +
                              L"\") отличаются от используемых в текущей (база индексов - \"" +
                              BaseNameOf(context.indexBase) + L"\"). Желаете обновить вид работ расценки?";
    const bool update =
        ShowMessageBox(text, std::wstring(kQuestionCaption), MB_YESNO | MB_ICONQUESTION) == IDYES;
    if (ShowMessageBox(std::wstring(kApplyToAll), std::wstring(kQuestionCaption),
                       MB_YESNO | MB_ICONQUESTION) == IDYES) {
        question.answered = true;
        if (update)
            context.options |= UPDATE_JOBKIND_COPY_INDICIAL;
    }
    return update;
}

bool SameBase(const std::wstring& a, const std::wstring& b)
{
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_EQUAL;
}

} // namespace

TransferJobKindContext PrepareTransferJobKinds(CExpenseMaster& master)
{
    TransferJobKindContext context;
    context.options = master.Options().jobKindOptions;
    context.indexing = master.JobKindState().indexing;
    context.indirect = master.JobKindState().indirect;
    if (!GetMasterPropertyMonthYear(&master, FormProperty::PriceDate, &context.month, &context.year)) {
        context.month = 1;
        context.year = 1984;
    }
    context.capacity = master.GetDefaultCapacity();
    context.zoneText = master.GetFormPropertyText224();
    context.normSetText = master.GetFormPropertyText283();
    context.indexBase = ToWide(GetFormPropertyText(master.GetFormA(), FormProperty::IndexBase));
    context.indirectBase = ToWide(GetFormPropertyText(master.GetFormA(), FormProperty::IndirectCostBase));
    const uint32_t options = context.options;
    context.defaultIndexing =
        Has(options, USE_DEFAULT_JOBKIND_INDICIAL) && Has(options, SELECT_EXPENSE_INDICIAL);
    context.copyIndexing = context.defaultIndexing && Has(options, UPDATE_JOBKIND_COPY_INDICIAL);
    context.defaultIndirect =
        Has(options, USE_DEFAULT_JOBKIND_INDIRECT) && Has(options, SELECT_EXPENSE_INDIRECT);
    context.copyIndirect = context.defaultIndirect && Has(options, UPDATE_JOBKIND_COPY_INDIRECT);
    context.keepThirdList =
        (master.DocumentLink().Flags(DocumentFlag::None) & DocumentFlag::BaseFactors) != 0;
    return context;
}

TakenJobKindFactors TakeOffJobKindFactors(const TransferJobKindContext& context, IJobKindData& jobKinds,
                                          ICoefficient& coefficients)
{
    TakenJobKindFactors taken;
    taken.indexing = SetSideJobKind(context, kIndexingSide, context.indexing, jobKinds);
    taken.indirect = SetSideJobKind(context, kIndirectSide, context.indirect, jobKinds);
    if (!context.keepThirdList)
        jobKinds.Reserved18();
    // One record at a time, each scan from the start: the list shrinks under it.
    for (size_t before = SIZE_MAX; before != taken.others.size() + taken.corrections.size();) {
        before = taken.others.size() + taken.corrections.size();
        TakeFirstJobKindFactor(&coefficients, &taken.others, &taken.corrections);
    }
    return taken;
}

void DropPastedRateIndices(const TransferJobKindContext& context, ICoefficient* coefficients)
{
    if (!coefficients || !Has(context.options, USE_INDICIAL))
        return;
    for (int32_t index = 0; index < coefficients->GetCount();) {
        EXPENSE_FACTOR factor = MakeFactorReadDefaults();
        if (SUCCEEDED(coefficients->GetFactor(index, &factor)) && factor.iType == SI_INDEXING)
            coefficients->DeleteFactor(index);
        else
            ++index;
    }
}

void GradePastedRateMachinists(CExpenseMaster& master, IFormLine* line, const SINGLE_EXPENSE& rate)
{
    ComPtr<IUnknown> answer;
    if (FAILED(static_cast<CQVKMaster&>(master).QueryInterface(kGradesArrivingRates, answer.PutVoid())) ||
        !answer)
        return;
    const double grade = master.Options().averageMachinistGrade;
    if (line->GetMasterID() == master.GetMasterID() || grade <= 0.0 ||
        GetMasterPropertyInt(&master, Property::MachinistSalaryByAverageGrade) == 0)
        return;
    for (int i = 0; rate.pLabourCosts && i < rate.iLabourCount; ++i) {
        const LabourCost& labour = rate.pLabourCosts[i].Labour;
        if (std::wstring_view(TextOf(labour.wcCode)) == kMachinistsLabourCode &&
            !IsNearlyEqual(labour.dblAverageGrade, grade))
            master.SetMachinistGrade(line, grade);
    }
}

void RelinkPastedRate(CExpenseMaster& master, const TransferJobKindContext& context, IFormLine* line,
                      IJobKindData* jobKinds, ICoefficient* coefficients, TakenJobKindFactors& taken,
                      const SINGLE_EXPENSE& rate)
{
    const uint32_t options = context.options;
    if (!jobKinds || !coefficients ||
        !(Has(options, SELECT_EXPENSE_INDICIAL) || Has(options, SELECT_EXPENSE_INDIRECT)))
        return;
    JobKindLists lists = ReadJobKindLists(context, *jobKinds);
    JOBKIND_RECORD indexing = taken.indexing;
    JOBKIND_RECORD indirect = taken.indirect;
    if (!IsNone(indexing) || !IsNone(indirect)) {
        const bool updateIndexing = Has(options, UPDATE_JOBKIND_COPY_INDICIAL);
        const bool updateIndirect = Has(options, UPDATE_JOBKIND_COPY_INDIRECT);
        JobKindChoice choice{.indexing = updateIndexing, .indirect = updateIndirect};
        if ((updateIndexing || updateIndirect) &&
            ChooseJobKinds(master, context, *jobKinds, rate.wcCode, rate.wcName, choice)) {
            if (updateIndexing)
                indexing = choice.newIndexing;
            if (updateIndirect)
                indirect = choice.newIndirect;
        }
        if (updateIndexing)
            lists.indexing = LoadIndexing(context, indexing, choice.indexingByComponent != 0);
        else
            TakeCarriedValues(lists.indexing, taken.others);
        if (updateIndirect) {
            lists.indirect.clear();
            LoadJobKindIndirectNorms(context.normSetText, context.capacity, indirect, lists.indirect, false,
                                     context.indirectBase);
            if (line->GetCalcFlags() & LineFlag::OwnCorrections)
                lists.corrections = taken.corrections;
            else
                lists.corrections =
                    LoadCorrections(master, context, indirect, master.FactorsKZListReserved5() == 0);
        } else {
            TakeCarriedValues(lists.indirect, taken.others);
            lists.corrections = taken.corrections;
        }
    }
    RebuildRate(master, context, line, *jobKinds, *coefficients, lists, kPasteRules);
}

void RelinkPastedFreeLine(CExpenseMaster& master, const TransferJobKindContext& context,
                          IJobKindData& jobKinds, const TakenJobKindFactors& taken, const wchar_t* code,
                          const wchar_t* name)
{
    const uint32_t options = context.options;
    const bool updateIndexing =
        Has(options, SELECT_EXPENSE_INDICIAL) && Has(options, UPDATE_JOBKIND_COPY_INDICIAL);
    const bool updateIndirect =
        Has(options, SELECT_EXPENSE_INDIRECT) && Has(options, UPDATE_JOBKIND_COPY_INDIRECT);
    JobKindChoice choice;
    if (!IsNone(taken.indexing) && updateIndexing && !updateIndirect)
        choice.indexing = true;
    else if (!IsNone(taken.indirect) && updateIndirect && !updateIndexing)
        choice.indirect = true;
    else if (!IsNone(taken.indexing) && !IsNone(taken.indirect) && (updateIndexing || updateIndirect))
        choice.indexing = choice.indirect = true;
    else
        return;
    ChooseJobKinds(master, context, jobKinds, code, name, choice);
}

void RelinkImportedLine(CExpenseMaster& master, TransferJobKindContext& context,
                        ImportJobKindQuestion& question, IFormLine* line, IJobKindData& jobKinds,
                        ICoefficient& coefficients)
{
    TakenJobKindFactors taken = TakeOffJobKindFactors(context, jobKinds, coefficients);
    const uint32_t perRate = SELECT_EXPENSE_INDICIAL | SELECT_EXPENSE_INDIRECT;
    SINGLE_EXPENSE* rate = GetLineExpenseRecord(line);
    if (!IsRateLine(master, line) || !(context.options & perRate) || !rate)
        return;
    JobKindLists lists = ReadJobKindLists(context, jobKinds);
    JOBKIND_RECORD indexing = taken.indexing;
    JOBKIND_RECORD indirect = taken.indirect;
    if (!IsNone(indexing) || !IsNone(indirect)) {
        bool updateAnswer = false;
        if (!IsNone(indexing) && !Has(context.options, UPDATE_JOBKIND_COPY_INDICIAL) && !question.answered &&
            !SameBase(question.sourceIndexBase, context.indexBase))
            updateAnswer = AskForNewIndexing(context, question);
        const bool updateIndexing = Has(context.options, UPDATE_JOBKIND_COPY_INDICIAL) || updateAnswer;
        const bool updateIndirect = Has(context.options, UPDATE_JOBKIND_COPY_INDIRECT) && !updateAnswer;
        if (!updateIndexing && !Has(context.options, UPDATE_JOBKIND_COPY_INDIRECT)) {
            TakeCarriedValues(lists.indexing, taken.others);
            TakeCarriedValues(lists.indirect, taken.others);
            lists.corrections = taken.corrections;
        } else {
            JobKindChoice choice{.indexing = updateIndexing, .indirect = updateIndirect};
            if (ChooseJobKinds(master, context, jobKinds, rate->wcCode, rate->wcName, choice)) {
                if (choice.indexing)
                    indexing = choice.newIndexing;
                if (choice.indirect)
                    indirect = choice.newIndirect;
            }
            if (updateIndexing)
                lists.indexing = LoadIndexing(context, indexing, choice.indexingByComponent != 0);
            else
                TakeCarriedValues(lists.indexing, taken.others);
            if (Has(context.options, UPDATE_JOBKIND_COPY_INDIRECT)) {
                const bool basePrices = master.FactorsKZListReserved5() == 0;
                lists.indirect.clear();
                LoadJobKindIndirectNorms(context.normSetText, context.capacity, indirect, lists.indirect,
                                         basePrices, context.indirectBase);
                if (line->GetCalcFlags() & LineFlag::OwnCorrections)
                    lists.corrections = taken.corrections;
                else
                    lists.corrections = LoadCorrections(master, context, indirect, basePrices);
            } else {
                TakeCarriedValues(lists.indirect, taken.others);
                lists.corrections = taken.corrections;
            }
        }
    }
    RebuildRate(master, context, line, jobKinds, coefficients, lists, kImportRules);
}
