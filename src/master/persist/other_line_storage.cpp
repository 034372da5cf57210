// The sub-storages of the lines that carry a record of their own besides rates: additional sums, factor
// lines, resource lines under a rate, stand-alone material and machine lines, transport and loading.

#include "common/extended_data.h"
#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/line_items.h"
#include "common/record_forms.h"
#include "common/stream_reader.h"
#include "common/stream_writer.h"
#include "host/job_kind_data.h"
#include "host/line_kinds.h"
#include "master/expense/expense_master.h"
#include "master/lines/line_fields.h"
#include "master/lines/line_identity.h"
#include "master/expense/line_kind_table.h"
#include "master/persist/line_streams.h"
#include "master/persist/line_type_codes.h"

#include <vector>

namespace {

/// The kind of the master's machine lines: the one that its table stores under their code, for a master
/// class may keep them at another kind.
int32_t MachineLineKind(CExpenseMaster& master)
{
    const LineKindRow* row = master.LineKinds().RowOfStoredCode(StoredTypeCode::Machine);
    return row ? row->kind : LT_MACHINE;
}

constexpr wchar_t kRecordStream[] = L"SE";
constexpr wchar_t kIndexingStream[] = L"JobKindData";
constexpr wchar_t kResourceStream[] = L"Resource";
constexpr wchar_t kResourceBackStream[] = L"ResourceBack";
constexpr wchar_t kComponentStream[] = L"Component";
constexpr wchar_t kMaterialStream[] = L"UUMat";
constexpr wchar_t kMachineStream[] = L"UUMach";
constexpr wchar_t kTransportStream[] = L"Transport";
constexpr wchar_t kLoadUnloadStream[] = L"LoadUnload";
constexpr wchar_t kDefinerStream[] = L"Definer";

/// Block 0 of a line's type-5 record, when it holds at least `size` bytes.
void* RecordBlockOf(IFormLine* line, std::size_t size)
{
    _EXTENDED_DATA* data = line ? line->GetData() : nullptr;
    if (!data || data->iType != RecordType::Blocks || !data->Blocks.pBlocks[LineBlock::Record] ||
        data->Blocks.cbBlocks[LineBlock::Record] < static_cast<int>(size))
        return nullptr;
    return data->Blocks.pBlocks[LineBlock::Record];
}

/// The price factors of "Component", which only the master variants with components write.
void ApplyComponents(IStorage* storage, double& price, bool basePrices)
{
    const ComPtr<IStream> stream = TryOpenSubStream(storage, kComponentStream);
    double values[4] = {};
    if (!stream)
        return;
    CStreamReader in(stream);
    for (double& value : values)
        if (!in.ReadOrPost(value))
            return;
    price *= values[2] * values[1];
    if (basePrices)
        price *= values[3];
}

bool IsBaseStatus(int status)
{
    return status == UM_UNUSED_BASE || status == UM_EQUIPMENT_BASE;
}

/// "SE" read whole into a record of its own, with no resources: a factor line or an additional sum
/// carries none, and the stored fields are no pointers.
bool ReadRateRecord(IStorage* storage, SINGLE_EXPENSE& rate)
{
    const ComPtr<IStream> stream = TryOpenSubStream(storage, kRecordStream);
    SINGLE_EXPENSE stored{};
    if (!stream || !CStreamReader(stream).ReadOrPost(stored))
        return false;
    stored.iMaterialCount = stored.iMachineCount = stored.iLabourCount = 0;
    stored.pMaterials = stored.pMachines = stored.pLabourCosts = nullptr;
    rate = stored;
    return true;
}

void WriteRateRecord(IStorage* storage, const _EXTENDED_DATA& data)
{
    // The resource fields are written as counts with no pointers; a factor line's are empty anyway.
    WriteStreamValue(storage, kRecordStream, data.Expense);
}

using InstituteGetter = bool (CInstituteHooks::*)(int32_t, int32_t, std::string&);
using InstituteSetter = bool (CInstituteHooks::*)(int32_t, int32_t, std::string);

/// "ProjectInstitutes" of a saved line: the texts that the master's getter for its kind keeps.
void WriteLineInstitutes(CExpenseMaster& master, IStorage* storage, IFormLine* line, InstituteGetter keeps)
{
    WriteInstitutes(storage, line->GetLineID(), [&](int32_t id, int32_t key, std::string& text) {
        return (master.*keeps)(id, key, text);
    });
}

/// "Resource" or "ResourceBack": the record as the line holds it, then the line's whole flags word; then
/// the institutes the master keeps for resources.
bool SaveResource(CExpenseMaster& master, IStorage* storage, IFormLine* line, const wchar_t* name)
{
    _EXTENDED_DATA* data = line ? line->GetData() : nullptr;
    if (!storage || !data || data->iType != RecordType::Blocks || !data->Blocks.pBlocks[LineBlock::Record] ||
        data->Blocks.cbBlocks[LineBlock::Record] <= 0)
        return false;
    {
        CStreamWriter out(CreateSubStream(storage, name));
        out.WriteBytes(data->Blocks.pBlocks[LineBlock::Record], data->Blocks.cbBlocks[LineBlock::Record]);
        out.Write(line->GetCalcFlags());
    }
    WriteLineInstitutes(master, storage, line, &CInstituteHooks::CanStoreResourceInstitute);
    return true;
}

int32_t LoadResource(CExpenseMaster& master, IStorage* storage, int32_t position, ICopyContext* copy,
                     int32_t kind, const wchar_t* name, bool (CLineSetupHooks::*setup)(IFormLine*),
                     bool withInstitutes)
{
    const ComPtr<IFormLine> line = NewLine(&master, position, {master.LineTypes().base + kind, 0, 0},
                                           LoadedLineMode(CreateMode::Prepared, copy));
    if (!line)
        return -1;
    _EXTENDED_DATA* data = line->GetData();
    if (!data || data->iType != RecordType::Blocks || !data->Blocks.pBlocks[LineBlock::Record] ||
        data->Blocks.cbBlocks[LineBlock::Record] <= 0)
        return -1;
    const std::size_t size = static_cast<std::size_t>(data->Blocks.cbBlocks[LineBlock::Record]);
    std::byte* block = static_cast<std::byte*>(data->Blocks.pBlocks[LineBlock::Record]);
    // Every saved resource line has its record: without it the line keeps the record it was made with, and
    // the host's log hears of the missing stream.
    ComPtr<IStream> stream;
    try {
        stream = OpenSubStream(storage, name);
    } catch (const ECOMError&) {
        // Posted by the storage helper.
    }
    if (stream) {
        CStreamReader in(stream);
        if (in.HoldsOrPost(1, size)) {
            in.ReadBytes(block, size);
            if (uint32_t flags = 0; in.ReadOrPost(flags))
                line->SetCalcFlags(LineFlag::AllBits, flags);
        }
    }
    if (size >= sizeof(EXPENSE_MATERIAL)) {
        auto* material = reinterpret_cast<EXPENSE_MATERIAL*>(block);
        material->wcCode[std::size(material->wcCode) - 1] = 0;
        material->wcName[std::size(material->wcName) - 1] = 0;
        material->wcUnit[std::size(material->wcUnit) - 1] = 0;
        ApplyComponents(storage, material->dblPrice, IsBaseStatus(material->fUsed));
    }
    const int32_t id = line->GetLineID();
    if (size >= sizeof(EXP_MATERIAL)) {
        auto* material = reinterpret_cast<EXP_MATERIAL*>(block);
        int32_t owner = -1;
        ComPtr<IFormLine> rate;
        if (withInstitutes &&
            SUCCEEDED(master.FindLine(line.Get(), master.LineTypes().base + LT_EXPENSE, rate.Put())) && rate)
            owner = rate->GetLineID();
        if (withInstitutes && owner == -1) {
            // No rate before it: the stored owner stays.
        } else {
            if (DropLineOfLostMaterial(master, line.Get(), rate.Get(), material->liExpenceLineID,
                                       material->iPos))
                return -1;
            material->liExpenceLineID = owner;
        }
    }
    if (withInstitutes)
        for (const auto& [key, text] : ReadInstitutes(storage))
            master.SetResourceInstitute(id, key, text);
    (master.*setup)(line.Get());
    return id;
}

void SetNumber(IFormLine* line, const int32_t* number)
{
    if (number && *number != -1)
        SetLinePropertyInt(line, LineField::Caption, *number);
}

/// The end of loading a line that keeps a record of its own: the stored institutes handed to the master's
/// setter for its kind, the line's number and the setup of its kind. The line's id.
int32_t FinishLoadedLine(CExpenseMaster& master, IStorage* storage, IFormLine* line, const int32_t* number,
                         InstituteSetter file, bool (CLineSetupHooks::*setup)(IFormLine*))
{
    const int32_t id = line->GetLineID();
    for (const auto& [key, text] : ReadInstitutes(storage))
        (master.*file)(id, key, text);
    SetNumber(line, number);
    (master.*setup)(line);
    return id;
}

} // namespace

