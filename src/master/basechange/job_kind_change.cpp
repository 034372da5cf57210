// The change of indices: the indexation job kinds of the table and of its lines move to the selected index
// base, with the coefficients the new job kinds supply, and every look-up is reported as a conflict. The
// steps are written over the family trait (job_kind_change.h), so that the change of indirect costs walks
// the same roads with its own trait.

#include "master/basechange/job_kind_change.h"

#include "common/expense_factors.h"
#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/registry_key.h"
#include "common/text.h"
#include "host/database_change.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/line_kinds.h"
#include "master/basechange/base_change_walk.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/conflict_kinds.h"
#include "master/basechange/conflict_objects.h"
#include "master/basechange/conflict_search.h"
#include "master/basechange/position_contexts.h"
#include "master/basechange/rate_factor_groups.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/jobkinds/factor_sets.h"
#include "master/jobkinds/job_kind_assignment.h"
#include "master/jobkinds/job_kind_loaders.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/job_kind_sides.h"
#include "refdb/facade.h"
#include "refdb/facade_results.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace {

using P = DATABASE_CHANGE_PARAMS;

// The look-ups of the indexation family. The fixed leading arguments of the look-up by code are the
// facade's own; they go to it as they are.
std::vector<JOBKIND_RECORD> FindIndexingJobKindsByName(const std::string& name, const std::wstring& base)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!facade.FindJobKindByNameEx)
        return {};
    return FetchRecords<JOBKIND_RECORD>(
        [&](JOBKIND_RECORD** out) { return facade.FindJobKindByNameEx(name.c_str(), base.c_str(), 0, out); });
}

std::vector<JOBKIND_RECORD> FindIndexingJobKindsByCode(const std::string& code, const std::wstring& base,
                                                       int* preferredId)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!facade.GetIndexingJobKindsOfExpense)
        return {};
    return FetchRecords<JOBKIND_RECORD>([&](JOBKIND_RECORD** out) {
        return facade.GetIndexingJobKindsOfExpense("", 2000, 1, code.c_str(), base.c_str(), out, preferredId);
    });
}

void ReapplyIndexing(CExpenseMaster& master)
{
    master.ReapplyIndexingJobKinds(false);
}

/// The groups of a rate's coefficient list when its indexation coefficients are replaced: its own, then
/// the indirect-cost norms and their corrections, which stay behind the new indices.
int IndexingGroupOf(int type, uint32_t)
{
    if (type == SI_INDEXING)
        return kDroppedFactor;
    const bool indirect = type == SI_OVERHEAD || type == SI_PROFIT ||
                          (type >= SI_MACH_SALARY_OVERHEAD && type <= SI_MACH_SALARY_PROFIT_BASE) ||
                          (type >= SI_PROFIT_CORRECTION && type <= SI_MACH_SALARY_PROFIT_BASE_CORRECTION);
    return indirect ? 1 : 0;
}

void RewriteIndexingFactors(ICoefficient& list, uint32_t options, const FactorList& factors,
                            const FactorList&)
{
    RegroupRateFactors(
        list, &IndexingGroupOf, options,
        {{.group = 0}, {.records = options & USE_INDICIAL ? &factors : nullptr}, {.group = 1}});
}

bool IsIndexingFactor(int type)
{
    return type == SI_INDEXING;
}

void IndexingProposals(const JobKindSources& sources, const std::wstring& code, const std::wstring& base,
                       std::vector<JOBKIND_RECORD>& found, int* preferredId)
{
    FindIndexingJobKindsForRate(ToWide(sources.priceZone), sources.year, sources.month, code, found,
                                preferredId, base);
}

void RegroupIndexingForChoice(ICoefficient& list, uint32_t options, const FactorList* chosen)
{
    RegroupRateFactors(list, &IndexingGroupOf, options, {{.group = 0}, {.records = chosen}, {.group = 1}});
}

// The look-ups of the indirect-cost family.
std::vector<JOBKIND_RECORD> FindIndirectJobKindsByName(const std::string& name, const std::wstring& base)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!facade.GetJobKindRecordsEx)
        return {};
    return FetchRecords<JOBKIND_RECORD>(
        [&](JOBKIND_RECORD** out) { return facade.GetJobKindRecordsEx(name.c_str(), base.c_str(), 0, out); });
}

std::vector<JOBKIND_RECORD> FindIndirectJobKindsByCode(const std::string& code, const std::wstring& base,
                                                       int* preferredId)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!facade.GetIndirectJobKindsOfExpense)
        return {};
    return FetchRecords<JOBKIND_RECORD>([&](JOBKIND_RECORD** out) {
        return facade.GetIndirectJobKindsOfExpense("", 2000, code.c_str(), out, preferredId, base.c_str());
    });
}

void ReapplyIndirect(CExpenseMaster& master)
{
    master.ReapplyIndirectJobKinds(false);
}

/// The overhead and profit norms of the current and base prices, of the workers' and machinists' wages.
bool IsNormFactor(int type)
{
    return type == SI_OVERHEAD || type == SI_PROFIT ||
           (type >= SI_MACH_SALARY_OVERHEAD && type <= SI_MACH_SALARY_PROFIT_BASE);
}

bool IsCorrectionOfNorms(int type)
{
    return type >= SI_PROFIT_CORRECTION && type <= SI_MACH_SALARY_PROFIT_BASE_CORRECTION;
}

/// The groups of a rate's coefficient list when its norms are replaced: its own (with its corrections when
/// the job kind supplies none), then its indices; the old norms go, and the corrections where the job kind
/// supplies them.
int IndirectGroupOf(int type, uint32_t options)
{
    if (IsNormFactor(type) || (IsCorrectionOfNorms(type) && (options & USE_JOBKIND_INDIRECT)))
        return kDroppedFactor;
    return type == SI_INDEXING ? 1 : 0;
}

/// The same when only the corrections are taken anew: the norms stay, after the indices.
int CorrectionsOnlyGroupOf(int type, uint32_t options)
{
    return IsNormFactor(type) ? 2 : IndirectGroupOf(type, options);
}

void IndirectProposals(const JobKindSources& sources, const std::wstring& code, const std::wstring& base,
                       std::vector<JOBKIND_RECORD>& found, int* preferredId)
{
    FindIndirectJobKindsForRate(sources.normSet, sources.normYear, code, found, preferredId, base);
}

/// The groups of a rate's coefficient list when its indirect-cost job kind is chosen anew: its own, then
/// its indices behind the new records; its norms and their corrections go.
int IndirectChoiceGroupOf(int type, uint32_t)
{
    if (IsNormFactor(type) || IsCorrectionOfNorms(type))
        return kDroppedFactor;
    return type == SI_INDEXING ? 1 : 0;
}

void RegroupIndirectForChoice(ICoefficient& list, uint32_t options, const FactorList* chosen)
{
    RegroupRateFactors(list, &IndirectChoiceGroupOf, options,
                       {{.group = 0}, {.records = chosen}, {.group = 1}});
}

