#include "master/basechange/job_kind_change_step.h"

#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/text.h"
#include "host/database_change.h"
#include "host/expense_master.h"
#include "host/job_kind_data.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/conflict_kinds.h"
#include "master/basechange/conflict_objects.h"
#include "master/basechange/conflict_search.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/jobkinds/factor_sets.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/job_kind_sides.h"
#include "refdb/facade_results.h"

#include <algorithm>
#include <cstring>

namespace {

/// The form's catalogues and periods, with the selected base in place of the form's.
JobKindSources SourcesIn(CExpenseMaster& master, const std::wstring& base)
{
    JobKindSources sources = JobKindSourcesOf(master);
    sources.indexBase = sources.indirectBase = base;
    return sources;
}

} // namespace

const CodeTexts kRateTexts{ConflictText::kRateJobKindFound, ConflictText::kRateJobKindNotFound,
                           ConflictText::kRateJobKindSeveral, ConflictText::kRateJobKindNoDefault};
const CodeTexts kFreeTexts{ConflictText::kFreeJobKindFound, ConflictText::kFreeJobKindNotFound,
                           ConflictText::kFreeJobKindSeveral, ConflictText::kFreeJobKindNoDefault};

JOBKIND_RECORD Terminated(JOBKIND_RECORD record)
{
    TerminateText(record.wcName);
    return record;
}

std::string NameOf(const JOBKIND_RECORD& jobKind)
{
    return ToAnsi(TextOf(jobKind.wcName));
}

void Remember(const JobKindChangeRun& run, const JOBKIND_RECORD& old, const JOBKIND_RECORD& replacement)
{
    if (run.replacements)
        run.replacements->SetReplacement(&old, &replacement);
}

CJobKindChangeStep::CJobKindChangeStep(CExpenseMaster& master, const JobKindChange& family,
                                       const JobKindChangeRun& run)
    : m_master(master), m_family(family), m_run(run), m_params(*run.call.params),
      m_baseCode(ToWide(m_params.*family.base)), m_sources(SourcesIn(master, m_baseCode)),
      m_masterId(master.GetMasterID()), m_formId(master.FormProxy().GetFormID())
{
}

const std::string& CJobKindChangeStep::BaseName() const
{
    if (!m_run.baseName)
        m_run.baseName = ReportedBaseName(m_baseCode);
    return *m_run.baseName;
}

FactorList CJobKindChangeStep::Fetch(const JOBKIND_RECORD& jobKind) const
{
    FactorList factors;
    if (m_run.factors->GetFactors(&jobKind, &factors) == S_OK)
        return factors;
    if (!LoadSideFactors(m_sources, m_family.side, jobKind, factors))
        factors.clear();
    m_run.factors->SetFactors(&jobKind, &factors);
    return factors;
}

FactorList CJobKindChangeStep::FetchCorrections(const JOBKIND_RECORD& jobKind) const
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

bool CJobKindChangeStep::HasEarlierCostConflict(int lineId) const
{
    std::set<int> kinds = {ConflictKind::FreeResourceNotFoundCurrent,
                           ConflictKind::FreeResourceSeveralCurrent};
    const ComPtr<IExpenseMaster> model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&m_master));
    if (!model || !model->IsAverageMachinistGradeUsed())
        kinds.insert({ConflictKind::FreeResourceNotFound, ConflictKind::FreeResourceSeveral});
    return EarlierConflict(lineId, kinds) != nullptr;
}

FactorList CJobKindChangeStep::Kept(IJobKindData& data) const
{
    FactorList kept;
    for (EXPENSE_FACTOR factor : ReadJobKindFactors(data, m_family.side))
        if (m_family.supplies(factor.iType))
            kept.push_back(*m_family.keep(&factor));
    return kept;
}

void CJobKindChangeStep::WriteJobKindFactors(IJobKindData& data, FactorList factors, bool keepFlags) const
{
    const FactorList previous = ReadJobKindFactors(data, m_family.side);
    m_family.side.Clear(data);
    for (EXPENSE_FACTOR& factor : factors) {
        if (keepFlags)
            factor.dwFlags = FindJobKindValue(&previous, factor.iType, factor.dwFlags);
        m_family.side.Add(data, &factor);
    }
}

bool CJobKindChangeStep::KeepsFlags() const
{
    return m_params.*m_family.keepFlags != 0;
}

ComPtr<IConflictInfo> CJobKindChangeStep::Solved(ComPtr<IConflictInfo> conflict,
                                                 const JOBKIND_RECORD& jobKind) const
{
    conflict->SetAttachment(AsUnknown(MakeJobKindSolution(jobKind, 1, m_family.solutionSide).Get()));
    conflict->SetSolved();
    return conflict;
}

std::optional<JOBKIND_RECORD> CJobKindChangeStep::LookUpByCode(const std::wstring& code,
                                                               const std::wstring& name,
                                                               const _EXTENDED_DATA& lineData,
                                                               const CodeTexts& texts)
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
            m_local.push_back(conflict(m_family.several,
                                       StrFormat(texts.noDefault, ansiCode, ansiName, count, BaseName())));
    } else if (count > 1) {
        m_local.push_back(
            conflict(m_family.several, StrFormat(texts.several, ansiCode, ansiName, count, BaseName())));
    } else {
        m_local.push_back(
            conflict(m_family.notFound, StrFormat(texts.notFound, ansiCode, ansiName, BaseName())));
    }
    if (taken)
        m_local.push_back(
            Solved(conflict(m_family.found, StrFormat(texts.found, ansiCode, ansiName, BaseName())), *taken));
    return taken;
}

void CJobKindChangeStep::HandOver(const std::string& title, int lineId) const
{
    for (const ComPtr<IConflictInfo>& conflict : m_local)
        m_run.call.conflicts->push_back(
            CreateConflictFromSource(conflict.Get(), title, lineId, m_masterId, m_formId));
}

ComPtr<IConflictInfo> CJobKindChangeStep::EarlierConflict(int lineId, const std::set<int>& kinds) const
{
    const ConflictCriteria criteria{
        .kinds = &kinds, .lineId = &lineId, .masterId = &m_masterId, .formId = &m_formId};
    return m_run.EarlierIndex().Find(criteria, true);
}

CConflictIndex& JobKindChangeRun::EarlierIndex() const
{
    if (!earlierIndex)
        earlierIndex = std::make_shared<CConflictIndex>(*call.earlier);
    return *earlierIndex;
}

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
