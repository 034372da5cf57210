#include "master/priceupdate/recalc_price.h"

#include "master/expense/line_kind_table.h"
#include "master/priceupdate/price_update_steps.h"

#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/registry_key.h"
#include "common/text.h"
#include "host/expense_master.h"
#include "host/host_document.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "host/job_kind_receiver.h"
#include "host/line_kinds.h"
#include "master/expense/line_kinds.h"
#include "master/lines/resource_record.h"
#include "master/jobkinds/correction_factors.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/factor_sets.h"
#include "master/jobkinds/job_kind_lines.h"
#include "master/jobkinds/job_kind_loaders.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/job_kind_sides.h"
#include "master/priceupdate/resource_repricing.h"
#include "master/summary/statement_source.h"
#include "refdb/facade.h"

namespace {

/// What a line's job kinds now supply.
struct JobKindLists
{
    FactorList indices;
    FactorList norms;
    FactorList corrections;
};

/// A line's coefficients as the rewrite sorts them, and its own ones as they were.
struct FactorBuckets
{
    FactorList others;
    FactorList indexing;
    FactorList norms;
    FactorList corrections;
    FactorList ownIndexing;
    FactorList ownNorms;
    FactorList ownCorrections;
};

bool IsNormType(int type)
{
    return NormIndex(type) >= 0;
}

std::wstring IndexBase(CExpenseMaster& master)
{
    return ToWide(GetFormPropertyText(master.GetFormA(), FormProperty::IndexBase));
}

std::wstring IndirectBase(CExpenseMaster& master)
{
    return ToWide(GetFormPropertyText(master.GetFormA(), FormProperty::IndirectCostBase));
}

void ReloadLineIndexingFactors(CExpenseMaster& master, bool byComponents, IJobKindData& data,
                               const PRICE_BASE_CONTEXT& context, FactorList& out)
{
    JOBKIND_RECORD jobKind = NoJobKind();
    data.GetIndexingJobKind(&jobKind);
    data.ClearIndexingFactors();
    LoadJobKindIndexingFactors(context.firstBase, context.year, context.month, jobKind, out,
                               IndexBase(master));
    for (EXPENSE_FACTOR& factor : out) {
        if (factor.iType == SI_INDEXING) {
            factor.dwFlags &= ~(LF_DIRECT | LF_COMPONENT);
            factor.dwFlags |= LF_JOBKIND_INDICIAL | (byComponents ? LF_COMPONENT : LF_DIRECT);
        }
        data.AddIndexingFactor(&factor);
    }
}

void ReloadLineIndirectFactors(CExpenseMaster& master, IJobKindData& data, const PRICE_BASE_CONTEXT& context,
                               JobKindLists& lists, bool noCorrections)
{
    JOBKIND_RECORD jobKind = NoJobKind();
    data.GetIndirectJobKind(&jobKind);
    data.ClearIndirectFactors();
    LoadJobKindIndirectNorms(context.secondBase, context.priceLevel, jobKind, lists.norms, false,
                             IndirectBase(master));
    for (EXPENSE_FACTOR& norm : lists.norms) {
        norm.dwFlags |= LF_JOBKIND_INDIRECT;
        data.AddIndirectFactor(&norm);
    }
    if (noCorrections)
        return;
    const CJobKindUsedFactors used(master.JobKindState().m_lstFactorsKZ);
    LoadJobKindIndirectCorrections(context.secondBase, context.priceLevel, jobKind, lists.corrections,
                                   used.Empty() ? nullptr : &used, false, IndirectBase(master));
}

FactorBuckets SortLineFactorsForJobKinds(ICoefficient& list, JobKindLists& lists,
                                         const RECALC_PRICE_STATE& state, int32_t flags)
{
    FactorBuckets buckets;
    for (EXPENSE_FACTOR factor : ReadLineFactors(list)) {
        if (IsNormType(factor.iType)) {
            if (!(factor.dwFlags & (LF_JOBKIND_INDICIAL | LF_JOBKIND_INDIRECT)))
                buckets.ownNorms.push_back(factor);
            if (!(flags & RecalcFlag::Indirect)) {
                buckets.norms.push_back(factor);
                continue;
            }
            for (EXPENSE_FACTOR& norm : lists.norms)
                if (norm.iType == factor.iType) {
                    if (!state.bytes[PriceStateByte::ServiceAvailable] ||
                        state.bytes[PriceStateByte::KeepIndirectFlags])
                        norm.dwFlags = factor.dwFlags;
                    break;
                }
        } else if (factor.iType == SI_INDEXING) {
            if (!(factor.dwFlags & LF_JOBKIND_INDICIAL))
                buckets.ownIndexing.push_back(factor);
            if (!(flags & RecalcFlag::Indexing)) {
                buckets.indexing.push_back(factor);
                continue;
            }
            EXPENSE_FACTOR* supplied = nullptr;
            for (EXPENSE_FACTOR& index : lists.indices)
                if (index.iType == SI_INDEXING) {
                    supplied = &index;
                    break;
                }
            if (supplied && (!state.bytes[PriceStateByte::ServiceAvailable] ||
                             state.bytes[PriceStateByte::KeepIndexingFlags])) {
                supplied->dwFlags = factor.dwFlags;
                continue;
            }
            factor.dblDir = factor.dblSal = factor.dblMach = factor.dblMat = factor.dblMachSal = 1.0;
            CopyText(factor.wcName, L"Индексация");
            factor.wcReason[0] = 0;
            buckets.indexing.push_back(factor);
            if (!supplied)
                lists.indices.push_back(factor);
        } else if (IsCorrectionType(factor.iType)) {
            if (!(factor.dwFlags & LF_JOBKIND_INDIRECT))
                buckets.ownCorrections.push_back(factor);
            buckets.corrections.push_back(factor);
        } else
            buckets.others.push_back(factor);
    }
    return buckets;
}

/// Rewrites the list. A part that the options keep out of the list keeps the line's own records as they
/// were and loses only what a job kind supplied.
void WriteLineFactorsWithJobKinds(ICoefficient& list, const JobKindLists& lists, const FactorBuckets& buckets,
                                  uint32_t options, int32_t flags, bool keepCorrections)
{
    FactorList written = buckets.others;
    if ((options & USE_INDICIAL) && (options & SELECT_EXPENSE_INDICIAL))
        AppendFactors(written, flags & RecalcFlag::Indexing ? lists.indices : buckets.indexing);
    else
        AppendFactors(written, buckets.ownIndexing);
    if ((options & USE_JOBKIND_INDIRECT) && (options & SELECT_EXPENSE_INDIRECT)) {
        AppendFactors(written, flags & RecalcFlag::Indirect ? lists.norms : buckets.norms);
        AppendFactors(written, !(flags & RecalcFlag::Indirect) || keepCorrections ? buckets.corrections
                                                                                  : lists.corrections);
    } else {
        AppendFactors(written, buckets.ownNorms);
        // A line that keeps its own corrections keeps every one of them.
        AppendFactors(written, keepCorrections ? buckets.corrections : buckets.ownCorrections);
    }
    RewriteLineFactors(list, written);
}

/// Which parts of a line's job kinds the run handles, and which it chooses anew.
struct Reselection
{
    bool indexingHandled = false;
    bool indirectHandled = false;
    bool chooseIndexing = false;
    bool chooseIndirect = false;
    bool sectionOrNoIndirect = false;
};

Reselection PlanReselection(CExpenseMaster& master, int32_t flags, uint32_t options, IJobKindData& data)
{
    Reselection plan;
    JOBKIND_RECORD indexing = NoJobKind();
    JOBKIND_RECORD indirect = NoJobKind();
    data.GetIndexingJobKind(&indexing);
    data.GetIndirectJobKind(&indirect);
    if (flags & RecalcFlag::Indexing) {
        plan.indexingHandled =
            (options & (SELECT_EXPENSE_INDICIAL | SELECT_SECTION_INDICIAL | SELECT_NONE_INDICIAL)) != 0;
        if (options & SELECT_EXPENSE_INDICIAL)
            plan.chooseIndexing = indexing.iID != -1 || (flags & RecalcFlag::IndexingEvenWithout);
        else if (options & SELECT_SECTION_INDICIAL)
            data.SetIndexingJobKind(&master.JobKindState().indexing.jobKind);
        else if (options & SELECT_NONE_INDICIAL) {
            const JOBKIND_RECORD none = NoJobKind();
            data.SetIndexingJobKind(&none);
        }
    }
    if (flags & RecalcFlag::Indirect) {
        plan.indirectHandled =
            (options & (SELECT_EXPENSE_INDIRECT | SELECT_SECTION_INDIRECT | SELECT_NONE_INDIRECT)) != 0;
        if (options & SELECT_EXPENSE_INDIRECT)
            plan.chooseIndirect = indirect.iID != -1 || (flags & RecalcFlag::IndirectEvenWithout);
        else if (options & SELECT_SECTION_INDIRECT) {
            data.SetIndirectJobKind(&master.JobKindState().indirect.jobKind);
            plan.sectionOrNoIndirect = true;
        } else if (options & SELECT_NONE_INDIRECT) {
            const JOBKIND_RECORD none = NoJobKind();
            data.SetIndirectJobKind(&none);
            plan.sectionOrNoIndirect = true;
        }
    }
    return plan;
}

/// Lets the user choose the job kinds to be chosen anew; a cancelled choice keeps those the line has.
void Choose(CExpenseMaster& master, const Reselection& plan, IJobKindData& data, const std::wstring& code,
            const std::wstring& name, const RECALC_PRICE_STATE& state, const PRICE_BASE_CONTEXT& context,
            uint8_t& indexingByComponent)
{
    if ((!plan.chooseIndexing && !plan.chooseIndirect) || !state.bytes[PriceStateByte::ServiceAvailable])
        return;
    const ComPtr<IJobKindAndWorkTypeSetup> setup =
        QueryAs<IJobKindAndWorkTypeSetup>(static_cast<CQVKMaster*>(&master));
    if (!setup)
        return;
    JOBKIND_RECORD indexing = NoJobKind();
    JOBKIND_RECORD indirect = NoJobKind();
    data.GetIndexingJobKind(&indexing);
    data.GetIndirectJobKind(&indirect);
    uint8_t indirectByComponent = 1;
    const std::wstring first = ToWide(context.firstBase);
    const std::wstring second = ToWide(context.secondBase);
    if (!setup->ChooseLineJobKinds(
            code.c_str(), name.c_str(), first.c_str(), context.year, context.month, second.c_str(),
            context.priceLevel, plan.chooseIndexing ? state.bytes[PriceStateByte::SearchIndexing] : 0,
            plan.chooseIndexing ? state.bytes[PriceStateByte::PreferGivenIndexing] : 0,
            plan.chooseIndirect ? state.bytes[PriceStateByte::SearchIndirect] : 0,
            plan.chooseIndirect ? state.bytes[PriceStateByte::PreferGivenIndirect] : 0,
            state.bytes[PriceStateByte::KeepIndexingFlags], state.bytes[PriceStateByte::KeepIndirectFlags],
            plan.chooseIndexing ? &indexing : nullptr, plan.chooseIndirect ? &indirect : nullptr,
            // A side that is not chosen again comes without its byte as well as without its record: the
            // choice takes a byte without its record for no valid request.
            plan.chooseIndexing ? &indexingByComponent : nullptr,
            plan.chooseIndirect ? &indirectByComponent : nullptr, 1))
        return;
    if (plan.chooseIndexing)
        data.SetIndexingJobKind(&indexing);
    if (plan.chooseIndirect)
        data.SetIndirectJobKind(&indirect);
}

void ReportLineJobKindChange(IFormLine* line, int32_t oldIndexing, int32_t oldIndirect, IUnknown* receiver)
{
    if (!line || !receiver)
        return;
    JOBKIND_RECORD indexing = NoJobKind();
    JOBKIND_RECORD indirect = NoJobKind();
    if (const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line)) {
        data->GetIndexingJobKind(&indexing);
        data->GetIndirectJobKind(&indirect);
    }
    auto* changes = static_cast<IJobKindChangeReceiver*>(receiver);
    changes->IndexingJobKindChanged(oldIndexing, indexing.iID);
    changes->IndirectJobKindChanged(oldIndirect, indirect.iID);
}

