// The two job kinds of a rate as it is put into a line: looked up by the rate's code in the reference
// bases, chosen by the user where the options ask for it, and written into the line with the coefficients
// they bring.

#include "master/jobkinds/job_kind_setup.h"

#include "common/host_records.h"
#include "common/host_text.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/expense_master.h"
#include "host/host_document.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "master/lines/line_attributes.h"
#include "master/expense/line_kinds.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/factor_sets.h"
#include "master/jobkinds/job_kind_assignment.h"
#include "master/jobkinds/job_kind_loaders.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/job_kind_sides.h"
#include "refdb/facade.h"
#include "refdb/facade_results.h"

#include <algorithm>

namespace {

/// The candidate of an id; nothing for -1 or an id that none has.
const JOBKIND_RECORD* CandidateOf(const std::vector<JOBKIND_RECORD>& candidates, int id)
{
    if (id == -1)
        return nullptr;
    const auto found = std::find_if(candidates.begin(), candidates.end(),
                                    [&](const JOBKIND_RECORD& candidate) { return candidate.iID == id; });
    return found == candidates.end() ? nullptr : &*found;
}

template <size_t N>
void Put(wchar_t (&field)[N], const std::wstring& text)
{
    CopyText(field, WideView(text));
}

/// Removes every coefficient of the record's type from the line's list and appends the record.
void ReplaceFactorsOfType(ICoefficient& list, const EXPENSE_FACTOR& factor)
{
    for (int32_t index = 0; index < list.GetCount();) {
        EXPENSE_FACTOR present = MakeFactorReadDefaults();
        if (SUCCEEDED(list.GetFactor(index, &present)) && present.iType == factor.iType) {
            list.DeleteFactor(index);
            index = 0;
        } else
            ++index;
    }
    list.AddFactor(&factor);
}

bool IsNormType(int type)
{
    return type == SI_OVERHEAD || type == SI_PROFIT || type == SI_OVERHEAD_BASE || type == SI_PROFIT_BASE;
}

/// The coefficients one side of the line takes under the option word: none, the section's or its job
/// kind's from the base.
FactorList SideFactors(CExpenseMaster& master, const JobKindSide& side, const JOBKIND_RECORD& jobKind,
                       const JobKindSources& sources)
{
    const uint32_t options = master.Options().jobKindOptions;
    FactorList factors;
    if (options & side.selectNone)
        return factors;
    if (options & side.selectSection)
        return (master.JobKindState().*side.section).factors;
    if ((options & side.selectExpense) && !LoadSideFactors(sources, side, jobKind, factors))
        factors.clear();
    return factors;
}

} // namespace

JOBKIND_SETUP_PARAMS::JOBKIND_SETUP_PARAMS() : indexing(NoJobKind()), indirect(NoJobKind()) {}

void FillChoiceRequest(JOBKIND_SELECT_REQUEST& request, const JOBKIND_SETUP_PARAMS& params)
{
    Put(request.wcIndexBaseCode, params.indexBaseCode);
    Put(request.wcIndirectBaseCode, params.indirectBaseCode);
    Put(request.wcRateBaseCode, params.rateBaseCode);
    Put(request.wcIndexCatalogue, params.indexCatalogue);
    request.iYear = params.year;
    request.iMonth = params.month;
    Put(request.wcIndirectCatalogue, params.indirectCatalogue);
    request.iIndirectYear = params.indirectYear;
    Put(request.wcRateCode, params.rateCode);
    Put(request.wcRateName, params.rateName);
}

bool JOBKIND_SETUP_PARAMS::HasSources() const
{
    return (!indexCatalogue.empty() && !indirectCatalogue.empty()) ||
           (!rateBaseCode.empty() && !indexBaseCode.empty() && !indirectBaseCode.empty());
}

