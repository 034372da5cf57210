#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "host/host_ids.h"
#include "common/text.h"
#include "devhost/settings_library.h"
#include "devhost/storage/memory_storage.h"
#include "host/host_services.h"
#include "host/job_kind_data.h"
#include "host/line_kinds.h"
#include "master/expense/line_kinds.h"
#include "master/persist/line_storage_hooks.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

namespace {

using devhost::Bytes;
using devhost::BytesOf;
using devhost::MemoryStorage;

/// A rate with labour, a machine and two materials, as a user adds it from the base.
class RateLineStorageTest : public InProcessMasterTest
{
protected:
    RateLineStorageTest()
    {
        std::memset(resources, 0, sizeof resources);
        resources[0].iType = RecordType::Labour;
        CopyText(resources[0].Labour.wcCode, WideView(L"1-100-40"));
        resources[0].Labour.dblAverageGrade = 4.0;
        resources[1].iType = RecordType::Machine;
        CopyText(resources[1].Machine.wcCode, WideView(L"021102"));
        resources[1].Machine.iPos = 1;
        for (int i = 2; i < 4; ++i) {
            resources[i].iType = RecordType::Material;
            resources[i].Material.iPos = static_cast<int16_t>(i);
            CopyText(resources[i].Material.wcCode, WideView(i == 2 ? L"101-0782" : L"101-0783"));
            resources[i].Material.dblPrice = 10.0 * i;
        }
        std::memset(&rate, 0, sizeof rate);
        rate.iType = RecordType::Expense;
        CopyText(rate.Expense.wcCode, WideView(L"01-01-001-01"));
        rate.Expense.dblQuantity = 2.5;
        rate.Expense.iLabourCount = 1;
        rate.Expense.pLabourCosts = resources;
        rate.Expense.iMachineCount = 1;
        rate.Expense.pMachines = resources + 1;
        rate.Expense.iMaterialCount = 2;
        rate.Expense.pMaterials = resources + 2;
    }

    CExpenseMaster& Reopen(IStorage* storage)
    {
        ComPtr<IUnknown> object;
        EXPECT_EQ(CreateExpenseTabrelonInstance(nullptr, IID_IUnknown, object.PutVoid()), S_OK);
        CQVKMaster& added = document->AddForm("Копия").AddMaster(object.Get());
        added.InitNew();
        EXPECT_TRUE(added.LoadFromDocument(storage, nullptr));
        return dynamic_cast<CExpenseMaster&>(added);
    }

    /// The first rate of a master and its record.
    static const SINGLE_EXPENSE* FirstRate(CExpenseMaster& of, int32_t* id = nullptr)
    {
        for (const LineEntry& entry : of.Lines()) {
            if (LineKindOf(of, entry.line.Get()) == LT_EXPENSE && entry.line->GetData()) {
                if (id)
                    *id = entry.id;
                return &entry.line->GetData()->Expense;
            }
        }
        return nullptr;
    }

