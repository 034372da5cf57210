// The resource lines under rates. A rate keeps its resources in its own record; some of them are also shown
// as lines right below it, each holding a copy of its resource and linked to it by the rate's line id and
// the resource's number. Three passes keep the two in step, over the whole table or over the lines of one
// rate: the first removes the lines that no longer belong (folding into the rate those that need no line),
// the second makes new lines resources of their rate, the third inserts the lines that are missing. Each
// pass walks a copy of the line order once, and so is linear in the table; the passes of one update share
// the copy while no line comes, goes or moves, and with it what the first pass learnt of each rate while it
// read it: the passes after it pass over a rate that nothing may have changed since and that has nothing
// for them. The lines tell their part by the rows of their kinds; a rate, which heads the block of its
// resource lines, is named by its kind.

#include "common/extended_data.h"
#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/resource_entry.h"
#include "master/expense/expense_master.h"
#include "master/resources/hidden_resources.h"
#include "master/lines/line_attributes.h"
#include "master/expense/line_kinds.h"
#include "master/resources/resource_line.h"
#include "master/resources/resource_line_order.h"
#include "master/lines/resource_record.h"
#include "platform/task_memory.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

using namespace ResourceLines;

PASS_LINES ResourceLines::WholeTable(CExpenseMaster& master)
{
    const std::vector<IFormLine*>& ordered = master.Lines().Ordered();
    PASS_LINES pass;
    pass.lines.assign(ordered.begin(), ordered.end());
    return pass;
}

std::vector<KNOWN_RATE> CPassFacts::KnownRates() const
{
    std::vector<KNOWN_RATE> rates;
    for (size_t index = 0; index < m_facts.size(); ++index) {
        if (const LINE_FACTS* facts = Of(index); facts && IsRateKind(facts->kind))
            rates.push_back({facts->rateId, facts->numbered, facts->hidden});
    }
    // Rates mostly follow one another by id as they do in the table.
    const auto byId = [](const KNOWN_RATE& a, const KNOWN_RATE& b) { return a.id < b.id; };
    if (!std::ranges::is_sorted(rates, byId))
        std::ranges::sort(rates, byId);
    return rates;
}