bool CLineStorageHooks::SaveAdditionalSumLine(IStorage* storage, IFormLine* line, void*)
{
    const _EXTENDED_DATA* data = line ? line->GetData() : nullptr;
    if (!storage || !data || data->iType != RecordType::Expense)
        return false;
    WriteRateRecord(storage, *data);
    if (const auto jobKinds = QueryAs<IJobKindData>(line)) {
        JOBKIND_RECORD record = NoJobKind();
        if (SUCCEEDED(jobKinds->GetIndexingJobKind(&record)))
            WriteStreamValue(storage, kIndexingStream, record);
    }
    return true;
}

int32_t CLineStorageHooks::LoadAdditionalSumLine(IStorage* storage, int32_t position, int32_t*,
                                                 ICopyContext* copy)
{
    CExpenseMaster& master = MasterOf(*this);
    const ComPtr<IFormLine> line =
        NewLine(&master, position, {master.LineTypes().base + LT_ADDITIONAL_SUM, 0, 0},
                LoadedLineMode(CreateMode::Prepared, copy));
    if (!line)
        return -1;
    if (_EXTENDED_DATA* data = line->GetData(); data && data->iType == RecordType::Expense) {
        ReadRateRecord(storage, data->Expense);
        if (const auto jobKinds = QueryAs<IJobKindData>(line.Get())) {
            JOBKIND_RECORD record = NoJobKind();
            if (TryReadStreamValue(storage, kIndexingStream, record))
                jobKinds->SetIndexingJobKind(&record);
        }
        master.SetupFactorLine(line.Get());
    }
    return line->GetLineID();
}