void RewriteIndirectFactors(ICoefficient& list, uint32_t options, const FactorList& norms,
                            const FactorList& corrections)
{
    const bool supplied = (options & USE_JOBKIND_INDIRECT) != 0;
    RegroupRateFactors(list, &IndirectGroupOf, options,
                       {{.group = 0},
                        {.group = 1},
                        {.records = supplied ? &norms : nullptr},
                        {.records = supplied ? &corrections : nullptr}});
}

/// A job-kind record as the facade handed it, its name cut and terminated.
JOBKIND_RECORD Terminated(JOBKIND_RECORD record)
{
    TerminateText(record.wcName);
    return record;
}

std::string NameOf(const JOBKIND_RECORD& jobKind)
{
    return ToAnsi(TextOf(jobKind.wcName));
}

/// The sentences of the look-up of one job kind by the code of a rate or of a free resource.
struct CodeTexts
{
    const char* found;
    const char* notFound;
    const char* several;
    const char* noDefault;
};
constexpr CodeTexts kRateTexts{ConflictText::kRateJobKindFound, ConflictText::kRateJobKindNotFound,
                               ConflictText::kRateJobKindSeveral, ConflictText::kRateJobKindNoDefault};
constexpr CodeTexts kFreeTexts{ConflictText::kFreeJobKindFound, ConflictText::kFreeJobKindNotFound,
                               ConflictText::kFreeJobKindSeveral, ConflictText::kFreeJobKindNoDefault};

/// The form's catalogues and periods, with the selected base in place of the form's.
JobKindSources SourcesIn(CExpenseMaster& master, const std::wstring& base)
{
    JobKindSources sources = JobKindSourcesOf(master);
    sources.indexBase = sources.indirectBase = base;
    return sources;
}

/// One call of a setup or line step: what it looks up in, and the conflicts it records until it hands
/// them over.
class CJobKindChangeStep
{
public:
    CJobKindChangeStep(CExpenseMaster& master, const JobKindChange& family, const JobKindChangeRun& run)
        : m_master(master), m_family(family), m_run(run), m_params(*run.params),
          m_baseCode(ToWide(m_params.*family.base)), m_sources(SourcesIn(master, m_baseCode)),
          m_masterId(master.GetMasterID()),
          // Throws without a form: a table that stands on no form has nothing to change.
          m_formId(master.FormProxy().GetFormID())
    {
    }

    const std::string& BaseName() const
    {
        if (!m_run.baseName)
            m_run.baseName = ReportedBaseName(m_baseCode);
        return *m_run.baseName;
    }

    /// The family's coefficients of the job kind: from the run's cache, else from the base, once.
    FactorList Fetch(const JOBKIND_RECORD& jobKind) const
    {
        FactorList factors;
        if (m_run.factors->GetFactors(&jobKind, &factors) == S_OK)
            return factors;
        if (!LoadSideFactors(m_sources, m_family.side, jobKind, factors))
            factors.clear();
        m_run.factors->SetFactors(&jobKind, &factors);
        return factors;
    }

    /// The corrections of an indirect-cost job kind for the correction factors in use: from the run's
    /// cache, else from the base, once; none for a family without them.
    FactorList FetchCorrections(const JOBKIND_RECORD& jobKind) const
    {
        FactorList corrections;
        if (!m_family.withCorrections || !m_run.corrections)
            return corrections;
        if (m_run.corrections->GetFactors(&jobKind, &corrections) == S_OK)
            return corrections;
        corrections = LoadUsedJobKindCorrections(m_master, m_sources, jobKind);
        m_run.corrections->SetFactors(&jobKind, &corrections);
        return corrections;
    }

    /// Whether the earlier walks found the price of the free line in doubt: its cost conflicts, those of
    /// labour only where each rate's own grade counts.
    bool HasEarlierCostConflict(int lineId) const
    {
        std::set<int> kinds = {ConflictKind::FreeResourceNotFoundCurrent,
                               ConflictKind::FreeResourceSeveralCurrent};
        const ComPtr<IExpenseMaster> model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&m_master));
        if (!model || !model->IsAverageMachinistGradeUsed())
            kinds.insert({ConflictKind::FreeResourceNotFound, ConflictKind::FreeResourceSeveral});
        return EarlierConflict(lineId, kinds) != nullptr;
    }

    /// The family's present coefficients of the job-kind data, kept with a job kind that had no analogue.
    FactorList Kept(IJobKindData& data) const
    {
        FactorList kept;
        for (EXPENSE_FACTOR factor : ReadJobKindFactors(data, m_family.side))
            if (m_family.supplies(factor.iType))
                kept.push_back(*m_family.keep(&factor));
        return kept;
    }

    /// Replaces the family's coefficients of the job-kind data; each new one takes the flags of the old
    /// one of its type when the parameters keep them.
    void WriteJobKindFactors(IJobKindData& data, FactorList factors, bool keepFlags) const
    {
        const FactorList previous = ReadJobKindFactors(data, m_family.side);
        m_family.side.Clear(data);
        for (EXPENSE_FACTOR& factor : factors) {
            if (keepFlags)
                factor.dwFlags = FindJobKindValue(&previous, factor.iType, factor.dwFlags);
            m_family.side.Add(data, &factor);
        }
    }

    bool KeepsFlags() const { return m_params.*m_family.keepFlags != 0; }

    ComPtr<IConflictInfo> Solved(ComPtr<IConflictInfo> conflict, const JOBKIND_RECORD& jobKind) const
    {
        conflict->SetAttachment(AsUnknown(MakeJobKindSolution(jobKind, 1, m_family.solutionSide).Get()));
        conflict->SetSolved();
        return conflict;
    }

    /// Looks the code of a rate or free resource up, and records the outcome for the line's data: the job
    /// kind taken, or none.
    std::optional<JOBKIND_RECORD> LookUpByCode(const std::wstring& code, const std::wstring& name,
                                               const _EXTENDED_DATA& lineData, const CodeTexts& texts)
    {
        int preferredId = -1;
        std::vector<JOBKIND_RECORD> records = m_family.findByCode(ToAnsi(code), m_baseCode, &preferredId);
        const std::string ansiCode = ToAnsi(code);
        const std::string ansiName = ToAnsi(name);
        const int count = static_cast<int>(records.size());
        const auto conflict = [&](int kind, const std::string& text) {
            return CreateConflictForLine(kind, text, -1, lineData, {}, -1, -1, -1);
        };
        std::optional<JOBKIND_RECORD> taken;
        if (count == 1) {
            taken = Terminated(records.front());
        } else if (count > 1 && m_params.*m_family.useDefault) {
            // The base names its preferred job kind by id; an id that none of the records has is none.
            const auto preferred = std::ranges::find(records, preferredId, &JOBKIND_RECORD::iID);
            if (preferredId != -1 && preferred != records.end())
                taken = Terminated(*preferred);
            else
                m_local.push_back(conflict(
                    m_family.several, StrFormat(texts.noDefault, ansiCode, ansiName, count, BaseName())));
        } else if (count > 1) {
            m_local.push_back(
                conflict(m_family.several, StrFormat(texts.several, ansiCode, ansiName, count, BaseName())));
        } else {
            m_local.push_back(
                conflict(m_family.notFound, StrFormat(texts.notFound, ansiCode, ansiName, BaseName())));
        }
        if (taken)
            m_local.push_back(Solved(
                conflict(m_family.found, StrFormat(texts.found, ansiCode, ansiName, BaseName())), *taken));
        return taken;
    }

    ConflictList& Local() { return m_local; }

    /// Appends a copy of every conflict recorded, stamped with the title and the keys.
    void HandOver(const std::string& title, int lineId) const
    {
        for (const ComPtr<IConflictInfo>& conflict : m_local)
            m_run.conflicts->push_back(
                CreateConflictFromSource(conflict.Get(), title, lineId, m_masterId, m_formId));
    }

    /// The last conflict of the earlier walks of this master and form for the line, of one of the kinds.
    ComPtr<IConflictInfo> EarlierConflict(int lineId, const std::set<int>& kinds) const
    {
        const ConflictCriteria criteria{
            .kinds = &kinds, .lineId = &lineId, .masterId = &m_masterId, .formId = &m_formId};
        return m_run.EarlierIndex().Find(criteria, true);
    }

    CExpenseMaster& Master() const { return m_master; }
    const JobKindChange& Family() const { return m_family; }
    const JobKindChangeRun& Run() const { return m_run; }
    const P& Params() const { return m_params; }
    int MasterId() const { return m_masterId; }
    int FormId() const { return m_formId; }

