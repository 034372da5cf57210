// The import of lines from another master's transfer storage: its header "MasterData", the ids of its lines
// in "LineIDs", a sub-storage per line in "Lines" laid out as in a document, and the hidden resources of its
// rates. The lines are made in transfer order before one line of this table.

#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/record_forms.h"
#include "common/stream_reader.h"
#include "common/text.h"
#include "host/copy_context.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/line_kinds.h"
#include "host/master_data.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/lines/resource_record.h"
#include "master/persist/document_parts.h"
#include "master/persist/line_design.h"
#include "master/persist/line_type_codes.h"
#include "master/transfer/copied_identity.h"
#include "master/transfer/transfer_job_kinds.h"
#include "master/transfer/transferred_hidden_resources.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kHeaderStream[] = L"MasterData";
constexpr wchar_t kLinesStorage[] = L"Lines";
constexpr wchar_t kDesignsStorage[] = L"LinesDesign";
constexpr wchar_t kDragAndDropStorage[] = L"DragAndDrop";
constexpr wchar_t kTypeStream[] = L"Type";
constexpr wchar_t kPrintStream[] = L"Print";
constexpr wchar_t kUseInTotalStream[] = L"UseInTotal";
constexpr wchar_t kTextStream[] = L"Text";
constexpr wchar_t kAssignedDataStream[] = L"AssignedData";

/// How a line of a stored type code is made.
enum class Making
{
    Reader,
    Plain,
    Section,
    Text,
};

/// What the import does with one stored type code: the kind that the table of stored kinds gives it.
struct ImportedKind
{
    const LineKindRow* stored;
    Making making;
};

std::optional<ImportedKind> ImportedKindOf(CExpenseMaster& master, int32_t typeCode)
{
    const LineKindRow* stored = master.LineKinds().RowOfStoredCode(typeCode);
    if (!stored)
        return std::nullopt;
    // A text and a section caption are made here, not by a reader.
    Making making = Making::Reader;
    if (stored->kind == LT_TEXT)
        making = Making::Text;
    else if (stored->kind == LT_SECTION)
        making = Making::Section;
    else if (IsPlainKind(*stored))
        making = Making::Plain;
    return ImportedKind{stored, making};
}

/// Whether the import makes lines of the kind: those it makes itself and those of a kind with a reader of
/// its own. The resources of machines, labour and machinists' labour come back with their rate; the hooks
/// that read them from a transfer make nothing here.
bool MakesLines(const ImportedKind& kind)
{
    return kind.making != Making::Reader || kind.stored->reader;
}

/// Makes the line of a kind that a reader makes; -1 when none was made.
int32_t ReadImportedLine(CExpenseMaster& master, const ImportedKind& kind, bool inRateBlock,
                         IStorage* storage, int32_t position, ICopyContext* identities)
{
    const LineKindRow& row = *kind.stored;
    // A resource line may be read otherwise within the block of a rate and outside one.
    if (const TransferReadStep own =
            inRateBlock || !row.loneTransferReader ? row.transferReader : row.loneTransferReader)
        return (master.*own)(storage, position, nullptr, identities);
    return row.reader ? (master.*row.reader)(storage, position, nullptr, identities) : -1;
}

LINE_TYPE_KEY KeyOf(CExpenseMaster& master, const ImportedKind& kind)
{
    // Transport and loading lines come back under the master's own numbering of them.
    if (kind.stored->kind == LT_TRANSPORT)
        return GetTransportLineType(master);
    if (kind.stored->kind == LT_LOAD_UNLOAD)
        return GetLoadUnloadLineType(master);
    return {master.LineTypes().base + kind.stored->kind, 0, 0};
}

struct StoredLine
{
    int32_t type = 0;
    int32_t print = 0;
    int32_t useInTotal = 0;
};

