// Where lines may go, and what inserting and deleting a line changes of the rates around it.

#include "common/form_dates.h"
#include "master/newlines/line_insertion.h"

#include "common/host_objects.h"
#include "common/host_values.h"
#include "host/expense_master.h"
#include "host/host_document.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "master/base/counted_arrays.h"
#include "master/base/property_values.h"
#include "master/recalc/calc_context.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/recalc/nested_calls.h"
#include "master/resources/resource_links.h"

#include <algorithm>
#include <initializer_list>

namespace {

/// Bit 0 of AddLine's third argument: the caller links the resource line itself.
constexpr int32_t kKeepResourceLink = 0x1;

/// A new resource line keeps its link unless it shows no resource or the resource another line under the
/// same rate shows already.
void CheckResourceLink(CExpenseMaster& master, IFormLine* line, ShownResource shown)
{
    RESOURCE_LINK link;
    if (!ReadResourceLink(line, shown, link) || link.rateId == -1)
        return;
    bool duplicate = false;
    ComPtr<IFormLine> rate;
    if (SUCCEEDED(master.FindLine(line, master.LineTypes().base + LT_EXPENSE, rate.Put())) && rate &&
        rate->GetLineID() == link.rateId) {
        const CLineTree& lines = master.Lines();
        const int32_t typeId = LineKeyOf(line).iTypeID;
        for (auto entry = std::next(lines.Find(link.rateId)); entry != lines.end(); ++entry) {
            IFormLine* other = entry->line.Get();
            const LINE_TYPE_KEY otherKey = LineKeyOf(other);
            if (master.LineKinds().Row(master.KindOf(otherKey.iTypeID)).endsResourceSearch)
                break;
            RESOURCE_LINK otherLink;
            if (otherKey.iTypeID == typeId && entry->id != line->GetLineID() &&
                ReadResourceLink(other, shown, otherLink) && otherLink.position == link.position &&
                otherLink.rateId == link.rateId) {
                duplicate = true;
                break;
            }
        }
    }
    if (link.position == 0 || duplicate)
        DetachResourceLine(line, shown);
}

/// Takes the resource a resource line shows out of its rate, without questions, and detaches the line.
void RemoveFromRate(CExpenseMaster& master, IFormLine* line, ShownResource shown)
{
    RESOURCE_LINK link;
    if (!ReadResourceLink(line, shown, link))
        return;
    ComPtr<IFormLine> rate;
    if (link.rateId == -1 || FAILED(master.GetLine(link.rateId, rate.Put())) || !QueryExpenseLine(rate.Get()))
        return;
    if (shown == ShownResource::Material)
        master.DeleteExpenseMaterial(link.rateId, link.position, false);
    else if (shown == ShownResource::Machine)
        master.DeleteExpenseMachine(link.rateId, link.position, false);
    else
        master.DeleteExpenseLabour(link.rateId, link.position, false);
    DetachResourceLine(line, shown);
}

/// Whether a cost table of the master's class stands before the master on its form, where the document
/// makes the later one a continuation of the earlier.
bool ContinuesTableOfItsClass(CExpenseMaster& master)
{
    IHostDocument* document = master.Document();
    IHostForm* form = master.FormProxy().Form();
    if (!document || !form || !document->ContinuesTablesOfAClass())
        return false;
    CLSID own = GUID_NULL;
    if (FAILED(master.GetClassID(&own)))
        own = GUID_NULL;
    TaskArray<int32_t> ids;
    if (FAILED(form->GetFormMasterIds(ids.Put())))
        return false;
    const std::vector<int32_t> masters = ids.ToVector();
    const auto self = std::find(masters.begin(), masters.end(), master.GetMasterID());
    for (auto earlier = self; earlier != masters.begin();) {
        --earlier;
        ComPtr<IUnknown> other;
        if (FAILED(form->GetFormMaster(*earlier, other.Put())) || !QueryAs<IExpenseMaster>(other))
            continue;
        const auto protocol = QueryAs<CQVKMaster>(other);
        CLSID theirs = GUID_NULL;
        if (protocol && SUCCEEDED(protocol->GetClassID(&theirs)) && theirs == own)
            return true;
    }
    return false;
}

} // namespace

int32_t CExpenseMaster::AddLine(int32_t beforeId, IFormLine* line, int32_t mode)
{
    const CNestedCallGuard guard(NestedCall::AddLine);
    const int32_t result = CSimpleExpenseMaster::AddLine(beforeId, line, mode);
    if (!QueryExpenseLine(line))
        return result;
    // The alternative kinds count here whatever the master's numbering.
    const LineKindRow& row = LineKinds().Row(LineKindOf(*this, line));
    // Neither the context nor the link check may cost the host its line.
    ComVoidBoundaryWith(IgnoreCurrentException, [&] {
        if (row.calc.context) {
            ComPtr<IUnknown> context;
            if (SUCCEEDED(GetCalcContext(*this, context.Put())) && context)
                (this->*row.calc.context)(line, context.Get());
        } else if (row.resource != ShownResource::None && !(mode & kKeepResourceLink)) {
            CheckResourceLink(*this, line, row.resource);
        }
    });
    return result;
}

