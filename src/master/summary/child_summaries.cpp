// A summary estimate that merges the positions of its child estimates into its own table, group by group:
// the lines between two total or factor lines of a child go to the same group of the summary. Equal
// positions become one line whose quantity reads as the sum of the children's ("2+3+4"); positions the
// summary lacks are added before the group's closing line.

#include "common/host_objects.h"
#include "common/host_values.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/resource_entry.h"
#include "host/summary_interfaces.h"
#include "master/expense/expense_master.h"
#include "master/rates/rate_labour_prices.h"
#include "master/summary/gathered_positions.h"
#include "master/summary/metro_snapshot.h"
#include "master/summary/resumptive_master.h"
#include "master/summary/statement_source.h"
#include "platform/com_error.h"
#include "platform/task_memory.h"

#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace {

/// Forms of this class keep equal lines of their own apart.
constexpr GUID kFormKeepingEqualLines = MakeGuid("2A5ADC86-A24F-4A60-B3C9-14C4DA078500");

/// A master's lines cut at its total and factor lines: the group of each delimiter, and the trailing group
/// (keyed -1) when lines follow the last one.
struct LINE_GROUPS
{
    std::vector<int32_t> delimiters;
    std::map<int32_t, std::vector<int32_t>> groups;
};

bool ReadGroups(IResumptiveExpenseMaster& resumptive, CQVKMaster& master, LINE_GROUPS& result,
                std::size_t* structureSize)
{
    TaskArray<int> kinds;
    TaskArray<int> ids;
    if (FAILED(resumptive.GetTotalAndFactorLines(kinds.Put(), ids.Put())) || kinds.size() != ids.size())
        return false;
    *structureSize = ids.size();
    const std::set<int32_t> delimiters(ids.begin(), ids.end());
    TaskArray<int32_t> lines;
    if (FAILED(master.GetLineIds(lines.Put())))
        return false;
    std::vector<int32_t> current;
    for (const int32_t id : lines) {
        if (delimiters.contains(id)) {
            result.groups[id] = std::move(current);
            current.clear();
        } else {
            current.push_back(id);
        }
    }
    if (!current.empty())
        result.groups[-1] = std::move(current);
    result.delimiters.assign(ids.begin(), ids.end());
    result.delimiters.push_back(-1);
    return true;
}

/// The snapshot kind of a line, also of an additional sum; -1 for a line of none of the seven kinds.
int MetroKindOf(IExpenseMaster& model, IFormLine* line)
{
    if (const int kind = SnapshotKindOf(model, line); kind != -1)
        return kind;
    return model.IsAdditionalSumLine(GetLineType(line)) ? SnapshotKind::AdditionalSum : -1;
}

struct CHILD
{
    ComPtr<CQVKMaster> master;
    ComPtr<IExpenseMaster> model;
    LINE_GROUPS groups;
};

/// The first position not yet taken that is the same as `reference`; null when none.
CResumptiveDataMetro* FindSame(CGatheredPositions<CResumptiveDataMetro>& positions, bool relaxed,
                               const CResumptiveDataMetro& reference)
{
    return positions.Find(MetroBucketKey(reference), MatchMetroSnapshot(relaxed, reference));
}

/// A rate gathered from a child with the hidden resources of its line.
struct CARRIED_RESOURCES
{
    CResumptiveDataMetro snapshot;
    std::vector<RESOURCE_ENTRY> resources;
};

class CChildSummary
{
public:
    explicit CChildSummary(CExpenseMaster& master) : m_master(master)
    {
        const auto model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&master));
        m_kindCode = model ? model->Reserved3() : 0;
        m_relaxed = m_kindCode == 1 || m_kindCode == 2 || m_kindCode == 4 || m_kindCode == 5;
    }

    HRESULT Run(const CountedArray<CHILD_MASTER_REF>& pairs)
    {
        SetMasterPropertyInt(&m_master, Property::AutoLabourPrice, 0);
        const auto own = QueryAs<IResumptiveExpenseMaster>(static_cast<CQVKMaster*>(&m_master));
        std::size_t size = 0;
        if (!own || !ReadGroups(*own.Get(), m_master, m_own, &size))
            return E_FAIL;
        ReadChildren(pairs, size);
        for (std::size_t i = 0; i < m_own.delimiters.size(); ++i)
            Group(i);
        return S_OK;
    }

