// The recalculation driver against a scripted engine: what it gathers, in which order it calls the engine,
// and which lines it then applies and sets up.

#include "common/host_objects.h"
#include "common/host_values.h"
#include "host/amount_types.h"
#include "host/host_ids.h"
#include "host/line_records.h"
#include "master/expense/line_kinds.h"
#include "master/expense/master_object.h"
#include "master/testregime/test_regime.h"
#include "master/jobkinds/job_kind_state.h"
#include "master/zevu/expense_tabrelon.h"
#include "platform/class_factory.h"
#include "platform/task_memory.h"
#include "tests/master/jobkinds/job_kind_values.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cwchar>
#include <functional>
#include <optional>
#include <stdexcept>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

constexpr CLSID kScriptedEngineClass = MakeGuid("2C0B5D1E-7A43-4F1C-9E52-3B8D6A0F1C77");

/// What the engine saw of one item.
struct SeenItem
{
    int32_t lineId;
    int32_t itemKind;
    int32_t parentLineId;
    /// Indexation id and type, indirect-cost id and type.
    std::array<int32_t, 4> jobKinds;
};

/// An engine that notes its calls and leaves the items as `script` makes them.
class ScriptedEngine : public ComObject<ICalcEngine, ICalcEngineMachineAux, ICalcEngineTest>
{
public:
    std::vector<std::string>& calls;
    std::vector<SeenItem>& seen;
    std::function<void(std::span<LINE_CALC_ITEM>, LineIdArray*)>& script;
    /// The resource totals it hands back; none when empty.
    std::vector<KEYED_VALUE>& resourceTotals;
    /// The number of items it leaves, where it leaves another than it was given.
    std::optional<int32_t>& leftCount;

    ScriptedEngine(std::vector<std::string>& calls, std::vector<SeenItem>& seen,
                   std::function<void(std::span<LINE_CALC_ITEM>, LineIdArray*)>& script,
                   std::vector<KEYED_VALUE>& resourceTotals, std::optional<int32_t>& leftCount)
        : calls(calls), seen(seen), script(script), resourceTotals(resourceTotals), leftCount(leftCount)
    {
    }