/// The job kinds of the nearest priced line above; nothing without one.
void CopyJobKindsFromPrecedingLine(IFormLine* preceding, IJobKindData& data)
{
    const ComPtr<IJobKindData> above = QueryAs<IJobKindData>(preceding);
    if (!above)
        return;
    JOBKIND_RECORD indexing = NoJobKind();
    JOBKIND_RECORD indirect = NoJobKind();
    if (SUCCEEDED(above->GetIndexingJobKind(&indexing)))
        data.SetIndexingJobKind(&indexing);
    if (SUCCEEDED(above->GetIndirectJobKind(&indirect)))
        data.SetIndirectJobKind(&indirect);
}

/// The table's own job kinds and lists.
void UpdateMasterJobKinds(CExpenseMaster& master, int32_t flags, uint32_t options,
                          const PRICE_BASE_CONTEXT& context, const RECALC_PRICE_STATE& state,
                          IUnknown* receiver)
{
    if (!(flags & (RecalcFlag::Indexing | RecalcFlag::Indirect)))
        return;
    const bool indexingPart = (options & SELECT_SECTION_INDICIAL) && (flags & RecalcFlag::Indexing);
    const bool indirectPart = (options & SELECT_SECTION_INDIRECT) && (flags & RecalcFlag::Indirect);
    CJobKindState& jobKinds = master.JobKindState();
    const int32_t oldIndexing = jobKinds.indexing.jobKind.iID;
    const int32_t oldIndirect = jobKinds.indirect.jobKind.iID;
    if ((indexingPart || indirectPart) && state.bytes[PriceStateByte::ServiceAvailable]) {
        const bool chooseIndexing =
            indexingPart && (oldIndexing != -1 || (flags & RecalcFlag::IndexingEvenWithout));
        const bool chooseIndirect =
            indirectPart && (oldIndirect != -1 || (flags & RecalcFlag::IndirectEvenWithout));
        const ComPtr<IJobKindAndWorkTypeSetup> setup =
            QueryAs<IJobKindAndWorkTypeSetup>(static_cast<CQVKMaster*>(&master));
        if ((chooseIndexing || chooseIndirect) && setup) {
            CLSID classId = GUID_NULL;
            master.GetClassID(&classId);
            std::wstring name = ToWide(GetClassDisplayName(classId));
            if (const std::optional<std::wstring> section = GetOwnSectionName(master))
                name += L" - " + *section;
            JOBKIND_RECORD indexing = jobKinds.indexing.jobKind;
            JOBKIND_RECORD indirect = jobKinds.indirect.jobKind;
            uint8_t indexingByComponent = 1;
            uint8_t indirectByComponent = 1;
            const std::wstring first = ToWide(context.firstBase);
            const std::wstring second = ToWide(context.secondBase);
            if (setup->ChooseLineJobKinds(
                    L"", name.c_str(), first.c_str(), context.year, context.month, second.c_str(),
                    context.priceLevel, chooseIndexing ? state.bytes[PriceStateByte::SearchIndexing] : 0,
                    chooseIndexing ? state.bytes[PriceStateByte::PreferGivenIndexing] : 0,
                    chooseIndirect ? state.bytes[PriceStateByte::SearchIndirect] : 0,
                    chooseIndirect ? state.bytes[PriceStateByte::PreferGivenIndirect] : 0,
                    state.bytes[PriceStateByte::KeepIndexingFlags],
                    state.bytes[PriceStateByte::KeepIndirectFlags], &indexing, &indirect,
                    &indexingByComponent, &indirectByComponent, 1)) {
                const ComPtr<IJobKindData> own = QueryAs<IJobKindData>(static_cast<CQVKMaster*>(&master));
                if (chooseIndexing && own)
                    own->SetIndexingJobKind(&indexing);
                if (chooseIndirect && own)
                    own->SetIndirectJobKind(&indirect);
                const std::wstring text = std::wstring(TextOf(jobKinds.indexing.jobKind.wcName)) + L"; " +
                                          std::wstring(TextOf(jobKinds.indirect.jobKind.wcName));
                master.SetSection(master.SetSectionName(ToAnsi(text)));
            }
        }
    }
    if (state.bytes[PriceStateByte::ServiceAvailable] && receiver) {
        auto* changes = static_cast<IJobKindChangeReceiver*>(receiver);
        if (indexingPart)
            changes->IndexingJobKindChanged(oldIndexing, jobKinds.indexing.jobKind.iID);
        if (indirectPart)
            changes->IndirectJobKindChanged(oldIndirect, jobKinds.indirect.jobKind.iID);
    }
    if (flags & RecalcFlag::Indexing)
        jobKinds.indexing.factors.clear();
    if (indexingPart) {
        FactorList loaded;
        LoadJobKindIndexingFactors(context.firstBase, context.year, context.month, jobKinds.indexing.jobKind,
                                   loaded, IndexBase(master));
        for (EXPENSE_FACTOR& factor : loaded)
            if (factor.iType == SI_INDEXING)
                factor.dwFlags = (factor.dwFlags & ~(LF_DIRECT | LF_COMPONENT)) | LF_COMPONENT;
        if (jobKinds.indexing.jobKind.iID != -1)
            AppendFactors(jobKinds.indexing.factors, loaded);
    }
    if (flags & RecalcFlag::Indirect)
        jobKinds.indirect.factors.clear();
    if (indirectPart && jobKinds.indirect.jobKind.iID != -1)
        LoadJobKindIndirectNorms(context.secondBase, context.priceLevel, jobKinds.indirect.jobKind,
                                 jobKinds.indirect.factors, false, IndirectBase(master));
}

} // namespace