namespace {

/// The resource entry tag of a resource: 1 materials, 2 machines, 3 labour.
int32_t EntryTypeOf(ShownResource shown)
{
    switch (shown) {
    case ShownResource::Material:
        return RecordType::Material;
    case ShownResource::Machine:
        return RecordType::Machine;
    default:
        return RecordType::Labour;
    }
}

/// The size of the record a new resource line gets.
size_t NewRecordSize(ShownResource shown)
{
    switch (shown) {
    case ShownResource::Material:
        return sizeof(EXP_MATERIAL);
    case ShownResource::Machine:
        return sizeof(EXPENSE_MACHINE);
    default:
        return sizeof(LabourCost);
    }
}

bool NeedsLine(CExpenseMaster& master, const CResourceLine& line)
{
    const void* resource = line.Resource();
    switch (line.Shown()) {
    case ShownResource::Material:
        return master.NeedsMaterialResourceLine(resource);
    case ShownResource::Machine:
        return master.NeedsMachineResourceLine(resource);
    default:
        return master.NeedsLabourResourceLine(resource);
    }
}

/// A labour line must be the machinists' one exactly for the code "2": the two labour kinds tell the two
/// labours of a rate apart.
bool KindAgreesWithCode(const CResourceLine& line)
{
    if (line.Shown() != ShownResource::Labour)
        return true;
    const auto* labour = static_cast<const LabourCost*>(line.Resource());
    return IsMachinistCode(*labour) == (line.Kind() == LT_MACHINIST_LABOUR_RESOURCE);
}

int32_t AddToRate(CExpenseMaster& master, int32_t rateId, const CResourceLine& line, int32_t index)
{
    const void* resource = line.Resource();
    switch (line.Shown()) {
    case ShownResource::Material:
        return master.AddExpenseMaterial(rateId, static_cast<const EXPENSE_MATERIAL*>(resource), index, false,
                                         nullptr);
    case ShownResource::Machine:
        return master.AddExpenseMachine(rateId, static_cast<const EXPENSE_MACHINE*>(resource), index, false,
                                        nullptr);
    default:
        return master.AddExpenseLabour(rateId, static_cast<const LabourCost*>(resource), index, false,
                                       nullptr);
    }
}

int32_t Refresh(CExpenseMaster& master, int32_t rateId, int32_t lineId, ShownResource shown, int32_t position)
{
    switch (shown) {
    case ShownResource::Material:
        return master.RefreshMaterialResourceLine(rateId, lineId, position);
    case ShownResource::Machine:
        return master.RefreshMachineResourceLine(rateId, lineId, position);
    default:
        return master.RefreshLabourResourceLine(rateId, lineId, position);
    }
}

/// Whether the lines of a kind belong to the rate above them.
bool InRateBlock(CExpenseMaster& master, int32_t kind)
{
    return master.LineKinds().Row(kind).inRateBlock;
}

PASS_LINES OneRate(CExpenseMaster& master, IFormLine* rateLine)
{
    PASS_LINES pass;
    pass.oneRate = true;
    if (!IsRateLine(master, rateLine))
        return pass;
    auto entry = master.Lines().Find(rateLine->GetLineID());
    if (entry == master.Lines().end())
        return pass;
    pass.lines.push_back(entry->line);
    for (++entry; entry != master.Lines().end() && InRateBlock(master, LineKindOf(master, entry->line.Get()));
         ++entry)
        pass.lines.push_back(entry->line);
    return pass;
}

// The first pass: which lines stay.

enum class Verdict
{
    Keep,
    Remove,
    /// The line was made anew as the other material kind, which removed it.
    Replaced,
};

Verdict CheckResourceLine(CExpenseMaster& master, CResourceLine& line, int32_t rateId)
{
    if (line.Shown() == ShownResource::None || !line.Resource() || !KindAgreesWithCode(line))
        return Verdict::Remove;
    const int32_t parent = line.Parent();
    if (parent == -1) {
        if (rateId == -1)
            return Verdict::Remove;
        line.SetPosition(0);
        if (NeedsLine(master, line))
            return Verdict::Keep;
        AddToRate(master, rateId, line, -1);
        return Verdict::Remove;
    }
    if (!NeedsLine(master, line)) {
        if (line.Shown() == ShownResource::Machine)
            master.OnMachineResourceLineDropped(line.Line());
        return Verdict::Remove;
    }
    if (parent != rateId || Refresh(master, rateId, line.Id(), line.Shown(), -1) == -1)
        return Verdict::Remove;
    line.Reread();
    if (!line.Resource() || !NeedsLine(master, line) || !KindAgreesWithCode(line))
        return Verdict::Remove;
    if (line.Shown() == ShownResource::Material) {
        // The returned materials of a rate have a kind of their own.
        const bool returnable = static_cast<const EXPENSE_MATERIAL*>(line.Resource())->fUsed == UM_BACK;
        if (returnable != (line.Kind() == LT_RESOURCE_BACK))
            return master.RetypeResourceLine(line.Line()) ? Verdict::Replaced : Verdict::Remove;
    }
    return Verdict::Keep;
}

/// What the first pass reads of a line before anything else: its kind, and a rate's record.
struct LINE_START
{
    int32_t kind = kUnknownKind;
    const SINGLE_EXPENSE* rate = nullptr;
};

LINE_START ReadLineStart(CExpenseMaster& master, IFormLine* line)
{
    LINE_START start;
    start.kind = LineKindOf(master, line);
    if (IsRateKind(start.kind))
        start.rate = GetLineExpenseRecord(line);
    return start;
}

/// Asks the memory early for what the first pass reads of a rate, if the line (whose start is read) is one:
/// its resources' kinds, numbers and codes and its hidden entries. The pass waits in turn for each rate's
/// line, its record and then its resources and entries, which in a large table all lie far apart; asked for
/// while the rate before is checked, the resources and entries of the next come meanwhile.
void PrefetchRate(const LINE_START& start, const std::vector<RESOURCE_ENTRY>* entries)
{
    const SINGLE_EXPENSE* rate = start.rate;
    if (!rate)
        return;
    for (const _EXTENDED_DATA& entry : Entries(rate->iLabourCount, rate->pLabourCosts))
        __builtin_prefetch(&entry);
    // Materials and machines have their number and code in the same place.
    for (const auto resources :
         {Entries(rate->iMachineCount, rate->pMachines), Entries(rate->iMaterialCount, rate->pMaterials)})
        for (const _EXTENDED_DATA& entry : resources) {
            __builtin_prefetch(&entry);
            __builtin_prefetch(&entry.Machine.iPos);
        }
    if (entries)
        for (const RESOURCE_ENTRY& entry : *entries)
            __builtin_prefetch(&entry);
}

/// Whether any resource of the rate needs a line, as the third pass would ask of each.
bool AnyResourceNeedsLine(CExpenseMaster& master, const SINGLE_EXPENSE& rate)
{
    const auto needs = [&](std::span<_EXTENDED_DATA> entries) {
        return std::ranges::any_of(
            entries, [&](const _EXTENDED_DATA& entry) { return master.NeedsResourceLine(&entry); });
    };
    return needs(Entries(rate.iLabourCount, rate.pLabourCosts)) ||
           needs(Entries(rate.iMachineCount, rate.pMachines)) ||
           needs(Entries(rate.iMaterialCount, rate.pMaterials));
}

/// What the passes after the first need to know of a rate line, found while the first one reads the rate:
/// `entries` are its hidden entries as the first pass left them.
LINE_FACTS RateFacts(CExpenseMaster& master, int32_t id, const SINGLE_EXPENSE* rate,
                     const std::vector<RESOURCE_ENTRY>* entries)
{
    LINE_FACTS facts;
    facts.kind = LT_EXPENSE;
    facts.rateId = id;
    facts.rate = rate != nullptr;
    facts.numbered = rate && (!entries || std::ranges::none_of(*entries, [](const RESOURCE_ENTRY& entry) {
                         return entry.iID == -1;
                     }));
    facts.hidden = rate && entries && !entries->empty();
    facts.noLineNeeded = !rate || !AnyResourceNeedsLine(master, *rate);
    return facts;
}

void Disturb(const PASS_LINES& pass)
{
    if (pass.facts)
        pass.facts->Disturb();
}

void CheckLines(CExpenseMaster& master, const PASS_LINES& pass)
{
    std::vector<int32_t> removed;
    std::set<int32_t> listed;
    CHiddenEntries hidden(master);
    int32_t rateId = -1;
    // The start of the line after a rate, read while the rate was checked: nothing between changes it.
    LINE_START ahead;
    bool readAhead = false;
    for (size_t index = 0; index < pass.lines.size(); ++index) {
        IFormLine* line = pass.lines[index].Get();
        const LINE_START start = readAhead ? ahead : ReadLineStart(master, line);
        readAhead = false;
        const int32_t kind = start.kind;
        if (IsRateKind(kind)) {
            if (pass.oneRate && rateId != -1)
                break;
            const SINGLE_EXPENSE* rate = start.rate;
            const int32_t id = line->GetLineID();
            rateId = rate ? id : -1;
            std::vector<RESOURCE_ENTRY>* entries = nullptr;
            if (rate && !pass.oneRate) {
                entries = hidden.Of(rateId);
                if (index + 1 < pass.lines.size()) {
                    ahead = ReadLineStart(master, pass.lines[index + 1].Get());
                    readAhead = true;
                    PrefetchRate(ahead, hidden.Following());
                }
                CheckHiddenResources(entries, *rate);
            }
            if (pass.facts)
                pass.facts->Found(index, RateFacts(master, id, rate, entries));
            continue;
        }
        // The rows of a rate in the masters that have them belong to it and show none of its resources.
        if (master.LineKinds().Row(kind).rateRow.rowOfRate)
            continue;
        if (!InRateBlock(master, kind)) {
            if (pass.oneRate)
                break;
            if (pass.facts)
                pass.facts->Found(index, {.kind = kind});
            rateId = -1;
            continue;
        }
        hidden.Forget();
        Disturb(pass);
        CResourceLine resource(master, line);
        if (!resource.HasData())
            continue;
        if (CheckResourceLine(master, resource, rateId) == Verdict::Remove) {
            line->SetData(nullptr);
            if (listed.insert(resource.Id()).second)
                removed.push_back(resource.Id());
        }
    }
    if (removed.empty())
        return;
    Disturb(pass);
    TaskPtr<int32_t> ids = CopyToTaskMemory(std::span<const int32_t>(removed));
    master.NotifyForm(static_cast<int32_t>(removed.size()), ids.Get(), 0);
}

// The second pass: new lines become resources of their rate.

/// A rate that the second pass may pass over: what it would do to the rate's hidden entries and machinists'
/// wages the first pass found done.
bool NothingToNumber(CExpenseMaster& master, const LINE_FACTS& facts)
{
    if (!facts.rate)
        return true;
    return facts.numbered && !master.HasRateMachineAux() &&
           !master.ResourceState().m_lstExpRes.contains(facts.rateId);
}

void AttachLines(CExpenseMaster& master, const PASS_LINES& pass)
{
    int32_t rateId = -1;
    // The rate's last resource number, read when a line of the rate first needs a number: until then
    // nothing changes the rate's lists but a master's own refresh of its machines, before which it is read at
    // once. Most rates have no line to attach, and their resources are then not read here.
    int32_t last = 0;
    bool lastRead = false;
    int32_t previous = -1;
    // The rate line's data, taken when the rate is met or when one of its lines first needs it.
    IFormLine* rateLine = nullptr;
    ComPtr<IExpenseLineData> rateData;
    const auto dataOfRate = [&]() -> IExpenseLineData& {
        if (!rateData)
            rateData = QueryExpenseLine(rateLine);
        return *rateData.Get();
    };
    CHiddenEntries hidden(master);
    for (size_t index = 0; index < pass.lines.size(); ++index) {
        IFormLine* line = pass.lines[index].Get();
        const LINE_FACTS* facts = pass.facts ? pass.facts->Of(index) : nullptr;
        const int32_t kind = facts ? facts->kind : LineKindOf(master, line);
        if (IsRateKind(kind)) {
            if (pass.oneRate && rateId != -1)
                break;
            rateLine = line;
            rateData = nullptr;
            lastRead = false;
            previous = -1;
            if (facts && NothingToNumber(master, *facts)) {
                rateId = facts->rate ? facts->rateId : -1;
                continue;
            }
            rateData = QueryExpenseLine(line);
            const SINGLE_EXPENSE* rate = rateData ? rateData->GetExpense() : nullptr;
            rateId = rate ? line->GetLineID() : -1;
            if (rate) {
                NumberHiddenResources(master, hidden.Of(rateId), rateId, *rate);
                if (master.HasRateMachineAux()) {
                    last = rateData->GetLastResourceNumber();
                    lastRead = true;
                    hidden.Forget();
                    Disturb(pass);
                    master.RefreshRateMachineAux(line);
                }
            }
            continue;
        }
        if (master.LineKinds().Row(kind).resource == ShownResource::None) {
            if (pass.oneRate)
                break;
            rateId = -1;
            lastRead = false;
            previous = -1;
            continue;
        }
        hidden.Forget();
        CResourceLine resource(master, line);
        if (!resource.Resource())
            continue;
        Disturb(pass);
        if (resource.Parent() == -1 && rateId != -1) {
            if (!lastRead)
                last = dataOfRate().GetLastResourceNumber();
            lastRead = true;
            resource.SetParent(rateId);
            resource.SetPosition(++last);
            const int32_t at = previous == -1 ? 0 : dataOfRate().GetResourcePosition(previous);
            AddToRate(master, rateId, resource, at);
        }
        previous = resource.Position();
        if (resource.Parent() != -1)
            MatchHiddenResource(master, resource);
    }
}

// The third pass: lines for the resources that have none.

/// The resources of one list of the rate that no line has been met for yet.
struct CURSOR
{
    std::span<_EXTENDED_DATA> entries;
    size_t next = 0;
};

/// Which resources of one rate its lines already show, so that inserting a line need not look for it.
/// Keyed by entry type and resource number. The lines are read when a resource first asks, so that a rate
/// none of whose resources needs a line costs no look at its lines.
class CShownResources
{
public:
    CShownResources(CExpenseMaster& master, int32_t rateId) : m_master(master), m_rateId(rateId)
    {
        m_previous = s_active;
        s_active = this;
    }
    CShownResources(const CShownResources&) = delete;
    CShownResources& operator=(const CShownResources&) = delete;
    ~CShownResources() { s_active = m_previous; }

