// The expense master's streams in its own storage: after the base master's, in a fixed order, each in the
// form that the document's version asks for.

#include "common/host_log.h"
#include "common/host_objects.h"
#include "common/host_values.h"
#include "host/host_ids.h"
#include "common/record_forms.h"
#include "common/storage.h"
#include "common/stream_reader.h"
#include "common/stream_writer.h"
#include "common/text.h"
#include "host/copy_context.h"
#include "host/host_services.h"
#include "host/stored_versions.h"
#include "master/recalc/calculator_classes.h"
#include "master/expense/expense_master.h"
#include "master/jobkinds/correction_factors.h"
#include "master/persist/resource_map_streams.h"
#include "master/persist/hidden_resource_storage.h"
#include "master/persist/plain_streams.h"
#include "master/persist/work_type_key.h"

namespace {

constexpr wchar_t kMasterDataStream[] = L"Master Data";
// Older documents spell it this way, so the name stays.
constexpr wchar_t kCalculatorStream[] = L"DERivedirivo";
constexpr wchar_t kCalcFlagsStream[] = L"Master Data 2";
constexpr wchar_t kLabourPriceStream[] = L"Master Data 3";
constexpr wchar_t kWorkTypeStream[] = L"Master Work Type Data";
constexpr wchar_t kIndirectWorkTypeStream[] = L"Master Work Type DataEx";
constexpr wchar_t kWorkTypeOptionsStream[] = L"Master Work Type Options";
constexpr wchar_t kMachineAuxStream[] = L"ExpenseMachineAux";
constexpr wchar_t kHiddenResourcesStream[] = L"HiddenResourceMaterialMap";

/// Documents of these versions keep no compatibility bits above the lower 28 of word 36, nor word 40.
bool IsVersionWithoutCompatibilityBits(CExpenseMaster& master)
{
    IHostDocument* document = master.Document();
    int32_t version = 0;
    return document && SUCCEEDED(document->GetTargetVersion(&version)) &&
           (version == static_cast<int32_t>(StoredVersion::V360) ||
            version == static_cast<int32_t>(StoredVersion::V400));
}

/// A step of the sequence whose failure was posted where it happened: the others still run.
template <class Step>
void RunStep(Step&& step)
{
    try {
        step();
    } catch (const ECOMError&) {
        // Posted by the storage helper or the step itself.
    }
}

/// Writes one value through the platform's stream; false when the stream cannot be made.
template <class T>
bool WritePlainValue(IStorage* storage, const wchar_t* name, const T& value)
{
    const ComPtr<IStream> stream = CreatePlainStream(storage, name);
    if (!stream)
        return false;
    CStreamWriter(stream).Write(value);
    return true;
}

/// The value at the start of a stream, when it is there in full.
template <class T>
bool ReadPlainValue(IStorage* storage, const wchar_t* name, T& value)
{
    const ComPtr<IStream> stream = TryOpenSubStream(storage, name);
    return stream && CStreamReader(stream).TryRead(value);
}

void ReportSaveFailure(int number)
{
    ReportToHostLog(StrFormat(L"Сбой #%d при сохранении ExpenseMaster", number), LogKind::Failure);
}

void SaveHiddenResources(CExpenseMaster& master, IStorage* storage)
{
    // The helper posts a stream that cannot be made, and its failure reaches the host like any other.
    const ComPtr<IStream> stream = CreateSubStream(storage, kHiddenResourcesStream);
    const ComPtr<IStream> wrapped = WrapForHost(stream.Get(), StreamAdapterMode::Write);
    {
        CStreamWriter out(wrapped);
        WriteHiddenResources(out, master.ResourceState().m_mapHiddenResources);
    }
    ThrowIfFailed(wrapped->Commit(STGC_DEFAULT));
}

void LoadHiddenResources(CExpenseMaster& master, IStorage* storage)
{
    const ComPtr<IStream> stream = TryOpenSubStream(storage, kHiddenResourcesStream);
    if (!stream)
        return;
    CStreamReader in(WrapForHost(stream.Get(), StreamAdapterMode::Read));
    ReadHiddenResources(in, master.ResourceState().m_mapHiddenResources);
}

/// The steps both save sequences share.
void SaveSettingsStreams(CExpenseMaster& master, IStorage* storage)
{
    master.CStandardMaster::Save(storage);
    const uint32_t version = master.GetDataVersion();
    master.SaveTestSettings(storage);
    master.SaveResTotal(storage);
    RunStep([&] { master.SaveMasterData(storage); });
    if (version < StoredVersion::V400) {
        master.SaveTotalsByDefinerAndWorkType(storage);
        RunStep([&] { master.SaveMasterData43(storage); });
    } else {
        RunStep([&] { master.SaveMasterData44(storage, version); });
    }
    RunStep([&] { master.SaveWorkTypeData(version, storage); });
    RunStep([&] { master.SaveWorkTypeOptions(version, storage); });
    RunStep([&] { SaveFactorsKZData(master, storage); });
    master.SavePriceCaches(storage);
    RunStep([&] { master.SaveMachineAux(storage); });
}

/// The steps both load sequences share, up to the price caches.
void LoadSettingsStreams(CExpenseMaster& master, IStorage* storage, ICopyContext* registry)
{
    master.CStandardMaster::Load(storage, registry);
    if (registry)
        SetMasterPropertyInt(&master, Property::InSummaryEstimate, 0);
    master.LoadTestSettings(storage);
    master.LoadResTotal(storage);
    if (registry)
        master.EnsureUniqueLineGuids(registry);
    RunStep([&] { master.LoadMasterData(storage); });
    RunStep([&] { master.LoadMasterData4(storage); });
    RunStep([&] { master.LoadMasterData41(storage); });
    RunStep([&] { master.LoadMasterData42(storage); });
    RunStep([&] { master.LoadMasterData43(storage); });
    RunStep([&] { master.LoadMasterData44(storage); });
    RunStep([&] { LoadFactorsKZ(master, storage); });
    if (master.LoadedVersion() <= StoredVersion::V400)
        ResetFactorsKZ(master);
    RunStep([&] { master.LoadWorkTypeData(storage); });
    RunStep([&] { master.LoadWorkTypeOptions(storage); });
    master.LoadPriceCaches(storage);
}

/// The upgrade of an older master, after its streams; the legacy load recalculates an old one before the
/// last step.
void UpgradeLoadedMaster(CExpenseMaster& master, bool recalculateOld)
{
    master.ApplyVersionDefaults();
    int32_t counters[4] = {};
    master.UpgradeLoadedLines(counters);
    master.FixComputeColumnOption();
    master.DeriveJobKindOptions(counters);
    master.CheckLineLayout();
    if (recalculateOld && master.LoadedVersion() < StoredVersion::V400 && master.IsOldDocumentRecalcAllowed())
        master.Recalculate();
    master.FixCalcOptionDefaults();
}

} // namespace