    _EXTENDED_DATA resources[4];
    _EXTENDED_DATA rate;
    MemoryStorage storage;
};

TEST_F(RateLineStorageTest, ARateComesBackUnderANewIdWithItsResourcesAndHiddenRecords)
{
    const ComPtr<devhost::FormLine> line = Add(LT_EXPENSE, &rate);
    const int32_t id = line->GetLineID();
    line->SetDefiner(7);
    RESOURCE_ENTRY hidden;
    ClearResourceEntry(hidden);
    hidden.iID = 5;
    CopyText(hidden.wcCode, WideView(L"101-9999"));
    master->ResourceState().m_mapHiddenResources = {{id, {hidden}}};

    ASSERT_TRUE(master->SaveToDocument(storage.Get()));
    const std::wstring path = L"Lines/" + std::to_wstring(id) + L"/";
    EXPECT_EQ(storage.Stream(path + L"Type"), BytesOf(1));
    EXPECT_EQ(storage.Stream(path + L"SE").size(), 1724u);
    EXPECT_EQ(storage.Stream(path + L"Lbr").size(), 4u + 412u);
    EXPECT_EQ(storage.Stream(path + L"Mach").size(), 4u + 672u);
    EXPECT_EQ(storage.Stream(path + L"Mat").size(), 4u + 2 * 681u);
    EXPECT_EQ(devhost::ValueAt<int32_t>(storage.Stream(path + L"Mat")), 2);
    EXPECT_EQ(storage.Stream(path + L"Definer"), BytesOf(7));
    EXPECT_EQ(storage.Stream(path + L"SourceRoundParameters").size(), 32u);
    EXPECT_EQ(storage.Stream(path + L"HiddenResource/HiddenResourceMaterialMap"), BytesOf(id, 1, hidden));
    // The stored resource fields carry no pointers.
    const Bytes record = storage.Stream(path + L"SE");
    EXPECT_EQ(devhost::ValueAt<uint32_t>(record, 1628 + 4), 0u);

    // The copy's lines are numbered after its own, so the rate's id changes.
    Add(LT_EMPTY);
    Add(LT_EMPTY);
    CExpenseMaster& copy = Reopen(storage.Get());
    int32_t newId = -1;
    const SINGLE_EXPENSE* loaded = FirstRate(copy, &newId);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(std::wstring(TextOf(loaded->wcCode)), L"01-01-001-01");
    EXPECT_EQ(loaded->dblQuantity, 2.5);
    ASSERT_EQ(loaded->iMaterialCount, 2);
    EXPECT_EQ(loaded->pMaterials[1].Material.dblPrice, 30.0);
    EXPECT_EQ(loaded->iLabourCount, 1);
    EXPECT_EQ(loaded->pLabourCosts[0].Labour.dblAverageGrade, 4.0);
    ASSERT_EQ(copy.ResourceState().m_mapHiddenResources.count(newId), 1u);
    EXPECT_EQ(std::wstring(TextOf(copy.ResourceState().m_mapHiddenResources[newId][0].wcCode)), L"101-9999");
}

TEST_F(RateLineStorageTest, ARateWhoseOwnHiddenResourcesAreCutKeepsTheWholeOnesAndIsFinished)
{
    const ComPtr<devhost::FormLine> line = Add(LT_EXPENSE, &rate);
    const int32_t id = line->GetLineID();
    line->SetPrintFlag(0);
    RESOURCE_ENTRY first;
    ClearResourceEntry(first);
    first.iID = 2;
    CopyText(first.wcCode, WideView(L"101-0782"));
    RESOURCE_ENTRY second = first;
    second.iID = 3;
    CopyText(second.wcCode, WideView(L"101-0783"));
    master->ResourceState().m_mapHiddenResources = {{id, {first, second}}};
    ASSERT_TRUE(master->SaveToDocument(storage.Get()));
    // The rate's own copy alone, cut inside its second record.
    storage.Remove(L"HiddenResource");
    storage.Stream(L"Lines/" + std::to_wstring(id) + L"/HiddenResource/HiddenResourceMaterialMap")
        .resize(2 * sizeof(int32_t) + sizeof(RESOURCE_ENTRY) + 100);

    CExpenseMaster& copy = Reopen(storage.Get());
    int32_t newId = -1;
    ASSERT_NE(FirstRate(copy, &newId), nullptr);
    ASSERT_EQ(copy.ResourceState().m_mapHiddenResources.count(newId), 1u);
    ASSERT_EQ(copy.ResourceState().m_mapHiddenResources[newId].size(), 1u);
    EXPECT_EQ(std::wstring(TextOf(copy.ResourceState().m_mapHiddenResources[newId][0].wcCode)), L"101-0782");
    ComPtr<IFormLine> loaded;
    ASSERT_EQ(copy.GetLine(newId, loaded.Put()), S_OK);
    EXPECT_EQ(GetLinePrintFlag(loaded.Get()), 0);
}

TEST_F(RateLineStorageTest, ACutResourceListHandsOnOnlyTheRecordsThatAreThere)
{
    const int32_t id = Add(LT_EXPENSE, &rate)->GetLineID();
    ASSERT_TRUE(master->SaveToDocument(storage.Get()));
    const std::wstring path = L"Lines/" + std::to_wstring(id) + L"/";
    Bytes& materials = storage.Stream(path + L"Mat");
    devhost::Overwrite(materials, 0, int32_t{0x7FFFFFFF});
    materials.resize(4 + 681 + 100);
    storage.Put(path + L"Lbr", BytesOf(-3));
    storage.Put(path + L"Coeff", BytesOf(0x40000000, MakeNeutralFactor()));
    storage.Put(path + L"HiddenResource/HiddenResourceMaterialMap", BytesOf(id, 0x7FFFFFFF));

    CExpenseMaster& copy = Reopen(storage.Get());
    int32_t newId = -1;
    const SINGLE_EXPENSE* loaded = FirstRate(copy, &newId);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->iMaterialCount, 1);
    EXPECT_EQ(loaded->iLabourCount, 0);
    EXPECT_EQ(loaded->iMachineCount, 1);
    ComPtr<IFormLine> line;
    ASSERT_EQ(copy.GetLine(newId, line.Put()), S_OK);
    EXPECT_EQ(QueryCoefficientList(line.Get())->GetCount(), 1);
    EXPECT_TRUE(copy.ResourceState().m_mapHiddenResources[newId].empty());
}

} // namespace