void FillRecalcPriceState(int32_t flags, RECALC_PRICE_STATE& state)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    std::fill(std::begin(state.bytes), std::end(state.bytes), 0);
    if (!facade.IsServiceAvailable || facade.IsServiceAvailable() != 1)
        return;
    std::uint8_t* bytes = state.bytes;
    using namespace PriceStateByte;
    bytes[ServiceAvailable] = 1;
    bytes[SearchIndexing] = (flags & RecalcFlag::SearchIndexing) != 0;
    bytes[PreferGivenIndexing] = bytes[SearchIndexing] && (flags & RecalcFlag::PreferGivenIndexing);
    bytes[KeepIndexingFlags] = (flags & RecalcFlag::KeepIndexingFlags) != 0;
    bytes[SearchIndirect] = (flags & RecalcFlag::SearchIndirect) != 0;
    bytes[PreferGivenIndirect] = bytes[SearchIndirect] && (flags & RecalcFlag::PreferGivenIndirect);
    bytes[KeepIndirectFlags] = (flags & RecalcFlag::KeepIndirectFlags) != 0;
}

PRICE_BASE_CONTEXT FillPriceBaseContext(CExpenseMaster& master)
{
    PRICE_BASE_CONTEXT context;
    context.firstBase = master.GetFormPropertyText224();
    context.secondBase = master.GetFormPropertyText283();
    context.priceLevel = master.GetDefaultCapacity();
    // A period the form does not give keeps its default.
    int month = 0;
    int year = 0;
    if (GetFormPropertyMonthYear(master.GetFormA(), FormProperty::PriceDate, &month, &year)) {
        context.month = month;
        context.year = year;
    }
    if (GetFormPropertyMonthYear(master.GetFormA(), FormProperty::BaseDate, &month, &year)) {
        context.baseMonth = month;
        context.baseYear = year;
    }
    return context;
}

