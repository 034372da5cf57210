// Copying and pasting lines within the host: which of the selected lines the host copies, with the hidden
// resources of their rates, and how pasted lines are made lines of this master.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/line_items.h"
#include "common/storage.h"
#include "common/host_values.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "master/base/counted_arrays.h"
#include "master/expense/expense_master.h"
#include "master/resources/hidden_resources.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/lines/resource_record.h"
#include "master/transfer/copied_identity.h"
#include "master/transfer/pasted_lines.h"
#include "master/transfer/transfer_job_kinds.h"
#include "master/transfer/transferred_hidden_resources.h"

#include <cstring>
#include <functional>
#include <set>
#include <unordered_set>

namespace {

/// The rate that a material resource line's record names; -1 without a record, or with a rate's bare
/// material, which has no field that names it.
int32_t MaterialOwnerOf(IExpenseLineData& data)
{
    const auto* record = CResourceRecord(&data).As<EXP_MATERIAL>();
    return record ? record->liExpenceLineID : -1;
}

/// The line of an id with its line data; false when either is missing.
bool FindLineWithData(CExpenseMaster& master, int32_t id, ComPtr<IFormLine>& line,
                      ComPtr<IExpenseLineData>& data)
{
    if (FAILED(master.GetLine(id, line.Put())) || !line)
        return false;
    data = QueryExpenseLine(line.Get());
    return data != nullptr;
}

/// The resource that a line of that type shows of its rate, by the row of its kind.
ShownResource ShownResourceOf(CExpenseMaster& master, IFormLine* line)
{
    return master.LineKinds().Row(master.KindOf(GetLineType(line))).resource;
}

/// Which of the selected lines the host copies: all but the resource lines of a rate selected before them,
/// which that rate carries.
std::vector<int32_t> SelectLinesToCopy(CExpenseMaster& master, std::span<const int32_t> ids)
{
    std::vector<int32_t> kept;
    std::unordered_set<int32_t> keptIds;
    const auto keep = [&](int32_t id) {
        kept.push_back(id);
        keptIds.insert(id);
    };
    for (const int32_t id : ids) {
        ComPtr<IFormLine> line;
        ComPtr<IExpenseLineData> data;
        if (!FindLineWithData(master, id, line, data))
            continue;
        switch (ShownResourceOf(master, line.Get())) {
        case ShownResource::Material:
            if (data->GetRecord() && !keptIds.contains(MaterialOwnerOf(*data)))
                keep(id);
            break;
        case ShownResource::Machine:
        case ShownResource::Labour:
            if (!keptIds.contains(GetLinePropertyInt(line.Get(), LineField::ParentRate)))
                keep(id);
            break;
        case ShownResource::None:
            keep(id);
            break;
        }
    }
    return kept;
}

/// The entry of one resource of a rate, as far as a copy carries it: number, kind, code and base.
RESOURCE_ENTRY CopiedEntryOf(const RESOURCE_ENTRY& entry)
{
    RESOURCE_ENTRY copied;
    ClearResourceEntry(copied);
    copied.iID = entry.iID;
    copied.iKind = entry.iKind;
    std::memcpy(copied.wcCode, entry.wcCode, sizeof copied.wcCode);
    std::memcpy(copied.wcBaseCode, entry.wcBaseCode, sizeof copied.wcBaseCode);
    std::memcpy(copied.wcBaseName, entry.wcBaseName, sizeof copied.wcBaseName);
    return copied;
}

/// The hidden resources of the selection: the whole list of a selected rate, and the entry of each selected
/// resource line under its rate.
HiddenResourceMap CollectCopiedHiddenResources(CExpenseMaster& master, std::span<const int32_t> ids)
{
    const HiddenResourceMap& held = master.ResourceState().m_mapHiddenResources;
    HiddenResourceMap copied;
    for (const int32_t id : ids) {
        ComPtr<IFormLine> line;
        ComPtr<IExpenseLineData> data;
        if (!FindLineWithData(master, id, line, data))
            continue;
        // A rate owns the hidden resources: its whole list replaces entries that its resource lines, selected
        // first, brought.
        if (IsRateLine(master, line.Get())) {
            if (const auto found = held.find(id); found != held.end())
                copied[id] = found->second;
            continue;
        }
        int32_t rateId = -1;
        int32_t position = -1;
        const ShownResource shown = ShownResourceOf(master, line.Get());
        if (shown == ShownResource::Material) {
            const auto* record = CResourceRecord(data.Get()).As<EXPENSE_MATERIAL>();
            if (!record)
                continue;
            rateId = MaterialOwnerOf(*data);
            position = record->iPos;
        } else if (shown == ShownResource::Machine) {
            const auto* record = CResourceRecord(data.Get()).As<EXPENSE_MACHINE>();
            if (!record)
                continue;
            rateId = GetLinePropertyInt(line.Get(), LineField::ParentRate);
            position = record->iPos;
        } else {
            continue;
        }
        const auto found = held.find(rateId);
        if (found == held.end())
            continue;
        const auto entry = std::ranges::find(found->second, position, &RESOURCE_ENTRY::iID);
        if (entry != found->second.end())
            AppendUnique(copied[rateId], CopiedEntryOf(*entry));
    }
    return copied;
}

/// What the first walk over the pasted lines finds: where each pasted rate came from, and the rates whose
/// resource lines came without them.
struct PastedSources
{
    std::vector<int32_t> rates;
    std::set<int32_t> orphans;
};

PastedSources FindPastedSources(CExpenseMaster& master, std::span<IFormLine* const> lines,
                                const HiddenResourceMap& transferred)
{
    PastedSources sources;
    auto nextKey = transferred.begin();
    for (IFormLine* line : lines) {
        // A pasted rate brings its hidden resources with it.
        if (IsRateLine(master, line)) {
            const int32_t id = line->GetLineID();
            if (id == -1 && nextKey != transferred.end())
                sources.rates.push_back((nextKey++)->first);
            else
                sources.rates.push_back(id);
            continue;
        }
        const ShownResource shown = ShownResourceOf(master, line);
        if (shown == ShownResource::Material) {
            if (const ComPtr<IExpenseLineData> data = QueryExpenseLine(line); data && data->GetRecord())
                sources.orphans.insert(MaterialOwnerOf(*data));
        } else if (shown == ShownResource::Machine) {
            sources.orphans.insert(GetLinePropertyInt(line, LineField::ParentRate));
        }
    }
    for (const int32_t rate : sources.rates) {
        if (sources.orphans.empty())
            break;
        sources.orphans.erase(rate);
    }
    return sources;
}

/// Unlinks a pasted resource line from a rate that did not come along; releases the data of one whose rate
/// came along and carries the resource. A line of no rate that follows no pasted rate keeps its data: no
/// rate carries it.
template <class Record>
void RelinkPastedResource(IFormLine* line, Record* record, int32_t owner, int32_t rateId,
                          const std::function<void()>& unlink)
{
    if (!record || (owner == rateId && rateId != -1)) {
        line->SetData(nullptr);
        return;
    }
    unlink();
    record->iPos = 0;
}

/// The job kinds of one pasted line, then the paste step of its kind; answers the current rate after it: -1
/// after a line of a kind without a step.
int32_t MakePastedLineOurs(CExpenseMaster& master, const TransferJobKindContext& context, IFormLine* line,
                           IExpenseLineData& data, int32_t currentRate)
{
    PASTED_LINE pasted{context, line,       data, QueryAs<IJobKindData>(line), QueryAs<ICoefficient>(line),
                       {},      currentRate};
    if (pasted.jobKinds && pasted.coefficients)
        pasted.taken = TakeOffJobKindFactors(context, *pasted.jobKinds, *pasted.coefficients);
    const PasteLineStep paste = master.LineKinds().Row(master.KindOf(GetLineType(line))).paste;
    return paste ? paste(master, pasted) : -1;
}

/// A free line's record of the kind, when it is there in full; a shorter one is left as it came.
template <class Record>
int32_t MakePastedFreeLineOurs(CExpenseMaster& master, PASTED_LINE& pasted)
{
    auto* record = CResourceRecord(&pasted.data).As<Record>();
    if (!record)
        return pasted.currentRate;
    if (pasted.line->GetLineID() != -1)
        ClearCopiedIdentity(*record);
    if (pasted.jobKinds)
        RelinkPastedFreeLine(master, pasted.context, *pasted.jobKinds, pasted.taken, record->wcCode,
                             record->wcName);
    return pasted.currentRate;
}

} // namespace

