#include "master/lines/rate_line_groups.h"

#include "common/host_records.h"
#include "common/host_values.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "master/base/counted_arrays.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"

#include <algorithm>
#include <vector>

namespace {

/// The line types of a group of the master's kinds: by the kinds' places in it, each kind's variants in
/// turn.
std::vector<LINE_TYPE_KEY> KeysOfGroup(CExpenseMaster& master, LineGroup group)
{
    const CLineKindTable& kinds = master.LineKinds();
    std::vector<const LineKindRow*> rows;
    for (int32_t kind = 0; kind < CLineKindTable::kKindLimit; ++kind)
        if (kinds.Row(kind).lineGroup.group == group)
            rows.push_back(&kinds.Row(kind));
    std::stable_sort(rows.begin(), rows.end(), [](const LineKindRow* left, const LineKindRow* right) {
        return left->lineGroup.place < right->lineGroup.place;
    });
    std::vector<LINE_TYPE_KEY> keys;
    const int32_t base = master.LineTypes().base;
    for (const LineKindRow* row : rows)
        for (int32_t variant = 0; variant < row->lineGroup.variants; ++variant)
            keys.push_back({base + row->kind, 0, variant});
    return keys;
}

/// The group of the lines of a rate's coefficients.
constexpr int32_t kFactorGroup = 1;

} // namespace

bool AreLinesLockedByDerivedLists(CExpenseMaster& master)
{
    IHostForm* form = master.GetFormA();
    bool derived = false;
    for (const int id : {Property::ByDefectList, Property::ByWorkComplexes})
        derived |= GetMasterPropertyInt(&master, id) != 0 && GetFormPropertyGuid(form, id) != GUID_NULL;
    return derived && GetFormPropertyInt(form, FormProperty::TakeStatementFactors) != 0;
}

HRESULT LineTypesOfGroup(CExpenseMaster& master, int32_t group, LineTypeKeyArray* keys)
{
    if (!keys)
        return E_POINTER;
    return ComBoundary([&] {
        ClearCountedArray(*keys);
        const int32_t base = master.LineTypes().base;
        std::vector<std::vector<LINE_TYPE_KEY>> groups;
        if (master.HasLineType({base + LT_POSITIONS_BUFFER, 0, 0}))
            groups.push_back({{base + LT_POSITIONS_BUFFER, 0, 0}});
        for (const LineGroup ofKinds :
             {LineGroup::Rates, LineGroup::Materials, LineGroup::MachinesAndCarriage})
            groups.push_back(KeysOfGroup(master, ofKinds));
        std::vector<LINE_TYPE_KEY> others;
        for (const LINE_TYPE_KEY& key : master.LineTypes().Keys()) {
            bool grouped = false;
            for (const auto& keysOfGroup : groups)
                for (const LINE_TYPE_KEY& listed : keysOfGroup)
                    grouped |= listed.iTypeID == key.iTypeID && listed.iKey == key.iKey;
            if (!grouped)
                others.push_back(key);
        }
        groups.push_back(std::move(others));
        if (group < 0 || static_cast<size_t>(group) >= groups.size())
            return E_FAIL;
        MakeCountedArrayFromVector(*keys, groups[static_cast<size_t>(group)]);
        return S_OK;
    });
}

HRESULT CExpenseMaster::GetLineTypesOfGroup(int32_t group, LineTypeKeyArray* keys)
{
    return LineTypesOfGroup(*this, group, keys);
}

HRESULT CExpenseMaster::GetGroupsOfLine(int32_t lineId, LineIdArray* groups)
{
    if (groups)
        ClearCountedArray(*groups);
    if (AreLinesLockedByDerivedLists(*this))
        return S_OK;
    return ComBoundary([&] {
        ComPtr<IFormLine> line;
        if (FAILED(GetLine(lineId, line.Put())) || !line)
            return S_OK;
        if (!LineKindRowOf(*this, line.Get()).inFactorGroup)
            return S_OK;
        if (groups)
            MakeCountedArrayFromVector(*groups, std::vector<int32_t>{kFactorGroup});
        // The host takes 1 for a line in the group.
        return S_FALSE;
    });
}

std::vector<int32_t> GetRateResourceLineIds(CExpenseMaster& master, int32_t rateId)
{
    std::vector<int32_t> ids;
    const CLineTree& lines = master.Lines();
    auto entry = lines.Find(rateId);
    // Only a rate has resource lines under it.
    if (entry == lines.end() || !IsRateLine(master, entry->line.Get()))
        return ids;
    for (++entry; entry != lines.end(); ++entry) {
        const LineKindRow& row = LineKindRowOf(master, entry->line.Get());
        // The rate's lines end where a priced line, a total or a line of coefficients stands.
        if (row.endsResourceSearch || row.kind == LT_FACTOR)
            return ids;
        if (row.inRateBlock)
            ids.push_back(entry->id);
    }
    return ids;
}