    HRESULT STDMETHODCALLTYPE SetLines(CountedArray<LINE_CALC_ITEM>* items, int32_t size,
                                       LineIdArray* changes) override
    {
        calls.push_back("SetLines " + std::to_string(size));
        if (changes)
            for (const int32_t id : *changes)
                calls.push_back("change " + std::to_string(id));
        for (const LINE_CALC_ITEM& item : *items)
            seen.push_back({item.pLine->GetLineID(),
                            item.iKind,
                            item.iParentLineID,
                            {item.iIndexJobKindID, item.iIndexJobKindType, item.iIndirectJobKindID,
                             item.iIndirectJobKindType}});
        if (script)
            script(items->Span(), changes);
        if (leftCount)
            items->count = *leftCount;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSettings(const void* settings, int32_t size) override
    {
        calls.push_back("SetSettings " + std::to_string(size));
        const auto* record = size == sizeof(CALC_SETTINGS_EX)
                                 ? static_cast<const CALC_SETTINGS_EX*>(settings)->pSettings
                                 : static_cast<const CALC_SETTINGS*>(settings);
        flags = record->dwCalcFlags;
        documentFlags = record->iDocumentFlags;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Calculate() override { return Note("Calculate"); }
    HRESULT STDMETHODCALLTYPE GetLineValue(double*, int32_t, int32_t) override
    {
        return Note("GetLineValue");
    }
    HRESULT STDMETHODCALLTYPE GetJobKindInfo(std::vector<JOBKIND_INFO>*, int32_t) override
    {
        return Note("GetJobKindInfo");
    }
    HRESULT STDMETHODCALLTYPE GetResourceTotals(KEYED_VALUE_ARRAY** totals) override
    {
        *totals = nullptr;
        if (!resourceTotals.empty()) {
            TaskPtr<std::uint8_t> bytes = MakeTaskMemory<std::uint8_t>(
                sizeof(KEYED_VALUE_ARRAY) + resourceTotals.size() * sizeof(KEYED_VALUE));
            auto* block = reinterpret_cast<KEYED_VALUE_ARRAY*>(bytes.Get());
            block->iCount = static_cast<int32_t>(resourceTotals.size());
            std::copy(resourceTotals.begin(), resourceTotals.end(), block->Items());
            *totals = reinterpret_cast<KEYED_VALUE_ARRAY*>(bytes.Detach());
        }
        return Note("GetResourceTotals");
    }
    HRESULT STDMETHODCALLTYPE FlushLog() override { return Note("FlushLog"); }
    HRESULT STDMETHODCALLTYPE EndCalculation() override { return Note("EndCalculation"); }

    HRESULT STDMETHODCALLTYPE NotifyPriceDatesChanged() override { return Note("NotifyPriceDatesChanged"); }
    HRESULT STDMETHODCALLTYPE AddMachinistWage(const int32_t* rate, const EXPRES_ITEM* entry, const wchar_t*,
                                               const double* wage) override
    {
        calls.push_back("AddMachinistWage " + std::to_string(*rate) + " " + std::to_string(entry->iPos) +
                        " " + std::to_string(*wage));
        calls.push_back("wage code of " + std::to_string(wcsnlen(entry->wcCode, std::size(entry->wcCode))) +
                        " characters");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ClearMachinistWages() override { return Note("ClearMachinistWages"); }

    int32_t STDMETHODCALLTYPE HasTestOutput() override
    {
        calls.emplace_back("HasTestOutput");
        return 1;
    }
    HRESULT STDMETHODCALLTYPE SetTestSettings(const int32_t* settings, int32_t size) override
    {
        std::string call = "SetTestSettings";
        for (int32_t i = 0; i < size / static_cast<int32_t>(sizeof(int32_t)); ++i)
            call += " " + std::to_string(settings[i]);
        calls.push_back(call);
        return S_OK;
    }

    uint32_t flags = 0;
    int32_t documentFlags = 0;

private:
    HRESULT Note(const char* call)
    {
        calls.emplace_back(call);
        return S_OK;
    }
};

/// The registered table with hooks that note which line they ran for.
class NotingTable : public CExpenseTabrelon
{
public:
    std::vector<std::string> hooks;
    std::function<void(IFormLine*)> onRateSetup;

    bool ApplyExpenseCalcItem(IFormLine* line, LINE_CALC_ITEM&) override { return Note("apply", line); }
    bool ApplyTotalCalcItem(IFormLine* line, LINE_CALC_ITEM&) override { return Note("apply", line); }
    bool SetupExpenseLine(IFormLine* line) override
    {
        if (onRateSetup)
            onRateSetup(line);
        return Note("setup", line);
    }
    bool SetupTotalLine(IFormLine* line) override { return Note("setup", line); }
    bool SetupSubTotalLine(IFormLine* line) override { return Note("setup", line); }
    bool SetupExpenseLineData(IFormLine* line) override { return Note("setup", line); }
    bool SetupMaterialLine(IFormLine* line) override { return Note("setup", line); }
    bool SetupMachineResourceLine(IFormLine* line) override { return Note("setup", line); }
    void RebuildDefectList() override { hooks.emplace_back("rebuild defects"); }
    void ApplySectionNameAsJobKinds() override { hooks.emplace_back("section job kinds"); }
    void UpdateDefectList() override { hooks.emplace_back("update defects"); }
    void RebuildMaterialsList() override { hooks.emplace_back("rebuild materials"); }
    // Every machine of a rate shows as a line of its own, so that the tests see machine resource lines.
    bool NeedsMachineResourceLine(const void*) override { return true; }

private:
    bool Note(const char* hook, IFormLine* line)
    {
        hooks.push_back(std::string(hook) + " " + std::to_string(line->GetLineID()));
        return true;
    }
};

/// A test log that keeps what it is told.
class NotingLog : public ComObject<ITestLog>
{
public:
    std::wstring text;
    int closes = 0;

    HRESULT STDMETHODCALLTYPE WriteText(const wchar_t* line) override
    {
        text += line;
        return S_OK;
    }
    BOOL STDMETHODCALLTYPE IsActive() override { return TRUE; }
    HRESULT STDMETHODCALLTYPE DumpIntermediate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Close(int32_t) override
    {
        ++closes;
        return S_OK;
    }
};

/// A tester's program that takes what the engine has for it.
class NotingTestHost : public ComObject<ITestHost>
{
public:
    int32_t ready = 1;
    int taken = 0;

    int32_t STDMETHODCALLTYPE IsReady() override { return ready; }
    HRESULT STDMETHODCALLTYPE TakeEngineOutput(ICalcEngineTest*) override
    {
        ++taken;
        return S_OK;
    }
};

class RecalcTest : public HostTest
{
protected:
    RecalcTest()
    {
        ThrowIfFailed(CoRegisterClassObject(kScriptedEngineClass, factory.Get(), CLSCTX_INPROC_SERVER,
                                            REGCLS_MULTIPLEUSE, &cookie));
        // In place of the stand-in host's own engine of that class.
        host.Offer(CLSID_WageAwareCalcEngine, factory);
        ComPtr<IUnknown> object;
        ThrowIfFailed(CreateComInstance<CMasterObject<NotingTable>>(nullptr, IID_IUnknown, object.PutVoid()));
        CQVKMaster& added = form.AddMaster(object.Get());
        added.InitNew();
        table = &static_cast<NotingTable&>(static_cast<CStandardMaster&>(added));
        table->EngineState().engineClass = kScriptedEngineClass;
    }
    ~RecalcTest() override { CoRevokeClassObject(cookie); }

    ComPtr<IFormLine> Insert(int32_t kind, int32_t variant = 0)
    {
        return form.InsertLine(*table, -1, {CExpenseTabrelon::kLineTypeBase + kind, 0, variant});
    }
    /// A rate with the given machines, each of which the next recalculation shows as a line under it.
    ComPtr<IFormLine> InsertRate(std::initializer_list<EXPENSE_MACHINE> machines = {})
    {
        auto rate = Insert(2);
        if (!rate->GetData() || rate->GetData()->iType != RecordType::Expense) {
            _EXTENDED_DATA data{};
            data.iType = RecordType::Expense;
            ThrowIfFailed(rate->SetData(&data));
        }
        for (const EXPENSE_MACHINE& machine : machines) {
            int32_t position = 0;
            ThrowIfFailed(QueryExpenseLine(rate.Get())->AddMachine(&machine, -1, &position));
        }
        return rate;
    }
    static EXPENSE_MACHINE Machine(const wchar_t* code)
    {
        EXPENSE_MACHINE machine{};
        wcscpy(machine.wcCode, code);
        machine.dblRate = 1.0;
        return machine;
    }
    /// The line after `line` in table order.
    ComPtr<IFormLine> LineAfter(const ComPtr<IFormLine>& line)
    {
        ComPtr<IEnumLines> lines;
        ThrowIfFailed(table->GetLines(lines.Put()));
        ComPtr<IFormLine> found;
        LinePosition position = nullptr;
        HRESULT result = lines->First(found.Put(), &position);
        while (SUCCEEDED(result) && found && found->GetLineID() != line->GetLineID())
            result = lines->Next(position, found.Put(), &position);
        ComPtr<IFormLine> next;
        lines->Next(position, next.Put(), &position);
        return next;
    }
    static int32_t Id(const ComPtr<IFormLine>& line) { return line->GetLineID(); }
    static std::string Hook(const char* hook, const ComPtr<IFormLine>& line)
    {
        return std::string(hook) + " " + std::to_string(Id(line));
    }
    void Recalc(LineIdArray* changes = nullptr)
    {
        table->hooks.clear();
        calls.clear();
        seen.clear();
        table->Recalc(changes);
    }

    std::vector<std::string> calls;
    std::vector<SeenItem> seen;
    std::function<void(std::span<LINE_CALC_ITEM>, LineIdArray*)> script;
    std::vector<KEYED_VALUE> resourceTotals;
    std::optional<int32_t> leftCount;
    int created = 0;
    ComPtr<IClassFactory> factory = MakeCom<ClassFactory>([this](IUnknown*, REFIID iid, void** result) {
        ++created;
        return MakeCom<ScriptedEngine>(calls, seen, script, resourceTotals, leftCount)
            ->QueryInterface(iid, result);
    });
    DWORD cookie = 0;
    NotingTable* table = nullptr;
};

TEST_F(RecalcTest, CallsTheEngineInItsOrderWithOneItemPerPricedLine)
{
    const auto rate = InsertRate({Machine(L"М1")});
    const auto section = Insert(9);
    const auto total = Insert(3);
    // The first run gives the machine its line.
    Recalc();
    const auto machine = LineAfter(rate);
    ASSERT_EQ(LineKindOf(*table, machine.Get()), LT_MACHINE_RESOURCE);

    Recalc();

    EXPECT_THAT(calls, ElementsAre("SetSettings " + std::to_string(sizeof(CALC_SETTINGS)),
                                   "SetLines " + std::to_string(sizeof(LINE_CALC_ITEM)), "Calculate",
                                   "GetResourceTotals", "GetJobKindInfo", "EndCalculation"));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].itemKind, CalcItemKind::Rate);
    EXPECT_EQ(seen[1].itemKind, CalcItemKind::MachineResource);
    EXPECT_EQ(seen[1].parentLineId, Id(rate));
    EXPECT_EQ(seen[2].itemKind, CalcItemKind::Total);
    // The section gets its set-up only after every item was applied.
    EXPECT_THAT(table->hooks,
                ElementsAre(Hook("apply", rate), Hook("setup", rate), Hook("setup", machine),
                            Hook("apply", total), Hook("setup", total), Hook("setup", section)));
    EXPECT_EQ(created, 1);

    Recalc();
    EXPECT_EQ(created, 1) << "the engine is kept";
}

TEST_F(RecalcTest, NumbersPositionsAndStoresTheLastOne)
{
    SetMasterPropertyInt(table, Property::AutoNumbering, 1);
    SetMasterPropertyInt(table, Property::NumberResourcesApart, 1);
    const auto first = InsertRate({Machine(L"М1")});
    const auto second = Insert(2);

    Recalc();

    const auto resource = LineAfter(first);
    EXPECT_EQ(GetLinePropertyText(first.Get(), LineField::Caption), L"1");
    EXPECT_EQ(GetLinePropertyText(resource.Get(), LineField::Caption), L"1.1");
    EXPECT_EQ(GetLinePropertyText(second.Get(), LineField::Caption), L"2");
    EXPECT_EQ(GetMasterPropertyInt(table, Property::LastExpenseNumber), 2);
}

TEST_F(RecalcTest, ThePairsOfJobKindsTakeTheNumbersTheLinesShow)
{
    SetMasterPropertyInt(table, Property::AutoNumbering, 1);
    table->Options().jobKindOptions = SELECT_EXPENSE_INDICIAL | SELECT_NONE_INDIRECT;
    std::vector<ComPtr<IFormLine>> rates;
    for (int rate = 0; rate < 3; ++rate)
        rates.push_back(InsertRate());
    const auto numbers = [&] {
        const std::vector<JOBKIND_INFO>& pairs = table->JobKindState().jobKinds;
        return pairs.size() == 1 ? pairs[0].strIndexText : "pairs: " + std::to_string(pairs.size());
    };

    // Numbered afresh, found as numbered, and one of them renumbered after the user typed over it.
    Recalc();
    EXPECT_EQ(numbers(), "1, 2, 3");
    Recalc();
    EXPECT_EQ(numbers(), "1, 2, 3");
    SetLinePropertyText(rates[1].Get(), LineField::Caption, L"7");
    Recalc();
    EXPECT_EQ(numbers(), "1, 2, 3");
    EXPECT_EQ(GetLinePropertyText(rates[1].Get(), LineField::Caption), L"2");
}

// A rate that the numbering passes over, after one found to show its number already, gives its pair the
// number it shows itself; the rate after it, renumbered, the number it was given.
TEST_F(RecalcTest, ARatePassedOverByTheNumberingGivesItsPairItsOwnNumber)
{
    SetMasterPropertyInt(table, Property::AutoNumbering, 1);
    SetMasterPropertyInt(table, Property::SkipUnprintedInNumbering, 1);
    table->Options().jobKindOptions = SELECT_EXPENSE_INDICIAL | SELECT_NONE_INDIRECT;
    std::vector<ComPtr<IFormLine>> rates;
    for (int rate = 0; rate < 3; ++rate)
        rates.push_back(InsertRate());
    Recalc();
    SetLinePrintFlag(rates[1].Get(), 0);
    SetLinePropertyText(rates[1].Get(), LineField::Caption, L"7");

    Recalc();

    const std::vector<JOBKIND_INFO>& pairs = table->JobKindState().jobKinds;
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].strIndexText, "1, 7, 2");
    EXPECT_EQ(GetLinePropertyText(rates[2].Get(), LineField::Caption), L"2");
}

