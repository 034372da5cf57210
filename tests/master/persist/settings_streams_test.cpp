#include "common/host_records.h"
#include "common/host_values.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "devhost/storage/memory_storage.h"
#include "host/amount_types.h"
#include "host/host_ids.h"
#include "master/persist/hidden_resource_storage.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

namespace {

using devhost::Bytes;
using devhost::BytesOf;
using devhost::MemoryStorage;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

JOBKIND_RECORD JobKind(int id, const wchar_t* name)
{
    JOBKIND_RECORD record = NoJobKind();
    record.iID = id;
    record.iType = 3;
    CopyText(record.wcName, WideView(name));
    return record;
}

JOBKIND_INFO Pair(int indexing, int indirect, double profit, double overhead, const char* text)
{
    JOBKIND_INFO entry;
    entry.jkIndexing = JobKind(indexing, L"Земляные работы");
    entry.jkIndirect = JobKind(indirect, L"Бетонные работы");
    for (int i = 0; i < 7; ++i)
        entry.dblTotals[i] = i + 1.0;
    entry.dblIndices[3] = 1.25;
    entry.dblProfit = profit;
    entry.dblOverhead = overhead;
    entry.strIndexText = text;
    return entry;
}

EXPRES_ITEM Wage(int position, const wchar_t* code, double salary)
{
    EXPRES_ITEM item{};
    item.iPos = position;
    CopyText(item.wcCode, WideView(code));
    item.dblMachSalary = salary;
    return item;
}

RESOURCE_ENTRY Hidden(int position, const wchar_t* code)
{
    RESOURCE_ENTRY entry{};
    entry.iID = position;
    entry.iKind = 1;
    CopyText(entry.wcCode, WideView(code));
    return entry;
}

class SettingsStreamsTest : public InProcessMasterTest
{
protected:
    /// A second master of the registered class on another form.
    CExpenseMaster& Reopen(IStorage* storage)
    {
        ComPtr<IUnknown> object;
        EXPECT_EQ(CreateExpenseTabrelonInstance(nullptr, IID_IUnknown, object.PutVoid()), S_OK);
        CQVKMaster& added = document->AddForm("Копия").AddMaster(object.Get());
        added.InitNew();
        // The expense master's own sequence: the registered class recalculates an older document after it,
        // which would rebuild what these tests read back.
        CExpenseMaster& master = dynamic_cast<CExpenseMaster&>(added);
        master.CExpenseMaster::Load(storage, nullptr);
        return master;
    }

    std::vector<std::wstring> LogTexts() const
    {
        std::vector<std::wstring> texts;
        for (const auto& entry : host.Log())
            texts.push_back(entry.text);
        return texts;
    }

    Bytes EntryBytes44(const JOBKIND_INFO& entry, double first, double second)
    {
        Bytes bytes =
            BytesOf(entry.jkIndexing, entry.jkIndirect, entry.dblTotals, entry.dblIndices, entry.dblReserved,
                    first, second, static_cast<int32_t>(entry.strIndexText.size()));
        bytes.insert(bytes.end(), entry.strIndexText.begin(), entry.strIndexText.end());
        return bytes;
    }