bool CLineStorageHooks::SaveFactorLine(IStorage* storage, IFormLine* line, void*)
{
    const _EXTENDED_DATA* data = line ? line->GetData() : nullptr;
    if (!storage || !data || data->iType != RecordType::Expense)
        return false;
    WriteRateRecord(storage, *data);
    WriteDefiner(storage, line);
    WriteCoefficients(storage, line);
    WriteLineIndex(storage, line);
    return true;
}

int32_t CLineStorageHooks::LoadFactorLine(IStorage* storage, int32_t position, int32_t*, ICopyContext* copy)
{
    CExpenseMaster& master = MasterOf(*this);
    const ComPtr<IFormLine> line =
        NewLine(&master, position, {master.LineTypes().base + LT_FACTOR, 0, ReadLineIndex(storage)},
                LoadedLineMode(CreateMode::Filled, copy));
    if (!line)
        return -1;
    master.InitFactorLineRecord(line.Get());
    if (_EXTENDED_DATA* data = line->GetData(); data && data->iType == RecordType::Expense) {
        ReadRateRecord(storage, data->Expense);
        ReadDefiner(storage, line.Get());
        ReadCoefficients(storage, line.Get());
        master.SetupFactorLineEx(line.Get());
    }
    return line->GetLineID();
}

bool CLineStorageHooks::SaveResourceLine(IStorage* storage, IFormLine* line, void*)
{
    return SaveResource(MasterOf(*this), storage, line, kResourceStream);
}