// Each side of a line is read once for the ids and types of its item and for its pair: what the item and
// the pair get must still follow the option word side by side, and a job kind changed between two runs.
TEST_F(RecalcTest, ItemsAndPairsTakeTheJobKindsThatApplyToEachSideAtEachRun)
{
    const auto rate = InsertRate();
    const auto data = QueryAs<IJobKindData>(rate);
    const JOBKIND_RECORD ownIndexing = JobKind(12, L"Свой индекс", 7);
    const JOBKIND_RECORD ownIndirect = JobKind(14, L"Свои накладные", 8);
    ThrowIfFailed(data->SetIndexingJobKind(&ownIndexing));
    ThrowIfFailed(data->SetIndirectJobKind(&ownIndirect));
    const auto section = QueryAs<IJobKindData>(static_cast<CQVKMaster*>(table));
    const JOBKIND_RECORD sectionIndexing = JobKind(40, L"Индекс раздела", 3);
    const JOBKIND_RECORD sectionIndirect = JobKind(42, L"Накладные раздела", 4);
    ThrowIfFailed(section->SetIndexingJobKind(&sectionIndexing));
    ThrowIfFailed(section->SetIndirectJobKind(&sectionIndirect));
    const auto pairs = [&] {
        std::vector<std::pair<int32_t, int32_t>> found;
        for (const JOBKIND_INFO& pair : table->JobKindState().jobKinds)
            found.emplace_back(pair.jkIndexing.iID, pair.jkIndirect.iID);
        return found;
    };
    struct Case
    {
        uint32_t options;
        std::array<int32_t, 4> jobKinds;
        std::vector<std::pair<int32_t, int32_t>> pairs;
    };
    const Case cases[] = {
        {SELECT_EXPENSE_INDICIAL | SELECT_EXPENSE_INDIRECT, {12, 7, 14, 8}, {{12, 14}}},
        {SELECT_EXPENSE_INDICIAL | SELECT_SECTION_INDIRECT, {12, 7, 42, 4}, {{12, 42}}},
        // "None" reads the line's id, the type then comes from the section or is that of none.
        {SELECT_NONE_INDICIAL | SELECT_SECTION_INDICIAL | SELECT_NONE_INDIRECT, {12, 3, 14, 1}, {{12, 14}}},
        {SELECT_SECTION_INDICIAL | SELECT_SECTION_INDIRECT, {40, 3, 42, 4}, {{40, 42}}},
        // Without a source for one side no pair is added.
        {SELECT_SECTION_INDICIAL, {40, 3, -1, 1}, {}},
    };
    for (const Case& c : cases) {
        table->Options().jobKindOptions = c.options;
        Recalc();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].jobKinds, c.jobKinds) << c.options;
        EXPECT_EQ(pairs(), c.pairs) << c.options;
    }

    table->Options().jobKindOptions = SELECT_EXPENSE_INDICIAL | SELECT_SECTION_INDIRECT;
    const JOBKIND_RECORD otherIndexing = JobKind(13, L"Другой индекс", 9);
    ThrowIfFailed(data->SetIndexingJobKind(&otherIndexing));
    const JOBKIND_RECORD otherIndirect = JobKind(43, L"Другие накладные раздела", 5);
    ThrowIfFailed(section->SetIndirectJobKind(&otherIndirect));
    Recalc();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].jobKinds, (std::array<int32_t, 4>{13, 9, 43, 5}));
    EXPECT_EQ(pairs(), (std::vector<std::pair<int32_t, int32_t>>{{13, 43}}));
    ASSERT_EQ(table->JobKindState().jobKinds.size(), 1u);
    EXPECT_STREQ(table->JobKindState().jobKinds[0].jkIndexing.wcName, L"Другой индекс");
    EXPECT_STREQ(table->JobKindState().jobKinds[0].jkIndirect.wcName, L"Другие накладные раздела");
}