namespace PastedLines {

int32_t Rate(CExpenseMaster& master, PASTED_LINE& pasted)
{
    DropPastedRateIndices(pasted.context, pasted.coefficients.Get());
    IFormLine* line = pasted.line;
    const int32_t id = line->GetLineID();
    SINGLE_EXPENSE* rate = pasted.data.GetExpense();
    if (!rate)
        return id;
    GradePastedRateMachinists(master, line, *rate);
    if (id != -1)
        ClearCopiedIdentity(*rate);
    RelinkPastedRate(master, pasted.context, line, pasted.jobKinds.Get(), pasted.coefficients.Get(),
                     pasted.taken, *rate);
    return id;
}

int32_t MaterialResource(CExpenseMaster& master, PASTED_LINE& pasted)
{
    master.RelinkPastedMaterialResourceLine(pasted.line, pasted.currentRate);
    return pasted.currentRate;
}

int32_t MachineResource(CExpenseMaster& master, PASTED_LINE& pasted)
{
    master.RelinkPastedMachineResourceLine(pasted.line, pasted.currentRate);
    return pasted.currentRate;
}

int32_t LabourResource(CExpenseMaster&, PASTED_LINE& pasted)
{
    IFormLine* line = pasted.line;
    auto* record = CResourceRecord(&pasted.data).As<LabourCost>();
    RelinkPastedResource(line, record, GetLinePropertyInt(line, LineField::ParentRate), pasted.currentRate,
                         [&] { SetLinePropertyInt(line, LineField::ParentRate, -1); });
    return pasted.currentRate;
}

int32_t FreeMaterialLine(CExpenseMaster& master, PASTED_LINE& pasted)
{
    return MakePastedFreeLineOurs<EXP_MATERIAL2>(master, pasted);
}

int32_t MachineLine(CExpenseMaster& master, PASTED_LINE& pasted)
{
    return MakePastedFreeLineOurs<EXP_MACHINE2>(master, pasted);
}

int32_t LeftAsItCame(CExpenseMaster&, PASTED_LINE& pasted)
{
    return pasted.currentRate;
}

} // namespace PastedLines

