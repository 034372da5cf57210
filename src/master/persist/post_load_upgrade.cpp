// The upgrade of masters that older versions stored: run by the settings load, each step keyed on the
// stored version ("VERSION") or on the version of the host document, and doing nothing for current data.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/numbers.h"
#include "common/registry_key.h"
#include "common/text.h"
#include "host/amount_types.h"
#include "host/calc_engine.h"
#include "host/expense_factor.h"
#include "host/host_document.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/jobkind_interfaces.h"
#include "host/jobkind_record.h"
#include "host/line_extra_data.h"
#include "host/line_kinds.h"
#include "host/stored_versions.h"
#include "master/expense/expense_master.h"
#include "master/lines/line_attributes.h"
#include "master/lines/line_conversions.h"
#include "master/lines/line_identity.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/jobkinds/correction_factors.h"
#include "master/jobkinds/job_kind_loaders.h"
#include "master/persist/line_upgrades.h"
#include "platform/task_memory.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

#pragma pack(push, 1)
/// The header of a total stored before 3.5.0; a table of rows of the seven values follows it.
struct OLD_TOTAL_HEADER
{
    int32_t iFirst;
    int32_t iSecond;
    uint32_t dwTotalFlags;
    wchar_t wcCaption[256];
};
#pragma pack(pop)
static_assert(sizeof(OLD_TOTAL_HEADER) == 524);

constexpr size_t kOldTotalRows = 100;

enum Counter
{
    WithoutKind,
    WithKind,
    IndexingRecords,
    IndirectRates
};

/// The word-36 bit telling that properties 289 and 290 have their defaults.
constexpr int32_t kIndirectDigitsSet = 0x10000000;
constexpr int32_t kDefaultIndirectDigits = 6;
/// The line flag of LineFlag::InTotal: flag n is bit n of the state word.
constexpr int32_t kInTotalFlag = 0;

_EXTENDED_DATA* BlockRecord(IFormLine* line, std::size_t size)
{
    _EXTENDED_DATA* data = line ? line->GetData() : nullptr;
    if (!data || data->iType != RecordType::Blocks || !data->Blocks.pBlocks[LineBlock::Record] ||
        data->Blocks.cbBlocks[LineBlock::Record] < static_cast<int>(size))
        return nullptr;
    return data;
}

template <class Record>
Record* BlockOf(IFormLine* line)
{
    _EXTENDED_DATA* data = BlockRecord(line, sizeof(Record));
    return data ? static_cast<Record*>(data->Blocks.pBlocks[LineBlock::Record]) : nullptr;
}

/// Counts the rate's indexation job kind and its job-kind coefficients, for documents before 3.5.8.
void CountRateJobKinds(IFormLine* line, int32_t counters[4])
{
    const auto jobKinds = QueryAs<IJobKindData>(line);
    if (!jobKinds)
        return;
    JOBKIND_RECORD indexing = NoJobKind();
    if (FAILED(jobKinds->GetIndexingJobKind(&indexing)))
        indexing.iID = -1;
    ++counters[indexing.iID == -1 ? WithoutKind : WithKind];
    const ComPtr<ICoefficient> list = QueryCoefficientList(line);
    const int32_t count = list ? list->GetCount() : 0;
    bool indirect = false;
    for (int32_t i = 0; i < count; ++i) {
        EXPENSE_FACTOR factor = MakeNeutralFactor();
        if (FAILED(list->GetFactor(i, &factor)) || !(factor.dwFlags & LF_JOBKIND_INDICIAL))
            continue;
        if (factor.iType == SI_INDEXING)
            ++counters[IndexingRecords];
        indirect = indirect || factor.iType == SI_OVERHEAD || factor.iType == SI_PROFIT;
    }
    if (indirect)
        ++counters[IndirectRates];
}