private:
    CExpenseMaster& m_master;
    const JobKindChange& m_family;
    const JobKindChangeRun& m_run;
    const P& m_params;
    const std::wstring m_baseCode;
    const JobKindSources m_sources;
    const int m_masterId;
    const int m_formId;
    ConflictList m_local;
};

/// Gives a variable a value until the scope ends.
template <class Value>
class ScopedValue
{
public:
    ScopedValue(Value& variable, Value value) : m_variable(variable), m_outer(std::exchange(variable, value))
    {
    }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;
    ~ScopedValue() { m_variable = m_outer; }

private:
    Value& m_variable;
    Value m_outer;
};

/// Keeps the replacement for the rest of the run; a step called without a replacement cache keeps none.
void Remember(const JobKindChangeRun& run, const JOBKIND_RECORD& old, const JOBKIND_RECORD& replacement)
{
    if (run.replacements)
        run.replacements->SetReplacement(&old, &replacement);
}

/// The table's own job kind moves to its analogue of the same name.
void ChangeTableJobKind(CJobKindChangeStep& step)
{
    CExpenseMaster& master = step.Master();
    const JobKindChange& family = step.Family();
    const P& params = step.Params();
    const ComPtr<IJobKindData> own = QueryAs<IJobKindData>(static_cast<CQVKMaster*>(&master));
    if (!own)
        throw ECOMError(E_NOINTERFACE);
    CLSID classId{};
    master.GetClassID(&classId);
    step.Run().progress->SetText(GetClassDisplayName(classId));

    JOBKIND_RECORD old = NoJobKind();
    family.side.Get(*own.Get(), &old);
    const bool byRate = params.*family.byRate != 0;
    if (byRate && params.*family.onlyWithoutJobKind && old.iID != -1)
        return;
    const std::string oldName = NameOf(old);
    const std::vector<JOBKIND_RECORD> records = family.findByName(oldName, ToWide(params.*family.base));
    const int count = static_cast<int>(records.size());
    std::optional<FactorList> factors;
    if (count == 1) {
        const JOBKIND_RECORD replacement = Terminated(records.front());
        step.Local().push_back(step.Solved(
            CreateConflictForJobKind(family.found,
                                     StrFormat(ConflictText::kAnalogueFound, oldName, step.BaseName()), old),
            replacement));
        if (byRate) {
            family.side.Set(*own.Get(), &replacement);
            factors = step.Fetch(replacement);
        } else {
            factors = step.Fetch(replacement);
            family.side.Set(*own.Get(), &replacement);
            Remember(step.Run(), old, replacement);
        }
    } else {
        const std::string text =
            count == 0 ? StrFormat(ConflictText::kAnalogueNotFound, oldName, step.BaseName())
                       : StrFormat(ConflictText::kAnalogueSeveral, oldName, count, step.BaseName());
        ComPtr<IConflictInfo> conflict =
            CreateConflictForJobKind(count == 0 ? family.notFound : family.several, text, old);
        if (!byRate && params.*family.keepNotFound) {
            conflict = step.Solved(conflict, old);
            factors = step.Kept(*own.Get());
        }
        step.Local().push_back(conflict);
    }
    if (!factors)
        return;
    step.WriteJobKindFactors(*own.Get(), *factors, step.KeepsFlags());
    family.reapply(master);
}