TEST_F(RecalcTest, MaterialLineWithoutItsRecordDropsOutWhileNumberingIsAutomatic)
{
    const auto material = Insert(11);
    _EXTENDED_DATA empty{};
    empty.iType = RecordType::Blocks;
    material->SetData(&empty);

    SetMasterPropertyInt(table, Property::AutoNumbering, 1);
    Recalc();
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(table->hooks.empty());

    SetMasterPropertyInt(table, Property::AutoNumbering, 0);
    Recalc();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_THAT(table->hooks, ElementsAre(Hook("setup", material)));
}

TEST_F(RecalcTest, WithAFilledChangeListOnlyTheMarkedLinesAreApplied)
{
    const auto first = Insert(2);
    const auto second = Insert(2);
    script = [&](std::span<LINE_CALC_ITEM> items, LineIdArray* changes) {
        items[1].bChanged = 1;
        TaskArray<int32_t> ids{std::vector<int32_t>{Id(second)}};
        *changes = ids.Detach();
    };

    TaskArray<int32_t> changes;
    Recalc(&changes);
    EXPECT_THAT(table->hooks, ElementsAre(Hook("apply", second), Hook("setup", second)));

    script = nullptr;
    TaskArray<int32_t> none;
    Recalc(&none);
    EXPECT_THAT(table->hooks, ElementsAre(Hook("apply", first), Hook("setup", first), Hook("apply", second),
                                          Hook("setup", second)));
}