/// The name of a factor line's first coefficient of a document before 3.5.3: the line's name, or its
/// text for a tightness coefficient.
void NameFactorLineCoefficient(IFormLine* line)
{
    const ComPtr<ICoefficient> list = QueryCoefficientList(line);
    const _EXTENDED_DATA* data = line->GetData();
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    if (!list || FAILED(list->GetFactor(0, &factor)) || !data || data->iType != RecordType::Expense)
        return;
    const SINGLE_EXPENSE& rate = data->Expense;
    if (factor.iType == SI_TIGHTNESS)
        CopyText(factor.wcName, TextOf(rate.wcText));
    else
        CopyText(factor.wcName, TextOf(rate.wcName));
    list->SetFactor(0, &factor);
}

/// A stand-alone material of a document before 3.5.8 takes the job kinds of the rate it follows, the nearest
/// rate above it (null: none).
void CopyRateJobKinds(IFormLine* rate, IFormLine* line)
{
    const auto jobKinds = QueryAs<IJobKindData>(line);
    if (!jobKinds)
        return;
    jobKinds->ClearIndexingFactors();
    if (!rate)
        return;
    const auto rateJobKinds = QueryAs<IJobKindData>(rate);
    if (!rateJobKinds)
        return;
    JOBKIND_RECORD jobKind = NoJobKind();
    if (SUCCEEDED(rateJobKinds->GetIndexingJobKind(&jobKind)))
        jobKinds->SetIndexingJobKind(&jobKind);
    int32_t count = 0;
    if (SUCCEEDED(rateJobKinds->GetIndexingFactorCount(&count)))
        for (int32_t i = 0; i < count; ++i) {
            EXPENSE_FACTOR factor = MakeNeutralFactor();
            if (SUCCEEDED(rateJobKinds->GetIndexingFactor(i, &factor)))
                ThrowIfFailed(jobKinds->AddIndexingFactor(&factor));
        }
    jobKind = NoJobKind();
    if (SUCCEEDED(rateJobKinds->GetIndirectJobKind(&jobKind)))
        jobKinds->SetIndirectJobKind(&jobKind);
    count = 0;
    if (SUCCEEDED(rateJobKinds->GetIndirectFactorCount(&count)))
        for (int32_t i = 0; i < count; ++i) {
            EXPENSE_FACTOR factor = MakeNeutralFactor();
            if (SUCCEEDED(rateJobKinds->GetIndirectFactor(i, &factor)))
                ThrowIfFailed(jobKinds->AddIndirectFactor(&factor));
        }
}

/// A total stored before 3.5.0 gets today's header, and its rows that hold a value become its results under
/// their row numbers, in the block where the master's totals keep their records. A block shorter than the old
/// header is left as it is.
void ConvertOldTotal(IFormLine* line, int recordsBlock)
{
    _EXTENDED_DATA* data = line->GetData();
    if (!data || data->iType != RecordType::Blocks || recordsBlock < 0 || recordsBlock >= LineBlock::Count)
        return;
    const auto* block = static_cast<const uint8_t*>(data->Blocks.pBlocks[LineBlock::Total]);
    const int size = data->Blocks.cbBlocks[LineBlock::Total];
    if (!block || size < static_cast<int>(sizeof(OLD_TOTAL_HEADER)))
        return;
    OLD_TOTAL_HEADER old{};
    std::memcpy(&old, block, sizeof old);
    TaskPtr<TOTAL_BLOCK> header = MakeTaskMemory<TOTAL_BLOCK>();
    header->iDefiner = old.iFirst * 10 + old.iSecond;
    header->dwTotalFlags = old.dwTotalFlags;
    std::memcpy(header->wcCaption, old.wcCaption, sizeof header->wcCaption);

    const size_t rows = std::min(kOldTotalRows, (size - sizeof old) / sizeof(TOTAL_VALUE));
    std::vector<KEYED_RECORD> results;
    for (size_t row = 0; row < rows; ++row) {
        TOTAL_VALUE value{};
        std::memcpy(&value, block + sizeof old + row * sizeof value, sizeof value);
        if (value.dblDir == 0.0 && value.dblSal == 0.0 && value.dblMach == 0.0 && value.dblMachSal == 0.0 &&
            value.dblMat == 0.0 && value.dblLC == 0.0 && value.dblMachLC == 0.0)
            continue;
        results.push_back({{static_cast<int32_t>(row), -2, -2, AT_TOTAL_VALUE}, value});
    }
    const size_t bytes = sizeof(KEYED_RECORD_ARRAY) + results.size() * sizeof(KEYED_RECORD);
    TaskPtr<uint8_t> table = MakeTaskMemory<uint8_t>(bytes);
    auto* array = reinterpret_cast<KEYED_RECORD_ARRAY*>(table.Get());
    array->iCount = static_cast<int32_t>(results.size());
    if (!results.empty())
        std::memcpy(array->Items(), results.data(), results.size() * sizeof(KEYED_RECORD));

    // The record owns its blocks: the old ones go as the new ones take their places.
    CoTaskMemFree(data->Blocks.pBlocks[LineBlock::Total]);
    data->Blocks.pBlocks[LineBlock::Total] = header.Detach();
    data->Blocks.cbBlocks[LineBlock::Total] = sizeof(TOTAL_BLOCK);
    CoTaskMemFree(data->Blocks.pBlocks[recordsBlock]);
    data->Blocks.pBlocks[recordsBlock] = table.Detach();
    data->Blocks.cbBlocks[recordsBlock] = static_cast<int>(bytes);
}

