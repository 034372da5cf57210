#include "master/lines/line_conversions.h"

#include "common/extended_data.h"
#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/quellmark_client.h"
#include "host/expense_factor.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/line_extra_data.h"
#include "host/machine_aux.h"
#include "master/expense/expense_master.h"
#include "master/lines/line_attributes.h"
#include "master/lines/line_fields.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/lines/line_copies.h"
#include "master/lines/resource_record.h"
#include "master/expense/resource_state.h"
#include "master/persist/line_design.h"
#include "master/summary/resumptive_master.h"
#include "platform/task_memory.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

/// The variant of a rate line that the reference base computes itself.
constexpr int32_t kAutoRateVariant = 1;
/// Table headers, sub-headers and rates come first in a table; the column numbers follow the first of them.
constexpr int32_t kFirstKindBelowTheHeader = LT_EXPENSE + 1;

/// The host writes a copy in its current form.
constexpr int32_t kCurrentVersionClass = 2;

bool IsMaterialResourceKind(CExpenseMaster& master, int32_t kind)
{
    return master.LineKinds().Row(kind).resource == ShownResource::Material;
}

} // namespace

int32_t GetFirstLineOfNextMaster(CExpenseMaster& master)
{
    IHostForm* form = master.GetForm();
    TaskArray<int32_t> ids;
    if (!form || FAILED(form->GetFormMasterIds(ids.Put())))
        return -1;
    const int32_t own = master.GetMasterID();
    bool found = false;
    int32_t next = -1;
    for (const int32_t id : ids) {
        if (found) {
            next = id;
            break;
        }
        found = id == own;
    }
    ComPtr<IUnknown> other;
    if (next == -1 || FAILED(form->GetFormMaster(next, other.Put())) || !other)
        return -1;
    const auto neighbour = QueryAs<CQVKMaster>(other);
    ComPtr<IEnumLines> lines;
    if (!neighbour || FAILED(neighbour->GetLines(lines.Put())) || !lines || lines->GetCount() == 0)
        return -1;
    ComPtr<IFormLine> first;
    LinePosition position = nullptr;
    if (FAILED(lines->First(first.Put(), &position)) || !first)
        return -1;
    return first->GetLineID();
}

namespace {

/// The lines of a master in table order, as its line enumerator gives them.
std::vector<ComPtr<IFormLine>> LinesOf(CQVKMaster& master)
{
    std::vector<ComPtr<IFormLine>> found;
    ComPtr<IEnumLines> lines;
    if (FAILED(master.GetLines(lines.Put())) || !lines)
        return found;
    found.reserve(static_cast<size_t>(std::max(lines->GetCount(), 0)));
    ComPtr<IFormLine> line;
    LinePosition position = nullptr;
    for (HRESULT hr = lines->First(line.Put(), &position); SUCCEEDED(hr) && line;
         hr = lines->Next(position, line.Put(), &position))
        found.push_back(line);
    return found;
}

} // namespace

void CopyLinesDesign(CQVKMaster* source, CQVKMaster* target)
{
    if (!source || !target)
        return;
    const int32_t masterId = source->GetMasterID();
    std::vector<LINES_DESIGN> designs;
    for (const ComPtr<IFormLine>& line : LinesOf(*source))
        designs.emplace_back(line.Get());
    if (target->GetMasterID() != masterId)
        return;
    const std::vector<ComPtr<IFormLine>> lines = LinesOf(*target);
    if (lines.size() != designs.size())
        return;
    for (size_t i = 0; i < lines.size(); ++i)
        designs[i].ApplyTo(lines[i].Get());
}

const LINE_TYPE_RECORD* FirstInsertableLineType(CExpenseMaster& master, int32_t kind)
{
    const CLineTypes& types = master.LineTypes();
    for (int32_t i = 0; i < types.typeCount; ++i)
        if (types.types[i].key.iTypeID == types.base + kind && types.types[i].iInsertAllowed)
            return &types.types[i];
    return nullptr;
}

EXP_MATERIAL2 ExtractedMaterialRecord(const EXP_MATERIAL& material)
{
    EXP_MATERIAL2 record{};
    static_cast<EXP_MATERIAL&>(record) = material;
    if (record.fUsed == UM_USED)
        record.fUsed = UM_UNUSED;
    record.dblRate = 1.0;
    record.liExpenceLineID = -1;
    return record;
}

void CopyExtraDataOfShare(IFormLine* source, IFormLine* target, double share)
{
    const auto from = QueryAs<ILineExtraData>(source);
    const auto to = QueryAs<ILineExtraData>(target);
    if (!from || !to || !from->GetData())
        return;
    LINE_EXTRA_DATA copy{};
    AssignLineExtraData(copy, *from->GetData());
    copy.SubContractor.dblValue *= share;
    to->SetData(&copy);
}