void CJobKindHooks::SetupLineJobKinds(IFormLine* line, const wchar_t* code, int32_t value)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!line || !code || master.MasterKind() == MasterKindCode::Mtsn)
        return;
    const ComPtr<IJobKindAndWorkTypeSetup> setup =
        QueryAs<IJobKindAndWorkTypeSetup>(static_cast<CQVKMaster*>(&master));
    if (!setup)
        return;
    const JobKindSources sources = JobKindSourcesOf(master);
    const std::wstring rateBase = ToWide(GetLineBaseCode(master, line));
    const std::wstring indexCatalogue = ToWide(sources.priceZone);
    const std::wstring indirectCatalogue = ToWide(sources.normSet);
    setup->AssignLineJobKinds(line, code, indexCatalogue.c_str(), master.Year(), master.Month(),
                              indirectCatalogue.c_str(), sources.normYear, value, rateBase.c_str(),
                              sources.indexBase.c_str(), sources.indirectBase.c_str());
}

void SetTextValue(CExpenseMaster& master, IFormLine* line, const std::string& text)
{
    master.SetupLineJobKinds(line, ToWide(text).c_str(), 0);
}

BASE_POSITION CJobKindHooks::RatePositionOf(int32_t itemId) const
{
    BASE_POSITION position{};
    position.iExpenseID = itemId;
    if (itemId != 0 && m_ratePosition.iExpenseID == itemId)
        position.iBaseID = m_ratePosition.iBaseID;
    return position;
}

bool CJobKindHooks::AssignJobKindsFromRate(JOBKIND_SETUP_PARAMS* params, int32_t value)
{
    CExpenseMaster& master = MasterOf(*this);
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    // A rate without a name is still a rate: its name is only shown in the selection window.
    if (!params || params->rateCode.empty() || !params->HasSources() || !facade.GetCurrentBaseFactors)
        return false;
    JOBKIND_SELECT_REQUEST request{};
    FillChoiceRequest(request, *params);

    const int32_t flags = master.DocumentLink().Flags();
    if (flags & DocumentFlag::TechPartFactors)
        request.fFactors = 1;
    if (flags & DocumentFlag::BaseFactors)
        LoadFactorListFromBase(params->rateCode, params->rateBaseCode, params->rateFactors,
                               RatePositionOf(value));

    const uint32_t options = master.Options().jobKindOptions;
    if (options & SELECT_EXPENSE_INDICIAL) {
        bool resolved = false;
        if (options & USE_DEFAULT_JOBKIND_INDICIAL) {
            std::vector<JOBKIND_RECORD> candidates;
            int preferred = -1;
            FindIndexingJobKindsForRate(params->indexCatalogue, params->year, params->month, params->rateCode,
                                        candidates, &preferred, params->indexBaseCode);
            if (const JOBKIND_RECORD* found = CandidateOf(candidates, preferred)) {
                params->indexing = *found;
                resolved = true;
            }
        }
        if (!resolved) {
            request.fIndexJobKind = 1;
            request.iIndexResult = params->indexingByComponent == 0;
        }
    } else if (options & SELECT_NONE_INDICIAL)
        params->indexing = NoJobKind();
    else if (options & SELECT_SECTION_INDICIAL)
        params->indexing = master.JobKindState().indexing.jobKind;

    if (options & SELECT_EXPENSE_INDIRECT) {
        bool resolved = false;
        if (options & USE_DEFAULT_JOBKIND_INDIRECT) {
            std::vector<JOBKIND_RECORD> candidates;
            int preferred = -1;
            FindIndirectJobKindsForRate(ToAnsi(params->indirectCatalogue), params->indirectYear,
                                        params->rateCode, candidates, &preferred, params->indirectBaseCode);
            if (const JOBKIND_RECORD* found = CandidateOf(candidates, preferred)) {
                params->indirect = *found;
                resolved = true;
            }
        }
        if (!resolved) {
            request.fIndirectJobKind = 1;
            request.iIndirectResult = params->indirectByComponent == 0;
        }
    } else if (options & SELECT_NONE_INDIRECT)
        params->indirect = NoJobKind();
    else if (options & SELECT_SECTION_INDIRECT)
        params->indirect = master.JobKindState().indirect.jobKind;

    // Automatic rates of a model import keep the job kinds found so far and take no coefficients of the base.
    const bool importingModel = master.ResourceState().bimImports != 0;
    if (!importingModel && (request.fIndexJobKind || request.fIndirectJobKind || request.fFactors)) {
        TaskPtr<BASE_FACTOR> chosen;
        facade.GetCurrentBaseFactors(&request, &params->indexing, &params->indirect, chosen.Put());
        TerminateText(params->indexing.wcName);
        TerminateText(params->indirect.wcName);
        const CountedArray<BASE_FACTOR> records{request.iFactorCount, chosen.Get()};
        for (const BASE_FACTOR& record : records) {
            EXPENSE_FACTOR factor = MakeFactorReadDefaults();
            ConvertFactorRecordFromAnsi(factor, record);
            params->chosenFactors.push_back(factor);
        }
        params->indexingByComponent = request.iIndexResult == 0;
        params->indirectByComponent = request.iIndirectResult == 0;
    }
    return true;
}