    MemoryStorage storage;
};

TEST_F(SettingsStreamsTest, ANewMasterWritesItsStreamsInTheFormOfItsDocument)
{
    master->Save(storage.Get());

    EXPECT_EQ(storage.Stream(L"VERSION"), BytesOf(0x4000001));
    EXPECT_EQ(storage.Stream(L"Master Data"), BytesOf(true));
    EXPECT_EQ(storage.Stream(L"DERivedirivo"), BytesOf(master->EngineState().engineClass));
    EXPECT_EQ(storage.Stream(L"Master Data 2"), BytesOf(0));
    EXPECT_EQ(storage.Stream(L"Master Data 3"), BytesOf(0));
    EXPECT_EQ(storage.Stream(L"Master Data 4.4"), BytesOf(0));
    EXPECT_EQ(storage.Stream(L"ResTotal/Res"), BytesOf(0));
    EXPECT_EQ(storage.Stream(L"LabourCostCash2"), BytesOf(0));
    EXPECT_EQ(storage.Stream(L"LabourCostCashBase2"), BytesOf(0));
    EXPECT_EQ(storage.Stream(L"Master Work Type Options"),
              BytesOf(static_cast<int32_t>(master->Options().jobKindOptions)));
    EXPECT_TRUE(storage.Has(L"Master Work Type Data"));
    EXPECT_TRUE(storage.Has(L"Master Work Type DataEx"));
    EXPECT_TRUE(storage.Has(L"HiddenResourceMaterialMap"));
    const std::vector<std::wstring> names = storage.Names();
    for (const wchar_t* absent : {L"ExpenseMachineAux", L"Master Data 4.3", L"Definer", L"WorkType"})
        EXPECT_THAT(names, Not(Contains(absent)));
    EXPECT_THAT(LogTexts(), IsEmpty());
}

TEST_F(SettingsStreamsTest, AnOlderDocumentGetsTheOlderForms)
{
    document->SetVersion(0x3050008);
    master->JobKindState().jobKinds = {Pair(3, 4, 0.5, 0.7, "")};
    master->EngineState().resourceTotals[{0, 3, 4, AT_OVERHEAD}] = 7.0;
    master->Save(storage.Get());

    EXPECT_EQ(storage.Stream(L"VERSION"), BytesOf(0x3050100));
    EXPECT_FALSE(storage.Has(L"Master Data 4.4"));
    EXPECT_FALSE(storage.Has(L"Master Work Type DataEx"));
    EXPECT_EQ(storage.Stream(L"WorkType/OverHead"), BytesOf(1, 0x40003, 7.0));
    const Bytes list = storage.Stream(L"Master Data 4.3");
    ASSERT_EQ(list.size(), 4u + 618u);
    const auto workType = devhost::ValueAt<JOBKIND_RECORD>(list, 4);
    EXPECT_EQ(workType.iID, 0x40003);
    EXPECT_EQ(workType.iType, 3);
    EXPECT_EQ(std::wstring(TextOf(workType.wcName)), L"Земляные работы");
    // Without corrections for the job kind, the rates stand as they are: overhead, then profit.
    EXPECT_EQ(devhost::ValueAt<double>(list, 4 + 598), 0.7);
    EXPECT_EQ(devhost::ValueAt<double>(list, 4 + 606), 0.5);
    EXPECT_EQ(devhost::ValueAt<int32_t>(list, 4 + 614), 0);

    CExpenseMaster& copy = Reopen(storage.Get());
    ASSERT_EQ(copy.JobKindState().jobKinds.size(), 1u);
    const JOBKIND_INFO& loaded = copy.JobKindState().jobKinds[0];
    EXPECT_EQ(loaded.jkIndexing.iID, 0x40003);
    EXPECT_EQ(loaded.jkIndirect.iID, -1);
    EXPECT_EQ(loaded.dblOverhead, 0.7);
    EXPECT_EQ(loaded.dblProfit, 0.5);
}

TEST_F(SettingsStreamsTest, TheOldSingleWorkTypeOfTheTableBecomesBothItsJobKinds)
{
    // Before 4.0.0 one work type carried the overhead and profit norms with the indices.
    document->SetVersion(0x3050008);
    EXPENSE_FACTOR index = MakeNeutralFactor();
    index.iType = SI_INDEXING;
    EXPENSE_FACTOR overhead = MakeNeutralFactor();
    overhead.iType = SI_OVERHEAD;
    overhead.dblSal = 0.9;
    master->JobKindState().indexing.jobKind = JobKind(5, L"Земляные работы");
    master->JobKindState().indexing.factors = {index, overhead};
    master->Save(storage.Get());
    ASSERT_FALSE(storage.Has(L"Master Work Type DataEx"));

    CExpenseMaster& copy = Reopen(storage.Get());
    const CJobKindState& loaded = copy.JobKindState();
    EXPECT_EQ(loaded.indexing.jobKind.iID, 5);
    EXPECT_EQ(loaded.indirect.jobKind.iID, 5);
    EXPECT_EQ(std::wstring(TextOf(loaded.indirect.jobKind.wcName)), L"Земляные работы");
    ASSERT_EQ(loaded.indexing.factors.size(), 1u);
    EXPECT_EQ(loaded.indexing.factors[0].iType, SI_INDEXING);
    ASSERT_EQ(loaded.indirect.factors.size(), 1u);
    EXPECT_EQ(loaded.indirect.factors[0].iType, SI_OVERHEAD);
    EXPECT_EQ(loaded.indirect.factors[0].dblSal, 0.9);
}

TEST_F(SettingsStreamsTest, TheJobKindListOfEachVersionLoadsWithItsRatesInPlace)
{
    const JOBKIND_INFO entry = Pair(5, -1, 0.5, 0.7, "Индекс");
    struct Case
    {
        int32_t documentVersion;
        uint32_t stored;
        double first;
        double second;
    };
    // A 4.0.0 document keeps the overhead rate first, later ones the profit rate.
    for (const Case& c : {Case{0x4000000, 0x4000000, 0.7, 0.5}, Case{0x4000002, 0x4000001, 0.5, 0.7}}) {
        MemoryStorage saved;
        document->SetVersion(c.documentVersion);
        master->JobKindState().jobKinds = {entry};
        master->Save(saved.Get());
        EXPECT_EQ(saved.Stream(L"VERSION"), BytesOf(c.stored));
        EXPECT_EQ(saved.Stream(L"Master Data 4.4"), BytesOf(1, EntryBytes44(entry, c.first, c.second)));

        CExpenseMaster& copy = Reopen(saved.Get());
        ASSERT_EQ(copy.JobKindState().jobKinds.size(), 1u);
        const JOBKIND_INFO& loaded = copy.JobKindState().jobKinds[0];
        EXPECT_EQ(loaded.dblOverhead, 0.7) << c.stored;
        EXPECT_EQ(loaded.dblProfit, 0.5) << c.stored;
        EXPECT_EQ(loaded.strIndexText, "Индекс");
        EXPECT_EQ(loaded.dblIndices[3], 1.25);
    }
}

TEST_F(SettingsStreamsTest, MasterDataOfVersionsAfter231AndBefore321AlsoHoldsTheCostKind)
{
    struct Case
    {
        int32_t stored;
        bool holdsCostKind;
    };
    for (const Case& c :
         {Case{0x2030001, false}, Case{0x2030002, true}, Case{0x3020000, true}, Case{0x3020001, false}}) {
        MemoryStorage old;
        old.Put(L"VERSION", BytesOf(c.stored));
        old.Put(L"Master Data", BytesOf(false, 7));
        CExpenseMaster& copy = Reopen(old.Get());
        EXPECT_FALSE(copy.Options().addResources) << std::hex << c.stored;
        EXPECT_EQ(GetMasterPropertyInt(&copy, Property::CostKind) == 7, c.holdsCostKind)
            << std::hex << c.stored;
    }
}

TEST_F(SettingsStreamsTest, OlderListFormsAreReadOldestFirstAndALaterOneWins)
{
    JOBKIND_RECORD workType = JobKind(9, L"Старый вид");
    const Bytes entry41 =
        BytesOf(workType, std::array<double, 7>{1, 2, 3, 4, 5, 6, 7}, 1.1, 1.2, 1.3, 0.25, 0.15, 2, 'A', 'B');
    storage.Put(L"VERSION", BytesOf(0x3050005));
    storage.Put(L"Master Data 4", BytesOf(100.0, 200.0, 1, entry41));
    storage.Put(L"Master Data 4.2",
                BytesOf(1, workType, std::array<double, 7>{}, 1.0, 1.0, 1.0, 0.3, 0.2, 8.0, 9.0, 0));

    CExpenseMaster& copy = Reopen(storage.Get());
    ASSERT_EQ(copy.JobKindState().jobKinds.size(), 1u);
    const JOBKIND_INFO& loaded = copy.JobKindState().jobKinds[0];
    EXPECT_EQ(loaded.jkIndexing.iID, 9);
    EXPECT_EQ(loaded.dblOverhead, 0.3);
    EXPECT_EQ(loaded.dblProfit, 0.2);
    EXPECT_EQ(loaded.strIndexText, "");
    double overhead = 0.0;
    EXPECT_EQ(copy.Amounts().GetValueOfType(AT_OVERHEAD, &overhead), 0);
    EXPECT_EQ(overhead, 100.0);
}

TEST_F(SettingsStreamsTest, ADamagedJobKindListKeepsTheEntriesBeforeTheFault)
{
    const JOBKIND_INFO entry = Pair(5, 6, 0.5, 0.7, "AB");
    const Bytes whole = EntryBytes44(entry, 0.5, 0.7);
    const Bytes cut(whole.begin(), whole.begin() + 600);
    Bytes hugeName = whole;
    devhost::Overwrite(hugeName, 1148, int32_t{0x7FFFFFF0});
    const std::pair<Bytes, std::size_t> cases[] = {{BytesOf(0x7FFFFFFF, whole), 1},
                                                   {BytesOf(2, whole, cut), 2},
                                                   {BytesOf(1, hugeName), 1},
                                                   {BytesOf(-4), 0}};
    for (const auto& [stream, entries] : cases) {
        MemoryStorage damaged;
        damaged.Put(L"Master Data 4.4", stream);
        CExpenseMaster& copy = Reopen(damaged.Get());
        ASSERT_EQ(copy.JobKindState().jobKinds.size(), entries);
        if (entries > 1) {
            EXPECT_EQ(copy.JobKindState().jobKinds[1].jkIndirect.iID, -1); // fresh after the cut
        }
    }
}

TEST_F(SettingsStreamsTest, WagesAndHiddenResourcesComeBackByRate)
{
    master->Options().addResources = false;
    master->ResourceState().m_lstExpRes = {{12, {Wage(0, L"М-1", 10.5), Wage(1, L"М-2", 3.0)}}};
    master->ResourceState().m_mapHiddenResources = {{12, {Hidden(2, L"101-0782")}}, {30, {}}};
    master->Save(storage.Get());

    EXPECT_EQ(storage.Stream(L"ExpenseMachineAux"),
              BytesOf(1, 12, 2, Wage(0, L"М-1", 10.5), Wage(1, L"М-2", 3.0)));
    CExpenseMaster& copy = Reopen(storage.Get());
    EXPECT_FALSE(copy.Options().addResources);
    ASSERT_EQ(copy.ResourceState().m_lstExpRes.count(12), 1u);
    EXPECT_EQ(copy.ResourceState().m_lstExpRes[12][1].dblMachSalary, 3.0);
    ASSERT_EQ(copy.ResourceState().m_mapHiddenResources.size(), 2u);
    EXPECT_EQ(std::wstring(TextOf(copy.ResourceState().m_mapHiddenResources[12][0].wcCode)), L"101-0782");
}

TEST_F(SettingsStreamsTest, ADamagedWageStreamKeepsWholeRatesOnly)
{
    const Bytes rate = BytesOf(12, 1, Wage(0, L"М-1", 10.5));
    const std::pair<Bytes, std::size_t> cases[] = {
        {BytesOf(0x7FFFFFFF, rate), 1},
        {BytesOf(2, rate, 13, 0x10000000, Wage(0, L"М-2", 1.0)), 1},
        {BytesOf(2, -1, 1, Wage(0, L"М-3", 1.0), 14, 0), 0},
        // A rate with a negative count has no wages; the next one is read.
        {BytesOf(2, 13, -1, rate), 1},
        {BytesOf(-1, rate), 0}};
    for (const auto& [stream, rates] : cases) {
        MemoryStorage damaged;
        damaged.Put(L"Master Data", BytesOf(false));
        damaged.Put(L"ExpenseMachineAux", stream);
        CExpenseMaster& copy = Reopen(damaged.Get());
        EXPECT_EQ(copy.ResourceState().m_lstExpRes.size(), rates);
    }
}

TEST_F(SettingsStreamsTest, AStreamThatCannotBeMadeIsReportedAndTheOthersAreWritten)
{
    storage.FailOnElement(L"Master Data 4.4");
    storage.FailOnElement(L"Master Data 2");
    master->Save(storage.Get());
    EXPECT_THAT(LogTexts(), ElementsAre(L"Сбой #2 при сохранении ExpenseMaster",
                                        L"Сбой #4 при сохранении ExpenseMaster"));
    EXPECT_TRUE(storage.Has(L"Master Data 3"));
    EXPECT_TRUE(storage.Has(L"LabourCostCash2"));
    EXPECT_TRUE(storage.Has(L"HiddenResourceMaterialMap"));
}

TEST_F(SettingsStreamsTest, ADocumentWithoutTheMastersStreamsKeepsItsDefaults)
{
    storage.Put(L"VERSION", BytesOf(0x4000001));
    CExpenseMaster& copy = Reopen(storage.Get());
    EXPECT_TRUE(copy.Options().addResources);
    EXPECT_EQ(copy.EngineState().engineClass, CLSID_DefaultCalcEngine);
    EXPECT_THAT(copy.JobKindState().jobKinds, IsEmpty());
    EXPECT_THAT(copy.ResourceState().m_mapHiddenResources, IsEmpty());
    EXPECT_EQ(GetMasterPropertyInt(&copy, Property::AutoLabourPrice), 0);
}

} // namespace