// The lines a change notice names are set up once more after all were applied; without a notice none is.
TEST_F(RecalcTest, TheLinesOfAChangeNoticeAreSetUpAgainAfterTheOthers)
{
    const auto first = Insert(2);
    const auto second = Insert(2);
    table->RecalcState().changedLines = {Id(second)};
    Recalc();
    EXPECT_THAT(table->hooks, ElementsAre(Hook("apply", first), Hook("setup", first), Hook("apply", second),
                                          Hook("setup", second), Hook("setup", second)));

    table->RecalcState().changedLines.clear();
    Recalc();
    EXPECT_THAT(table->hooks, ElementsAre(Hook("apply", first), Hook("setup", first), Hook("apply", second),
                                          Hook("setup", second)));
}

TEST_F(RecalcTest, AnEngineThatLeavesAnotherNumberOfItemsHasNoneApplied)
{
    Insert(2);
    Insert(2);
    const auto section = Insert(9);
    leftCount = 1;

    Recalc();

    EXPECT_THAT(table->hooks, ElementsAre(Hook("setup", section))) << "the lines without an item only";
}

TEST_F(RecalcTest, AnEngineThatCannotBeCreatedIsReportedAndWritesNoResults)
{
    const auto rate = Insert(2);
    table->EngineState().engineClass = MakeGuid("00000000-0000-0000-0000-0000000000AB");
    host.ClearLog();

    Recalc();

    EXPECT_THAT(host.LogTexts(), ElementsAre(HasSubstr(L"Не удалось создать модуль расчёта")));
    EXPECT_THAT(table->hooks, ElementsAre(Hook("setup", rate))) << "no apply hook writes zeros";
}