void CJobKindHooks::SetLineJobKindFactors(IFormLine* line, const std::vector<EXPENSE_FACTOR>* rateFactors,
                                          const std::vector<EXPENSE_FACTOR>* chosenFactors)
{
    if (const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line); data && rateFactors)
        for (const EXPENSE_FACTOR& factor : *rateFactors)
            data->Reserved15(&factor);
    if (const ComPtr<ICoefficient> list = QueryAs<ICoefficient>(line); list && chosenFactors)
        for (const EXPENSE_FACTOR& factor : *chosenFactors)
            list->AddFactor(&factor);
}

void CJobKindHooks::SetLineJobKinds(IFormLine* line, const JOBKIND_RECORD* indexing,
                                    const uint8_t* indexingByComponent, const JOBKIND_RECORD* indirect,
                                    const uint8_t* indirectByComponent, const JobKindSources& sources)
{
    CExpenseMaster& master = MasterOf(*this);
    const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line);
    const ComPtr<ICoefficient> list = QueryAs<ICoefficient>(line);
    if (!line || !indexingByComponent || !indirectByComponent || !data || !list)
        return;
    const uint32_t options = master.Options().jobKindOptions;
    const JOBKIND_RECORD indexingKind = indexing ? *indexing : NoJobKind();
    const JOBKIND_RECORD indirectKind = indirect ? *indirect : NoJobKind();
    data->SetIndexingJobKind(&indexingKind);
    data->SetIndirectJobKind(&indirectKind);
    if (indexingKind.iID == -1)
        master.NotifyDocument(Notice::IndexingJobKindChanged, line, -1);
    if (indirectKind.iID == -1)
        master.NotifyDocument(Notice::IndirectJobKindChanged, line, -1);
    data->ClearIndexingFactors();
    data->ClearIndirectFactors();

    const FactorList indices = SideFactors(master, kIndexingSide, indexingKind, sources);
    const FactorList norms = SideFactors(master, kIndirectSide, indirectKind, sources);
    const bool ownIndirect = (options & SELECT_EXPENSE_INDIRECT) && !(options & SELECT_NONE_INDIRECT) &&
                             !(options & SELECT_SECTION_INDIRECT);
    // A line that keeps its own corrections takes none of its job kind's, and loses none of its own.
    const bool ownCorrections = (line->GetCalcFlags() & LineFlag::OwnCorrections) != 0;
    const bool takesCorrections = ownIndirect && (options & USE_JOBKIND_INDIRECT) && !ownCorrections;
    // A load that fails gives none, as when the job kinds are applied again.
    const FactorList corrections =
        takesCorrections ? LoadUsedJobKindCorrections(master, sources, indirectKind) : FactorList{};

    const bool ownIndexing = (options & SELECT_EXPENSE_INDICIAL) != 0;
    // Each index of the job kind takes the place of those the line had, so that the line holds one, which
    // stays when the job kinds are applied again: that keeps the first job-kind index a line holds.
    for (EXPENSE_FACTOR factor : indices)
        if (factor.iType == SI_INDEXING) {
            SetApplication(factor, *indexingByComponent != 0, LF_COMPONENT);
            if (!*indexingByComponent)
                factor.fSingle = 1;
            data->AddIndexingFactor(&factor);
            if (ownIndexing && (options & USE_INDICIAL)) {
                factor.dwFlags |= LF_JOBKIND_INDICIAL;
                ReplaceFactorsOfType(*list.Get(), factor);
            }
        }
    for (EXPENSE_FACTOR factor : indices)
        if (IsNormType(factor.iType)) {
            SetApplication(factor, *indexingByComponent != 0, LF_FOT);
            data->AddIndexingFactor(&factor);
            if (ownIndexing && (options & USE_JOBKIND_INDIRECT)) {
                factor.dwFlags |= LF_JOBKIND_INDICIAL;
                ReplaceFactorsOfType(*list.Get(), factor);
            }
        }
    for (EXPENSE_FACTOR factor : norms)
        if (IsNormType(factor.iType)) {
            SetApplication(factor, *indirectByComponent != 0, LF_FOT);
            data->AddIndirectFactor(&factor);
            if ((options & SELECT_EXPENSE_INDIRECT) && (options & USE_JOBKIND_INDIRECT)) {
                factor.dwFlags |= LF_JOBKIND_INDIRECT;
                ReplaceFactorsOfType(*list.Get(), factor);
            }
        }
    if (!takesCorrections)
        return;
    // The job kind's corrections replace those a job kind gave before, also by none, so that they apply
    // once however often the job kinds are written and none stays from a job kind the line no longer has.
    const FactorList present = ReadLineFactors(*list.Get());
    FactorList kept;
    for (const EXPENSE_FACTOR& factor : present)
        if (!(factor.dwFlags & LF_JOBKIND_INDIRECT) || factor.iType < SI_PROFIT_CORRECTION ||
            factor.iType > SI_PROFIT_BASE_CORRECTION)
            kept.push_back(factor);
    if (corrections.empty() && kept.size() == present.size())
        return;
    FactorList added = corrections;
    MarkFactors(added, LF_JOBKIND_INDIRECT);
    AppendFactors(kept, added);
    RewriteLineFactors(*list.Get(), kept);
}