/// Makes the line anew of its own type before it, with its record, extra data, first flag and caption,
/// sets it up and lets it take the old line's id; the old line goes. Null when no line could be made.
ComPtr<IFormLine> RecreateLine(CExpenseMaster& master, IFormLine* old, SetupLineStep setup)
{
    LINE_TYPE_KEY key{};
    if (FAILED(old->GetLineType(&key)))
        return nullptr;
    const int32_t oldId = old->GetLineID();
    const ComPtr<IFormLine> line = NewLine(&master, oldId, key, CreateMode::Filled);
    if (!line)
        return nullptr;
    master.CopyLineState(old, line.Get());
    ThrowIfFailed(line->SetData(old->GetData()));
    if (const auto from = QueryAs<ILineExtraData>(old))
        if (const auto to = QueryAs<ILineExtraData>(line); to && from->GetData())
            to->SetData(from->GetData());
    line->SetLineFlag(kInTotalFlag, old->GetLineFlag(kInTotalFlag));
    if (setup)
        (master.*setup)(line.Get());
    SetLinePropertyText(line.Get(), LineField::Caption, GetLinePropertyText(old, LineField::Caption).c_str());
    int32_t removed[] = {oldId};
    master.NotifyForm(1, removed, 0);
    master.ChangeLineId(line->GetLineID(), oldId);
    return line;
}

/// The set-up step of the line's kind, which a line made anew takes.
SetupLineStep SetupStepOf(CExpenseMaster& master, IFormLine* line)
{
    return master.LineKinds().Row(master.KindOf(GetLineType(line))).calc.setup;
}

/// Transport and loading lines of documents of 3.5.8 and older.
bool UpgradeCarriageLine(CExpenseMaster& master, IFormLine* line, uint32_t stored, SetupLineStep setup)
{
    if (stored <= StoredVersion::V358)
        line->SetLineFlag(kInTotalFlag, 1);
    const int32_t variant = master.MasterKind();
    if (variant == 4 || variant == MasterKindCode::Mtsn)
        return false;
    if (stored >= StoredVersion::V356) {
        if (stored < StoredVersion::V400)
            master.MigrateLineJobKinds(line, true);
        return false;
    }
    EXP_MATERIAL2* record = BlockOf<EXP_MATERIAL2>(line);
    if (!record)
        return false;
    if (stored < StoredVersion::V350) {
        record->iOldDBID = -1;
        record->dblRate = 0.0;
        record->liExpenceLineID = -1;
        return false;
    }
    const ComPtr<IFormLine> made = RecreateLine(master, line, setup);
    if (made && stored < StoredVersion::V400)
        master.MigrateLineJobKinds(made.Get(), true);
    return made != nullptr;
}

} // namespace