/// Every job kind that the lines use moves to its analogue of the same name, each looked up once.
void MapJobKindsInUse(CJobKindChangeStep& step)
{
    CExpenseMaster& master = step.Master();
    const JobKindChange& family = step.Family();
    const P& params = step.Params();
    const JobKindChangeRun& run = step.Run();
    const bool keepNotFound = params.*family.keepNotFound != 0;
    // The conflicts of the job kinds that had no analogue, by the old job kind's id.
    std::map<int, ComPtr<IConflictInfo>> unresolved;
    for (const LineEntry& entry : master.Lines()) {
        IFormLine* line = entry.line.Get();
        const LineKindRow& row = LineKindRowOf(master, line);
        if (!IsPricedByItsOwnRecord(row))
            continue;
        // A carriage that picks its job kind by its own code waits while its price is in doubt.
        if (row.carriage && (run.options & family.carriageByOwnCode) &&
            step.HasEarlierCostConflict(line->GetLineID()))
            continue;
        const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line);
        if (!data)
            continue;
        const ComPtr<ICoefficient> list = QueryCoefficientList(line);
        const int lineId = line->GetLineID();
        const std::string caption = ToAnsi(GetLinePropertyText(line, LineField::Caption));
        JOBKIND_RECORD old = NoJobKind();
        family.side.Get(*data.Get(), &old);
        const std::string oldName = NameOf(old);
        const auto child = [&](int kind) {
            return CreateConflictFromSource(
                CreateConflictForJobKind(
                    kind, StrFormat(ConflictText::kAnalogueNotFound, oldName, step.BaseName()), old)
                    .Get(),
                caption, lineId, step.MasterId(), step.FormId());
        };

        bool keepsOld = false;
        std::optional<JOBKIND_RECORD> replacement;
        if (const auto parent = unresolved.find(old.iID); parent != unresolved.end()) {
            parent->second->AddChild(child(parent->second->GetKind()).Get());
            // Kept for want of an analogue, every line of the job kind keeps it as the first did.
            keepsOld = parent->second->IsSolved() != 0;
        } else if (JOBKIND_RECORD cached{};
                   run.replacements && run.replacements->GetReplacement(&old, &cached) == S_OK) {
            replacement = cached;
        } else {
            const std::vector<JOBKIND_RECORD> records =
                family.findByName(oldName, ToWide(params.*family.base));
            const int count = static_cast<int>(records.size());
            if (count == 1) {
                replacement = Terminated(records.front());
                Remember(run, old, *replacement);
                step.Local().push_back(step.Solved(
                    CreateConflictForJobKind(
                        family.found, StrFormat(ConflictText::kAnalogueFound, oldName, step.BaseName()), old),
                    *replacement));
            } else {
                const int kind = count == 0 ? family.notFound : family.several;
                ComPtr<IConflictInfo> parent = CreateConflictForJobKind(
                    kind,
                    count == 0 ? StrFormat(ConflictText::kAnalogueNotFound, oldName, step.BaseName())
                               : StrFormat(ConflictText::kAnalogueSeveral, oldName, count, step.BaseName()),
                    old);
                parent->AddChild(child(kind).Get());
                if (keepNotFound) {
                    parent = step.Solved(parent, old);
                    keepsOld = true;
                }
                step.Local().push_back(parent);
                unresolved.emplace(old.iID, parent);
            }
        }
        if (!keepsOld && !replacement)
            continue;
        FactorList factors;
        FactorList corrections;
        if (keepsOld) {
            factors = step.Kept(*data.Get());
        } else {
            factors = step.Fetch(*replacement);
            corrections = step.FetchCorrections(*replacement);
            family.side.Set(*data.Get(), &*replacement);
            Remember(run, old, *replacement);
        }
        step.WriteJobKindFactors(*data.Get(), factors, step.KeepsFlags());
        if (list && IsRateLine(master, line))
            family.rewrite(*list.Get(), run.options, factors, corrections);
    }
}

} // namespace

_EXTENDED_DATA FreeLineConflictData(CExpenseMaster& master, IFormLine* line)
{
    _EXTENDED_DATA data{};
    const LINE_TYPE_KEY key = LineKeyOf(line);
    const int32_t type = LineKindRowOf(master, line).ChangeSteps(key.iKey).freeRecordType;
    const ComPtr<IExpenseLineData> lineData = QueryExpenseLine(line);
    const void* record = lineData ? lineData->GetRecord() : nullptr;
    if (type == 0 || !record)
        return data;
    data.iType = type;
    std::memcpy(&data.Material, record,
                type == RecordType::Machine ? sizeof(EXPENSE_MACHINE) : sizeof(EXPENSE_MATERIAL));
    return data;
}

_EXTENDED_DATA DetachedLineData(const _EXTENDED_DATA& data)
{
    _EXTENDED_DATA copy = data;
    if (copy.iType == RecordType::Expense) {
        copy.Expense.iMaterialCount = copy.Expense.iMachineCount = copy.Expense.iLabourCount = 0;
        copy.Expense.pMaterials = copy.Expense.pMachines = copy.Expense.pLabourCosts = nullptr;
    }
    return copy;
}

CConflictIndex& JobKindChangeRun::EarlierIndex() const
{
    if (!earlierIndex)
        earlierIndex = std::make_shared<CConflictIndex>(*earlier);
    return *earlierIndex;
}

const JobKindChange kIndexChange{.side = kIndexingSide,
                                 .title = "Смена индексов",
                                 .base = &P::strIndicesBase,
                                 .enabled = &P::fChangeIndices,
                                 .byRate = &P::fSelectIndexJobKindsByRate,
                                 .onlyWithoutJobKind = &P::fOnlyLinesWithoutIndexJobKind,
                                 .useDefault = &P::fUseDefaultIndexJobKind,
                                 .fromPreviousRate = &P::fIndexJobKindFromPrevRate,
                                 .keepNotFound = &P::fKeepIndexJobKindNotFound,
                                 .keepFlags = &P::fKeepIndexFactorFlags,
                                 .found = ConflictKind::IndexingJobKindFound,
                                 .notFound = ConflictKind::IndexingJobKindNotFound,
                                 .several = ConflictKind::IndexingJobKindSeveral,
                                 .solutionSide = 1,
                                 .keep = &SetFactorMultipliersToOne,
                                 .supplies = &IsIndexingFactor,
                                 .findByName = &FindIndexingJobKindsByName,
                                 .findByCode = &FindIndexingJobKindsByCode,
                                 .reapply = &ReapplyIndexing,
                                 .rewrite = &RewriteIndexingFactors,
                                 .proposals = &IndexingProposals,
                                 .regroupForChoice = &RegroupIndexingForChoice};

const JobKindChange kIndirectChange{.side = kIndirectSide,
                                    .title = "Смена косвенных затрат",
                                    .base = &P::strIndirectCostsBase,
                                    .enabled = &P::fChangeIndirectCosts,
                                    .byRate = &P::fSelectIndirectJobKindsByRate,
                                    .onlyWithoutJobKind = &P::fOnlyLinesWithoutIndirectJobKind,
                                    .useDefault = &P::fUseDefaultIndirectJobKind,
                                    .fromPreviousRate = &P::fIndirectJobKindFromPrevRate,
                                    .keepNotFound = &P::fKeepIndirectJobKindNotFound,
                                    .keepFlags = &P::fKeepIndirectFactorFlags,
                                    .found = ConflictKind::IndirectJobKindFound,
                                    .notFound = ConflictKind::IndirectJobKindNotFound,
                                    .several = ConflictKind::IndirectJobKindSeveral,
                                    .solutionSide = 0,
                                    .keep = &ResetFactorMultipliers,
                                    .supplies = &IsNormFactor,
                                    .findByName = &FindIndirectJobKindsByName,
                                    .findByCode = &FindIndirectJobKindsByCode,
                                    .reapply = &ReapplyIndirect,
                                    .rewrite = &RewriteIndirectFactors,
                                    .withCorrections = true,
                                    .carriageByOwnCode = kIndirectJobKindByOwnCode,
                                    .carriageByCode = &P::fTransportIndirectJobKindByCode,
                                    .correctionsOnly = &P::fUpdateFactorsKZOnly,
                                    .clearedRateState = LineFlag::OwnCorrections,
                                    .proposals = &IndirectProposals,
                                    .regroupForChoice = &RegroupIndirectForChoice};