TEST_F(RecalcTest, SwitchingAutomaticRecalculationOnRebuildsTheDerivedListsAndRecalculates)
{
    table->SetAutoRecalc(false);
    table->hooks.clear();
    calls.clear();
    table->SetAutoRecalc(true);
    EXPECT_TRUE(table->hooks.empty()) << "neither list is derived";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Calculate"), 2) << "the base's and then the table's";

    SetMasterPropertyInt(table, Property::ByDefectList, 1);
    SetMasterPropertyInt(table, Property::ByWorkComplexes, 1);
    table->SetAutoRecalc(false);
    table->hooks.clear();
    calls.clear();
    table->SetAutoRecalc(false);
    EXPECT_TRUE(calls.empty());
    table->SetAutoRecalc(true);
    EXPECT_THAT(table->hooks, ElementsAre("rebuild defects", "update defects", "rebuild materials"));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Calculate"), 2);
}

TEST_F(RecalcTest, EachRunGathersItsOwnAmounts)
{
    Insert(2);
    KeyedAmounts& gathered = table->EngineState().resourceTotals;
    gathered[AMOUNT_KEY{0, -2, -2, 32}] = 5.0;

    Recalc();
    Recalc();

    EXPECT_FALSE(gathered.contains(AMOUNT_KEY{0, -2, -2, 32})) << "the engine gave none, and none was met";
}

TEST_F(RecalcTest, DoesNothingWhileSuppressed)
{
    Insert(2);
    ++table->RecalcState().m_nRecalcLock;
    Recalc();
    --table->RecalcState().m_nRecalcLock;
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(created, 0);
}

TEST_F(RecalcTest, ANestedRecalculationIsReportedAndRuns)
{
    const auto rate = Insert(2);
    int depth = 0;
    table->onRateSetup = [&](IFormLine*) {
        if (depth++ == 0)
            table->Recalc(nullptr);
    };
    host.ClearLog();

    Recalc();

    EXPECT_THAT(host.LogTexts(), ElementsAre(L"Вложенный Recalc в ZID"));
    EXPECT_EQ(depth, 2) << "the nested run set the rate up too";
}

// A run takes over the storage of the items of the run before it; one that starts while another runs must
// gather into storage of its own, and no run may leave an item holding its line.
TEST_F(RecalcTest, ANestedRunGathersIntoItsOwnItemsAndNoRunKeepsItsLines)
{
    std::vector<ComPtr<IFormLine>> rates;
    for (int rate = 0; rate < 3; ++rate)
        rates.push_back(Insert(2));
    // What the table holds of its lines once it ran.
    Recalc();
    const auto references = [](const ComPtr<IFormLine>& line) {
        line->AddRef();
        return line->Release();
    };
    std::vector<ULONG> before;
    for (const auto& rate : rates)
        before.push_back(references(rate));
    // The engine hands each line back another definer: from 100 on in the outer run, from 200 in the nested.
    int runs = 0;
    script = [&](std::span<LINE_CALC_ITEM> items, LineIdArray*) {
        const int32_t base = ++runs == 2 ? 200 : 100;
        for (std::size_t i = 0; i < items.size(); ++i)
            items[i].iDefiner = base + static_cast<int32_t>(i);
    };
    int depth = 0;
    table->onRateSetup = [&](IFormLine*) {
        if (depth++ == 0)
            table->Recalc(nullptr);
    };

    Recalc();

    const auto definer = [](const ComPtr<IFormLine>& line) {
        int32_t value = 0;
        line->GetDefiner(&value);
        return value;
    };
    // The first rate was set up, and the nested run applied to every line, before the outer run went on.
    EXPECT_EQ(definer(rates[0]), 200);
    EXPECT_EQ(definer(rates[1]), 101);
    EXPECT_EQ(definer(rates[2]), 102);
    table->onRateSetup = nullptr;
    script = nullptr;
    Recalc();
    for (std::size_t i = 0; i < rates.size(); ++i)
        EXPECT_EQ(references(rates[i]), before[i]) << i;
}

TEST_F(RecalcTest, AThrowingHookLeavesTheCountersAndTheTraceRestored)
{
    Insert(2);
    const auto log = MakeCom<NotingLog>();
    table->RecalcState().testLog = log;
    table->RecalcState().test.options = 0x80;
    table->onRateSetup = [](IFormLine*) { throw std::runtime_error("hook"); };
    host.ClearLog();

    EXPECT_THROW(Recalc(), std::runtime_error);

    EXPECT_THAT(log->text, HasSubstr(L"Вход в блок."));
    EXPECT_THAT(log->text, HasSubstr(L"Выход из блока."));
    table->onRateSetup = nullptr;
    Recalc();
    EXPECT_TRUE(host.LogTexts().empty()) << "the nesting counter came back down";
    EXPECT_EQ(log->closes, 1);
    table->RecalcState().testLog = nullptr;
}