namespace {

TEST_F(SettingsStreamsTest, EveryMaterialAndMachineOfARateGetsAHiddenRecord)
{
    _EXTENDED_DATA resources[3] = {};
    resources[0].iType = RecordType::Material;
    resources[0].Material.iPos = 1;
    CopyText(resources[0].Material.wcCode, WideView(L"101-0782"));
    resources[1].iType = RecordType::Material;
    resources[1].Material.iPos = 2;
    CopyText(resources[1].Material.wcCode, WideView(L"101-0783-ДЛИННЫЙ-КОД"));
    resources[2].iType = RecordType::Machine;
    resources[2].Machine.iPos = 3;
    CopyText(resources[2].Machine.wcCode, WideView(L"021102"));
    _EXTENDED_DATA rate{};
    rate.iType = RecordType::Expense;
    rate.Expense.iMaterialCount = 2;
    rate.Expense.pMaterials = resources;
    rate.Expense.iMachineCount = 1;
    rate.Expense.pMachines = resources + 2;
    const int32_t id = Add(LT_EXPENSE, &rate)->GetLineID();
    RESOURCE_ENTRY known = Hidden(1, L"свой");
    master->ResourceState().m_mapHiddenResources = {{id, {known}}};
    CompleteHiddenResources(*master);
    CompleteHiddenResources(*master);

    const std::vector<RESOURCE_ENTRY>& list = master->ResourceState().m_mapHiddenResources[id];
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(std::wstring(TextOf(list[0].wcCode)), L"свой");
    EXPECT_EQ(list[1].iID, 2);
    EXPECT_EQ(list[1].iKind, 1);
    EXPECT_EQ(std::wstring(TextOf(list[1].wcCode)), L"101-0783-ДЛИННЫЙ-КО");
    EXPECT_EQ(list[2].iID, 3);
    EXPECT_EQ(list[2].iKind, 2);
}

} // namespace