namespace {

HRESULT PrepareIndexChangeOf(CExpenseMaster& master, const JobKindChangeRun& run)
{
    return master.PrepareIndexChange(run.params, run.conflicts, run.progress, run.earlier, run.options,
                                     run.replacements, run.factors);
}

constexpr JobKindChangeWalk kIndexChangeWalk{.title = "Смена индексов",
                                             .enabled = &P::fChangeIndices,
                                             .setup = &PrepareIndexChangeOf,
                                             .step = &BaseChangeSteps::indices};

HRESULT PrepareIndirectCostChangeOf(CExpenseMaster& master, const JobKindChangeRun& run)
{
    return master.PrepareIndirectCostChange(run.params, run.conflicts, run.progress, run.earlier, run.options,
                                            run.replacements, run.factors, run.corrections);
}

constexpr JobKindChangeWalk kIndirectChangeWalk{.title = "Смена косвенных затрат",
                                                .enabled = &P::fChangeIndirectCosts,
                                                .setup = &PrepareIndirectCostChangeOf,
                                                .step = &BaseChangeSteps::indirectCosts};

/// Marks every correction of `list` whose name a used correction of `used` has, ignoring case; false when
/// some used name has none.
bool MarkUsedCorrections(FactorKZList& list, const FactorKZList& used)
{
    const CJobKindUsedFactors names(used);
    bool all = true;
    for (std::uint32_t index = 0; index < names.uCount; ++index) {
        const WideView name(names.ppwcNames[index]);
        bool found = false;
        for (_FACTORKZCALC& correction : list)
            if (EqualsNoCase(WideView(TextOf(correction.wcCorrectFactor)), name)) {
                correction.fUsed = 1;
                found = true;
            }
        all = all && found;
    }
    return all;
}

/// Takes the correction-factor lists over from the conflict that another master of the form recorded when
/// it reloaded them in this change; false when there is none.
bool TakeOverCorrectionFactors(CJobKindChangeStep& step)
{
    CExpenseMaster& master = step.Master();
    const int formId = step.FormId();
    const int anyLine = -1;
    const std::set<int> kinds = {ConflictKind::CorrectionsUpdated, ConflictKind::CorrectionsNotUpdated};
    ConflictList reloads;
    SelectConflicts(reloads, *step.Run().earlier, {.kinds = &kinds, .lineId = &anyLine, .formId = &formId},
                    true);
    for (const ComPtr<IConflictInfo>& reload : reloads) {
        const ComPtr<IUnknown> owner = ResolveConflictOwner(step.Params().pDocument.Get(), reload.Get());
        const ComPtr<CQVKMaster> other = QueryAs<CQVKMaster>(owner.Get());
        if (!other || !GetMasterPropertyInt(other.Get(), Property::ByDefectList))
            continue;
        const ComPtr<IConflictInfo> child =
            CreateConflictFromSource(reload.Get(), {}, -1, step.MasterId(), formId);
        child->ClearChildren();
        reload->AddChild(child.Get());
        if (const ComPtr<IConflictSolution> solution = QueryConflictSolution(reload.Get())) {
            CJobKindState& state = master.JobKindState();
            solution->GetLists(&state.m_lstFactorsKZ, &state.m_lstBaseFactorsKZ);
        }
        return true;
    }
    return false;
}

/// Reloads the master's correction factors of indirect costs from the selected base, keeping which are in
/// use, and records how that went. The master's caches of the corrections of job kinds are emptied first.
void ReloadCorrectionFactors(CJobKindChangeStep& step)
{
    CExpenseMaster& master = step.Master();
    const P& params = step.Params();
    CJobKindState& state = master.JobKindState();
    state.m_mapFactorsJobKindCache.clear();
    state.m_mapBaseFactorsJobKindCache.clear();
    if (!params.fUpdateFactorsKZ && !params.fUpdateFactorsKZOnly)
        return;
    const bool takingOver = GetMasterPropertyInt(&master, Property::ByDefectList) && params.fReuseFactorsKZ;
    if (takingOver && TakeOverCorrectionFactors(step))
        return;

    IHostForm* form = master.GetFormA();
    FactorKZList current;
    // A base that gives no corrections cannot be reloaded from: the lists stay as they are.
    bool correct = LoadFactorsKZFromBase(GetFormPropertyText(form, FormProperty::IndirectNormSetText2),
                                         GetFormPropertyInt(form, FormProperty::IndirectNormSet), current,
                                         ToWide(params.strIndirectCostsBase));
    FactorKZList base = current;
    correct = MarkUsedCorrections(current, state.m_lstFactorsKZ) && correct;
    if (master.FactorsKZListReserved5() == 0 || takingOver)
        correct = MarkUsedCorrections(base, state.m_lstBaseFactorsKZ) && correct;
    else
        base = current;
    const int kind = correct ? ConflictKind::CorrectionsUpdated : ConflictKind::CorrectionsNotUpdated;
    ComPtr<IConflictInfo> conflict = CreateConflictWithFactors(
        kind,
        StrFormat(correct ? ConflictText::kCorrectionsUpdated : ConflictText::kCorrectionsNotUpdated,
                  step.BaseName()),
        state.m_lstFactorsKZ, state.m_lstBaseFactorsKZ);
    if (correct) {
        conflict->SetAttachment(AsUnknown(CreateFactorsKZSolution(current, base).Get()));
        conflict->SetSolved();
        state.m_lstFactorsKZ = std::move(current);
        state.m_lstBaseFactorsKZ = std::move(base);
    }
    step.Local().push_back(conflict);
}

/// The setup of either family.
void PrepareJobKindChange(CExpenseMaster& master, const JobKindChange& family, const JobKindChangeRun& run)
{
    CJobKindChangeStep step(master, family, run);
    if (family.correctionsOnly) {
        ReloadCorrectionFactors(step);
        if (run.params->*family.correctionsOnly) {
            step.HandOver({}, -1);
            return;
        }
    }
    if (run.options & family.side.selectSection)
        ChangeTableJobKind(step);
    else if ((run.options & family.side.selectExpense) && !(run.params->*family.byRate))
        MapJobKindsInUse(step);
    step.HandOver({}, -1);
}

/// A rate of either family picks its job kind anew by its code.
void ChangeJobKindOfRate(CExpenseMaster& master, const JobKindChange& family, const JobKindChangeRun& run,
                         IFormLine* line)
{
    if (!(run.options & family.side.selectExpense))
        return;
    const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line);
    const ComPtr<ICoefficient> list = QueryCoefficientList(line);
    if (!data || !list)
        throw ECOMError(E_NOINTERFACE);
    const SINGLE_EXPENSE* rate = GetLineExpenseRecord(line);
    if (!rate)
        throw EInvalidArg();
    _EXTENDED_DATA lineData{};
    lineData.iType = RecordType::Expense;
    lineData.Expense = *rate;
    lineData = DetachedLineData(lineData);