void CExpenseMaster::Save(IStorage* storage)
{
    if (!storage)
        return;
    SaveSettingsStreams(*this, storage);
    // A failure of the map reaches the host: the table's hidden resources would be lost.
    SaveHiddenResources(*this, storage);
}

void CExpenseMaster::Load(IStorage* storage, ICopyContext* registry)
{
    if (!storage)
        return;
    LoadSettingsStreams(*this, storage, registry);
    ConvertOldLines();
    RunStep([&] { LoadMachineAux(storage); });
    UpgradeLoadedMaster(*this, false);
    LoadHiddenResources(*this, storage);
    CompleteHiddenResources(*this);
}

bool CExpenseMaster::SaveCompatibility36(IStorage* storage)
{
    if (!storage)
        return false;
    const bool plain = IsVersionWithoutCompatibilityBits(*this);
    WriteStreamValue(storage, L"COMPATIBLE_36", plain ? Compatibility36() & 0x0FFFFFFF : Compatibility36());
    return true;
}

bool CExpenseMaster::SaveCompatibility40(IStorage* storage)
{
    if (!storage)
        return false;
    WriteStreamValue(storage, L"COMPATIBLE_40",
                     IsVersionWithoutCompatibilityBits(*this) ? 0 : Compatibility40());
    return true;
}

void CSettingsStreamHooks::SaveLegacy(IStorage* storage)
{
    if (storage)
        SaveSettingsStreams(MasterOf(*this), storage);
}

void CSettingsStreamHooks::LoadLegacy(IStorage* storage, IUnknown* registry)
{
    if (!storage)
        return;
    CExpenseMaster& master = MasterOf(*this);
    LoadSettingsStreams(master, storage, QueryAs<ICopyContext>(registry).Get());
    RunStep([&] { master.LoadMachineAux(storage); });
    UpgradeLoadedMaster(master, true);
}

int CSettingsStreamHooks::SaveMasterData(IStorage* storage)
{
    if (!storage)
        return 0;
    CExpenseMaster& master = MasterOf(*this);
    const CExpenseOptions& options = master.Options();
    if (!WritePlainValue(storage, kMasterDataStream, options.addResources))
        ReportSaveFailure(1);
    // A table stored without its engine would be recalculated by another one when it is opened, so the log
    // hears of a stream that cannot be made; the streams that follow are written all the same.
    try {
        WriteStreamValue(storage, kCalculatorStream, master.EngineState().engineClass);
    } catch (const ECOMError&) {
        // Posted by the storage helper.
    }
    const int32_t flags = static_cast<int32_t>(
        options.calcFlags & (CalcFlag::SumUnusedMaterials | CalcFlag::FactorOnUnusedMaterials));
    if (!WritePlainValue(storage, kCalcFlagsStream, flags))
        ReportSaveFailure(2);
    if (!WritePlainValue(storage, kLabourPriceStream, options.labourPriceApply))
        ReportSaveFailure(3);
    return 1;
}