    /// The index of the rate while a pass works on it; null for another.
    static CShownResources* For(CExpenseMaster& master, int32_t rateId)
    {
        return s_active && &s_active->m_master == &master && s_active->m_rateId == rateId ? s_active
                                                                                          : nullptr;
    }

    bool Shows(int32_t type, int32_t position) { return Shown().contains({type, position}); }
    void Add(int32_t type, int32_t position) { Shown().emplace(type, position); }

private:
    std::set<std::pair<int32_t, int32_t>>& Shown()
    {
        if (!m_read)
            Read();
        return m_shown;
    }

    void Read()
    {
        m_read = true;
        auto entry = m_master.Lines().Find(m_rateId);
        if (entry == m_master.Lines().end())
            return;
        for (++entry; entry != m_master.Lines().end(); ++entry) {
            const LineKindRow& row = m_master.LineKinds().Row(LineKindOf(m_master, entry->line.Get()));
            if (row.endsResourceSearch)
                break;
            if (row.resource == ShownResource::None)
                continue;
            const CResourceLine line(m_master, entry->line.Get());
            if (line.Resource() && line.Parent() == m_rateId)
                m_shown.emplace(EntryTypeOf(row.resource), line.Position());
        }
    }

    static inline CShownResources* s_active = nullptr;
    CExpenseMaster& m_master;
    int32_t m_rateId;
    CShownResources* m_previous;
    bool m_read = false;
    std::set<std::pair<int32_t, int32_t>> m_shown;
};

class CLineBuilder
{
public:
    CLineBuilder(CExpenseMaster& master, CPassFacts* facts) : m_master(master), m_facts(facts) {}