namespace {

TEST_F(SettingsStreamsTest, APricedLookupAsksTheCacheOnlyWhileItIsSwitchedOn)
{
    LabourCost known{};
    CopyText(known.wcCode, WideView(L"3"));
    known.dblAverageGrade = 3.5;
    known.dblPrice = 12.5;
    master->PriceCache().StoreCost(&known);

    LabourCost record = known;
    record.dblPrice = 1.0;
    SetMasterPropertyInt(master, Property::AutoLabourPrice, 0);
    master->FindCurrentLabourCost(&record);
    EXPECT_EQ(record.dblPrice, 1.0);

    SetMasterPropertyInt(master, Property::AutoLabourPrice, 1);
    master->FindCurrentLabourCost(&record);
    EXPECT_EQ(record.dblPrice, 12.5);
    master->FindCurrentLabourCost(nullptr);
    EXPECT_FALSE(master->BasePriceCache().FindCost(&record, nullptr));
}

TEST_F(SettingsStreamsTest, ALabourPriceTheCacheLacksIsAskedOfThePriceBaseOfItsLevel)
{
    devhost::ReferenceServer server;
    form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, devhost::sample::kPrices2024);
    form.SetProperty(FormProperty::BasePriceBase, devhost::ValueClass::Text, devhost::sample::kPrices2020);
    SetMasterPropertyInt(master, Property::AutoLabourPrice, 1);
    LabourCost worker{};
    CopyText(worker.wcCode, WideView(L"1"));
    worker.dblAverageGrade = 3.0;