namespace {

TEST_F(RateLineStorageTest, AListLongerThanTheStreamBuffersComesBackWholeOrUpToItsCut)
{
    // 13 materials of 681 bytes: the list runs past the first two chunks in which a stream is read.
    constexpr int kMaterials = 13;
    std::vector<_EXTENDED_DATA> materials(kMaterials);
    for (int i = 0; i < kMaterials; ++i) {
        std::memset(&materials[i], 0, sizeof materials[i]);
        materials[i].iType = RecordType::Material;
        materials[i].Material.iPos = static_cast<int16_t>(i + 1);
        CopyText(materials[i].Material.wcCode, WideView(L"101-" + std::to_wstring(1000 + i)));
        materials[i].Material.dblPrice = 0.5 * (i + 1);
    }
    rate.Expense.iMaterialCount = kMaterials;
    rate.Expense.pMaterials = materials.data();
    const int32_t id = Add(LT_EXPENSE, &rate)->GetLineID();
    ASSERT_TRUE(master->SaveToDocument(storage.Get()));
    const std::wstring path = L"Lines/" + std::to_wstring(id) + L"/Mat";
    const Bytes written = storage.Stream(path);
    ASSERT_EQ(written.size(), 4u + kMaterials * 681u);

    // Saved again from the reopened table, the list is the same bytes.
    CExpenseMaster& copy = Reopen(storage.Get());
    const SINGLE_EXPENSE* loaded = FirstRate(copy);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->iMaterialCount, kMaterials);
    EXPECT_EQ(std::wstring(TextOf(loaded->pMaterials[12].Material.wcCode)), L"101-1012");
    EXPECT_EQ(loaded->pMaterials[12].Material.dblPrice, 6.5);
    const MemoryStorage again;
    ASSERT_TRUE(copy.SaveToDocument(again.Get()));
    int32_t copyId = -1;
    FirstRate(copy, &copyId);
    EXPECT_EQ(again.Stream(L"Lines/" + std::to_wstring(copyId) + L"/Mat"), written);

    // Cut inside the tenth record, in the second chunk: the nine before it come back.
    storage.Stream(path).resize(4 + 9 * 681 + 300);
    const SINGLE_EXPENSE* cut = FirstRate(Reopen(storage.Get()));
    ASSERT_NE(cut, nullptr);
    ASSERT_EQ(cut->iMaterialCount, 9);
    EXPECT_EQ(cut->pMaterials[8].Material.dblPrice, 4.5);
}