    /// Whether a rate's resources are waiting for their lines.
    bool Started() const { return m_rateId != -1; }

    void StartRate(IFormLine* rateLine, const SINGLE_EXPENSE& rate)
    {
        m_rateId = rateLine->GetLineID();
        m_shown.emplace(m_master, m_rateId);
        m_labour = {Entries(rate.iLabourCount, rate.pLabourCosts)};
        m_machines = {Entries(rate.iMachineCount, rate.pMachines)};
        m_materials = {Entries(rate.iMaterialCount, rate.pMaterials)};
    }

    /// Every resource left, labour first, before the line (-1: at the end); the rate is done.
    void Finish(int32_t beforeId)
    {
        if (m_rateId == -1)
            return;
        Flush(m_labour, beforeId);
        Flush(m_machines, beforeId);
        Flush(m_materials, beforeId);
        m_rateId = -1;
        m_shown.reset();
    }

    /// A resource line of the rate: the resources of the lists before its own come first, then those of its
    /// list up to the one it shows.
    void Meet(const CResourceLine& line)
    {
        if (m_rateId == -1)
            return;
        const int32_t before = line.Id();
        if (line.Shown() == ShownResource::Labour) {
            Walk(m_labour, RecordType::Labour, line);
        } else if (line.Shown() == ShownResource::Machine) {
            Flush(m_labour, before);
            Walk(m_machines, RecordType::Machine, line);
        } else {
            Flush(m_labour, before);
            Flush(m_machines, before);
            Walk(m_materials, RecordType::Material, line);
        }
    }

private:
    void Flush(CURSOR& cursor, int32_t beforeId)
    {
        for (; cursor.next < cursor.entries.size(); ++cursor.next)
            Insert(beforeId, cursor.entries[cursor.next]);
    }