    LabourCost current = worker;
    master->FindCurrentLabourCost(&current);
    EXPECT_DOUBLE_EQ(current.dblPrice, 12.0) << "the workers of grade 3 in the current price base";
    double kept = 0.0;
    EXPECT_TRUE(master->PriceCache().FindCost(&worker, &kept));
    EXPECT_DOUBLE_EQ(kept, 12.0);

    LabourCost base = worker;
    master->FindBaseLabourCost(&base);
    EXPECT_DOUBLE_EQ(base.dblPrice, 10.0) << "and in the base-price base";
}

} // namespace

namespace {

TEST_F(SettingsStreamsTest, TheTestSettingsTravelInStreamsOfTheirOwnAndOneThatCannotBeMadeCostsOnlyItself)
{
    CTestSettings& settings = master->RecalcState().test;
    settings.regime = 2;
    settings.options = 0x88;
    settings.lineOptions = 5;
    settings.lscOptions = 9;
    settings.testedObjects = 7;
    master->Save(storage.Get());
    EXPECT_EQ(storage.Stream(L"TestRegime"), BytesOf(2));
    EXPECT_EQ(storage.Stream(L"TestOptions"), BytesOf(0x88));
    EXPECT_EQ(storage.Stream(L"LineOptions"), BytesOf(5));
    EXPECT_EQ(storage.Stream(L"LscOptions"), BytesOf(9));
    EXPECT_EQ(storage.Stream(L"TestedObjects"), BytesOf(7));

    storage.Put(L"LscOptions", Bytes{1, 2}); // cut: the setting keeps its value
    CExpenseMaster& copy = Reopen(storage.Get());
    EXPECT_EQ(copy.RecalcState().test.regime, 2);
    EXPECT_EQ(copy.RecalcState().test.options, 0x88);
    EXPECT_EQ(copy.RecalcState().test.lineOptions, 5);
    EXPECT_EQ(copy.RecalcState().test.testedObjects, 7);
    EXPECT_EQ(copy.RecalcState().test.lscOptions, 0);

    // A stream of the test settings that cannot be made ends that step alone: the master's own streams
    // follow.
    MemoryStorage failing;
    failing.FailOnElement(L"TestOptions");
    master->Save(failing.Get());
    EXPECT_TRUE(failing.Has(L"TestRegime"));
    EXPECT_TRUE(failing.Has(L"Master Data"));
    EXPECT_TRUE(failing.Has(L"HiddenResourceMaterialMap"));
}

} // namespace