bool ReselectRateJobKinds(CExpenseMaster& master, int32_t flags, uint32_t options, IFormLine* line,
                          const RECALC_PRICE_STATE& state, const PRICE_BASE_CONTEXT& context)
{
    const SINGLE_EXPENSE* rate = GetLineExpenseRecord(line);
    const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line);
    const ComPtr<ICoefficient> list = QueryAs<ICoefficient>(line);
    if (!rate || !data || !list)
        return false;
    bool ownCorrections = (line->GetCalcFlags() & LineFlag::OwnCorrections) != 0;
    const Reselection plan = PlanReselection(master, flags, options, *data.Get());
    if (plan.sectionOrNoIndirect)
        ownCorrections = false;
    uint8_t indexingByComponent = 1;
    Choose(master, plan, *data.Get(), std::wstring(TextOf(rate->wcCode)), std::wstring(TextOf(rate->wcName)),
           state, context, indexingByComponent);
    JobKindLists lists;
    if (plan.indexingHandled)
        ReloadLineIndexingFactors(master, indexingByComponent != 0, *data.Get(), context, lists.indices);
    if (plan.indirectHandled)
        ReloadLineIndirectFactors(master, *data.Get(), context, lists, ownCorrections);
    const FactorBuckets buckets = SortLineFactorsForJobKinds(*list.Get(), lists, state, flags);
    WriteLineFactorsWithJobKinds(*list.Get(), lists, buckets, options, flags, ownCorrections);
    return true;
}