    CJobKindChangeStep step(master, family, run);
    const int lineId = line->GetLineID();
    // A rate that the change of normative base could not replace keeps its job kind.
    if (step.EarlierConflict(lineId, {ConflictKind::RateNotFound, ConflictKind::RateSeveral}))
        return;
    if (family.clearedRateState)
        line->SetCalcFlags(family.clearedRateState, 0);
    const std::wstring code(TextOf(rate->wcCode));
    const std::wstring name(TextOf(rate->wcName));
    run.progress->SetText(ToAnsi(code) + " - " + ToAnsi(name));
    JOBKIND_RECORD old = NoJobKind();
    family.side.Get(*data.Get(), &old);
    const std::string caption = ToAnsi(GetLinePropertyText(line, LineField::Caption));
    const bool loadsCorrections = run.reserved == 0;
    if (family.correctionsOnly && run.params->*family.correctionsOnly && loadsCorrections) {
        // The job kind stays; its corrections follow the reloaded correction factors.
        const FactorList corrections = step.FetchCorrections(old);
        const bool supplied = (run.options & family.side.useFactors) != 0;
        RegroupRateFactors(
            *list.Get(), &CorrectionsOnlyGroupOf, run.options,
            {{.group = 0}, {.group = 1}, {.group = 2}, {.records = supplied ? &corrections : nullptr}});
        step.HandOver(caption, lineId);
        return;
    }
    if (!(run.params->*family.byRate))
        return;
    if (run.params->*family.onlyWithoutJobKind && old.iID != -1)
        return;
    if (const std::optional<JOBKIND_RECORD> taken = step.LookUpByCode(code, name, lineData, kRateTexts)) {
        family.side.Set(*data.Get(), &*taken);
        const FactorList factors = step.Fetch(*taken);
        const FactorList corrections = loadsCorrections ? step.FetchCorrections(*taken) : FactorList();
        step.WriteJobKindFactors(*data.Get(), factors, step.KeepsFlags());
        family.rewrite(*list.Get(), run.options, factors, corrections);
    }
    step.HandOver(caption, lineId);
}

} // namespace

void ChangeJobKindOfFreeResource(CExpenseMaster& master, const JobKindChange& family,
                                 const JobKindChangeRun& run, IFormLine* line, const std::wstring& code,
                                 const std::wstring& name, const _EXTENDED_DATA& lineData,
                                 const FreeResourceRules& rules)
{
    const P& params = *run.params;
    if (family.correctionsOnly && params.*family.correctionsOnly)
        return;
    if (!(run.options & family.side.selectExpense))
        return;
    const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line);
    if (!data || !QueryCoefficientList(line))
        throw ECOMError(E_NOINTERFACE);
    if (rules.showsProgress)
        run.progress->SetText(ToAnsi(code) + " - " + ToAnsi(name));
    if (!(params.*family.byRate))
        return;
    JOBKIND_RECORD old = NoJobKind();
    family.side.Get(*data.Get(), &old);
    if (params.*family.onlyWithoutJobKind && old.iID != -1)
        return;

    CJobKindChangeStep step(master, family, run);
    const int lineId = line->GetLineID();
    const std::string caption = ToAnsi(GetLinePropertyText(line, LineField::Caption));
    const std::string ansiCode = ToAnsi(code);
    const std::string ansiName = ToAnsi(name);
    std::optional<JOBKIND_RECORD> taken;
    // A carriage that chooses its own job kind picks it by its code, whatever the rate above it has.
    const bool carriageByCode = rules.carriageByCode && family.carriageByCode &&
                                params.*family.carriageByCode && (run.options & family.carriageByOwnCode) &&
                                LineKindRowOf(master, line).carriage;
    const bool byCode = !(params.*family.fromPreviousRate) || carriageByCode;
    if (!byCode) {
        ComPtr<IFormLine> rate;
        if (FAILED(master.FindLine(line, master.LineTypes().base + LT_EXPENSE, rate.Put())) || !rate) {
            step.Local().push_back(CreateConflictForLine(
                family.notFound,
                StrFormat(ConflictText::kFreeJobKindNoRate, ansiCode, ansiName, step.BaseName()), -1,
                lineData, {}, -1, -1, -1));
        } else if (const ComPtr<IConflictInfo> rateConflict = step.EarlierConflict(
                       rate->GetLineID(), {ConflictKind::RateNotFound, ConflictKind::RateSeveral,
                                           family.notFound, family.several})) {
            // The rate waits for its own job kind: the resource waits with it, unless it is a carriage that
            // chooses its own and waits for its price.
            const bool ownChoice = family.carriageByOwnCode && (run.options & family.carriageByOwnCode) &&
                                   LineKindRowOf(master, line).carriage;
            if (!ownChoice || !rules.waitsForPrice || !step.HasEarlierCostConflict(lineId))
                rateConflict->AddChild(
                    CreateConflictFromSource(
                        CreateConflictForLine(family.notFound,
                                              StrFormat(ConflictText::kFreeJobKindRateConflict, ansiCode,
                                                        ansiName, step.BaseName()),
                                              -1, lineData, {}, -1, -1, -1)
                            .Get(),
                        caption, lineId, step.MasterId(), step.FormId())
                        .Get());
        } else if (const ComPtr<IJobKindData> rateData = QueryAs<IJobKindData>(rate.Get())) {
            JOBKIND_RECORD rateJobKind = NoJobKind();
            family.side.Get(*rateData.Get(), &rateJobKind);
            taken = rateJobKind;
            step.Local().push_back(
                step.Solved(CreateConflictForLine(family.found,
                                                  StrFormat(ConflictText::kFreeJobKindFound, ansiCode,
                                                            ansiName, step.BaseName()),
                                                  -1, lineData, {}, -1, -1, -1),
                            rateJobKind));
        }
    } else {
        // A resource whose price the change could not settle keeps its job kind.
        if (rules.waitsForPrice && step.HasEarlierCostConflict(lineId))
            return;
        taken = step.LookUpByCode(code, name, lineData, kFreeTexts);
    }
    if (taken) {
        family.side.Set(*data.Get(), &*taken);
        step.WriteJobKindFactors(*data.Get(), step.Fetch(*taken), byCode && step.KeepsFlags());
    }
    step.HandOver(caption, lineId);
}

namespace {

/// The free lines' wrapper: the line's record as its conflicts carry it, handed to the free-resource step.
HRESULT ChangeFreeLine(CExpenseMaster& master, DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                       CProgressWnd* progress, IFormLine* line, const ConflictList* earlier, uint32_t options,
                       IJobKindReplacementCache* replacements, IJobKindFactorCache* factors,
                       HRESULT (CExpenseMaster::*step)(DATABASE_CHANGE_PARAMS*, ConflictList*, CProgressWnd*,
                                                       IFormLine*, const ConflictList*, uint32_t,
                                                       IJobKindReplacementCache*, IJobKindFactorCache*,
                                                       const std::wstring&, const std::wstring&,
                                                       const _EXTENDED_DATA&))
{
    if (!params || !conflicts || !progress || !line || !earlier || !factors)
        return E_INVALIDARG;
    const _EXTENDED_DATA data = FreeLineConflictData(master, line);
    if (data.iType == 0)
        return E_FAIL;
    // Materials and machines begin alike: their code and name stand at the same places.
    const EXPENSE_MATERIAL& resource = data.Material;
    (master.*step)(params, conflicts, progress, line, earlier, options, replacements, factors,
                   std::wstring(TextOf(resource.wcCode)), std::wstring(TextOf(resource.wcName)), data);
    return S_OK;
}

} // namespace