void CSettingsStreamHooks::CopyLineState(IFormLine* from, IFormLine* to)
{
    if (!from || !to)
        return;
    CExpenseMaster& master = MasterOf(*this);
    to->SetCalcFlags(~0u, from->GetCalcFlags());
    to->SetPrintFlag(from->GetPrintFlag());
    if (int32_t definer = 0; SUCCEEDED(from->GetDefiner(&definer)))
        to->SetDefiner(definer);
    if (ComPtr<IHostText> workType; SUCCEEDED(from->GetWorkTypeText(workType.Put())) && workType)
        to->SetWorkTypeText(workType.Get());
    if (const auto source = QueryAs<ICoefficient>(from))
        if (const auto target = QueryAs<ICoefficient>(to))
            target->CopyFrom(source.Get());
    CopyLineJobKinds(from, to);
    master.CopyLineAdditionalData(from, to);
    master.CopyLineDesign(from, to);
}

void CSettingsStreamHooks::EnsureUniqueLineGuids(ICopyContext* registry)
{
    if (!registry)
        return;
    CExpenseMaster& master = MasterOf(*this);
    for (const LineEntry& entry : master.Lines()) {
        IFormLine* line = entry.line.Get();
        _EXTENDED_DATA* data = line->GetData();
        switch (master.LineKinds().Row(master.KindOf(GetLineType(line))).identity) {
        case IdentityRecord::Rate:
            if (data && data->iType == RecordType::Expense)
                EnsureUniqueExpenseGuid(registry, data->Expense);
            break;
        case IdentityRecord::Material:
            if (EXP_MATERIAL2* material = BlockOf<EXP_MATERIAL2>(line))
                EnsureUniqueMaterialGuid(registry, *material);
            break;
        case IdentityRecord::Machine:
            if (EXP_MACHINE2* machine = BlockOf<EXP_MACHINE2>(line))
                EnsureUniqueMachineGuid(registry, *machine);
            break;
        case IdentityRecord::None:
            break;
        }
    }
}

void CSettingsStreamHooks::ConvertOldLines()
{
    CExpenseMaster& master = MasterOf(*this);
    if (master.LoadedVersion() > StoredVersion::V360)
        return;
    CPriceCache& cache = master.PriceCache();
    for (const LineEntry& entry : master.Lines()) {
        IFormLine* line = entry.line.Get();
        if (!IsRateLine(master, line))
            continue;
        master.ConvertOldLine(line);
        const _EXTENDED_DATA* data = line->GetData();
        if (!data || data->iType != RecordType::Expense || !data->Expense.pLabourCosts)
            continue;
        for (int i = 0; i < data->Expense.iLabourCount; ++i) {
            const LabourCost& labour = data->Expense.pLabourCosts[i].Labour;
            if (double known = 0.0; cache.FindCost(&labour, &known))
                continue;
            const double price = FetchLabourCost(master, cache, labour, FormProperty::PriceDate,
                                                 FormProperty::CurrentPriceBase);
            // The reference base knows no price: the one the rate holds is the best there is.
            if (IsNearlyEqual(price, 0.0) && !IsNearlyEqual(labour.dblPrice, 0.0))
                cache.StoreCost(&labour);
        }
    }
}

void CSettingsStreamHooks::ApplyVersionDefaults()
{
    CExpenseMaster& master = MasterOf(*this);
    if (master.LoadedVersion() < StoredVersion::V358)
        SetMasterPropertyInt(&master, Property::CountFactorLines, 0);
    IHostDocument* document = master.Document();
    const int32_t documentVersion = document ? document->GetVersion() : 0;
    if (documentVersion < static_cast<int32_t>(StoredVersion::V350))
        SetMasterPropertyInt(&master, Property::MachLabourCost34, 1);
    if (documentVersion < static_cast<int32_t>(StoredVersion::V360))
        SetMasterPropertyInt(&master, Property::TotalWithIndirect, 0);
}