bool ReselectResourceLineJobKinds(CExpenseMaster& master, int32_t flags, uint32_t options, IFormLine* line,
                                  IFormLine* preceding, const RECALC_PRICE_STATE& state,
                                  const PRICE_BASE_CONTEXT& context)
{
    const ComPtr<IExpenseLineData> lineData = QueryAs<IExpenseLineData>(line);
    const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line);
    const ComPtr<ICoefficient> list = QueryAs<ICoefficient>(line);
    if (!lineData || !data || !list)
        return false;
    Reselection plan = PlanReselection(master, flags, options, *data.Get());
    if (plan.chooseIndexing || plan.chooseIndirect) {
        const int32_t kind = DispatchKindOf(master, line);
        // Such a line chooses its indirect-cost job kind by its own code.
        const bool byOwnCode = (options & kIndirectJobKindByOwnCode) && master.LineKinds().Row(kind).carriage;
        if (plan.chooseIndexing || !byOwnCode) {
            // A free line takes the job kinds of the line above it before anybody is asked.
            if (const ComPtr<IJobKindData> above = QueryAs<IJobKindData>(preceding)) {
                JOBKIND_RECORD indexing = NoJobKind();
                JOBKIND_RECORD indirect = NoJobKind();
                if (SUCCEEDED(above->GetIndexingJobKind(&indexing))) {
                    data->SetIndexingJobKind(&indexing);
                    plan.chooseIndexing = false;
                }
                if (SUCCEEDED(above->GetIndirectJobKind(&indirect))) {
                    data->SetIndirectJobKind(&indirect);
                    plan.chooseIndirect = false;
                }
            }
        }
        if (byOwnCode && (flags & RecalcFlag::Indirect) && (options & SELECT_EXPENSE_INDIRECT))
            plan.chooseIndirect = true;
        std::wstring code;
        std::wstring name;
        const CResourceRecord record(lineData.Get());
        if (master.LineKinds().Row(kind).identity == IdentityRecord::Machine) {
            if (const auto* machine = record.As<EXPENSE_MACHINE>()) {
                code = TextOf(machine->wcCode);
                name = TextOf(machine->wcName);
            }
        } else if (const auto* resource = record.As<EXPENSE_MATERIAL>()) {
            code = TextOf(resource->wcCode);
            name = TextOf(resource->wcName);
        }
        uint8_t byComponent = 1;
        Choose(master, plan, *data.Get(), code, name, state, context, byComponent);
    }
    JobKindLists lists;
    if (plan.indirectHandled)
        ReloadLineIndirectFactors(master, *data.Get(), context, lists, true);
    const FactorBuckets buckets = SortLineFactorsForJobKinds(*list.Get(), lists, state, flags);
    WriteLineFactorsWithJobKinds(*list.Get(), lists, buckets, options, flags, true);
    return true;
}

