// The recalculation of a whole table: one item per line for the calculation engine, the engine's run, and
// then every line's apply and set-up steps; on the way the position numbers, and afterwards the master's
// totals.

#include "master/testregime/block_trace.h"
#include "master/recalc/calc_items.h"
#include "master/recalc/calc_settings.h"
#include "master/expense/expense_master.h"
#include "master/recalc/keyed_totals.h"
#include "master/expense/line_kind_table.h"
#include "master/recalc/line_amounts.h"
#include "master/expense/line_kinds.h"
#include "master/recalc/nested_calls.h"
#include "master/sections/position_numberer.h"
#include "master/testregime/test_regime.h"
#include "master/jobkinds/correction_factors.h"
#include "master/jobkinds/effective_job_kinds.h"
#include "master/jobkinds/job_kind_totals.h"

#include "common/guid_text.h"
#include "common/host_log.h"
#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/quellmark_client.h"
#include "common/text.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/message_log.h"
#include "platform/task_memory.h"

#include <limits>
#include <set>
#include <vector>

namespace {

constexpr uint32_t kTraceRecalculation = 0x80;
/// The engine's own block, which cannot be checked against a size.
constexpr std::size_t kEngineBlock = std::numeric_limits<std::size_t>::max();

namespace Transform {
constexpr int32_t Rate = 1, MaterialLine = 2, MachineLine = 3, Transport = 4, Loading = 5, Unloading = 6;
} // namespace Transform

/// The line's record of a material line: block 0 of a type-5 record, or null.
const EXP_MATERIAL* MaterialRecordOf(IFormLine* line)
{
    const _EXTENDED_DATA* data = line->GetData();
    if (!data || data->iType != RecordType::Blocks || !data->Blocks.pBlocks[LineBlock::Record] ||
        data->Blocks.cbBlocks[LineBlock::Record] < static_cast<int>(sizeof(EXP_MATERIAL)))
        return nullptr;
    return static_cast<const EXP_MATERIAL*>(data->Blocks.pBlocks[LineBlock::Record]);
}

/// The text of the transformation formula of a line into the item's first text; emptied when the master
/// maps the kind to no field.
void PrepareFormula(CExpenseMaster& master, IFormLine* line, LINE_CALC_ITEM& item, int32_t transformKind)
{
    FreeField(item.pTexts[0]);
    int32_t field = -1;
    if (!line || FAILED(master.MapLineType(transformKind, &field)) || field == -1)
        return;
    const std::string text = ToAnsi(GetLinePropertyText(line, field));
    if (!text.empty())
        item.pTexts[0] = CopyToTaskString(text).Detach();
}

/// Loading and unloading lines share their kind; the variant of the line tells them apart.
void PrepareLoadUnloadFormula(CExpenseMaster& master, IFormLine* line, LINE_CALC_ITEM& item)
{
    LINE_TYPE_KEY key{};
    const bool unloading = line && SUCCEEDED(line->GetLineType(&key)) && key.iKey != 0;
    PrepareFormula(master, line, item, unloading ? Transform::Unloading : Transform::Loading);
}

/// Keeps what the engine needs of a machine resource line: its number and code, the machinists' wage of its
/// record, under the rate it belongs to; an entry of the same number is replaced. False for a line without a
/// machine record.
bool StoreMachineAux(IFormLine* line, MachineAuxMap* wages)
{
    if (!line || !wages)
        return false;
    const _EXTENDED_DATA* data = line->GetData();
    if (!data || data->iType != RecordType::Blocks || !data->Blocks.pBlocks[LineBlock::Record] ||
        data->Blocks.cbBlocks[LineBlock::Record] < static_cast<int>(sizeof(EXPENSE_MACHINE)))
        return false;
    const auto* machine = static_cast<const EXPENSE_MACHINE*>(data->Blocks.pBlocks[LineBlock::Record]);
    EXPRES_ITEM entry{};
    entry.iPos = machine->iPos;
    std::copy(std::begin(machine->wcCode), std::end(machine->wcCode), entry.wcCode);
    if (data->Blocks.cbBlocks[LineBlock::Record] == static_cast<int>(sizeof(EXP_MACHINE2)))
        entry.dblMachSalary =
            static_cast<const EXP_MACHINE2*>(data->Blocks.pBlocks[LineBlock::Record])->dblMachSalary;
    std::vector<EXPRES_ITEM>& entries = (*wages)[GetLinePropertyInt(line, LineField::ParentRate)];
    std::erase_if(entries, [&](const EXPRES_ITEM& kept) { return kept.iPos == entry.iPos; });
    entries.push_back(entry);
    return true;
}

/// Hands the machinists' wages to the engine that takes them: every entry of every rate in map order. The
/// engine reads the copy's code as a terminated text, which a code that fills its field would not be.
void PublishMachineAux(ICalcEngineMachineAux& engine, const MachineAuxMap& wages)
{
    engine.ClearMachinistWages();
    for (const auto& [rateId, entries] : wages)
        for (const EXPRES_ITEM& entry : entries) {
            EXPRES_ITEM copy = entry;
            copy.wcCode[std::size(copy.wcCode) - 1] = L'\0';
            engine.AddMachinistWage(&rateId, &copy, entry.wcCode, &copy.dblMachSalary);
        }
}

/// Lets the master keep its per-unit digit counts while the lines are applied and set up.
class CKeptPrecision
{
public:
    explicit CKeptPrecision(CRecalcState& state) : m_kept(state.singlePrecision) { m_kept.keeping = true; }
    CKeptPrecision(const CKeptPrecision&) = delete;
    CKeptPrecision& operator=(const CKeptPrecision&) = delete;
    ~CKeptPrecision()
    {
        m_kept.keeping = false;
        m_kept.digits.reset();
    }

private:
    CRecalcState::KeptPrecision& m_kept;
};

/// One run of the recalculation, step by step.
class CRecalculation
{
public:
    CRecalculation(CExpenseMaster& master, LineIdArray* changes)
        : m_master(master), m_kinds(master.LineKinds()), m_changes(changes), m_numberer(master),
          m_alternative(UsesAlternativeLineTypes(master)),
          m_wageAware(master.EngineState().engineClass == CLSID_WageAwareCalcEngine),
          m_options(master.Options().jobKindOptions), m_items(master.RecalcState().spareItems)
    {
    }