int32_t CSettingsStreamHooks::UpgradeLoadedLines(int32_t counters[4])
{
    CExpenseMaster& master = MasterOf(*this);
    LINE_UPGRADE upgrade{.stored = master.LoadedVersion(), .counters = counters};
    upgrade.old = upgrade.stored < StoredVersion::V400;
    // The walk takes the lines as they are now: a line made anew takes the place and id of the old one.
    std::vector<ComPtr<IFormLine>> lines;
    lines.reserve(master.Lines().size());
    for (const LineEntry& entry : master.Lines())
        lines.push_back(entry.line);
    for (const ComPtr<IFormLine>& held : lines) {
        IFormLine* line = held.Get();
        if (const UpgradeLineStep step = master.LineKinds().Row(master.KindOf(GetLineType(line))).upgrade)
            step(master, upgrade, line);
    }
    if (upgrade.recreated)
        master.Recalculate();
    return 0;
}

namespace LineUpgrades {

void Rate(CExpenseMaster& master, LINE_UPGRADE& upgrade, IFormLine* line)
{
    upgrade.rateAbove = line;
    if (upgrade.stored < StoredVersion::V322) {
        if (const auto data = QueryAs<IExpenseLineData>(line)) {
            data->UpgradeResources();
            if (master.Options().addResources)
                data->UpgradeResourceData();
            upgrade.lastRate = data;
        }
    }
    if (upgrade.stored < StoredVersion::V358)
        CountRateJobKinds(line, upgrade.counters);
    if (upgrade.old)
        master.MigrateLineJobKinds(line, true);
    else
        master.MigrateLineFactorFlags(line);
}

void Total(CExpenseMaster& master, LINE_UPGRADE& upgrade, IFormLine* line)
{
    if (upgrade.stored < StoredVersion::V350)
        ConvertOldTotal(line, LineKindRowOf(master, line).keyedRecordsBlock);
    master.EnsureTotalIntBlock(line);
}

void Factor(CExpenseMaster&, LINE_UPGRADE& upgrade, IFormLine* line)
{
    if (upgrade.stored < StoredVersion::V353)
        NameFactorLineCoefficient(line);
}

void MaterialResource(CExpenseMaster& master, LINE_UPGRADE& upgrade, IFormLine* line)
{
    if (master.IsResourceRecordReset()) {
        line->SetData(nullptr);
        return;
    }
    EXP_MATERIAL* record = BlockOf<EXP_MATERIAL>(line);
    if (!record)
        return;
    if (upgrade.stored < StoredVersion::V322) {
        record->liExpenceLineID = -1;
        record->iPos = 0;
        if (!master.Options().addResources && record->fUsed == UM_UNUSED) {
            master.Options().addResources = true;
            if (upgrade.lastRate)
                upgrade.lastRate->UpgradeResourceData();
        }
    }
    if (upgrade.old)
        master.MigrateLineJobKinds(line, true);
}

void MaterialLine(CExpenseMaster& master, LINE_UPGRADE& upgrade, IFormLine* line)
{
    IFormLine* current = line;
    const int32_t variant = master.MasterKind();
    ComPtr<IFormLine> made;
    if (upgrade.stored < StoredVersion::V356 && variant != MasterKindCode::Mtsn && variant != 3 &&
        variant != 1) {
        made = RecreateLine(master, line, SetupStepOf(master, line));
        if (made) {
            current = made.Get();
            upgrade.recreated = true;
        }
    }
    if (upgrade.stored < StoredVersion::V358)
        CopyRateJobKinds(upgrade.rateAbove, current);
    if (upgrade.old)
        master.MigrateLineJobKinds(current, true);
}

void ReturnedMaterialResource(CExpenseMaster& master, LINE_UPGRADE& upgrade, IFormLine* line)
{
    if (upgrade.stored < StoredVersion::V350)
        if (const auto data = QueryAs<IExpenseLineData>(line))
            if (int32_t* value = data->GetValueLocation(1))
                *value = 0;
    if (upgrade.old)
        master.MigrateLineJobKinds(line, true);
}

void CarriageLine(CExpenseMaster& master, LINE_UPGRADE& upgrade, IFormLine* line)
{
    upgrade.recreated |= UpgradeCarriageLine(master, line, upgrade.stored, SetupStepOf(master, line));
}

void JobKinds(CExpenseMaster& master, LINE_UPGRADE& upgrade, IFormLine* line)
{
    if (upgrade.old)
        master.MigrateLineJobKinds(line, true);
}

} // namespace LineUpgrades