int CSettingsStreamHooks::LoadMasterData(IStorage* storage)
{
    if (!storage)
        return 0;
    CExpenseMaster& master = MasterOf(*this);
    CExpenseOptions& options = master.Options();
    if (const ComPtr<IStream> stream = TryOpenSubStream(storage, kMasterDataStream)) {
        CStreamReader in(stream);
        in.TryRead(options.addResources);
        const uint32_t version = master.LoadedVersion();
        int32_t costKind = 0;
        if (version > StoredVersion::CostKindFrom && version < StoredVersion::CostKindUntil &&
            in.TryRead(costKind))
            SetMasterPropertyInt(&master, Property::CostKind, costKind);
    }
    CEngineState& engine = master.EngineState();
    GUID calculator = CLSID_DefaultCalcEngine;
    ReadPlainValue(storage, kCalculatorStream, calculator);
    engine.engine = nullptr;
    engine.engineClass = calculator;
    SetMasterPropertyInt(&master, Property::Calculator, RegisterGuidKey(master, calculator));
    if (int32_t flags = 0; ReadPlainValue(storage, kCalcFlagsStream, flags)) {
        const uint32_t mask = CalcFlag::SumUnusedMaterials | CalcFlag::FactorOnUnusedMaterials;
        options.calcFlags = (options.calcFlags & ~mask) | (static_cast<uint32_t>(flags) & mask);
    }
    ReadPlainValue(storage, kLabourPriceStream, options.labourPriceApply);
    return 1;
}

int CSettingsStreamHooks::SaveWorkTypeData(uint32_t version, IStorage* storage)
{
    if (!storage)
        return 0;
    const CJobKindState& jobKinds = MasterOf(*this).JobKindState();
    const auto write = [&](const wchar_t* name, const JOBKIND_FACTORS& workType) {
        const ComPtr<IStream> stream = CreatePlainStream(storage, name);
        if (!stream || FAILED(workType.Write(stream.Get())))
            ReportSaveFailure(5);
    };
    if (version >= StoredVersion::V400) {
        write(kWorkTypeStream, jobKinds.indexing);
        write(kIndirectWorkTypeStream, jobKinds.indirect);
        return 1;
    }
    JOBKIND_FACTORS combined = jobKinds.indexing;
    const JOBKIND_RECORD& indexing = jobKinds.indexing.jobKind;
    const JOBKIND_RECORD& indirect = jobKinds.indirect.jobKind;
    combined.jobKind.iID = CombinedWorkTypeId(indexing.iID, indirect.iID);
    const bool noIndexing = indexing.iID == -1 || indexing.iID == -2;
    const bool noIndirect = indirect.iID == -1 || indirect.iID == -2;
    if (noIndexing && noIndirect)
        CopyText(combined.jobKind.wcName, WideView(L"Нет вида работ"));
    else if (noIndexing && indirect.iID >= 0)
        CopyText(combined.jobKind.wcName, TextOf(indirect.wcName));
    write(kWorkTypeStream, combined);
    return 1;
}

int CSettingsStreamHooks::LoadWorkTypeData(IStorage* storage)
{
    if (!storage)
        return 0;
    CExpenseMaster& master = MasterOf(*this);
    CJobKindState& jobKinds = master.JobKindState();
    if (const ComPtr<IStream> stream = TryOpenSubStream(storage, kWorkTypeStream))
        jobKinds.indexing.Read(stream.Get());
    if (const ComPtr<IStream> stream = TryOpenSubStream(storage, kIndirectWorkTypeStream))
        jobKinds.indirect.Read(stream.Get());
    // Before 4.0.0 the one work type of the table was its indirect-cost job kind as well.
    if (master.LoadedVersion() < StoredVersion::V400)
        master.MigrateMasterJobKinds();
    return 1;
}

int CSettingsStreamHooks::SaveWorkTypeOptions(uint32_t version, IStorage* storage)
{
    if (!storage)
        return 0;
    CExpenseMaster& master = MasterOf(*this);
    const uint32_t word =
        version < StoredVersion::V400 ? master.PackJobKindFlags() : master.Options().jobKindOptions;
    if (!WritePlainValue(storage, kWorkTypeOptionsStream, static_cast<int32_t>(word)))
        ReportSaveFailure(6);
    return 1;
}

int CSettingsStreamHooks::LoadWorkTypeOptions(IStorage* storage)
{
    if (!storage)
        return 0;
    CExpenseMaster& master = MasterOf(*this);
    int32_t word = 0;
    if (!ReadPlainValue(storage, kWorkTypeOptionsStream, word))
        return 1;
    master.Options().jobKindOptions = static_cast<uint32_t>(word);
    if (master.LoadedVersion() < StoredVersion::V400)
        master.UnpackJobKindFlags();
    master.FixJobKindOptions();
    return 1;
}

int CSettingsStreamHooks::SaveMachineAux(IStorage* storage)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!storage || master.Options().addResources)
        return 0;
    if (const ComPtr<IStream> stream = CreatePlainStream(storage, kMachineAuxStream)) {
        CStreamWriter out(stream);
        WriteMachineAux(out, master.ResourceState().m_lstExpRes);
    }
    return 1;
}

int CSettingsStreamHooks::LoadMachineAux(IStorage* storage)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!storage || master.Options().addResources)
        return 0;
    if (const ComPtr<IStream> stream = TryOpenSubStream(storage, kMachineAuxStream)) {
        CStreamReader in(stream);
        ReadMachineAux(in, master.ResourceState().m_lstExpRes);
    }
    return 1;
}