class CExchangeImport
{
public:
    CExchangeImport(CExpenseMaster& master, int32_t position, IStorage* storage, bool checkOnly,
                    IUnknown* identities)
        : m_master(master), m_position(position), m_storage(storage), m_checkOnly(checkOnly),
          m_identities(QueryAs<ICopyContext>(identities))
    {
    }

    HRESULT Run();

private:
    /// The snapshots of the lines in transfer order, as far as they are there.
    void ReadDesigns(const std::vector<int32_t>& sourceIds);
    /// The line takes the snapshot stored for it, when there is one.
    void ApplyDesign(IFormLine* line) const;
    /// S_OK when the line was taken or passed over; E_FAIL when check-only mode meets a refused line.
    HRESULT ImportLine(IStorage* lines, int32_t sourceId);
    int32_t MakeLine(IStorage* storage, const ImportedKind& kind, const StoredLine& stored, int32_t sourceId);
    /// A text line, finished when its text is there; -1 when none was made.
    int32_t MakeTextLine(IStorage* storage, const StoredLine& stored);
    void FinishLine(IStorage* storage, int32_t id, const StoredLine& stored);
    void ClearDraggedIdentities();

    CExpenseMaster& m_master;
    int32_t m_position;
    IStorage* m_storage;
    bool m_checkOnly;
    ComPtr<ICopyContext> m_identities;
    int32_t m_lineCount = 0;
    bool m_inRateBlock = false;
    TransferJobKindContext m_jobKinds;
    ImportJobKindQuestion m_question;
    HiddenResourceMap m_transferred;
    /// The source ids of the transfer's rates, made or not.
    std::set<int32_t> m_rateSources;
    std::vector<ArrivedRate> m_arrivedRates;
    std::vector<int32_t> m_newLines;
    std::vector<LINES_DESIGN> m_designs;
    /// The snapshot of the line being made; null when it has none.
    const LINES_DESIGN* m_design = nullptr;
};

void CExchangeImport::ReadDesigns(const std::vector<int32_t>& sourceIds)
{
    try {
        const ComPtr<IStorage> designs = OpenSubStorage(m_storage, kDesignsStorage);
        for (const int32_t sourceId : sourceIds)
            m_designs.emplace_back(OpenSubStream(designs.Get(), std::to_wstring(sourceId).c_str()).Get());
    } catch (const ECOMError&) {
        // Posted by the storage helpers; the lines from here on arrive without their snapshots.
    }
}

void CExchangeImport::ApplyDesign(IFormLine* line) const
{
    if (m_design)
        m_design->ApplyTo(line);
}

HRESULT CExchangeImport::Run()
{
    const MASTER_DATA header = ReadStreamValue<MASTER_DATA>(m_storage, kHeaderStream);
    m_lineCount = header.iLineCount;
    // The ids that "LineIDs" holds past the count are lines that a damaged count leaves out.
    std::vector<int32_t> beyond;
    const std::vector<int32_t> sourceIds = DocumentParts::ReadLineIds(m_storage, m_lineCount, beyond);
    ReadDesigns(sourceIds);
    m_transferred = ReadTransferredHiddenResources(m_storage);
    m_jobKinds = PrepareTransferJobKinds(m_master);
    m_question.sourceIndexBase = std::wstring(TextOf(header.wcIndexBaseCode));

    const ComPtr<IStorage> lines = OpenSubStorage(m_storage, kLinesStorage);
    for (std::size_t i = 0; i < sourceIds.size(); ++i) {
        const int32_t sourceId = sourceIds[i];
        // A snapshot belongs to its line only when it names the line.
        m_design = i < m_designs.size() && m_designs[i].iLineID == sourceId ? &m_designs[i] : nullptr;
        try {
            if (ImportLine(lines.Get(), sourceId) != S_OK)
                return E_FAIL;
        } catch (const ECOMError&) {
            // Posted by the storage helpers; what the line made stays, and the next one is read.
        } catch (const Exception&) {
            // Stored values of which this table makes no line, such as a variant it does not know.
        }
    }
    if (m_checkOnly)
        return S_OK;

    FileArrivedHiddenResources(m_master.ResourceState(), m_transferred, m_arrivedRates);
    std::set<int32_t> orphans;
    for (const auto& [source, entries] : m_transferred)
        if (!m_rateSources.contains(source))
            orphans.insert(source);
    PlaceOrphanHiddenResources(m_master, m_position, m_transferred, orphans,
                               OrphanReceiver::NearestRateWithList);
    // Also where the position names no line, as when lines are dropped at the end of the table: a dragged
    // copy that kept its source's identities would share them with the source's lines.
    ClearDraggedIdentities();
    // Of those, the lines that the import would have made; it leaves the others in any case.
    const auto lost = std::ranges::count_if(beyond, [&](int32_t sourceId) {
        const std::optional<int32_t> code = DocumentParts::TryReadStoredType(lines.Get(), sourceId);
        const std::optional<ImportedKind> kind = code ? ImportedKindOf(m_master, *code) : std::nullopt;
        return kind && MakesLines(*kind);
    });
    if (lost > 0)
        m_master.ReportLostLines(static_cast<int32_t>(lost));
    return S_OK;
}