void CSettingsStreamHooks::FixComputeColumnOption()
{
    CExpenseMaster& master = MasterOf(*this);
    if (master.LoadedVersion() > StoredVersion::V353)
        return;
    const bool rounded = GetMasterPropertyInt(&master, Property::TotalFromRoundedParts) != 0;
    SetMasterPropertyInt(&master, Property::ComputedColumn, rounded ? 2 : 0);
}

void CSettingsStreamHooks::DeriveJobKindOptions(const int32_t counters[4])
{
    CExpenseMaster& master = MasterOf(*this);
    if (master.LoadedVersion() >= StoredVersion::V358)
        return;
    DWORD asked = JobKindOption::Default;
    if (const char* section = master.GetSettingsSection())
        if (!CUniRegistryKey(AnsiView(section)).ReadDword("JobKindType", asked))
            asked = JobKindOption::Default;
    uint32_t options = SELECT_NONE_INDICIAL;
    if (counters[WithoutKind] < counters[WithKind]) {
        const int32_t half = (counters[WithoutKind] + counters[WithKind]) / 2;
        options = counters[IndexingRecords] > half ? SELECT_EXPENSE_INDICIAL | USE_INDICIAL
                                                   : SELECT_EXPENSE_INDICIAL;
        if (counters[IndirectRates] > half)
            options |= USE_JOBKIND_INDIRECT;
        if (asked & USE_DEFAULT_JOBKIND_INDICIAL)
            options |= USE_DEFAULT_JOBKIND_INDICIAL;
    }
    if (asked & SHOW_NAME_INDICIAL)
        options |= SHOW_NAME_INDICIAL;
    // Told to the host like any change of the word.
    if (const auto module = QueryAs<IJobKindModule>(static_cast<CQVKMaster*>(&master)))
        module->SetOptions(options);
    else
        master.Options().jobKindOptions = options;
}

void CSettingsStreamHooks::CheckLineLayout()
{
    // A table loaded from a document is taken as it stands: every line keeps its place and its record.
}

void CSettingsStreamHooks::FixCalcOptionDefaults()
{
    CExpenseMaster& master = MasterOf(*this);
    if (!(master.Compatibility36() & kIndirectDigitsSet)) {
        SetMasterPropertyInt(&master, Property::IndirectRateDigits, kDefaultIndirectDigits);
        SetMasterPropertyInt(&master, Property::BaseIndirectRateDigits, kDefaultIndirectDigits);
        master.SetCompatibility36(master.Compatibility36() | kIndirectDigitsSet);
    }
    // The application of 3.6.0 wrote other digits there.
    ComPtr<IUnknown> application;
    if (FAILED(master.DocumentLink().GetDocumentObject(application.Put())))
        return;
    if (const auto service = QueryAs<IDocumentService>(application.Get());
        service && service->GetVersion() == static_cast<int32_t>(StoredVersion::V360)) {
        SetMasterPropertyInt(&master, Property::IndirectRateDigits, kDefaultIndirectDigits);
        SetMasterPropertyInt(&master, Property::BaseIndirectRateDigits, kDefaultIndirectDigits);
    }
}

HRESULT CExpenseMaster::AfterLoad()
{
    return ComBoundary([&] {
        const std::wstring baseCode =
            GetValueObjectText(GetFormProperty(FormProxy().Form(), FormProperty::IndirectCostBase).Get());
        CJobKindState& jobKinds = JobKindState();
        // The indirect-cost base of the master and its year; the registered class names no base, and the
        // reference base answers for the year alone.
        if (!LoadFactorsKZFromBase(GetFormPropertyText283(), GetDefaultCapacity(), jobKinds.m_lstFactorsKZ,
                                   baseCode))
            jobKinds.m_lstFactorsKZ.clear();
        jobKinds.m_lstBaseFactorsKZ.clear();
        if (FactorsKZListReserved5() == 0)
            jobKinds.m_lstBaseFactorsKZ = jobKinds.m_lstFactorsKZ;
        PersistKZUsingStates(false, &jobKinds.m_lstBaseFactorsKZ, &jobKinds.m_lstFactorsKZ);
    });
}