private:
    void ReadChildren(const CountedArray<CHILD_MASTER_REF>& pairs, std::size_t size)
    {
        std::set<IUnknown*> seen;
        for (const CHILD_MASTER_REF& pair : pairs) {
            const ComPtr<IUnknown> item = GetDocumentMasterOrThrow(m_master.Document(), pair.iDocumentItem);
            const auto form = QueryAs<IHostForm>(item.Get());
            ComPtr<IUnknown> object;
            if (!form || FAILED(form->GetFormMaster(pair.iMasterID, object.Put())) || !object)
                continue;
            const auto identity = QueryAs<IUnknown>(object.Get());
            const auto resumptive = QueryAs<IResumptiveExpenseMaster>(object.Get());
            CHILD child{QueryAs<CQVKMaster>(object.Get()), QueryAs<IExpenseMaster>(object.Get()), {}};
            std::size_t childSize = 0;
            if (!resumptive || !child.model || !child.master || seen.contains(identity.Get()) ||
                !ReadGroups(*resumptive.Get(), *child.master.Get(), child.groups, &childSize) ||
                childSize != size)
                continue;
            seen.insert(identity.Get());
            m_children.push_back(std::move(child));
        }
    }

    void Group(std::size_t index)
    {
        CGatheredPositions<CResumptiveDataMetro> gathered;
        for (CHILD& child : m_children) {
            const auto group = child.groups.groups.find(child.groups.delimiters[index]);
            if (group == child.groups.groups.end())
                continue;
            for (const int32_t id : group->second) {
                ComPtr<IFormLine> line;
                if (FAILED(child.master->GetLine(id, line.Put())) || !line)
                    continue;
                const int kind = MetroKindOf(*child.model.Get(), line.Get());
                if (kind < 0)
                    continue;
                CResumptiveDataMetro snapshot(kind, line.Get(), child.master.Get());
                if (CResumptiveDataMetro* entry = FindSame(gathered, m_relaxed, snapshot)) {
                    entry->Merge(snapshot);
                    continue;
                }
                const std::wstring key = MetroBucketKey(snapshot);
                const CResumptiveDataMetro& added = gathered.Add(key, std::move(snapshot));
                if (kind != SnapshotKind::Rate)
                    continue;
                if (const HiddenResourceMap* hidden = child.model->GetHiddenResourceMap())
                    if (const auto found = hidden->find(id); found != hidden->end())
                        m_carryOver.Add(key, CARRIED_RESOURCES{added, found->second});
            }
        }

        const int32_t delimiter = m_own.delimiters[index];
        const auto own = m_own.groups.find(delimiter);
        if (own == m_own.groups.end())
            return;
        const auto model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&m_master));
        const std::vector<int32_t>& ids = own->second;
        const bool keepEqualLines = OwnFormType() == kFormKeepingEqualLines;

        // The group's own lines, bucketed, so that equal ones are merged without comparing every pair.
        std::vector<std::optional<CResumptiveDataMetro>> snapshots(ids.size());
        std::vector<ComPtr<IFormLine>> lines(ids.size());
        std::unordered_map<std::wstring, std::vector<std::size_t>> buckets;
        for (std::size_t j = 0; j < ids.size(); ++j) {
            if (FAILED(m_master.GetLine(ids[j], lines[j].Put())) || !lines[j])
                continue;
            const int kind = MetroKindOf(*model.Get(), lines[j].Get());
            if (kind < 0)
                continue;
            snapshots[j].emplace(kind, lines[j].Get(), &m_master);
            buckets[MetroBucketKey(*snapshots[j])].push_back(j);
        }
        std::vector<bool> consumed(ids.size(), false);
        std::vector<int32_t> consumedIds;
        for (std::size_t j = 0; j < ids.size(); ++j) {
            if (consumed[j] || !snapshots[j])
                continue;
            CResumptiveDataMetro& current = *snapshots[j];
            bool merged = false;
            if (!keepEqualLines) {
                const MatchMetroSnapshot same(m_relaxed, current);
                for (const std::size_t k : buckets[MetroBucketKey(current)]) {
                    if (k <= j || consumed[k] || !same(*snapshots[k]))
                        continue;
                    current.Merge(*snapshots[k]);
                    consumed[k] = true;
                    consumedIds.push_back(ids[k]);
                    merged = true;
                }
            }
            if (CResumptiveDataMetro* entry = FindSame(gathered, m_relaxed, current)) {
                entry->Merge(current);
                entry->ApplyToLine(lines[j].Get(), &m_master, true);
                gathered.Take(*entry);
            } else if (merged) {
                current.ApplyToLine(lines[j].Get(), &m_master, true);
            }
        }

        for (const CResumptiveDataMetro& entry : gathered.Entries())
            if (!gathered.IsTaken(entry))
                Create(entry, delimiter);
        HandLinesToFormForRemoval(m_master, consumedIds);
    }

    GUID OwnFormType() const
    {
        GUID type{};
        if (IHostForm* form = m_master.GetForm(); !form || FAILED(form->GetFormType(&type)))
            return GUID{};
        return type;
    }

    LINE_TYPE_KEY KeyOf(int kind) const
    {
        const int32_t base = m_master.LineTypes().base;
        const bool alternative = m_kindCode == 7;
        switch (kind) {
        case SnapshotKind::Material:
            return {base + LT_MATERIAL, 0, 0};
        case SnapshotKind::Loading:
        case SnapshotKind::Unloading:
            return {base + (alternative ? LT_LOAD_UNLOAD_ALTERNATIVE : LT_LOAD_UNLOAD), 0,
                    kind == SnapshotKind::Unloading ? 1 : 0};
        case SnapshotKind::Transport:
            return {base + (alternative ? LT_TRANSPORT_ALTERNATIVE : LT_TRANSPORT), 0, 0};
        case SnapshotKind::Machine:
            return {base + LT_MACHINE, 0, 0};
        case SnapshotKind::AdditionalSum:
            return {base + LT_ADDITIONAL_SUM, 0, 0};
        default:
            return {base + LT_EXPENSE, 0, 0};
        }
    }

    void Create(const CResumptiveDataMetro& entry, int32_t delimiter)
    {
        const LINE_TYPE_KEY key = KeyOf(entry.Kind());
        // The host may refuse the line: the position is then passed over.
        const ComPtr<IFormLine> created = NewLine(&m_master, delimiter, key, CreateMode::Filled);
        if (!created)
            return;
        IFormLine* line = created.Get();
        entry.ApplyToLine(line, &m_master, false);
        const bool alternative = key.iTypeID - m_master.LineTypes().base >= LT_TRANSPORT_ALTERNATIVE;
        switch (entry.Kind()) {
        case SnapshotKind::Rate: {
            ApplyLineResourceMarks(m_master, line);
            m_master.SetupExpenseLine(line);
            const MatchMetroSnapshot same(m_relaxed, entry);
            if (const CARRIED_RESOURCES* carried =
                    m_carryOver.Find(MetroBucketKey(entry),
                                     [&](const CARRIED_RESOURCES& each) { return same(each.snapshot); }))
                m_master.ResourceState().m_mapHiddenResources.emplace(line->GetLineID(), carried->resources);
            break;
        }
        case SnapshotKind::Material:
            m_master.SetupMaterialLine(line);
            break;
        case SnapshotKind::Loading:
        case SnapshotKind::Unloading:
            alternative ? m_master.SetupUnloadingLine(line) : m_master.SetupLoadingLine(line);
            break;
        case SnapshotKind::Transport:
            alternative ? m_master.SetupTransportLine2(line) : m_master.SetupTransportLine(line);
            break;
        case SnapshotKind::Machine:
            m_master.SetupMachineLine(line);
            break;
        default:
            m_master.SetupFactorLine(line);
            break;
        }
        // The set-up fills the cells from the record: the caption, which lists the children's terms, is
        // written again after it.
        entry.ApplyToLine(line, &m_master, true);
    }

    CExpenseMaster& m_master;
    int m_kindCode = 0;
    bool m_relaxed = false;
    LINE_GROUPS m_own;
    std::vector<CHILD> m_children;
    /// For the whole run, bucketed as the positions are.
    CGatheredPositions<CARRIED_RESOURCES> m_carryOver;
};

} // namespace

HRESULT CollectChildEstimateSummaries(CExpenseMaster& master, const CountedArray<CHILD_MASTER_REF>* pairs)
{
    if (!pairs)
        return E_INVALIDARG;
    return CChildSummary(master).Run(*pairs);
}