bool CLineStorageHooks::SaveResourceBackLine(IStorage* storage, IFormLine* line, void*)
{
    return SaveResource(MasterOf(*this), storage, line, kResourceBackStream);
}

int32_t CLineStorageHooks::LoadResourceLine(IStorage* storage, int32_t position, int32_t*, ICopyContext* copy)
{
    return LoadResource(MasterOf(*this), storage, position, copy, LT_RESOURCE, kResourceStream,
                        &CLineSetupHooks::SetupMaterialResourceLine, true);
}

int32_t CLineStorageHooks::LoadResourceBackLine(IStorage* storage, int32_t position, int32_t*,
                                                ICopyContext* copy)
{
    return LoadResource(MasterOf(*this), storage, position, copy, LT_RESOURCE_BACK, kResourceBackStream,
                        &CLineSetupHooks::SetupReturnableMaterialResourceLine, true);
}

int32_t CLineStorageHooks::LoadResourceLineNoInstitutes(IStorage* storage, int32_t position, int32_t*,
                                                        ICopyContext* copy)
{
    return LoadResource(MasterOf(*this), storage, position, copy, LT_RESOURCE, kResourceStream,
                        &CLineSetupHooks::SetupMaterialResourceLine, false);
}

int32_t CLineStorageHooks::LoadResourceBackLineNoInstitutes(IStorage* storage, int32_t position, int32_t*,
                                                            ICopyContext* copy)
{
    return LoadResource(MasterOf(*this), storage, position, copy, LT_RESOURCE_BACK, kResourceBackStream,
                        &CLineSetupHooks::SetupReturnableMaterialResourceLine, false);
}

bool CLineStorageHooks::SaveUnaccountedMaterialLine(IStorage* storage, IFormLine* line, void*)
{
    if (!storage || !line)
        return false;
    WriteExtraData(storage, line);
    WriteDefiner(storage, line);
    const auto* material = static_cast<const EXP_MATERIAL2*>(RecordBlockOf(line, sizeof(EXP_MATERIAL2)));
    if (!material)
        return false;
    WriteStreamValue(storage, kMaterialStream, *material);
    WriteLineInstitutes(MasterOf(*this), storage, line, &CInstituteHooks::CanStoreMaterialInstitute);
    WriteLineIndex(storage, line);
    return true;
}

int32_t CLineStorageHooks::LoadUnaccountedMaterialLine(IStorage* storage, int32_t position, int32_t* number,
                                                       ICopyContext* copy)
{
    return LoadMaterialLine(MasterOf(*this), storage, position, number, copy, StoredComponent::FoldIntoPrice);
}