namespace {

/// The progress object of the host's document; none when the document shows no progress.
ComPtr<IHostProgress> HostProgress(CExpenseMaster& master)
{
    if (!master.Document())
        return nullptr;
    ComPtr<IUnknown> object;
    ThrowIfFailed(master.DocumentLink().GetDocumentObject(object.Put()));
    ComPtr<IHostProgress> progress;
    if (const ComPtr<IDocumentService> service = QueryAs<IDocumentService>(object.Get()))
        if (FAILED(service->GetProgress(progress.Put())))
            progress = nullptr;
    return progress;
}

/// The data of a priced line changed under it.
void NotifyLineChanged(IFormLine* line)
{
    if (const ComPtr<IExpenseLineData> data = QueryAs<IExpenseLineData>(line))
        data->SetChanged();
    if (const ComPtr<ILineExtraData> extra = QueryAs<ILineExtraData>(line))
        extra->SetChanged();
}

} // namespace

namespace {

using PriceUpdates::LineStep;
using PriceUpdates::LineWalk;

constexpr LineWalk kHostRun{true, 0x9806, 0x9807};
constexpr LineWalk kMasterRun{false, 0x806, 0x806};

// The steps of the walk, one for each kind of line. Each answers whether the line was of its kind and had
// what the step works on.

bool UpdateRateLine(LineStep& step, const LineEntry& entry)
{
    SINGLE_EXPENSE* rate = GetLineExpenseRecord(entry.line.Get());
    if (!rate)
        return false;
    CollectRateMaterials(entry.id, *rate, step.update);
    if (step.flags & RecalcFlag::BasePrices)
        RepriceRateMachines(step.master, step.flags, *rate, step.context);
    ReselectRateJobKinds(step.master, step.flags, step.options, entry.line.Get(), step.state, step.context);
    if (step.flags & RecalcFlag::RefreshBaseNames)
        RefreshLineBaseCodeName(entry.line.Get(), step.state);
    NotifyLineChanged(entry.line.Get());
    return true;
}

bool UpdateMaterialResourceLine(LineStep& step, const LineEntry& entry)
{
    return CollectMaterial(entry.id, entry.line.Get(), step.update);
}

bool UpdateReturnMaterialResourceLine(LineStep& step, const LineEntry& entry)
{
    return CollectMaterial(entry.id, entry.line.Get(), step.update);
}

bool UpdateMachineResourceLine(LineStep& step, const LineEntry& entry)
{
    return RepriceMachineResource(step.master, step.flags, entry.line.Get(), step.context, step.mark);
}

bool UpdateAdditionalSumLine(LineStep& step, const LineEntry& entry)
{
    const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(entry.line.Get());
    if (!data)
        return false;
    if (!step.state.bytes[PriceStateByte::ServiceAvailable] ||
        !(step.flags & (RecalcFlag::Indexing | RecalcFlag::Indirect)))
        return true;
    JOBKIND_RECORD indexing = NoJobKind();
    JOBKIND_RECORD indirect = NoJobKind();
    data->GetIndexingJobKind(&indexing);
    data->GetIndirectJobKind(&indirect);
    const bool indexingPart = (step.flags & RecalcFlag::Indexing) &&
                              (indexing.iID != -1 || (step.flags & RecalcFlag::IndexingEvenWithout));
    const bool indirectPart = (step.flags & RecalcFlag::Indirect) &&
                              (indirect.iID != -1 || (step.flags & RecalcFlag::IndirectEvenWithout));
    if (indexingPart || indirectPart)
        CopyJobKindsFromPrecedingLine(step.preceding, *data.Get());
    return true;
}

bool UpdateFactorLine(LineStep&, const LineEntry&)
{
    return true;
}

bool ReselectFreeLine(LineStep& step, const LineEntry& entry)
{
    return ReselectResourceLineJobKinds(step.master, step.flags, step.options, entry.line.Get(),
                                        step.preceding, step.state, step.context);
}

void RefreshFreeLine(LineStep& step, const LineEntry& entry)
{
    if (step.flags & RecalcFlag::RefreshBaseNames)
        RefreshLineBaseCodeName(entry.line.Get(), step.state);
}

bool UpdateMaterialLine(LineStep& step, const LineEntry& entry)
{
    if (!ReselectFreeLine(step, entry))
        return false;
    CollectMaterial(entry.id, entry.line.Get(), step.update);
    RefreshFreeLine(step, entry);
    return true;
}

using RepriceLine = bool (*)(CExpenseMaster& master, int32_t flags, IFormLine* line,
                             const PRICE_BASE_CONTEXT& context, const int* mark);

/// A free line that the reference base prices by `reprice`: machine, transport, loading and unloading lines.
bool UpdateRepricedFreeLine(LineStep& step, const LineEntry& entry, RepriceLine reprice)
{
    if (!ReselectFreeLine(step, entry))
        return false;
    reprice(step.master, step.flags, entry.line.Get(), step.context, step.mark);
    RefreshFreeLine(step, entry);
    return true;
}

bool UpdateMachineLine(LineStep& step, const LineEntry& entry)
{
    return UpdateRepricedFreeLine(step, entry, &RepriceMachineLine);
}

bool UpdateLoadingLine(LineStep& step, const LineEntry& entry)
{
    return UpdateRepricedFreeLine(step, entry, &RepriceLoadingLine);
}

bool UpdateUnloadingLine(LineStep& step, const LineEntry& entry)
{
    return UpdateRepricedFreeLine(step, entry, &RepriceUnloadingLine);
}

bool UpdateTransportLine(LineStep& step, const LineEntry& entry)
{
    return UpdateRepricedFreeLine(step, entry, &RepriceTransportLine);
}

void WalkLines(CExpenseMaster& master, const LineWalk& walk, int32_t flags, uint32_t options,
               IUnknown* receiver, const int* mark, const PRICE_BASE_CONTEXT& context,
               RECALC_PRICE_STATE& state, JOBKIND_UPDATE_STATE& update, IHostProgress* progress)
{
    const ComPtr<IExpenseMaster> model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&master));
    LineStep step{master, walk,   *QVEXP::GetWrapper(), model.Get(), flags, options, context, state, update,
                  mark,   nullptr};
    ComPtr<IFormLine> preceding;
    // A copy of the order: the steps change lines, not the tree.
    const std::vector<LineEntry> lines(master.Lines().begin(), master.Lines().end());
    const int32_t count = static_cast<int32_t>(lines.size());
    int32_t counter = 0;
    for (const LineEntry& entry : lines) {
        IFormLine* line = entry.line.Get();
        if (progress)
            progress->Step(counter++, count);
        JOBKIND_RECORD indexing = NoJobKind();
        JOBKIND_RECORD indirect = NoJobKind();
        const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line);
        if (data) {
            data->GetIndexingJobKind(&indexing);
            data->GetIndirectJobKind(&indirect);
        }
        step.preceding = preceding.Get();
        const LineKindRow& row = LineKindRowOf(master, line);
        if (row.priceUpdate && row.priceUpdate(step, entry))
            ReportLineJobKindChange(line, indexing.iID, indirect.iID, receiver);
        if (data && CarriesJobKinds(row))
            preceding = entry.line;
    }
}

} // namespace