const JobKindChangeRun& CJobKindChangeHooks::RunOf(JobKindChangeRun& own, DATABASE_CHANGE_PARAMS* params,
                                                   ConflictList* conflicts, CProgressWnd* progress,
                                                   const ConflictList* earlier, uint32_t options,
                                                   IJobKindReplacementCache* replacements,
                                                   IJobKindFactorCache* factors,
                                                   IJobKindFactorCache* corrections, int reserved) const
{
    if (m_walkRun && m_walkRun->Holds(params, conflicts, earlier, options, factors, corrections, reserved))
        return *m_walkRun;
    own = {.params = params,
           .conflicts = conflicts,
           .progress = progress,
           .earlier = earlier,
           .options = options,
           .replacements = replacements,
           .factors = factors,
           .corrections = corrections,
           .reserved = reserved};
    return own;
}

HRESULT CJobKindChangeHooks::ChangeIndices(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                           CProgressWnd* progress, const ConflictList* earlier,
                                           IJobKindReplacementCache* replacements,
                                           IJobKindFactorCache* factors)
{
    return ComBoundary([&] {
        if (!params || !conflicts || !progress || !earlier || !replacements || !factors)
            throw EInvalidArg();
        CExpenseMaster& master = MasterOf(*this);
        const JobKindChangeRun run{.params = params,
                                   .conflicts = conflicts,
                                   .progress = progress,
                                   .earlier = earlier,
                                   .options = master.GetJobKindModuleValue(),
                                   .replacements = replacements,
                                   .factors = factors};
        // The steps of the walk share its look-ups of the base's name and of the earlier conflicts.
        const ScopedValue walking(m_walkRun, &run);
        RunBaseChangeWalk(master, kIndexChangeWalk, run);
    });
}

HRESULT CJobKindChangeHooks::ChangeIndirectCosts(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                                 CProgressWnd* progress, const ConflictList* earlier,
                                                 IJobKindReplacementCache* replacements,
                                                 IJobKindFactorCache* factors)
{
    return ComBoundary([&] {
        if (!params || !conflicts || !progress || !earlier || !replacements || !factors)
            throw EInvalidArg();
        CExpenseMaster& master = MasterOf(*this);
        // The corrections of each job kind, for this call alone.
        const ComPtr<IJobKindFactorCache> corrections = CreateJobKindFactorCache();
        const JobKindChangeRun run{.params = params,
                                   .conflicts = conflicts,
                                   .progress = progress,
                                   .earlier = earlier,
                                   .options = master.GetJobKindModuleValue(),
                                   .replacements = replacements,
                                   .factors = factors,
                                   .corrections = corrections.Get()};
        const ScopedValue walking(m_walkRun, &run);
        RunBaseChangeWalk(master, kIndirectChangeWalk, run);
    });
}

HRESULT CJobKindChangeHooks::PrepareIndirectCostChange(DATABASE_CHANGE_PARAMS* params,
                                                       ConflictList* conflicts, CProgressWnd* progress,
                                                       const ConflictList* earlier, uint32_t options,
                                                       IJobKindReplacementCache* replacements,
                                                       IJobKindFactorCache* factors,
                                                       IJobKindFactorCache* corrections)
{
    return ComBoundary([&] {
        if (!params || !conflicts || !progress || !earlier || !factors || !corrections)
            throw EInvalidArg();
        JobKindChangeRun own;
        PrepareJobKindChange(
            MasterOf(*this), kIndirectChange,
            RunOf(own, params, conflicts, progress, earlier, options, replacements, factors, corrections));
    });
}

HRESULT CJobKindChangeHooks::ChangeIndirectCostsOfExpenseLine(
    DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts, CProgressWnd* progress, IFormLine* line,
    const ConflictList* earlier, uint32_t options, IJobKindReplacementCache* replacements,
    IJobKindFactorCache* factors, IJobKindFactorCache* corrections, int reserved)
{
    return ComBoundary([&] {
        if (!params || !conflicts || !progress || !line || !earlier || !factors || !corrections)
            throw EInvalidArg();
        JobKindChangeRun own;
        ChangeJobKindOfRate(MasterOf(*this), kIndirectChange,
                            RunOf(own, params, conflicts, progress, earlier, options, replacements, factors,
                                  corrections, reserved),
                            line);
    });
}

HRESULT CJobKindChangeHooks::ChangeIndirectJobKindOfFreeResource(
    DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts, CProgressWnd* progress, IFormLine* line,
    const ConflictList* earlier, uint32_t options, IJobKindReplacementCache* replacements,
    IJobKindFactorCache* factors, const std::wstring& code, const std::wstring& name,
    const _EXTENDED_DATA& lineData)
{
    return ComBoundary([&] {
        if (!params || !conflicts || !progress || !line || !earlier || !factors)
            throw EInvalidArg();
        // The walk's run, for its base name and earlier conflicts; a step called alone loads no corrections.
        JobKindChangeRun own;
        const JobKindChangeRun* walk = m_walkRun;
        const JobKindChangeRun& run =
            walk && walk->Holds(params, conflicts, earlier, options, factors, walk->corrections,
                                walk->reserved)
                ? *walk
                : RunOf(own, params, conflicts, progress, earlier, options, replacements, factors);
        ChangeJobKindOfFreeResource(MasterOf(*this), kIndirectChange, run, line, code, name, lineData,
                                    kChangeRules);
    });
}

HRESULT CJobKindChangeHooks::PrepareIndexChange(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                                CProgressWnd* progress, const ConflictList* earlier,
                                                uint32_t options, IJobKindReplacementCache* replacements,
                                                IJobKindFactorCache* factors)
{
    return ComBoundary([&] {
        if (!params || !conflicts || !progress || !earlier || !replacements || !factors)
            throw EInvalidArg();
        JobKindChangeRun own;
        PrepareJobKindChange(
            MasterOf(*this), kIndexChange,
            RunOf(own, params, conflicts, progress, earlier, options, replacements, factors));
    });
}

HRESULT CJobKindChangeHooks::ChangeIndicesOfExpenseLine(DATABASE_CHANGE_PARAMS* params,
                                                        ConflictList* conflicts, CProgressWnd* progress,
                                                        IFormLine* line, const ConflictList* earlier,
                                                        uint32_t options,
                                                        IJobKindReplacementCache* replacements,
                                                        IJobKindFactorCache* factors)
{
    return ComBoundary([&] {
        if (!params || !conflicts || !progress || !line || !earlier || !factors)
            throw EInvalidArg();
        JobKindChangeRun own;
        ChangeJobKindOfRate(MasterOf(*this), kIndexChange,
                            RunOf(own, params, conflicts, progress, earlier, options, replacements, factors),
                            line);
    });
}