TEST_F(RateLineStorageTest, MachinistsWagesFollowTheRateToItsNewId)
{
    master->Options().addResources = false;
    const int32_t id = Add(LT_EXPENSE, &rate)->GetLineID();
    EXPRES_ITEM wage{};
    wage.iPos = 1;
    wage.dblMachSalary = 12.5;
    master->ResourceState().m_lstExpRes = {{id, {wage}}};
    ASSERT_TRUE(master->SaveToDocument(storage.Get()));

    ComPtr<IUnknown> object;
    ASSERT_EQ(CreateExpenseTabrelonInstance(nullptr, IID_IUnknown, object.PutVoid()), S_OK);
    CQVKMaster& added = document->AddForm("Копия").AddMaster(object.Get());
    added.InitNew();
    auto& copy = dynamic_cast<CExpenseMaster&>(added);
    copy.Options().addResources = false;
    // A line of the copy's own takes the stored rate's id.
    auto own = MakeCom<devhost::FormLine>();
    own->InitLine(kBase + LT_EMPTY, 0, 0, -1);
    copy.AddLine(-1, own.Get(), 0);
    ASSERT_EQ(own->GetLineID(), id);
    // What the copy holds for its own line stays; what it holds for no line of its own came from a load
    // under the saved ids, and follows only a rate saved under that id.
    EXPRES_ITEM kept{};
    kept.dblMachSalary = 1.0;
    copy.ResourceState().m_lstExpRes = {{id, {kept}}, {9999, {kept}}};
    ASSERT_TRUE(copy.LoadFromDocument(storage.Get(), nullptr));

    int32_t newId = -1;
    ASSERT_NE(FirstRate(copy, &newId), nullptr);
    ASSERT_NE(newId, id);
    ASSERT_EQ(copy.ResourceState().m_lstExpRes.count(id), 1u);
    EXPECT_EQ(copy.ResourceState().m_lstExpRes[id][0].dblMachSalary, 1.0);
    ASSERT_EQ(copy.ResourceState().m_lstExpRes.count(newId), 1u);
    EXPECT_EQ(copy.ResourceState().m_lstExpRes[newId][0].dblMachSalary, 12.5);
    EXPECT_EQ(copy.ResourceState().m_lstExpRes.count(9999), 0u);
}

} // namespace

namespace {

TEST_F(RateLineStorageTest, TheRatesJobKindsAndTheirCoefficientsComeBack)
{
    const ComPtr<devhost::FormLine> line = Add(LT_EXPENSE, &rate);
    const auto jobKinds = QueryAs<IJobKindData>(static_cast<IFormLine*>(line.Get()));
    ASSERT_NE(jobKinds, nullptr);
    JOBKIND_RECORD indexing = NoJobKind();
    indexing.iID = 12;
    CopyText(indexing.wcName, WideView(L"Земляные работы"));
    ASSERT_EQ(jobKinds->SetIndexingJobKind(&indexing), S_OK);
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    CopyText(factor.wcName, WideView(L"Индекс"));
    ASSERT_EQ(jobKinds->AddIndexingFactor(&factor), S_OK);
    ASSERT_TRUE(master->SaveToDocument(storage.Get()));
    const Bytes stored = storage.Stream(L"Lines/" + std::to_wstring(line->GetLineID()) + L"/LineWorkType");
    EXPECT_EQ(stored.size(), 518u + 4 + 801 + 518 + 4 + 4);
    EXPECT_EQ(devhost::ValueAt<int32_t>(stored, 518), 1);

    CExpenseMaster& copy = Reopen(storage.Get());
    int32_t id = -1;
    ASSERT_NE(FirstRate(copy, &id), nullptr);
    ComPtr<IFormLine> loaded;
    ASSERT_EQ(copy.GetLine(id, loaded.Put()), S_OK);
    const auto loadedKinds = QueryAs<IJobKindData>(loaded.Get());
    JOBKIND_RECORD back = NoJobKind();
    ASSERT_EQ(loadedKinds->GetIndexingJobKind(&back), S_OK);
    EXPECT_EQ(back.iID, 12);
    int32_t count = 0;
    loadedKinds->GetIndexingFactorCount(&count);
    EXPECT_EQ(count, 1);
}

} // namespace