TEST_F(RecalcTest, TheTestRegimeHandsTheEnginesOutputAndSettingsOnlyWhereItAsks)
{
    Insert(2);
    Recalc();
    CRecalcState& state = table->RecalcState();
    const auto host = MakeCom<NotingTestHost>();
    state.test.regime = 1;
    calls.clear();

    EXPECT_EQ(SendTestSettings(*table), 1) << "the regime is off";
    EXPECT_THAT(calls, ElementsAre("FlushLog", "FlushLog"));

    state.testHost = host;
    state.test = {.regime = 3, .options = 0x80, .lscOptions = 6, .testedObjects = 7, .detResource = 8};
    calls.clear();
    EXPECT_EQ(SendTestSettings(*table), 0);
    EXPECT_THAT(calls, ElementsAre("SetTestSettings 3 128 0 6 0 7 8")) << "nothing is flushed to a test host";
    EXPECT_EQ(host->taken, 0) << "the options do not ask for the engine's output";

    state.test.options = 0x88;
    EXPECT_EQ(SendTestLogToHost(*table), 1);
    EXPECT_EQ(host->taken, 1);
    host->ready = 0;
    EXPECT_EQ(SendTestLogToHost(*table), 0);
    EXPECT_EQ(host->taken, 1);

    calls.clear();
    DetachTestHost(*table);
    EXPECT_FALSE(state.testHost);
    EXPECT_THAT(calls, ElementsAre("FlushLog"));
    state = CRecalcState{};
}

TEST_F(RecalcTest, HandsTheEngineTheFlagsThatPropertiesForce)
{
    Insert(2);
    SetMasterPropertyInt(table, Property::RoundUnitValues, 1);
    SetMasterPropertyInt(table, Property::SumUnusedMachines, 1);

    Recalc();

    const auto* scripted = static_cast<ScriptedEngine*>(table->EngineState().engine.Get());
    EXPECT_EQ(scripted->flags & 0x404, 0x404u);
    EXPECT_EQ(scripted->documentFlags, document->GetCalcCode());
}

TEST_F(RecalcTest, ThePairsOfJobKindsCountTheUnaccountedMaterialsOnceWhereTheOptionsSumThem)
{
    SetMasterPropertyInt(table, Property::SumUnusedMaterials, 1);
    Insert(2);
    const auto total = Insert(3);
    // The total line closes 10 of materials for the rate without job kinds, the engine gathers 5 of
    // unaccounted materials beside it.
    KEYED_RECORD closed{};
    closed.key = {0, -1, -1, AT_TOTAL_VALUE};
    closed.tvValue.dblDir = closed.tvValue.dblMat = 10;
    std::vector<uint8_t> block(sizeof(KEYED_RECORD_ARRAY) + sizeof(KEYED_RECORD));
    reinterpret_cast<KEYED_RECORD_ARRAY*>(block.data())->iCount = 1;
    std::memcpy(block.data() + sizeof(KEYED_RECORD_ARRAY), &closed, sizeof(closed));
    _EXTENDED_DATA data{};
    data.iType = RecordType::Blocks;
    data.Blocks.pBlocks[LineBlock::TotalRecords] = block.data();
    data.Blocks.cbBlocks[LineBlock::TotalRecords] = static_cast<int>(block.size());
    ThrowIfFailed(total->SetData(&data));
    resourceTotals = {{{0, -1, -1, AT_UNUSED_MATERIALS}, 5}};

    Recalc();

    const std::vector<JOBKIND_INFO>& pairs = table->JobKindState().jobKinds;
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].dblTotals[4], 15'000.0) << "the materials amount holds them already; added once more "
                                                  "they would count twice";
    EXPECT_EQ(pairs[0].dblTotals[0], 10'000.0);
}

TEST_F(RecalcTest, TheWageAwareEngineGetsTheExtendedSettingsAndTheMachinistsWages)
{
    table->EngineState().engineClass = CLSID_WageAwareCalcEngine;
    const auto rate = InsertRate({Machine(L"М1"), Machine(L"М2")});
    Recalc();
    const auto machine = LineAfter(LineAfter(rate));
    ASSERT_EQ(LineKindOf(*table, machine.Get()), LT_MACHINE_RESOURCE);
    EXP_MACHINE2 record = *static_cast<const EXP_MACHINE2*>(QueryExpenseLine(machine.Get())->GetRecord());
    record.dblMachSalary = 7.5;
    _EXTENDED_DATA data{};
    data.iType = RecordType::Blocks;
    data.Blocks.pBlocks[0] = &record;
    data.Blocks.cbBlocks[0] = sizeof(record);
    ThrowIfFailed(machine->SetData(&data));

    Recalc();

    EXPECT_THAT(calls,
                testing::IsSupersetOf({"SetSettings " + std::to_string(sizeof(CALC_SETTINGS_EX)),
                                       std::string("ClearMachinistWages"),
                                       "AddMachinistWage " + std::to_string(Id(rate)) + " 2 7.500000"}));
}