namespace {

TEST_F(SettingsStreamsTest, EachOlderListFormAloneLoadsItsEntryWithTheOverheadRateFirst)
{
    const JOBKIND_RECORD workType = JobKind(9, L"Старый вид");
    const std::array<double, 7> totals{1, 2, 3, 4, 5, 6, 7};
    // The work type, the totals, three coefficients, the overhead and the profit rate, and the index name.
    const Bytes entry = BytesOf(workType, totals, 1.1, 1.2, 1.3, 0.3, 0.2, 2, 'A', 'B');
    const Bytes entry42 = BytesOf(workType, totals, 1.1, 1.2, 1.3, 0.3, 0.2, 8.0, 9.0, 2, 'A', 'B');
    const std::pair<const wchar_t*, Bytes> forms[] = {{L"Master Data 4", BytesOf(100.0, 200.0, 1, entry)},
                                                      {L"Master Data 4.1", BytesOf(1, entry)},
                                                      {L"Master Data 4.2", BytesOf(1, entry42)},
                                                      {L"Master Data 4.3", BytesOf(1, entry)}};
    for (const auto& [name, stream] : forms) {
        MemoryStorage older;
        older.Put(L"VERSION", BytesOf(0x3050005));
        older.Put(name, stream);
        CExpenseMaster& copy = Reopen(older.Get());
        ASSERT_EQ(copy.JobKindState().jobKinds.size(), 1u) << ToAnsi(name);
        const JOBKIND_INFO& loaded = copy.JobKindState().jobKinds[0];
        EXPECT_EQ(loaded.jkIndexing.iID, 9) << ToAnsi(name);
        EXPECT_EQ(std::wstring(TextOf(loaded.jkIndexing.wcName)), L"Старый вид");
        EXPECT_EQ(loaded.jkIndirect.iID, -1);
        EXPECT_EQ(loaded.dblTotals[6], 7.0);
        EXPECT_EQ(loaded.dblIndices[0], 1.1);
        EXPECT_EQ(loaded.dblIndices[2], 1.3);
        EXPECT_EQ(loaded.dblIndices[3], 1.0) << "not stored in the older forms";
        EXPECT_EQ(loaded.dblOverhead, 0.3) << ToAnsi(name);
        EXPECT_EQ(loaded.dblProfit, 0.2) << ToAnsi(name);
        EXPECT_EQ(loaded.strIndexText, "AB") << ToAnsi(name);
    }
}

} // namespace