namespace {

TEST_F(RateLineStorageTest, ARateThatIsNotRestoredTakesNoHiddenResourcesAndLeavesTheOthersTheirs)
{
    const ComPtr<devhost::FormLine> first = Add(LT_EXPENSE, &rate);
    const ComPtr<devhost::FormLine> second = Add(LT_EXPENSE, &rate);
    RESOURCE_ENTRY hidden{};
    hidden.iID = 2;
    hidden.iKind = 1;
    CopyText(hidden.wcCode, WideView(L"101-0782"));
    master->ResourceState().m_mapHiddenResources[first->GetLineID()] = {hidden};
    CopyText(hidden.wcCode, WideView(L"101-0783"));
    master->ResourceState().m_mapHiddenResources[second->GetLineID()] = {hidden};
    ASSERT_TRUE(master->SaveToDocument(storage.Get()));

    ComPtr<IUnknown> object;
    ASSERT_EQ(CreateExpenseTabrelonInstance(nullptr, IID_IUnknown, object.PutVoid()), S_OK);
    devhost::Form& other = document->AddForm("Копия");
    CQVKMaster& added = other.AddMaster(object.Get());
    added.InitNew();
    CExpenseMaster& copy = dynamic_cast<CExpenseMaster&>(added);
    // The host refuses the first rate: its reader makes no line and answers -1.
    other.SiteOf(added).RefuseLineAt(1);
    ASSERT_TRUE(copy.LoadFromDocument(storage.Get(), nullptr));

    ASSERT_EQ(copy.Lines().size(), 1u);
    const int32_t restored = copy.Lines().begin()->id;
    const HiddenResourceMap& map = copy.ResourceState().m_mapHiddenResources;
    EXPECT_FALSE(map.contains(-1));
    ASSERT_TRUE(map.contains(restored));
    ASSERT_EQ(map.at(restored).size(), 1u);
    EXPECT_EQ(std::wstring(TextOf(map.at(restored)[0].wcCode)), L"101-0783");
    EXPECT_EQ(copy.ResourceState().m_mapRateSourceIds.at(restored), second->GetLineID());
    EXPECT_FALSE(copy.ResourceState().m_mapRateSourceIds.contains(-1));
}

} // namespace

namespace {

TEST_F(RateLineStorageTest, StoredNumbersComeBackOnlyWithoutAutomaticNumbering)
{
    const ComPtr<devhost::FormLine> first = Add(LT_EXPENSE, &rate);
    const ComPtr<devhost::FormLine> second = Add(LT_EXPENSE, &rate);
    SetLinePropertyInt(first.Get(), 0, 7);
    SetLinePropertyInt(second.Get(), 0, 9);

    // The option travels with the table's properties, which are read before the lines.
    const auto numbersAfterLoad = [&](int autoNumbering, const Bytes* numbering = nullptr) {
        SetMasterPropertyInt(master, Property::AutoNumbering, autoNumbering);
        MemoryStorage saved;
        EXPECT_TRUE(master->SaveToDocument(saved.Get()));
        EXPECT_EQ(saved.Stream(L"LineNumeration"), BytesOf(7, 9));
        if (numbering)
            saved.Put(L"LineNumeration", *numbering);
        ComPtr<IUnknown> object;
        EXPECT_EQ(CreateExpenseTabrelonInstance(nullptr, IID_IUnknown, object.PutVoid()), S_OK);
        CQVKMaster& added = document->AddForm("Копия").AddMaster(object.Get());
        added.InitNew();
        EXPECT_TRUE(added.LoadFromDocument(saved.Get(), nullptr));
        std::vector<int> numbers;
        for (const LineEntry& entry : dynamic_cast<CExpenseMaster&>(added).Lines())
            numbers.push_back(GetLinePropertyInt(entry.line.Get(), 0));
        return numbers;
    };
    EXPECT_THAT(numbersAfterLoad(0), testing::ElementsAre(7, 9));
    EXPECT_THAT(numbersAfterLoad(1), testing::Each(testing::Ne(7)));
    // A list shorter than the lines: those beyond it are read with -1 and keep the number they were made
    // with.
    const Bytes shortList = BytesOf(7);
    const std::vector<int> shortened = numbersAfterLoad(0, &shortList);
    ASSERT_EQ(shortened.size(), 2u);
    EXPECT_EQ(shortened[0], 7);
    EXPECT_NE(shortened[1], 9);
}

} // namespace