void CJobKindSetup::SetWorkTypeText(IFormLine* line, LPCWSTR text)
{
    if (!line)
        return;
    if (IHostDocument* document = m_master.Document(); document && document->CanChange() == 0)
        return;
    line->SetWorkTypeText(MakeHostText(WideView(text ? text : L"")).Get());
}

void CJobKindSetup::AssignLineJobKinds(IFormLine* line, LPCWSTR rateCode, LPCWSTR indexCatalogue, int year,
                                       int month, LPCWSTR indirectCatalogue, int indirectYear, int value,
                                       LPCWSTR rateBaseCode, LPCWSTR indexBaseCode, LPCWSTR indirectBaseCode)
{
    if (!line || !rateCode)
        return;
    JOBKIND_SETUP_PARAMS params;
    const auto text = [](LPCWSTR value) { return std::wstring(value ? value : L""); };
    params.rateCode = rateCode;
    params.indexCatalogue = text(indexCatalogue);
    params.indirectCatalogue = text(indirectCatalogue);
    params.rateBaseCode = text(rateBaseCode);
    params.indexBaseCode = text(indexBaseCode);
    params.indirectBaseCode = text(indirectBaseCode);
    params.year = year;
    params.month = month;
    params.indirectYear = indirectYear;
    // The rate's name comes from its record; a line without one is no rate.
    const SINGLE_EXPENSE* rate = GetLineExpenseRecord(line);
    if (!params.HasSources() || !rate)
        return;
    params.rateName = std::wstring(TextOf(rate->wcName));
    if (!m_master.AssignJobKindsFromRate(&params, value))
        return;
    m_master.SetLineJobKindFactors(line, &params.rateFactors, &params.chosenFactors);
    // The coefficients come from the catalogues and bases that the job kinds were found in.
    const JobKindSources sources{ToAnsi(params.indexCatalogue),
                                 ToAnsi(params.indirectCatalogue),
                                 params.indirectYear,
                                 params.indexBaseCode,
                                 params.indirectBaseCode,
                                 m_master.FactorsKZListReserved5() == 0,
                                 params.year,
                                 params.month};
    m_master.SetLineJobKinds(line, &params.indexing, &params.indexingByComponent, &params.indirect,
                             &params.indirectByComponent, sources);
}