HRESULT CLineCreationHooks::ExtractResourceAsMaterialLine(int32_t lineId)
{
    return ComBoundary([&] {
        CExpenseMaster& master = MasterOf(*this);
        ComPtr<IFormLine> line;
        if (FAILED(master.GetLine(lineId, line.Put())) || !line ||
            !IsMaterialResourceKind(master, LineKindOf(master, line.Get())))
            return E_FAIL;
        const ComPtr<IExpenseLineData> data = QueryExpenseLine(line.Get());
        const auto* material = CResourceRecord(data.Get()).As<EXP_MATERIAL>();
        ComPtr<IFormLine> rateLine;
        if (!material || FAILED(master.GetLine(material->liExpenceLineID, rateLine.Put())) || !rateLine)
            return E_FAIL;
        const SINGLE_EXPENSE* rate = GetLineExpenseRecord(rateLine.Get());
        if (!rate)
            return E_FAIL;
        const int32_t rateId = material->liExpenceLineID;
        const int32_t number = material->iPos;

        const std::string baseCode = GetLineBaseCode(master, line.Get());
        const std::string baseName = GetLineItemBaseName(line.Get());
        const double factor = GetMasterPropertyInt(&master, Property::FactorOnUnusedMaterials) != 0
                                  ? rateLine->GetFactor(SI_MATERIAL)
                                  : 1.0;

        const LINE_TYPE_RECORD* type = FirstInsertableLineType(master, LT_MATERIAL);
        if (!type)
            return E_FAIL;

        // After the resource lines that follow this one.
        const CLineTree& lines = master.Lines();
        auto entry = lines.Find(lineId);
        auto after = entry;
        for (++after;
             after != lines.end() && IsMaterialResourceKind(master, LineKindOf(master, after->line.Get()));
             ++after) {
        }
        const int32_t position = after == lines.end() ? -1 : after->id;
        const ComPtr<IFormLine> created = NewLine(&master, position, type->key, CreateMode::Filled);
        if (!created)
            return E_FAIL;

        EXP_MATERIAL2 record = ExtractedMaterialRecord(*material);
        int32_t numberDigits = 0;
        int32_t moneyDigits = 0;
        master.GetPrecision(&numberDigits, &moneyDigits);
        const double share = material->dblRate * factor;
        record.dblQuantity = master.RoundValue(rate->dblQuantity * share, numberDigits);
        const _EXTENDED_DATA block = MakeBlockData(record);
        created->SetData(&block);

        CopyExtraDataOfShare(rateLine.Get(), created.Get(), share);
        master.CopyJobKindData(rateLine.Get(), created.Get());
        SetLineBaseCode(created.Get(), baseCode);
        SetLineBaseName(created.Get(), baseName);
        MarkLineFields(created.Get());
        master.SetupMaterialLine(created.Get());

        // A material that does not leave its rate would be counted twice: the line made for it goes again.
        if (!master.DeleteExpenseMaterial(rateId, number, false)) {
            int32_t made = created->GetLineID();
            master.NotifyForm(1, &made, 0);
            return E_FAIL;
        }
        return S_OK;
    });
}

namespace {

/// Replaces one coefficient list of the target by the records of the source's.
template <class Count, class Get, class Clear, class Add>
void CopyFactorList(IJobKindData& source, IJobKindData& target, Count count, Get get, Clear clear, Add add)
{
    (target.*clear)();
    int32_t records = 0;
    if (FAILED((source.*count)(&records)))
        return;
    for (int32_t i = 0; i < records; ++i) {
        EXPENSE_FACTOR factor = MakeNeutralFactor();
        if (SUCCEEDED((source.*get)(i, &factor)))
            (target.*add)(&factor);
    }
}

} // namespace

void CopyLineJobKinds(IFormLine* source, IFormLine* target)
{
    const auto from = QueryAs<IJobKindData>(source);
    const auto to = QueryAs<IJobKindData>(target);
    if (!from || !to)
        return;
    JOBKIND_RECORD jobKind{};
    if (SUCCEEDED(from->GetIndexingJobKind(&jobKind)))
        to->SetIndexingJobKind(&jobKind);
    if (SUCCEEDED(from->GetIndirectJobKind(&jobKind)))
        to->SetIndirectJobKind(&jobKind);
    CopyFactorList(*from, *to, &IJobKindData::Reserved16, &IJobKindData::Reserved17,
                   &IJobKindData::Reserved18, &IJobKindData::Reserved15);
    CopyFactorList(*from, *to, &IJobKindData::GetIndexingFactorCount, &IJobKindData::GetIndexingFactor,
                   &IJobKindData::ClearIndexingFactors, &IJobKindData::AddIndexingFactor);
    CopyFactorList(*from, *to, &IJobKindData::GetIndirectFactorCount, &IJobKindData::GetIndirectFactor,
                   &IJobKindData::ClearIndirectFactors, &IJobKindData::AddIndirectFactor);
}