namespace {

TEST_F(RateLineStorageTest, ARateWhoseJobKindStreamIsMissingOrCutKeepsTheRestOfItsData)
{
    const ComPtr<devhost::FormLine> line = Add(LT_EXPENSE, &rate);
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    factor.dblSal = 1.2;
    QueryCoefficientList(static_cast<IFormLine*>(line.Get()))->AddFactor(&factor);
    ASSERT_TRUE(master->SaveToDocument(storage.Get()));
    const std::wstring path = L"Lines/" + std::to_wstring(line->GetLineID()) + L"/LineWorkType";
    const Bytes whole = storage.Stream(path);
    for (const bool missing : {true, false}) {
        MemoryStorage damaged = storage.Clone();
        if (missing)
            damaged.Remove(path);
        else
            damaged.Put(path, Bytes(whole.begin(), whole.begin() + 518 + 2));
        CExpenseMaster& copy = Reopen(damaged.Get());
        int32_t id = -1;
        const SINGLE_EXPENSE* loaded = FirstRate(copy, &id);
        ASSERT_NE(loaded, nullptr) << missing;
        EXPECT_EQ(std::wstring(TextOf(loaded->wcCode)), L"01-01-001-01");
        EXPECT_EQ(loaded->iMaterialCount, 2);
        ComPtr<IFormLine> back;
        ASSERT_EQ(copy.GetLine(id, back.Put()), S_OK);
        EXPECT_EQ(QueryCoefficientList(back.Get())->GetCount(), 1) << missing;
    }
}

} // namespace

namespace {

/// Stores a record of its own in place of the rate's and files one hidden resource with it.
class SubstitutingFilter final : public CLineDataFilter
{
public:
    void Prepare(CExpenseMaster&, const _EXTENDED_DATA* record, const std::string&,
                 const std::string&) override
    {
        calls.push_back("prepare");
        substitute = *record;
        CopyText(substitute.Expense.wcCode, WideView(L"99-99-999-99"));
        substitute.Expense.iMaterialCount = 0;
        substitute.Expense.pMaterials = nullptr;
    }
    const _EXTENDED_DATA* Record() override { return &substitute; }
    void ReleaseRecord() override { calls.push_back("release"); }
    void AttachHiddenResources(IFormLine* line, HiddenResourceMap& map) override
    {
        calls.push_back("attach");
        RESOURCE_ENTRY entry{};
        entry.iID = 9;
        map[line->GetLineID()] = {entry};
    }

    _EXTENDED_DATA substitute{};
    std::vector<std::string> calls;
};

TEST_F(RateLineStorageTest, AFilterStoresItsRecordInPlaceOfTheRatesAndFilesItsHiddenResources)
{
    const ComPtr<devhost::FormLine> line = Add(LT_EXPENSE, &rate);
    SubstitutingFilter filter;
    ASSERT_TRUE(master->SaveExpenseLine(storage.Get(), line.Get(), &filter));
    EXPECT_THAT(filter.calls, testing::ElementsAre("prepare", "attach", "release"));
    const Bytes record = storage.Stream(L"SE");
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(record.data())).substr(0, 12), L"99-99-999-99");
    EXPECT_FALSE(storage.Has(L"Mat")) << "the filter's record has no materials";
    EXPECT_TRUE(storage.Has(L"Lbr"));
    const Bytes hidden = storage.Stream(L"HiddenResource/HiddenResourceMaterialMap");
    ASSERT_GE(hidden.size(), 12u);
    EXPECT_EQ(devhost::ValueAt<int32_t>(hidden, 0), line->GetLineID());
    EXPECT_EQ(devhost::ValueAt<int32_t>(hidden, 4), 1);
    EXPECT_EQ(devhost::ValueAt<int32_t>(hidden, 8), 9);
    // The line keeps its own record.
    EXPECT_EQ(std::wstring(TextOf(line->GetData()->Expense.wcCode)), L"01-01-001-01");
}

} // namespace