namespace PriceUpdates {

bool Rate(LineStep& step, const LineEntry& entry)
{
    return UpdateRateLine(step, entry);
}

bool MaterialResource(LineStep& step, const LineEntry& entry)
{
    return step.walk.resourceLines && UpdateMaterialResourceLine(step, entry);
}

bool ReturnedMaterialResource(LineStep& step, const LineEntry& entry)
{
    return step.walk.resourceLines && UpdateReturnMaterialResourceLine(step, entry);
}

bool MachineResource(LineStep& step, const LineEntry& entry)
{
    return step.walk.resourceLines && UpdateMachineResourceLine(step, entry);
}

bool AdditionalSum(LineStep& step, const LineEntry& entry)
{
    return UpdateAdditionalSumLine(step, entry);
}

bool Factor(LineStep& step, const LineEntry& entry)
{
    return UpdateFactorLine(step, entry);
}

bool MaterialLine(LineStep& step, const LineEntry& entry)
{
    return UpdateMaterialLine(step, entry);
}

bool Transport(LineStep& step, const LineEntry& entry)
{
    return (step.flags & step.walk.freeLineMask) && step.facade.FindTransportCost &&
           UpdateTransportLine(step, entry);
}

bool LoadUnload(LineStep& step, const LineEntry& entry)
{
    if (!(step.flags & step.walk.freeLineMask) || !step.facade.FindLoadUnloadCost)
        return false;
    return step.model && step.model->IsUnloadingLine(entry.line.Get()) ? UpdateUnloadingLine(step, entry)
                                                                       : UpdateLoadingLine(step, entry);
}

bool Machine(LineStep& step, const LineEntry& entry)
{
    return (step.flags & step.walk.machineLineMask) && step.facade.FindMachineCost &&
           UpdateMachineLine(step, entry);
}

} // namespace PriceUpdates