int32_t LoadMaterialLine(CExpenseMaster& master, IStorage* storage, int32_t position, int32_t* number,
                         ICopyContext* copy, StoredComponent component)
{
    int32_t variant = ReadLineIndex(storage);
    if (variant == 2)
        variant = 1;
    const ComPtr<IFormLine> line =
        NewLine(&master, position, {master.LineTypes().base + LT_MATERIAL, 0, variant},
                LoadedLineMode(CreateMode::Filled, copy));
    if (!line)
        return -1;
    MarkLineFields(line.Get());
    ReadLineWorkType(storage, line.Get());
    ReadExtraData(storage, line.Get());
    ReadDefiner(storage, line.Get());
    EXP_MATERIAL2 material{};
    bool read = false;
    if (const ComPtr<IStream> stream = TryOpenSubStream(storage, kMaterialStream))
        read = CStreamReader(stream).ReadOrPost(material);
    if (read && copy)
        EnsureUniqueMaterialGuid(copy, material);
    if (component == StoredComponent::FoldIntoPrice)
        ApplyComponents(storage, material.dblPrice, IsBaseStatus(material.fUsed));
    const int32_t id = line->GetLineID();
    // A returnable material tells its two kinds apart by bit 0 of the stored id; every other material
    // line is known by minus its own id.
    const int32_t kindBit = read && material.fUsed == UM_BACK ? (material.iOldDBID & 1) : 0;
    material.iOldDBID = material.fUsed == UM_BACK ? ((-id) & ~1) | kindBit : -id;
    material.dblRate = 1.0;
    material.liExpenceLineID = -1;
    const _EXTENDED_DATA data = MakeBlockData(material);
    ThrowIfFailed(line->SetData(&data));
    return FinishLoadedLine(master, storage, line.Get(), number, &CInstituteHooks::SetMaterialInstitute,
                            &CLineSetupHooks::SetupMaterialLine);
}

bool CLineStorageHooks::SaveUnaccountedMachineLine(IStorage* storage, IFormLine* line, void*)
{
    if (!storage || !line)
        return false;
    WriteExtraData(storage, line);
    WriteDefiner(storage, line);
    const auto* machine = static_cast<const EXP_MACHINE2*>(RecordBlockOf(line, sizeof(EXP_MACHINE2)));
    if (!machine)
        return false;
    WriteStreamValue(storage, kMachineStream, *machine);
    WriteLineInstitutes(MasterOf(*this), storage, line, &CInstituteHooks::CanStoreMachineInstitute);
    return true;
}

int32_t CLineStorageHooks::LoadUnaccountedMachineLine(IStorage* storage, int32_t position, int32_t* number,
                                                      ICopyContext* copy)
{
    return LoadMachineLine(MasterOf(*this), storage, position, number, copy, StoredComponent::FoldIntoPrice);
}

int32_t LoadMachineLine(CExpenseMaster& master, IStorage* storage, int32_t position, int32_t* number,
                        ICopyContext* copy, StoredComponent component)
{
    const ComPtr<IFormLine> line =
        NewLine(&master, position, {master.LineTypes().base + MachineLineKind(master), 0, 0},
                LoadedLineMode(CreateMode::Filled, copy));
    if (!line)
        return -1;
    MarkLineFields(line.Get());
    ReadLineWorkType(storage, line.Get());
    ReadExtraData(storage, line.Get());
    ReadDefiner(storage, line.Get());
    EXP_MACHINE2 machine{};
    if (const ComPtr<IStream> stream = TryOpenSubStream(storage, kMachineStream);
        stream && CStreamReader(stream).ReadOrPost(machine) && copy)
        EnsureUniqueMachineGuid(copy, machine);
    if (component == StoredComponent::FoldIntoPrice)
        ApplyComponents(storage, machine.dblPrice, machine.fUsed == UM_UNUSED_BASE);
    const _EXTENDED_DATA data = MakeBlockData(machine);
    ThrowIfFailed(line->SetData(&data));
    return FinishLoadedLine(master, storage, line.Get(), number, &CInstituteHooks::SetMachineInstitute,
                            &CLineSetupHooks::SetupMachineLine);
}

bool CLineStorageHooks::SaveTransportLine(IStorage* storage, IFormLine* line, void*)
{
    const auto* material = static_cast<const EXP_MATERIAL2*>(RecordBlockOf(line, sizeof(EXP_MATERIAL2)));
    if (!storage || !material)
        return false;
    {
        CStreamWriter out(CreateSubStream(storage, kTransportStream));
        out.Write(*material);
        out.Write(line->GetCalcFlags());
    }
    WriteDefiner(storage, line);
    WriteLineInstitutes(MasterOf(*this), storage, line, &CInstituteHooks::CanStoreTransportInstitute);
    return true;
}