// The engine takes the code of its copy of a wage as a terminated text: a code that fills its field reaches
// it cut by its last character.
TEST_F(RecalcTest, TheWageAwareEngineGetsTheCodeOfAWageTerminated)
{
    table->EngineState().engineClass = CLSID_WageAwareCalcEngine;
    EXPENSE_MACHINE machine = Machine(L"");
    std::fill(std::begin(machine.wcCode), std::end(machine.wcCode), L'7');
    InsertRate({machine, Machine(L"М2")});

    Recalc();

    EXPECT_THAT(calls, testing::IsSupersetOf({"wage code of 19 characters", "wage code of 2 characters"}));
    EXPECT_THAT(calls, testing::Not(testing::Contains("wage code of 20 characters")));
}

TEST_F(RecalcTest, ANoticeAboutARateRecalculatesItWithItsResourceLines)
{
    const auto other = Insert(2);
    const auto rate = InsertRate({Machine(L"М1")});
    document->DeliverAllNotices();
    const auto machine = LineAfter(rate);
    ASSERT_EQ(LineKindOf(*table, machine.Get()), LT_MACHINE_RESOURCE);
    calls.clear();

    document->NotifyChange(Notice::LineChanged, &form, table, rate.Get(), 0, nullptr);
    document->DeliverNotices();

    const auto rateChange = "change " + std::to_string(Id(rate));
    const auto machineChange = "change " + std::to_string(Id(machine));
    EXPECT_THAT(calls, testing::IsSupersetOf({rateChange, machineChange}));
    EXPECT_THAT(calls, testing::Not(testing::Contains("change " + std::to_string(Id(other)))));
}

TEST_F(RecalcTest, ASectionNoticeTakesTheSectionsJobKindsAndStatementFactorsRebuildTheDerivedOnes)
{
    const auto rate = Insert(2);
    EXPENSE_FACTOR derived{};
    derived.cbSize = sizeof derived;
    derived.iType = SI_OVERHEAD;
    derived.dwFlags = LF_JOBKIND_INDIRECT;
    ThrowIfFailed(QueryAs<ICoefficient>(rate)->AddFactor(&derived));
    document->DeliverAllNotices();
    table->hooks.clear();

    document->NotifyChange(Notice::SectionChanged, &form, table, nullptr, 1, nullptr);
    document->DeliverNotices();
    EXPECT_THAT(table->hooks, testing::Contains("section job kinds"));

    document->NotifyChange(Notice::StatementFactorsApplied, &form, table, nullptr, 0, nullptr);
    document->DeliverNotices();
    EXPECT_EQ(QueryAs<ICoefficient>(rate)->GetCount(), 0) << "the coefficient its job kind gave is gone";
}

TEST_F(RecalcTest, OnlyHeadersMarkGroupsOfLines)
{
    const auto header = Insert(0);
    const auto subHeader = Insert(1);
    const auto text = Insert(7);

    EXPECT_TRUE(table->IsGroupMarkLine(Id(header), Id(text)));
    EXPECT_TRUE(table->IsGroupMarkLine(Id(subHeader), Id(header)));
    EXPECT_FALSE(table->IsGroupMarkLine(Id(text), Id(header)));
    EXPECT_FALSE(table->IsGroupMarkLine(Id(header), 999)) << "an unknown second line";
    EXPECT_FALSE(table->IsGroupMarkLine(999, Id(text)));
}

TEST_F(RecalcTest, PropertyNoticeOfAnotherFormRecalculatesAtOnceAndThenTheWholeTable)
{
    Insert(2);
    devhost::Form& other = document->AddForm("Другая");
    CQVKMaster& otherTable = AddCostTable(other);
    document->DeliverAllNotices();
    calls.clear();

    document->NotifyChange(Notice::PropertyChanged, &other, &otherTable, nullptr, 191, nullptr);
    document->DeliverNotices();

    // The registered class recalculates twice when asked to at once, then once for the notices.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Calculate"), 3);
}

TEST_F(RecalcTest, ANoticeWhoseRecalculationThrowsLeavesNoChangedLinesBehind)
{
    const auto rate = Insert(2);
    document->DeliverAllNotices();
    table->onRateSetup = [](IFormLine*) { throw std::runtime_error("hook"); };

    document->NotifyChange(Notice::LineChanged, &form, table, rate.Get(), 0, nullptr);
    document->DeliverNotices();

    EXPECT_EQ(document->FailedDeliveries(), 1);
    EXPECT_TRUE(table->RecalcState().changedLines.empty());
    table->onRateSetup = nullptr;
}

} // namespace