void CExpenseMaster::DeleteLine(int32_t id)
{
    if (!AreLinesLocked()) {
        const CNestedCallGuard guard(NestedCall::DeleteLine);
        ComPtr<IFormLine> line;
        if (SUCCEEDED(GetLine(id, line.Put())) && line) {
            if (const ShownResource shown = LineKinds().Row(LineKindOf(*this, line.Get())).resource;
                shown != ShownResource::None)
                RemoveFromRate(*this, line.Get(), shown);
        }
    }
    CSimpleExpenseMaster::DeleteLine(id);
}

int32_t CExpenseMaster::InsertExpenseLine(int32_t position, _EXTENDED_DATA* data)
{
    if (position == -1)
        position = LastTotalLineId(*this);
    const LINE_TYPE_KEY key{LineTypes().base + LT_EXPENSE, 0, 0};
    if (!CanInsertLine(&key, position))
        return 0;
    const ComPtr<IFormLine> line = NewLine(this, position, key, CreateMode::FromRecord);
    if (!line)
        return -1;
    const HRESULT accepted = line->SetData(data);
    SetupExpenseLine(line.Get());
    return accepted == S_OK ? line->GetLineID() : -1;
}

bool CExpenseMaster::CanInsertLine(const LINE_TYPE_KEY* key, int32_t position)
{
    if (!key || !CSimpleExpenseMaster::CanInsertLine(key, position))
        return false;
    const CLineTree& lines = Lines();
    const auto below = position == -1 ? lines.end() : lines.Find(position);
    if (below == lines.end())
        return false;
    const CLineKindTable& kinds = LineKinds();
    const LineKindRow& belowRow = kinds.Row(LineKindOf(*this, below->line.Get()));
    const int32_t aboveKind =
        below == lines.begin() ? kUnknownKind : LineKindOf(*this, std::prev(below)->line.Get());
    const LineKindRow& aboveRow = kinds.Row(aboveKind);
    const int32_t place = kinds.Row(KindOf(key->iTypeID)).blockPlace;
    if (place == 0)
        return belowRow.blockPlace == 0;
    // A rate heads the block of its resource lines.
    const bool aboveInOrder =
        IsRateKind(aboveKind) || (aboveRow.blockPlace != 0 && aboveRow.blockPlace <= place);
    return aboveInOrder && !(belowRow.blockPlace != 0 && belowRow.blockPlace < place);
}

int32_t FindInsertPosition(CExpenseMaster& master, const LINE_TYPE_KEY& key, int32_t start)
{
    const CLineTree& lines = master.Lines();
    auto entry = lines.Find(start);
    if (entry == lines.end())
        return -1;
    for (++entry; entry != lines.end(); ++entry) {
        // A section name and a sub-header head the lines after them, which a new line goes among.
        if (master.LineKinds().Row(LineKindOf(master, entry->line.Get())).headsLines)
            continue;
        if (master.CanInsertLine(&key, entry->id))
            return entry->id;
    }
    return -1;
}

HRESULT CExpenseMaster::GetEmptyLineTypes(LineTypeKeyArray* keys)
{
    if (!keys)
        return E_POINTER;
    return ComBoundary([&] {
        const int32_t base = LineTypes().base;
        std::vector<LINE_TYPE_KEY> types = {{base + LT_SECTION, 0, 0},
                                            {base + LT_TABLE_SUBHEADER, 0, 0},
                                            {base + LT_TOTAL, 0, 0},
                                            {base + LT_EMPTY, 0, 0}};
        if (!ContinuesTableOfItsClass(*this))
            types.insert(types.begin(), {base + LT_TABLE_HEADER, 0, 0});
        MakeCountedArrayFromVector(*keys, types);
    });
}

void CExpenseMaster::SetAutoRecalc(bool automatic)
{
    CSimpleExpenseMaster::SetAutoRecalc(automatic);
    if (!automatic)
        return;
    // The derived lists may have missed changes of their statements while the table stood still.
    if (GetMasterPropertyInt(this, Property::ByDefectList) != 0) {
        RebuildDefectList();
        UpdateDefectList();
    }
    if (GetMasterPropertyInt(this, Property::ByWorkComplexes) != 0)
        RebuildMaterialsList();
    Recalculate();
}

bool CExpenseMaster::InitNew()
{
    if (!CSimpleExpenseMaster::InitNew())
        return false;
    const auto [month, year] =
        GetFormPropertyMonthYearOr(FormProxy().Form(), FormProperty::PriceDate, kDefaultPriceDate);
    SetMasterPropertyMonthYear(this, Property::PriceDate, month, year);
    AfterLoad();
    if (!ArePropertyNoticesSuspended())
        ApplySectionNameAsJobKinds();
    return true;
}