HRESULT CExpenseMaster::GetLinesToCopy(int32_t count, const int32_t* ids, LineIdArray* result,
                                       IStorage* destination)
{
    return ComBoundary([&] {
        if (!result)
            return E_POINTER;
        ClearCountedArray(*result);
        if (!ids || count <= 0)
            return S_OK;
        const std::span<const int32_t> selection(ids, static_cast<std::size_t>(count));
        MakeCountedArrayFromVector(*result, SelectLinesToCopy(*this, selection));
        const HiddenResourceMap hidden = CollectCopiedHiddenResources(*this, selection);
        if (!hidden.empty() && !destination)
            return E_POINTER;
        WriteTransferredHiddenResources(destination, hidden);
        return S_OK;
    });
}

HRESULT CExpenseMaster::AttachPastedLines(int32_t position, IFormLine** lines, int32_t count,
                                          IStorage* source)
{
    return ComBoundary([&] {
        HiddenResourceMap transferred = ReadTransferredHiddenResources(source);
        if (!FormProxy().Form())
            return E_FAIL;
        const std::span<IFormLine* const> pasted(lines,
                                                 lines && count > 0 ? static_cast<std::size_t>(count) : 0);
        for (IFormLine* line : pasted)
            if (!line)
                ThrowNullObject("lines");
        const PastedSources sources = FindPastedSources(*this, pasted, transferred);

        const TransferJobKindContext context = PrepareTransferJobKinds(*this);
        int32_t currentRate = -1;
        for (IFormLine* line : pasted) {
            if (const ComPtr<IExpenseLineData> data = QueryExpenseLine(line))
                currentRate = MakePastedLineOurs(*this, context, line, *data, currentRate);
        }
        AttachPastedLinesBase(position, lines, count, source);

        std::vector<ArrivedRate> rates;
        // The hidden resources that came with the pasted rates go to them.
        for (IFormLine* line : pasted)
            if (IsRateKind(KindOf(GetLineType(line))))
                rates.push_back({line->GetLineID(), 0});
        if (!rates.empty() && rates.size() == sources.rates.size()) {
            for (std::size_t i = 0; i < rates.size(); ++i)
                rates[i].sourceId = sources.rates[i];
            // The orphans below are of other rates than these, whose lists go to them.
            TakeArrivedHiddenResources(ResourceState(), transferred, rates);
        }
        PlaceOrphanHiddenResources(*this, position, transferred, sources.orphans,
                                   OrphanReceiver::NearestRate);
        return S_OK;
    });
}

HRESULT CTransferHooks::AttachPastedLinesBase(int32_t position, IFormLine** lines, int32_t count,
                                              IStorage* source)
{
    return MasterOf(*this).CStandardMaster::AttachPastedLines(position, lines, count, source);
}

HRESULT CTransferHooks::RelinkPastedMaterialResourceLine(IFormLine* line, int32_t rateId)
{
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(line);
    if (!data)
        return E_FAIL;
    // A rate's bare material names no rate, so there is no link to undo in it.
    const CResourceRecord record(data.Get());
    RelinkPastedResource(line, record.As<EXPENSE_MATERIAL>(), MaterialOwnerOf(*data.Get()), rateId, [&] {
        if (auto* linked = record.As<EXP_MATERIAL>())
            linked->liExpenceLineID = -1;
    });
    return S_OK;
}

HRESULT CTransferHooks::RelinkPastedMachineResourceLine(IFormLine* line, int32_t rateId)
{
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(line);
    if (!data)
        return E_FAIL;
    auto* record = CResourceRecord(data.Get()).As<EXPENSE_MACHINE>();
    RelinkPastedResource(line, record, GetLinePropertyInt(line, LineField::ParentRate), rateId,
                         [&] { SetLinePropertyInt(line, LineField::ParentRate, -1); });
    return S_OK;
}