    void Run(bool trace)
    {
        Start();
        ComPtr<IEnumLines> lines;
        if (SUCCEEDED(m_master.GetLines(lines.Put())) && lines) {
            Gather(*lines);
            ICalcEngine* engine = EnsureEngine();
            const std::size_t left = engine ? RunEngine(*engine, trace) : m_items.size();
            const CKeptPrecision precision(m_master.RecalcState());
            // An engine that left another number of items than there are lines left no results to apply.
            if (left == m_gathered.size())
                Apply(engine != nullptr);
            SetUpTheRest();
        }
        Finish(trace);
    }

private:
    /// The resource lines follow their rates first, and the job kinds of the table are met anew.
    void Start()
    {
        m_master.UpdateResourceLines();
        // The amounts gathered go with the job kinds they were gathered for, and go with them: a run that
        // found them again would otherwise add its group sums to those of the last run.
        ClearJobKindInfo(m_master);
        const auto own = QueryAs<IJobKindData>(static_cast<CQVKMaster*>(&m_master));
        AddJobKindInfo(m_master, nullptr, own.Get(), own.Get(), m_options);
    }

    void Gather(IEnumLines& lines)
    {
        const std::size_t count = m_master.Lines().size();
        m_items.Reserve(count);
        m_gathered.reserve(count);
        ComPtr<IFormLine> line;
        LinePosition position = nullptr;
        HRESULT found = lines.First(line.Put(), &position);
        while (SUCCEEDED(found) && line) {
            GatherLine(line);
            found = lines.Next(position, line.Put(), &position);
        }
    }

    void GatherLine(const ComPtr<IFormLine>& line)
    {
        m_numberer.SetSection(line.Get());
        const int32_t kind = LineKindOf(m_master, line.Get());
        const LineCalcSteps& steps = m_kinds.DispatchRow(kind, m_alternative).calc;
        // A line of an alternative kind in a master that does not number that way is of no known kind, yet it
        // still hands the engine an item, of no kind.
        const bool unknownAlternative = m_kinds.Row(kind).alternative && !m_alternative;
        if (!steps.hasItem && !unknownAlternative) {
            m_setupOnly.push_back({line, &steps});
            return;
        }
        LINE_CALC_ITEM item = MakeCalcItem();
        if (steps.hasItem) {
            item.iKind = steps.itemKind;
            if (m_wageAware && steps.carriesMachinistWage)
                StoreMachineAux(line.Get(), &m_wages);
            if (steps.prepare)
                (m_master.*steps.prepare)(line.Get(), item);
            if (!Number(steps, line.Get())) {
                ReleaseCalcItem(item);
                return;
            }
        }
        // Outside a change notice the set is empty, and the line need not be asked for its id.
        const std::set<int32_t>& changed = m_master.RecalcState().changedLines;
        if (!changed.empty() && changed.contains(line->GetLineID()))
            m_setupOnly.push_back({line, &steps});
        FillFromLine(item, line.Get());
        AddJobKinds(steps.keepsJobKinds ? line.Get() : nullptr, item);
        m_items.Append(item);
        m_gathered.push_back({line, &steps});
    }