HRESULT CJobKindChangeHooks::ChangeIndexJobKindOfFreeResource(
    DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts, CProgressWnd* progress, IFormLine* line,
    const ConflictList* earlier, uint32_t options, IJobKindReplacementCache* replacements,
    IJobKindFactorCache* factors, const std::wstring& code, const std::wstring& name,
    const _EXTENDED_DATA& lineData)
{
    return ComBoundary([&] {
        if (!params || !conflicts || !progress || !line || !earlier || !factors)
            throw EInvalidArg();
        JobKindChangeRun own;
        ChangeJobKindOfFreeResource(
            MasterOf(*this), kIndexChange,
            RunOf(own, params, conflicts, progress, earlier, options, replacements, factors), line, code,
            name, lineData, kChangeRules);
    });
}

HRESULT CJobKindChangeHooks::ChangeIndicesOfUnusedMaterialLine(DATABASE_CHANGE_PARAMS* params,
                                                               ConflictList* conflicts,
                                                               CProgressWnd* progress, IFormLine* line,
                                                               const ConflictList* earlier, uint32_t options,
                                                               IJobKindReplacementCache* replacements,
                                                               IJobKindFactorCache* factors)
{
    return ChangeFreeLine(MasterOf(*this), params, conflicts, progress, line, earlier, options, replacements,
                          factors, &CExpenseMaster::ChangeIndexJobKindOfFreeResource);
}

HRESULT CJobKindChangeHooks::ChangeIndicesOfTransportLine(DATABASE_CHANGE_PARAMS* params,
                                                          ConflictList* conflicts, CProgressWnd* progress,
                                                          IFormLine* line, const ConflictList* earlier,
                                                          uint32_t options,
                                                          IJobKindReplacementCache* replacements,
                                                          IJobKindFactorCache* factors)
{
    return ChangeFreeLine(MasterOf(*this), params, conflicts, progress, line, earlier, options, replacements,
                          factors, &CExpenseMaster::ChangeIndexJobKindOfFreeResource);
}

HRESULT CJobKindChangeHooks::ChangeIndicesOfLadingLine(DATABASE_CHANGE_PARAMS* params,
                                                       ConflictList* conflicts, CProgressWnd* progress,
                                                       IFormLine* line, const ConflictList* earlier,
                                                       uint32_t options,
                                                       IJobKindReplacementCache* replacements,
                                                       IJobKindFactorCache* factors)
{
    return ChangeFreeLine(MasterOf(*this), params, conflicts, progress, line, earlier, options, replacements,
                          factors, &CExpenseMaster::ChangeIndexJobKindOfFreeResource);
}

HRESULT CJobKindChangeHooks::ChangeIndicesOfUnloadingLine(DATABASE_CHANGE_PARAMS* params,
                                                          ConflictList* conflicts, CProgressWnd* progress,
                                                          IFormLine* line, const ConflictList* earlier,
                                                          uint32_t options,
                                                          IJobKindReplacementCache* replacements,
                                                          IJobKindFactorCache* factors)
{
    return ChangeFreeLine(MasterOf(*this), params, conflicts, progress, line, earlier, options, replacements,
                          factors, &CExpenseMaster::ChangeIndexJobKindOfFreeResource);
}

HRESULT CJobKindChangeHooks::ChangeIndicesOfUnusedMachineLine(DATABASE_CHANGE_PARAMS* params,
                                                              ConflictList* conflicts, CProgressWnd* progress,
                                                              IFormLine* line, const ConflictList* earlier,
                                                              uint32_t options,
                                                              IJobKindReplacementCache* replacements,
                                                              IJobKindFactorCache* factors)
{
    return ChangeFreeLine(MasterOf(*this), params, conflicts, progress, line, earlier, options, replacements,
                          factors, &CExpenseMaster::ChangeIndexJobKindOfFreeResource);
}

HRESULT CJobKindChangeHooks::ChangeIndirectCostsOfUnusedMaterialLine(
    DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts, CProgressWnd* progress, IFormLine* line,
    const ConflictList* earlier, uint32_t options, IJobKindReplacementCache* replacements,
    IJobKindFactorCache* factors)
{
    return ChangeFreeLine(MasterOf(*this), params, conflicts, progress, line, earlier, options, replacements,
                          factors, &CExpenseMaster::ChangeIndirectJobKindOfFreeResource);
}

HRESULT CJobKindChangeHooks::ChangeIndirectCostsOfTransportLine(DATABASE_CHANGE_PARAMS* params,
                                                                ConflictList* conflicts,
                                                                CProgressWnd* progress, IFormLine* line,
                                                                const ConflictList* earlier, uint32_t options,
                                                                IJobKindReplacementCache* replacements,
                                                                IJobKindFactorCache* factors)
{
    return ChangeFreeLine(MasterOf(*this), params, conflicts, progress, line, earlier, options, replacements,
                          factors, &CExpenseMaster::ChangeIndirectJobKindOfFreeResource);
}

HRESULT CJobKindChangeHooks::ChangeIndirectCostsOfLadingLine(DATABASE_CHANGE_PARAMS* params,
                                                             ConflictList* conflicts, CProgressWnd* progress,
                                                             IFormLine* line, const ConflictList* earlier,
                                                             uint32_t options,
                                                             IJobKindReplacementCache* replacements,
                                                             IJobKindFactorCache* factors)
{
    return ChangeFreeLine(MasterOf(*this), params, conflicts, progress, line, earlier, options, replacements,
                          factors, &CExpenseMaster::ChangeIndirectJobKindOfFreeResource);
}

HRESULT CJobKindChangeHooks::ChangeIndirectCostsOfUnloadingLine(DATABASE_CHANGE_PARAMS* params,
                                                                ConflictList* conflicts,
                                                                CProgressWnd* progress, IFormLine* line,
                                                                const ConflictList* earlier, uint32_t options,
                                                                IJobKindReplacementCache* replacements,
                                                                IJobKindFactorCache* factors)
{
    return ChangeFreeLine(MasterOf(*this), params, conflicts, progress, line, earlier, options, replacements,
                          factors, &CExpenseMaster::ChangeIndirectJobKindOfFreeResource);
}

HRESULT CJobKindChangeHooks::ChangeIndirectCostsOfUnusedMachineLine(
    DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts, CProgressWnd* progress, IFormLine* line,
    const ConflictList* earlier, uint32_t options, IJobKindReplacementCache* replacements,
    IJobKindFactorCache* factors)
{
    return ChangeFreeLine(MasterOf(*this), params, conflicts, progress, line, earlier, options, replacements,
                          factors, &CExpenseMaster::ChangeIndirectJobKindOfFreeResource);
}
