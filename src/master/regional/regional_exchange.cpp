// Lines that come into a regional table from elsewhere: read from the transfer storage of another master of
// the family, or pasted by the host. Each arriving rate is paired with the id it had where it came from, and
// takes the hidden resources stored under that id.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/record_forms.h"
#include "common/storage.h"
#include "common/stream_reader.h"
#include "host/copy_context.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/line_kinds.h"
#include "master/resources/hidden_resources.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/recalc/recalc_suppress_guard.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/persist/document_parts.h"
#include "master/regional/expense_master_msk.h"
#include "master/mtsn/regional_line_kinds.h"
#include "master/transfer/copied_identity.h"
#include "master/transfer/pasted_lines.h"
#include "master/transfer/transfer_job_kinds.h"
#include "master/zevu/pi_mode_guards.h"
#include "platform/com_error.h"

#include <algorithm>
#include <optional>
#include <set>
#include <span>
#include <vector>

using namespace DocumentParts;

namespace {

constexpr wchar_t kAssignedDataStream[] = L"AssignedData";

/// The family mark of "MasterData" with which a transfer brings the rows of its rates along.
constexpr int32_t kMtsnFamilyMark = 1;

/// The row that reads a stored type code; null for a code that no row takes.
const LineKindRow* StoredRow(CExpenseMaster& master, int32_t code)
{
    return master.LineKinds().RowOfStoredCode(code);
}

/// A line made at the position of a kind that has no data of its own; a section takes the master's
/// current section, a text its stored caption.
ComPtr<IFormLine> MakeStoredPlainLine(CExpenseMaster& master, const LineKindRow& row, IStorage* storage,
                                      int32_t position)
{
    const ComPtr<IFormLine> line = NewPlainLine(master, position, row.kind, nullptr);
    if (!line)
        return nullptr;
    if (row.kind == LT_SECTION)
        master.SetupExpenseLineData(line.Get());
    // The text line is the one plain kind with a stream of its own.
    if (row.kind == LT_TEXT)
        if (const std::wstring text = LoadText(storage); !text.empty())
            SetLinePropertyTextW(line.Get(), LineField::Caption, text);
    return line;
}

/// Whether a load from a transfer takes the lines of the row: not a code that no row reads, nor the rows of
/// overhead and profit, which travel with their rate's block.
bool IsTakenFromTransfer(const LineKindRow* row)
{
    return row && !row->rateRow.leftInTransfer;
}

/// Whether the row's lines are made here rather than by a reader: sections, texts and kinds with no data.
bool IsMadeHere(const LineKindRow& row)
{
    return row.rateRow.exchange == ExchangeRead::Plain;
}

/// The lines of one load from a transfer storage, and the rule that sends resource lines to the rate
/// before them.
class CRegionalTransfer
{
public:
    CRegionalTransfer(CExpenseMasterMsk& master, int32_t position, ICopyContext* copy)
        : m_master(master), m_position(position), m_copy(copy),
          m_baseFactors((master.DocumentLink().Flags(DocumentFlag::None) & DocumentFlag::BaseFactors) != 0)
    {
    }

    /// Reads one stored line of the sub-storage.
    void Load(IStorage* storage, int32_t storedId, const CommonLineStreams& common, const LineKindRow& row)
    {
        ComPtr<IFormLine> made;
        int32_t id = -1;
        if (IsMadeHere(row)) {
            m_afterRate = false;
            made = MakeStoredPlainLine(m_master, row, storage, m_position);
            if (!made)
                return;
            ApplyCommon(made.Get(), common);
            // Of the lines made here only a text takes what was stored with it.
            if (row.kind != LT_TEXT)
                return;
            id = made->GetLineID();
        } else {
            id = Read(storage, row);
            // Paired as it arrives: a rate that was not made takes nothing.
            if (IsRateKind(row.kind) && id != -1)
                m_rates.push_back({id, storedId});
        }
        if (id == -1)
            return;
        ComPtr<IFormLine> line;
        if (FAILED(m_master.GetLine(id, line.Put())) || !line)
            return;
        if (IsRateKind(row.kind) && !m_baseFactors)
            if (const auto jobKinds = QueryAs<IJobKindData>(line.Get()))
                jobKinds->Reserved18();
        ApplyCommon(line.Get(), common);
        m_master.LoadLineAdditionalData(line.Get(), OpenSubStream(storage, kAssignedDataStream).Get());
    }