namespace {

TEST_F(RateLineStorageTest, ARateNamedTwiceInTheDocumentsHiddenResourcesKeepsItsFirstList)
{
    const int32_t id = Add(LT_EXPENSE, &rate)->GetLineID();
    ASSERT_TRUE(master->SaveToDocument(storage.Get()));
    RESOURCE_ENTRY first;
    ClearResourceEntry(first);
    first.iID = 1;
    CopyText(first.wcCode, WideView(L"101-0001"));
    RESOURCE_ENTRY second = first;
    CopyText(second.wcCode, WideView(L"101-0002"));
    // Without a list of its own, the rate takes the document's.
    storage.Remove(L"Lines/" + std::to_wstring(id) + L"/HiddenResource");
    storage.Put(L"HiddenResource/HiddenResourceMaterialMap", BytesOf(2, id, 1, first, id, 1, second));

    CExpenseMaster& copy = Reopen(storage.Get());
    int32_t newId = -1;
    ASSERT_NE(FirstRate(copy, &newId), nullptr);
    ASSERT_EQ(copy.ResourceState().m_mapHiddenResources.count(newId), 1u);
    ASSERT_EQ(copy.ResourceState().m_mapHiddenResources[newId].size(), 1u);
    EXPECT_EQ(std::wstring(TextOf(copy.ResourceState().m_mapHiddenResources[newId][0].wcCode)), L"101-0001");
}

} // namespace

namespace {

TEST_F(RateLineStorageTest, ARateWhoseStoredUnitPriceTheHostCannotCheckIsStillReadWhole)
{
    // A master that rounds prepared unit prices wrote a number as the text of the rate's machine price: the
    // reader asks the host's parser whether the host calculates it, and here the host cannot make one.
    const ComPtr<devhost::FormLine> line = Add(LT_EXPENSE, &rate);
    const int32_t id = line->GetLineID();
    SetLinePrintFlag(static_cast<IFormLine*>(line.Get()), 0);
    RESOURCE_ENTRY hidden;
    ClearResourceEntry(hidden);
    hidden.iID = 5;
    master->ResourceState().m_mapHiddenResources = {{id, {hidden}}};
    ASSERT_TRUE(master->SaveToDocument(storage.Get()));
    const std::wstring path = L"Lines/" + std::to_wstring(id) + L"/";
    storage.Put(path + L"ProjectInstitutes", BytesOf(1, 2, 3, '2', ',', '5'));
    storage.Put(path + L"SourceRoundParameters", BytesOf(1, 2, 2, 2, 2, 0x10000, 0, 0));

    const devhost::SettingsLibrary library;
    // The master's own number check keeps the parser it made first, for the life of the process.
    ASSERT_TRUE(master->ParseNumber("2,5"));
    library.Control().RefuseClass(CLSID_ExpressionParser, S_FALSE);
    CExpenseMaster& copy = Reopen(storage.Get());

    // The check fails alone: the rate keeps its hidden resources, its pairing with the stored rate and
    // what the document load gives every line it restores.
    int32_t newId = -1;
    ASSERT_NE(FirstRate(copy, &newId), nullptr);
    EXPECT_EQ(copy.ResourceState().m_mapHiddenResources.count(newId), 1u);
    EXPECT_EQ(copy.ResourceState().m_mapRateSourceIds.count(newId), 1u);
    ComPtr<IFormLine> back;
    ASSERT_EQ(copy.GetLine(newId, back.Put()), S_OK);
    EXPECT_EQ(GetLinePrintFlag(back.Get()), 0);
}

} // namespace