    void Walk(CURSOR& cursor, int32_t type, const CResourceLine& line)
    {
        const int16_t position = line.Position();
        for (; cursor.next < cursor.entries.size(); ++cursor.next) {
            const _EXTENDED_DATA& entry = cursor.entries[cursor.next];
            if (entry.iType != type)
                continue;
            // Materials, machines and labour keep their number in the same place of their records.
            const int16_t shown = type == RecordType::Labour ? entry.Labour.iPos : entry.Machine.iPos;
            if (shown == position) {
                ++cursor.next;
                return;
            }
            Insert(line.Id(), entry);
        }
    }

    void Insert(int32_t beforeId, const _EXTENDED_DATA& entry)
    {
        if (m_facts)
            m_facts->Disturb();
        m_master.InsertResourceLine(beforeId, &entry, m_rateId);
    }

    CExpenseMaster& m_master;
    CPassFacts* m_facts;
    int32_t m_rateId = -1;
    std::optional<CShownResources> m_shown;
    CURSOR m_labour;
    CURSOR m_machines;
    CURSOR m_materials;
};

void BuildLines(CExpenseMaster& master, const PASS_LINES& pass)
{
    CLineBuilder builder(master, pass.facts);
    // The resources of the rate before wait for their lines before this one.
    const auto finish = [&](IFormLine* before) {
        if (builder.Started())
            builder.Finish(before->GetLineID());
    };
    bool started = false;
    for (size_t index = 0; index < pass.lines.size(); ++index) {
        IFormLine* line = pass.lines[index].Get();
        const LINE_FACTS* facts = pass.facts ? pass.facts->Of(index) : nullptr;
        const int32_t kind = facts ? facts->kind : LineKindOf(master, line);
        if (IsRateKind(kind)) {
            if (pass.oneRate && started) {
                finish(line);
                return;
            }
            finish(line);
            // A rate none of whose resources needs a line would only have each of them refused.
            if (!facts || !facts->noLineNeeded) {
                if (const SINGLE_EXPENSE* rate = GetLineExpenseRecord(line))
                    builder.StartRate(line, *rate);
            }
            started = true;
            continue;
        }
        const LineKindRow& row = master.LineKinds().Row(kind);
        if (row.resource == ShownResource::None) {
            finish(line);
            if (pass.oneRate && !row.inRateBlock)
                return;
            continue;
        }
        const CResourceLine resource(master, line);
        if (resource.Resource())
            builder.Meet(resource);
    }
    if (pass.oneRate && !pass.lines.empty()) {
        // The line after the block, or the end of the table.
        auto after = master.Lines().Find(pass.lines.back()->GetLineID());
        if (after != master.Lines().end())
            ++after;
        builder.Finish(after == master.Lines().end() ? -1 : after->id);
        return;
    }
    builder.Finish(-1);
}

/// Gives a new resource line the empty record of its kind when its initialiser gave it none.
void EnsureResourceRecord(IFormLine* line, ShownResource shown)
{
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(line);
    if (!data || data->GetRecord())
        return;
    std::vector<uint8_t> record(NewRecordSize(shown), 0);
    if (shown == ShownResource::Material)
        reinterpret_cast<EXP_MATERIAL*>(record.data())->liExpenceLineID = -1;
    const _EXTENDED_DATA block = MakeBlockData(record.data(), static_cast<int>(record.size()));
    line->SetData(&block);
}

} // namespace