ComPtr<IFormLine> CloneLineDataObject(CExpenseMaster& master, IFormLine* line)
{
    if (!line)
        throw ECOMError(E_POINTER);
    ComPtr<IStream> stream;
    ThrowIfFailed(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()));
    CheckResultWithErrorInfo(
        line->SaveToStream(stream.Get(), nullptr, kCurrentVersionClass, nullptr, nullptr), line,
        IID_ILineObject);
    ThrowIfFailed(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr));
    LINE_TYPE_KEY key{};
    ThrowIfFailed(line->GetLineType(&key));
    const int32_t sourceId = line->GetLineID();

    ComPtr<IFormLine> copy;
    ThrowIfFailed(CreateHostObject(CLSID_FormLine, nullptr, IID_ILineObject, copy.PutVoid()));
    if (!copy)
        throw ECOMError(E_FAIL);
    CheckResultWithErrorInfo(copy->LoadFromStream(stream.Get(), nullptr, nullptr, nullptr), copy.Get(),
                             IID_ILineObject);
    ThrowIfFailed(copy->SetLineID(-1));
    IFormLine* pasted = copy.Get();
    ThrowIfFailed(master.AttachPastedLines(sourceId, &pasted, 1, nullptr));
    if (!master.CanInsertLineEx(&key, sourceId, copy.Get()))
        throw ECOMError(E_FAIL);
    return copy;
}

int32_t CLineCreationHooks::CopyToNewExpenseLine(int32_t lineId)
{
    CExpenseMaster& master = MasterOf(*this);
    const CLineTree& lines = master.Lines();
    const auto entry = lines.Find(lineId);
    if (entry == lines.end())
        return -1;
    IFormLine* source = entry->line.Get();
    const LINE_TYPE_KEY key = LineKeyOf(source);
    if (!IsRateKind(master.KindOf(key.iTypeID)) || key.iKey != kAutoRateVariant)
        return -1;
    const auto next = std::next(entry);
    const int32_t position = next == lines.end() ? -1 : next->id;
    const uint32_t flags = source->GetCalcFlags();
    int32_t value = 0;
    source->GetLineValue(&value);
    int32_t definer = 0;
    source->GetDefiner(&definer);

    ComPtr<IFormLine> created;
    if (FAILED(master.CreateLine(position, master.LineTypes().base + LT_EXPENSE, 0, 0, CreateMode::FromRecord,
                                 created.Put())) ||
        !created)
        return -1;
    created->SetData(source->GetData());
    created->SetCalcFlags(~0u, flags);
    created->SetLineValue(value);
    created->CopyLineNumber(source);
    CopyLineJobKinds(source, created.Get());
    if (const auto from = QueryAs<ICoefficient>(source))
        if (const auto to = QueryAs<ICoefficient>(created))
            to->CopyFrom(from.Get());
    created->SetDefiner(definer);
    master.CopyLineAdditionalData(source, created.Get());
    CopyLineCellAttributes(source, created.Get());
    // What the master keeps of the rate's resources goes with it: the base each came from and the
    // machinists' wages of its machines, kept by the rate's line id.
    const int32_t newId = created->GetLineID();
    CopyHiddenResources(master, lineId, newId);
    MachineAuxMap& wages = master.ResourceState().m_lstExpRes;
    if (const auto found = wages.find(lineId); found != wages.end() && !wages.contains(newId)) {
        auto items = std::move(found->second);
        wages.erase(found);
        wages.emplace(newId, std::move(items));
    }

    TaskArray<int32_t> ids{std::span<const int32_t>(&lineId, 1)};
    master.NotifyForm(ids.count, ids.items, 0);
    return newId;
}

void InsertColumnNumberLine(CExpenseMaster& master)
{
    const CLineTree& lines = master.Lines();
    if (lines.begin() == lines.end())
        return;
    int32_t position = lines.begin()->id;
    for (auto entry = lines.begin(); entry != lines.end(); ++entry)
        if (LineKindOf(master, entry->line.Get()) < kFirstKindBelowTheHeader) {
            const auto next = std::next(entry);
            position = next == lines.end() ? -1 : next->id;
            break;
        }
    const LINE_TYPE_KEY key{master.LineTypes().base + LT_TABLE_SUBHEADER, 0, 0};
    const ComPtr<IFormLine> numbers = NewLine(&master, position, key, CreateMode::Filled);
    if (!numbers)
        return;
    for (const LineEntry& entry : lines)
        entry.line->SetColumnNumberLine(numbers.Get());
    numbers->SetColumnNumberMark(1);
    // The form's line notice would have the form remove the row: it is told of lines only to drop them.
}