int32_t CLineStorageHooks::LoadTransportLine(IStorage* storage, int32_t position, int32_t* number,
                                             ICopyContext* copy)
{
    CExpenseMaster& master = MasterOf(*this);
    const ComPtr<IFormLine> line = NewLine(&master, position, {master.LineTypes().base + LT_TRANSPORT, 0, 0},
                                           LoadedLineMode(CreateMode::Filled, copy));
    if (!line)
        return -1;
    EXP_MATERIAL2 material{};
    if (const ComPtr<IStream> stream = TryOpenSubStream(storage, kTransportStream)) {
        CStreamReader in(stream);
        // A record read is handed over, so it is made unique even when its flags do not follow.
        if (in.ReadOrPost(material)) {
            if (copy)
                EnsureUniqueMaterialGuid(copy, material);
            // The stored word keeps the options above the low 16 bits as well.
            if (uint32_t flags = 0; in.ReadOrPost(flags))
                line->SetCalcFlags(LineFlag::LowHalf, flags);
        }
    }
    ReadDefiner(storage, line.Get());
    ReadLineWorkType(storage, line.Get());
    const _EXTENDED_DATA data = MakeBlockData(material);
    ThrowIfFailed(line->SetData(&data));
    return FinishLoadedLine(master, storage, line.Get(), number, &CInstituteHooks::SetTransportInstitute,
                            &CLineSetupHooks::SetupTransportLine);
}

bool CLineStorageHooks::SaveLoadUnloadLine(IStorage* storage, IFormLine* line, void*)
{
    const auto* material = static_cast<const EXP_MATERIAL2*>(RecordBlockOf(line, sizeof(EXP_MATERIAL2)));
    if (!storage || !material)
        return false;
    {
        CStreamWriter out(CreateSubStream(storage, kLoadUnloadStream));
        out.Write(static_cast<int32_t>(GetLineIndex(line)));
        out.Write(*material);
        out.Write(line->GetCalcFlags());
    }
    WriteDefiner(storage, line);
    WriteLineInstitutes(MasterOf(*this), storage, line, &CInstituteHooks::CanStoreLoadUnloadInstitute);
    return true;
}

int32_t CLineStorageHooks::LoadLoadUnloadLine(IStorage* storage, int32_t position, int32_t* number,
                                              ICopyContext* copy)
{
    CExpenseMaster& master = MasterOf(*this);
    // Without its record the line is not made at all, and the host's log hears of the lost line.
    const ComPtr<IStream> stream = TryOpenSubStream(storage, kLoadUnloadStream);
    if (!stream) {
        master.ReportLostLines(1);
        return -1;
    }
    CStreamReader in(stream);
    int32_t variant = 0;
    EXP_MATERIAL2 material{};
    if (!in.ReadOrPost(variant) || !in.ReadOrPost(material)) {
        master.ReportLostLines(1);
        return -1;
    }
    if (copy)
        EnsureUniqueMaterialGuid(copy, material);
    const ComPtr<IFormLine> line =
        NewLine(&master, position, {master.LineTypes().base + LT_LOAD_UNLOAD, 0, variant},
                LoadedLineMode(CreateMode::Filled, copy));
    if (!line)
        return -1;
    if (uint32_t flags = 0; in.ReadOrPost(flags))
        line->SetCalcFlags(LineFlag::LowHalf, flags);
    // Read on its own: a missing definer does not keep the record from the line.
    ReadDefiner(storage, line.Get());
    const _EXTENDED_DATA data = MakeBlockData(material);
    ThrowIfFailed(line->SetData(&data));
    ReadLineWorkType(storage, line.Get());
    return FinishLoadedLine(master, storage, line.Get(), number, &CInstituteHooks::SetLoadUnloadInstitute,
                            &CLineSetupHooks::SetupLoadingLine);
}