void CResourceHooks::UpdateResourceLines()
{
    const CSharedOrder order(MasterOf(*this));
    SyncResourceLines();
    AttachResourceLines();
    RebuildResourceLines();
    SyncHiddenResources();
}

void CResourceHooks::SyncResourceLines()
{
    CSharedOrder::Walk(MasterOf(*this), &CheckLines);
}

void CResourceHooks::AttachResourceLines()
{
    CSharedOrder::Walk(MasterOf(*this), &AttachLines);
}

void CResourceHooks::RebuildResourceLines()
{
    CSharedOrder::Walk(MasterOf(*this), &BuildLines);
}

void CResourceHooks::UpdateExpenseResourceLines(IFormLine* line)
{
    CExpenseMaster& master = MasterOf(*this);
    if (!IsRateLine(master, line))
        return;
    RefreshExpenseResourceLines(line);
    AddResourcesFromResourceLines(line);
    CreateMissingResourceLines(line);
}

void CResourceHooks::RefreshExpenseResourceLines(IFormLine* rateLine)
{
    CheckLines(MasterOf(*this), OneRate(MasterOf(*this), rateLine));
}

void CResourceHooks::AddResourcesFromResourceLines(IFormLine* rateLine)
{
    AttachLines(MasterOf(*this), OneRate(MasterOf(*this), rateLine));
}