    const std::vector<ArrivedRate>& Rates() const { return m_rates; }

private:
    /// The reader of the row: a rate's resource lines, which follow it or the rows of its block, with their
    /// institutes, any other without them. A rate starts a block; the rows of a block keep it going; every
    /// other line ends it.
    int32_t Read(IStorage* storage, const LineKindRow& row)
    {
        LineReader reader = row.reader;
        if (IsRateKind(row.kind)) {
            m_afterRate = true;
        } else if (row.resource == ShownResource::Material) {
            if (!m_afterRate && row.loneTransferReader)
                reader = static_cast<LineReader>(row.loneTransferReader);
        } else if (!row.rateRow.rowOfRate) {
            m_afterRate = false;
        }
        if (!reader)
            return -1;
        return (m_master.*reader)(storage, m_position, nullptr, m_copy);
    }

    CExpenseMasterMsk& m_master;
    const int32_t m_position;
    ICopyContext* const m_copy;
    const bool m_baseFactors;
    bool m_afterRate = false;
    std::vector<ArrivedRate> m_rates;
};

/// Enters each pair of the arrived rates, and gives each rate a copy of the list stored under its source,
/// unless the master holds a list for it already.
void FileArrivedRates(CResourceState& state, const HiddenResourceMap& stored,
                      const std::vector<ArrivedRate>& rates)
{
    for (const ArrivedRate& rate : rates) {
        state.m_mapStoredLineIds.try_emplace(rate.newId, rate.sourceId);
        if (const auto found = stored.find(rate.sourceId); found != stored.end())
            state.m_mapHiddenResources.try_emplace(rate.newId, found->second);
    }
}

} // namespace

void CExpenseMasterMsk::FileStoredRates(const HiddenResourceMap& stored,
                                        const std::vector<ArrivedRate>& rates)
{
    FileArrivedRates(ResourceState(), stored, rates);
}

HRESULT CExpenseMasterMsk::LoadExchangeData(int32_t position, IStorage* storage, int32_t checkOnly,
                                            IUnknown* identities)
{
    const CPIModeGuard modeOff(PriceIndexState());
    const CRecalcSuppressGuard quiet(*this);
    if (!storage)
        return E_INVALIDARG;
    // The host's call: whatever breaks the import off is its failure.
    return ComBoundaryWith(CurrentExceptionAsFail, [&] {
        const MASTER_DATA header = ReadStreamValue<MASTER_DATA>(storage, kHeaderStream);
        // The ids that "LineIDs" holds past the count are lines that a damaged count leaves out.
        std::vector<int32_t> beyond;
        const std::vector<int32_t> ids = ReadLineIds(storage, header.iLineCount, beyond);
        const HiddenResourceMap stored = ReadStoredHiddenResources(storage);
        const ComPtr<IStorage> lines = OpenSubStorage(storage, kLinesStorage);
        const ComPtr<ICopyContext> copy = QueryAs<ICopyContext>(identities);
        CRegionalTransfer transfer(*this, position, copy.Get());
        for (const int32_t storedId : ids) {
            try {
                const ComPtr<IStorage> sub = OpenSubStorage(lines.Get(), NameOf(storedId).c_str());
                const CommonLineStreams common = ReadCommonStreams(sub.Get());
                const LineKindRow* row = StoredRow(*this, common.type);
                const bool left = !IsTakenFromTransfer(row);
                if (checkOnly) {
                    // Only the first stored line is asked about.
                    const LINE_TYPE_KEY key{left ? 0 : LineTypes().base + row->kind, 0, 0};
                    if (!left && !CanInsertLine(&key, position))
                        return E_FAIL;
                    break;
                }
                if (!left)
                    transfer.Load(sub.Get(), storedId, common, *row);
            } catch (const ECOMError&) {
                // Posted by the storage helpers; the line is left as far as it came, the next one is read.
            } catch (const Exception&) {
                // A stored value of which the master makes no line.
            }
            if (checkOnly)
                break;
        }
        if (checkOnly)
            return S_OK;
        FileStoredRates(stored, transfer.Rates());
        if (header.iReserved != kMtsnFamilyMark)
            CompleteRateSpecialLines();
        // Of those, the lines that the load would have taken; the others it leaves in any case.
        const auto lost = std::ranges::count_if(beyond, [&](int32_t storedId) {
            const std::optional<int32_t> code = TryReadStoredType(lines.Get(), storedId);
            return code && IsTakenFromTransfer(StoredRow(*this, *code));
        });
        if (lost > 0)
            ReportLostLines(static_cast<int32_t>(lost));
        return S_OK;
    });
}