    /// The job kinds that apply to the line (those of the master for a line that keeps none) into the item;
    /// the pair of a line that keeps its job kinds into the master's list, and the corrections of its
    /// indirect-cost job kind into the master's cache. The effective ids and types and the pair come from
    /// one reading of each side of the line: asked one by one, each would copy the line's job kind again.
    void AddJobKinds(IFormLine* line, LINE_CALC_ITEM& item)
    {
        EffectiveJobKinds kinds;
        ReadEffectiveJobKinds(m_master, line, kinds);
        item.iIndexJobKindID = kinds.indexing.jobKind->iID;
        item.iIndexJobKindType = kinds.indexing.type;
        item.iIndirectJobKindID = kinds.indirect.jobKind->iID;
        item.iIndirectJobKindType = kinds.indirect.type;
        AddJobKindInfo(m_master, line, kinds.indexing.Source(), kinds.indirect.Source(), m_options,
                       m_numberer.Shown());
        LoadJobKindFactorsKZ(m_master, item.iIndirectJobKindID);
    }

    /// False when a material line without its record drops out of the run.
    bool Number(const LineCalcSteps& steps, IFormLine* line)
    {
        switch (steps.numbering) {
        case Numbering::Position:
            m_numberer.NumberLine();
            break;
        case Numbering::Resource:
            m_numberer.FormatNumber(false);
            break;
        case Numbering::ReturnableResource:
            m_numberer.FormatNumber(true);
            break;
        case Numbering::MaterialLine:
            if (m_numberer.IsAutomatic()) {
                const EXP_MATERIAL* record = MaterialRecordOf(line);
                if (!record)
                    return false;
                m_numberer.NumberLine(record->fUsed == UM_BACK);
            }
            break;
        case Numbering::None:
            break;
        }
        return true;
    }

    static void FillFromLine(LINE_CALC_ITEM& item, IFormLine* line)
    {
        item.pData = line->GetData();
        line->AddRef();
        item.pLine = line;
        if (const auto extra = QueryAs<ILineExtraData>(line))
            item.pExtraData = extra->GetData();
        int32_t definer = 0;
        if (SUCCEEDED(line->GetDefiner(&definer)))
            item.iDefiner = definer;
        item.dwCalcFlags |= line->GetCalcFlags();
    }

    ICalcEngine* EnsureEngine()
    {
        CEngineState& state = m_master.EngineState();
        if (!state.engine && FAILED(CreateHostObject(state.engine, state.engineClass)))
            state.engine = nullptr;
        if (!state.engine)
            ReportToHostLog(L"Не удалось создать модуль расчёта " + GuidToText(state.engineClass) +
                                L": таблица не пересчитана.",
                            LogKind::Failure);
        return state.engine.Get();
    }

    /// The number of items the engine left.
    std::size_t RunEngine(ICalcEngine& engine, bool trace)
    {
        CCalcSettingsRecords records;
        FillCalcSettings(m_master, &records.settings, &records.extended, m_wageAware);
        if (m_wageAware) {
            engine.SetSettings(&records.extended, sizeof(CALC_SETTINGS_EX));
            // Without resource lines of their own the machines are known only from the master's map.
            if (GetMasterPropertyInt(&m_master, Property::AddWithUnusedMaterials) == 0)
                m_wages = m_master.ResourceState().m_lstExpRes;
            if (const auto wages = QueryAs<ICalcEngineMachineAux>(&engine))
                PublishMachineAux(*wages, m_wages);
        } else {
            engine.SetSettings(&records.settings, sizeof(CALC_SETTINGS));
        }
        CountedArray<LINE_CALC_ITEM> block = m_items.Block();
        engine.SetLines(&block, sizeof(LINE_CALC_ITEM), m_changes);
        if (trace)
            m_master.RecalcState().testLog->DumpIntermediate();
        engine.Calculate();
        TaskPtr<KEYED_VALUE_ARRAY> totals;
        engine.GetResourceTotals(totals.Put());
        if (totals)
            LoadIntoMap(totals.Get(), kEngineBlock, m_master.EngineState().resourceTotals);
        engine.GetJobKindInfo(&m_master.JobKindState().jobKinds, sizeof(JOBKIND_INFO));
        engine.EndCalculation();
        return block.count >= 0 ? static_cast<std::size_t>(block.count)
                                : std::numeric_limits<std::size_t>::max();
    }

    void Apply(bool engineRan)
    {
        const bool filtered = m_changes && m_changes->count && m_changes->items;
        for (std::size_t i = 0; i < m_gathered.size(); ++i) {
            LINE_CALC_ITEM& item = m_items[i];
            if (!filtered || item.bChanged)
                ApplyTo(m_gathered[i].line.Get(), *m_gathered[i].steps, item, engineRan);
            // The engine is done with the item; a large table's items would have left the caches again
            // before the sequence visited them at its end.
            m_items.ReleaseUpTo(i + 1);
        }
    }