void CResourceHooks::CreateMissingResourceLines(IFormLine* rateLine)
{
    BuildLines(MasterOf(*this), OneRate(MasterOf(*this), rateLine));
}

void CResourceHooks::InsertResourceLine(int32_t beforeId, const _EXTENDED_DATA* entry, int32_t rateId)
{
    CExpenseMaster& master = MasterOf(*this);
    // After a failure the line stays as the host has it.
    ComVoidBoundaryWith(IgnoreCurrentException, [&] {
        if (!entry || !master.NeedsResourceLine(entry) || !master.Lines().Contains(rateId))
            return;
        const int32_t type = entry->iType;
        const int16_t position = type == RecordType::Labour ? entry->Labour.iPos : entry->Machine.iPos;
        CShownResources* index = CShownResources::For(master, rateId);
        std::optional<CShownResources> own;
        if (!index)
            index = &own.emplace(master, rateId);
        if (position != 0 && index->Shows(type, position))
            return;

        // The kind of line that shows the resource.
        int32_t kind = LT_RESOURCE;
        if (type == RecordType::Material)
            kind = entry->Material.fUsed == UM_BACK ? LT_RESOURCE_BACK : LT_RESOURCE;
        else if (type == RecordType::Machine)
            kind = LT_MACHINE_RESOURCE;
        else
            kind = IsMachinistCode(entry->Labour) ? LT_MACHINIST_LABOUR_RESOURCE : LT_LABOUR_RESOURCE;
        const int32_t variant = type == RecordType::Machine ? master.GetMachineResourceLineVariant() : 0;
        const ComPtr<IFormLine> line =
            NewLine(&master, beforeId, {master.LineTypes().base + kind, 0, variant}, CreateMode::Filled);
        if (!line)
            return;
        const LineKindRow& row = master.LineKinds().Row(kind);
        EnsureResourceRecord(line.Get(), row.resource);
        Refresh(master, rateId, line->GetLineID(), row.resource, position);
        index->Add(type, position);
        if (row.resource == ShownResource::Machine)
            master.OnMachineResourceLineCreated(line.Get());
        if (row.calc.setup)
            (master.*row.calc.setup)(line.Get());
        RESOURCE_ENTRY hidden{};
        if (type != RecordType::Labour &&
            UpdateHiddenResource(master.ResourceState(), rateId, position, &hidden)) {
            SetLineBaseCode(line.Get(), ToAnsi(TextOf(hidden.wcBaseCode)));
            SetLineBaseName(line.Get(), ToAnsi(TextOf(hidden.wcBaseName)));
        }
        master.OnResourceLineInserted(beforeId, entry, rateId, line.Get());
    });
}