ComPtr<IFormLine> CExpenseMasterMsk::ReadExchangeLine(int32_t storedId, int32_t position, IStorage* storage)
{
    const ComPtr<IStorage> lines = OpenSubStorage(storage, kLinesStorage);
    const ComPtr<IStorage> sub = OpenSubStorage(lines.Get(), NameOf(storedId).c_str());
    const CommonLineStreams common = ReadCommonStreams(sub.Get());
    const LineKindRow* row = StoredRow(*this, common.type);
    if (!row)
        throw ECOMError(E_FAIL);
    ComPtr<IFormLine> line;
    if (IsMadeHere(*row)) {
        line = MakeStoredPlainLine(*this, *row, sub.Get(), position);
    } else if (row->reader) {
        const int32_t id = (this->*row->reader)(sub.Get(), position, nullptr, nullptr);
        if (id == -1 || FAILED(GetLine(id, line.Put())))
            line = nullptr;
    }
    if (!line)
        throw ECOMError(E_FAIL);
    ApplyCommon(line.Get(), common);
    return line;
}

HRESULT CExpenseMasterMsk::AttachPastedLines(int32_t anchor, IFormLine** lines, int32_t count,
                                             IStorage* source)
{
    return ComBoundary([&] {
        const HiddenResourceMap stored = source ? ReadStoredHiddenResources(source) : HiddenResourceMap{};
        if (!FormProxy().Form())
            return E_FAIL;
        const std::span<IFormLine* const> pasted(lines,
                                                 lines && count > 0 ? static_cast<std::size_t>(count) : 0);
        for (IFormLine* line : pasted)
            if (!line)
                ThrowNullObject("lines");

        // Where the pasted rates came from: a rate without an id yet takes the next stored key. What stays
        // of the rates that the pasted resources name are those pasted without their rate.
        std::vector<int32_t> sources;
        std::set<int32_t> orphans;
        auto key = stored.begin();
        for (IFormLine* line : pasted) {
            const LineKindRow& row = LineKindRowOf(*this, line);
            if (IsRateKind(row.kind)) {
                const int32_t id = line->GetLineID();
                if (id == -1 && key != stored.end())
                    sources.push_back((key++)->first);
                else
                    sources.push_back(id);
            } else if (row.resource == ShownResource::Material) {
                if (const EXP_MATERIAL* material = GetExpMaterial(line))
                    orphans.insert(material->liExpenceLineID);
            }
        }
        for (const int32_t id : sources)
            orphans.erase(id);

        if (FAILED(AttachPastedLinesBase(anchor, lines, count, source)))
            return E_FAIL;

        const TransferJobKindContext context = PrepareTransferJobKinds(*this);
        const bool baseFactors = (DocumentLink().Flags(DocumentFlag::None) & DocumentFlag::BaseFactors) != 0;
        int32_t currentRate = -1;
        for (IFormLine* line : pasted) {
            const ComPtr<IExpenseLineData> data = QueryExpenseLine(line);
            if (!data)
                continue;
            PASTED_LINE each{
                context, line,       *data, QueryAs<IJobKindData>(line), QueryAs<ICoefficient>(line),
                {},      currentRate};
            if (each.jobKinds && each.coefficients && !baseFactors)
                each.jobKinds->Reserved18();
            const LineKindRow& row = LineKindRowOf(*this, line);
            currentRate = row.paste ? row.paste(*this, each) : -1;
        }

        std::vector<ArrivedRate> rates;
        for (IFormLine* line : pasted)
            if (IsRateLine(*this, line))
                rates.push_back({line->GetLineID(), 0});
        if (!rates.empty() && rates.size() == sources.size()) {
            for (std::size_t i = 0; i < rates.size(); ++i)
                rates[i].sourceId = sources[i];
            FileStoredRates(stored, rates);
        }
        GiveOrphansToRateAbove(anchor, stored, orphans);
        return S_OK;
    });
}