HRESULT CExchangeImport::ImportLine(IStorage* lines, int32_t sourceId)
{
    const ComPtr<IStorage> storage = OpenSubStorage(lines, std::to_wstring(sourceId).c_str());
    StoredLine stored;
    stored.type = ReadStreamValue<int32_t>(storage.Get(), kTypeStream);
    stored.print = ReadStreamValue<int32_t>(storage.Get(), kPrintStream);
    stored.useInTotal = ReadStreamValue<int32_t>(storage.Get(), kUseInTotalStream);

    const std::optional<ImportedKind> kind = ImportedKindOf(m_master, stored.type);
    // Resource lines belong to the rate before them, and so do not end its block.
    const bool resource = kind && kind->stored->resource != ShownResource::None;
    const bool inRateBlock = m_inRateBlock;
    // A rate opens the block of its resource lines; any other line closes it.
    if (kind && !resource)
        m_inRateBlock = IsRateKind(kind->stored->kind);

    if (m_checkOnly) {
        if (inRateBlock && (!kind ? m_lineCount > 1 : resource))
            return S_OK;
        if (!kind)
            return E_FAIL;
        const LINE_TYPE_KEY key = KeyOf(m_master, *kind);
        return m_master.CanInsertLineEx(&key, m_position, nullptr) ? S_OK : E_FAIL;
    }
    if (!kind)
        return S_OK;
    const int32_t id = MakeLine(storage.Get(), *kind, stored, sourceId);
    if (id != -1 && kind->making != Making::Plain && kind->making != Making::Section)
        FinishLine(storage.Get(), id, stored);
    return S_OK;
}

int32_t CExchangeImport::MakeLine(IStorage* storage, const ImportedKind& kind, const StoredLine& stored,
                                  int32_t sourceId)
{
    switch (kind.making) {
    case Making::Reader: {
        // A rate brings its hidden resources.
        const bool rate = IsRateKind(kind.stored->kind);
        if (rate)
            m_rateSources.insert(sourceId);
        const int32_t id =
            ReadImportedLine(m_master, kind, m_inRateBlock, storage, m_position, m_identities.Get());
        // A rate that was not made takes nothing with it.
        if (rate && id != -1)
            m_arrivedRates.push_back({id, sourceId});
        return id;
    }
    case Making::Text:
        return MakeTextLine(storage, stored);
    case Making::Plain:
    case Making::Section: {
        const ComPtr<IFormLine> line =
            NewLine(&m_master, m_position, KeyOf(m_master, kind), CreateMode::Prepared);
        if (!line)
            return -1;
        if (kind.making == Making::Section)
            m_master.SetupExpenseLineData(line.Get());
        SetLinePrintFlag(line.Get(), stored.print);
        SetLineStateBit0(line.Get(), stored.useInTotal != 0);
        ApplyDesign(line.Get());
        line->FinishInsert(0);
        return -1;
    }
    }
    return -1;
}