    void ApplyTo(IFormLine* line, const LineCalcSteps& steps, LINE_CALC_ITEM& item, bool engineRan)
    {
        line->SetDefiner(item.iDefiner);
        // Without an engine the items hold no results, which an apply step would write as zeros.
        if (engineRan && steps.apply)
            (m_master.*steps.apply)(line, item);
        if (item.bRedraw)
            m_master.NotifyDocument(Notice::LineChanged, line, 0);
        SetUp(line, steps);
    }

    void SetUpTheRest()
    {
        for (const auto& [line, steps] : m_setupOnly)
            SetUp(line.Get(), *steps);
    }

    void SetUp(IFormLine* line, const LineCalcSteps& steps)
    {
        if (steps.setup)
            (m_master.*steps.setup)(line);
    }

    void Finish(bool trace)
    {
        if (GetMasterPropertyInt(&m_master, Property::LastExpenseNumber) != m_numberer.Current())
            SetMasterPropertyInt(&m_master, Property::LastExpenseNumber, m_numberer.Current());
        CollectLineAmounts(m_master);
        AddJobKindTotals(m_master);
        FillJobKindInfoTotals(m_master);
        if (trace && IsTestRegimeOff(m_master))
            m_master.RecalcState().testLog->Close(1);
    }

    struct HeldLine
    {
        ComPtr<IFormLine> line;
        const LineCalcSteps* steps;
    };

    CExpenseMaster& m_master;
    const CLineKindTable& m_kinds;
    LineIdArray* m_changes;
    CPositionNumberer m_numberer;
    const bool m_alternative;
    const bool m_wageAware;
    const uint32_t m_options;
    MachineAuxMap m_wages;
    CCalcItems m_items;
    std::vector<HeldLine> m_gathered;
    std::vector<HeldLine> m_setupOnly;
};

} // namespace

void CLineCalcHooks::PrepareExpenseCalcItem(IFormLine* line, LINE_CALC_ITEM& item)
{
    PrepareFormula(MasterOf(*this), line, item, Transform::Rate);
}

void CLineCalcHooks::PrepareMaterialLineCalcItem(IFormLine* line, LINE_CALC_ITEM& item)
{
    PrepareFormula(MasterOf(*this), line, item, Transform::MaterialLine);
}

void CLineCalcHooks::PrepareMachineLineCalcItem(IFormLine* line, LINE_CALC_ITEM& item)
{
    PrepareFormula(MasterOf(*this), line, item, Transform::MachineLine);
}

void CLineCalcHooks::PrepareTransportCalcItem(IFormLine* line, LINE_CALC_ITEM& item)
{
    PrepareFormula(MasterOf(*this), line, item, Transform::Transport);
}

void CLineCalcHooks::PrepareTransport2CalcItem(IFormLine* line, LINE_CALC_ITEM& item)
{
    PrepareFormula(MasterOf(*this), line, item, Transform::Transport);
}

void CLineCalcHooks::PrepareLoadUnloadCalcItem(IFormLine* line, LINE_CALC_ITEM& item)
{
    PrepareLoadUnloadFormula(MasterOf(*this), line, item);
}

void CLineCalcHooks::PrepareLoadUnload2CalcItem(IFormLine* line, LINE_CALC_ITEM& item)
{
    PrepareLoadUnloadFormula(MasterOf(*this), line, item);
}

void CLineCalcHooks::PrepareMachineResourceCalcItem(IFormLine* line, LINE_CALC_ITEM& item)
{
    item.iParentLineID = GetLinePropertyInt(line, LineField::ParentRate);
}

void CLineCalcHooks::PrepareLabourResourceCalcItem(IFormLine* line, LINE_CALC_ITEM& item)
{
    item.iParentLineID = GetLinePropertyInt(line, LineField::ParentRate);
}

void CLineCalcHooks::PrepareMachinistLabourCalcItem(IFormLine* line, LINE_CALC_ITEM& item)
{
    item.iParentLineID = GetLinePropertyInt(line, LineField::ParentRate);
}

void CExpenseMaster::Recalculate()
{
    TaskArray<int32_t> changes;
    Recalc(&changes);
}

void CExpenseMaster::Recalc(LineIdArray* changes)
{
    if (m_recalc.m_nRecalcLock > 0)
        return;
    const CNestedCallGuard nesting(NestedCall::Recalc);
    ITestLog* log = m_recalc.testLog.Get();
    const bool trace = log && log->IsActive() && (GetTestOptions(*this) & kTraceRecalculation);
    std::wstring name;
    if (trace)
        name = FormatIdentity() + L" CExpenseMaster::Recalc. ";
    const CBlockTrace block(trace, log, name);
    CRecalculation(*this, changes).Run(trace);
}