HRESULT CRecalcPrice::RecalcPrice(int flags, IUnknown* receiver, int* mark)
{
    if (flags == 0)
        return S_OK;
    if (!receiver)
        return E_INVALIDARG;
    return ComBoundary([&] {
        if (flags & RecalcFlag::BasePrices) {
            m_master.PriceCache().Clear();
            m_master.BasePriceCache().Clear();
        }
        if (flags & RecalcFlag::EmptyCorrectionCaches) {
            m_master.JobKindState().m_mapFactorsJobKindCache.clear();
            m_master.JobKindState().m_mapBaseFactorsJobKindCache.clear();
        }
        const PRICE_BASE_CONTEXT context = FillPriceBaseContext(m_master);
        RECALC_PRICE_STATE state;
        FillRecalcPriceState(flags, state);
        const uint32_t options = m_master.Options().jobKindOptions;
        JOBKIND_UPDATE_STATE update;
        const ComPtr<IHostProgress> progress = HostProgress(m_master);
        UpdateMasterJobKinds(m_master, flags, options, context, state, receiver);
        WalkLines(m_master, kHostRun, flags, options, receiver, mark, context, state, update, progress.Get());
        RepriceCollectedMaterials(m_master, flags, context, update, mark);
    });
}

HRESULT UpdateLineJobKinds(CExpenseMaster& master, int32_t flags, IUnknown* receiver)
{
    if (flags == 0)
        return S_OK;
    if (!receiver)
        return E_INVALIDARG;
    return ComBoundary([&] {
        const PRICE_BASE_CONTEXT context = FillPriceBaseContext(master);
        RECALC_PRICE_STATE state;
        FillRecalcPriceState(flags, state);
        const uint32_t options = master.Options().jobKindOptions;
        JOBKIND_UPDATE_STATE update;
        WalkLines(master, kMasterRun, flags, options, receiver, nullptr, context, state, update, nullptr);
        RepriceCollectedMaterials(master, flags, context, update, nullptr);
        UpdateMasterJobKinds(master, flags, options, context, state, receiver);
    });
}