void CExpenseMasterMsk::GiveOrphansToRateAbove(int32_t anchor, const HiddenResourceMap& stored,
                                               const std::set<int32_t>& orphans)
{
    // The rate above the anchor, not the anchor itself.
    auto entry = Lines().Find(anchor);
    if (entry == Lines().end())
        return;
    IFormLine* rate = nullptr;
    while (!rate && entry != Lines().begin()) {
        --entry;
        if (IsRateLine(*this, entry->line.Get()))
            rate = entry->line.Get();
    }
    if (!rate)
        return;
    std::vector<RESOURCE_ENTRY>& list = ResourceState().m_mapHiddenResources[rate->GetLineID()];
    for (const int32_t orphan : orphans) {
        const auto found = stored.find(orphan);
        if (found == stored.end())
            continue;
        for (RESOURCE_ENTRY entry : found->second) {
            entry.iID = -1;
            list.push_back(entry);
        }
    }
}

namespace RegionalPaste {

int32_t Rate(CExpenseMaster&, PASTED_LINE& pasted)
{
    if (SINGLE_EXPENSE* rate = pasted.data.GetExpense())
        ClearCopiedIdentity(*rate);
    return pasted.line->GetLineID();
}

int32_t MaterialResource(CExpenseMaster& master, PASTED_LINE& pasted)
{
    if (EXP_MATERIAL* material = static_cast<CExpenseMasterMsk&>(master).GetExpMaterial(pasted.line)) {
        material->liExpenceLineID = pasted.currentRate;
        if (pasted.currentRate == -1)
            material->iPos = 0;
    }
    return pasted.currentRate;
}

int32_t FreeMaterialLine(CExpenseMaster& master, PASTED_LINE& pasted)
{
    if (EXP_MATERIAL2* material = static_cast<CExpenseMasterMsk&>(master).GetExpMaterial2(pasted.line))
        ClearCopiedIdentity(*material);
    return pasted.currentRate;
}

int32_t LabourRow(CExpenseMaster&, PASTED_LINE& pasted)
{
    const LINE_BLOCKS* blocks = LineBlocksOf(pasted.line);
    if (blocks && blocks->pBlocks[LabourLineBlock::Owner] &&
        blocks->cbBlocks[LabourLineBlock::Owner] >= static_cast<int>(sizeof(int32_t)))
        *static_cast<int32_t*>(blocks->pBlocks[LabourLineBlock::Owner]) = pasted.currentRate;
    return pasted.currentRate;
}

int32_t RateRow(CExpenseMaster& master, PASTED_LINE& pasted)
{
    if (COST_PROFIT_DATA* block = static_cast<CExpenseMasterMsk&>(master).GetSpecialLineData(pasted.line))
        block->iExpenseLineID = pasted.currentRate;
    return pasted.currentRate;
}

int32_t SpecialLine(CExpenseMaster& master, PASTED_LINE& pasted)
{
    // A component or special line belongs to the rate it is pasted under, as its resources do.
    return MaterialResource(master, pasted);
}

} // namespace RegionalPaste

void SetRegionalTransferSteps(CLineKindTable& kinds)
{
    // Which pasted line belongs to the rate above it, and how; a line of any other kind ends the rate's
    // lines.
    for (int32_t kind = 0; kind < CLineKindTable::kKindLimit; ++kind)
        if (kinds.Row(kind).kind == kind)
            kinds.Edit(kind).paste = nullptr;
    const auto paste = [&](std::initializer_list<int32_t> of, PasteLineStep step) {
        for (const int32_t kind : of)
            kinds.Edit(kind).paste = step;
    };
    paste({LT_EXPENSE}, &RegionalPaste::Rate);
    paste({LT_RESOURCE, LT_RESOURCE_BACK}, &RegionalPaste::MaterialResource);
    paste({LT_MATERIAL, LT_TRANSPORT, LT_LOAD_UNLOAD}, &RegionalPaste::FreeMaterialLine);
    paste({LT_LABOUR_RESOURCE}, &RegionalPaste::LabourRow);
    paste({LT_COST, LT_PROFIT, LT_EXP_TOTAL, LT_COST_PROFIT}, &RegionalPaste::RateRow);
    paste({LT_COMPONENT, LT_SALARY_UNIVERSAL, LT_MACHINES_UNIVERSAL, LT_SOIL_VOLUME, LT_DEBRIS_MASS,
           LT_OTHER_MATERIALS, LT_OTHER_MACHINES, LT_EQUIPMENT_MASS, LT_OTHERS},
          &RegionalPaste::SpecialLine);
    // A stored rate and material line come back with their numbers, as the priced lines do.
    kinds.Edit(LT_EXPENSE).readerTakesNumber = true;
    kinds.Edit(LT_MATERIAL).readerTakesNumber = true;
}