int32_t CExchangeImport::MakeTextLine(IStorage* storage, const StoredLine& stored)
{
    const ComPtr<IFormLine> line =
        NewLine(&m_master, m_position, {m_master.LineTypes().base + LT_TEXT, 0, 0}, CreateMode::Prepared);
    if (!line)
        return -1;
    SetLinePrintFlag(line.Get(), stored.print);
    SetLineStateBit0(line.Get(), stored.useInTotal != 0);
    const int32_t id = line->GetLineID();
    CStreamReader in(OpenSubStream(storage, kTextStream));
    if (in.Read<int32_t>() >= 1) {
        if (const int32_t length = in.Read<int32_t>(); length >= 1) {
            SetLinePropertyTextW(line.Get(), LineField::Caption, in.ReadWideText(length));
            ApplyDesign(line.Get());
            line->FinishInsert(0);
        }
    }
    return id;
}

void CExchangeImport::FinishLine(IStorage* storage, int32_t id, const StoredLine& stored)
{
    m_newLines.push_back(id);
    ComPtr<IFormLine> line;
    if (FAILED(m_master.GetLine(id, line.Put())) || !line)
        return;
    const ComPtr<IJobKindData> jobKinds = QueryAs<IJobKindData>(line.Get());
    const ComPtr<ICoefficient> coefficients = QueryAs<ICoefficient>(line.Get());
    if (jobKinds && coefficients)
        RelinkImportedLine(m_master, m_jobKinds, m_question, line.Get(), *jobKinds, *coefficients);
    SetLinePrintFlag(line.Get(), stored.print);
    SetLineStateBit0(line.Get(), stored.useInTotal != 0);
    ApplyDesign(line.Get());
    line->FinishInsert(0);
    ThrowIfFailed(
        m_master.LoadLineAdditionalData(line.Get(), OpenSubStream(storage, kAssignedDataStream).Get()));
}

void CExchangeImport::ClearDraggedIdentities()
{
    if (!TryOpenSubStorage(m_storage, kDragAndDropStorage))
        return;
    const bool alternativeKinds = UsesAlternativeLineTypes(m_master);
    for (auto id = m_newLines.rbegin(); id != m_newLines.rend(); ++id) {
        ComPtr<IFormLine> line;
        if (FAILED(m_master.GetLine(*id, line.Put())) || !line)
            continue;
        const ComPtr<IExpenseLineData> data = QueryExpenseLine(line.Get());
        if (!data)
            continue;
        const int32_t kind = m_master.KindOf(GetLineType(line.Get()));
        switch (m_master.LineKinds().DispatchRow(kind, alternativeKinds).identity) {
        case IdentityRecord::Rate:
            if (SINGLE_EXPENSE* rate = data->GetExpense())
                ClearCopiedIdentity(*rate);
            break;
        case IdentityRecord::Material:
            if (auto* material = CResourceRecord(data.Get()).As<EXP_MATERIAL2>())
                ClearCopiedIdentity(*material);
            break;
        case IdentityRecord::Machine:
            if (auto* machine = CResourceRecord(data.Get()).As<EXP_MACHINE2>())
                ClearCopiedIdentity(*machine);
            break;
        case IdentityRecord::None:
            break;
        }
    }
}

} // namespace

HRESULT CTransferHooks::LoadExchangeData(int32_t position, IStorage* storage, int32_t checkOnly,
                                         IUnknown* identities)
{
    if (!storage)
        return E_INVALIDARG;
    // The host's call: whatever breaks the import off is its failure.
    return ComBoundaryWith(CurrentExceptionAsFail, [&] {
        return CExchangeImport(MasterOf(*this), position, storage, checkOnly != 0, identities).Run();
    });
}
