// A regional table written into the document storage and read back by a second table on another form:
// every line comes back in its order, under new ids, with the rows of its rate, its flags and additional
// data, and each rate with the hidden resources stored for it.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "master/jobkinds/job_kind_records.h"
#include "devhost/host/values.h"
#include "devhost/reference/reference_server.h"
#include "devhost/storage/compound_file.h"
#include "devhost/storage/memory_storage.h"
#include "host/amount_types.h"
#include "host/expense_master.h"
#include "host/master_data.h"
#include "master/expense/line_kind_table.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/mtsn/regional_line_kinds.h"
#include "tests/master/regional/regional_table.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <new>

namespace {

using devhost::Bytes;
using devhost::CompoundFile;
using devhost::MemoryStorage;
using testing::ElementsAre;

constexpr GUID kItemKey = {0x5a1e0001, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr int kDirectIndexField = 99;

/// The stored streams of a storage, changed by `damage`, in a compound file of their own.
CompoundFile Damaged(IStorage* saved, const std::function<void(std::map<std::wstring, Bytes>&)>& damage)
{
    std::map<std::wstring, Bytes> streams = MemoryStorage::CopyOf(saved).Streams();
    if (damage)
        damage(streams);
    MemoryStorage storage;
    for (const auto& [path, bytes] : streams)
        storage.Put(path, bytes);
    return CompoundFile::CopyOf(storage.Get());
}

class RegionalStorageTest : public RegionalTableTest
{
protected:
    /// Two rates of their own rows, quantity 3 and 2, each with hidden resources, a material under the
    /// first, a text between them and a total at the end; an empty line keeps an item of its own.
    RegionalStorageTest()
    {
        master->Options().addResources = true;
        first = AddRate(3.0, 10.0);
        material = Insert(LT_RESOURCE, 0, At(5)->GetLineID());
        CopyText(FindExpMaterial(material.Get())->wcCode, WideView(L"101-0001"));
        Insert(LT_TEXT);
        SetLinePropertyTextW(master->Lines().Ordered().back(), LineField::Caption, L"Раздел работ");
        second = AddRate(2.0, 25.0);
        empty = Insert(LT_EMPTY);
        const auto value = devhost::MakeValue(devhost::ValueClass::Number);
        ComPtr<IQVCellData> number;
        value->QueryInterface(IID_IQVCellData, number.PutVoid());
        SetValueInt(number.Get(), 17);
        empty->SetAdditionalData(kItemKey, number.Get());
        Insert(LT_TOTAL);
        HiddenResourceMap& hidden = master->ResourceState().m_mapHiddenResources;
        hidden[first->GetLineID()] = {HiddenEntry(2, L"101-0001"), HiddenEntry(3, L"401-0002")};
        hidden[second->GetLineID()] = {HiddenEntry(5, L"ТССЦ-1")};
        master->Recalculate();
    }

    ComPtr<IFormLine> AddRate(double quantity, double salary)
    {
        const ComPtr<IFormLine> rate = Insert(LT_EXPENSE, 2);
        SINGLE_EXPENSE& record = *GetLineExpenseRecord(rate.Get());
        record.dblQuantity = quantity;
        record.dblSalary = salary;
        record.dblMaterials = 4.0;
        return rate;
    }

    /// A new regional table on a form of its own, with a line of its own first so that the stored lines
    /// arrive under other ids, that reads `storage`.
    CTestRegionalMaster& Reopen(IStorage* storage, bool* loaded = nullptr)
    {
        const auto object = MakeCom<CMasterObject<CTestRegionalMaster>>();
        devhost::Form& other = document->AddForm("Копия");
        CQVKMaster& added = other.AddMaster(static_cast<CQVKMaster*>(object.Get()));
        added.InitNew();
        other.InsertLine(added, -1, {kBase + LT_TEXT, 0, 0});
        const bool answer = added.LoadFromDocument(storage, nullptr);
        if (loaded)
            *loaded = answer;
        return *object.Get();
    }

    CTestRegionalMaster& SaveAndReopen(const std::function<void(std::map<std::wstring, Bytes>&)>& damage = {})
    {
        CompoundFile saved;
        EXPECT_TRUE(master->SaveToDocument(saved.Get()));
        const CompoundFile file = Damaged(saved.Get(), damage);
        bool loaded = false;
        CTestRegionalMaster& copy = Reopen(file.Get(), &loaded);
        EXPECT_TRUE(loaded);
        return copy;
    }

    /// The streams as a master without the rows of rates writes them (family mark 0), the rows' streams of
    /// those names left out.
    static void WrittenWithoutRows(std::map<std::wstring, Bytes>& streams,
                                   std::initializer_list<const wchar_t*> rows)
    {
        devhost::Overwrite(streams[L"MasterData"], 36, int32_t{0});
        std::erase_if(streams, [&](const auto& stream) {
            return std::ranges::any_of(rows,
                                       [&](const wchar_t* name) { return stream.first.ends_with(name); });
        });
    }

    /// The lines a table read, without its own first line.
    static std::vector<IFormLine*> ReadLines(CExpenseMaster& table)
    {
        return {table.Lines().Ordered().begin() + 1, table.Lines().Ordered().end()};
    }

    static std::vector<std::pair<int32_t, int32_t>> KindsOf(const std::vector<IFormLine*>& lines)
    {
        std::vector<std::pair<int32_t, int32_t>> kinds;
        for (IFormLine* line : lines) {
            const LINE_TYPE_KEY key = LineKeyOf(line);
            kinds.emplace_back(key.iTypeID - kBase, key.iKey);
        }
        return kinds;
    }

    /// The place of a line in the table.
    std::size_t IndexOf(IFormLine* line) const
    {
        const auto& ordered = master->Lines().Ordered();
        return static_cast<std::size_t>(std::ranges::find(ordered, line) - ordered.begin());
    }

    std::wstring PathOf(IFormLine* line, const wchar_t* name) const
    {
        return L"Lines/" + std::to_wstring(line->GetLineID()) + L"/" + name;
    }

    ComPtr<IFormLine> first;
    ComPtr<IFormLine> material;
    ComPtr<IFormLine> second;
    ComPtr<IFormLine> empty;
};

TEST_F(RegionalStorageTest, TheTableComesBackUnderNewIdsWithTheSameTotals)
{
    CTestRegionalMaster& copy = SaveAndReopen();
    const std::vector<IFormLine*> lines = ReadLines(copy);
    ASSERT_EQ(KindsOf(lines), Kinds()) << "every line, the overhead and profit rows of both rates too";
    const std::size_t secondAt = IndexOf(second.Get());
    IFormLine* firstCopy = lines.front();
    IFormLine* secondCopy = lines.at(secondAt);
    ASSERT_NE(firstCopy->GetLineID(), first->GetLineID());
    ASSERT_NE(secondCopy->GetLineID(), second->GetLineID());

    // Each rate has the hidden resources stored for it, and is known by the id it was stored under.
    const HiddenResourceMap& hidden = copy.ResourceState().m_mapHiddenResources;
    ASSERT_TRUE(hidden.contains(firstCopy->GetLineID()));
    EXPECT_EQ(hidden.at(firstCopy->GetLineID()).size(), 2u);
    EXPECT_STREQ(hidden.at(firstCopy->GetLineID())[1].wcCode, L"401-0002");
    ASSERT_TRUE(hidden.contains(secondCopy->GetLineID()));
    EXPECT_STREQ(hidden.at(secondCopy->GetLineID())[0].wcCode, L"ТССЦ-1");
    EXPECT_EQ(copy.ResourceState().m_mapStoredLineIds.at(firstCopy->GetLineID()), first->GetLineID());

    // The material is linked to the rate read before it; the text and the empty line's item are back.
    EXPECT_EQ(FindExpMaterial(lines.at(IndexOf(material.Get())))->liExpenceLineID, firstCopy->GetLineID());
    const auto kinds = Kinds();
    const auto text = std::ranges::find(kinds, std::pair<int32_t, int32_t>{LT_TEXT, 0});
    ASSERT_NE(text, kinds.end());
    EXPECT_EQ(GetLinePropertyText(lines.at(text - kinds.begin()), LineField::Caption), L"Раздел работ");
    ComPtr<IUnknown> item;
    lines.at(IndexOf(empty.Get()))->GetAdditionalData(kItemKey, item.Put());
    EXPECT_NE(item, nullptr) << "a line made anew keeps what was stored with it";

    // Recalculated, the copy has the same figures, line by line, and the same amounts: wages 3 x 10 and
    // 2 x 25, materials 3 x 4 and 2 x 4, and overhead and profit each as much as the wages of their rate.
    ASSERT_GT(GetLineExpenseRecord(first.Get())->dblDirectTotal, 0.0);
    EXPECT_DOUBLE_EQ(master->GetAmountOfType(AT_DIRECT, 0), 260.0);
    copy.Recalculate();
    EXPECT_DOUBLE_EQ(copy.GetAmountOfType(AT_DIRECT, 0), 260.0);
    EXPECT_DOUBLE_EQ(copy.GetAmountOfType(AT_SALARY, 0), 80.0);
    EXPECT_DOUBLE_EQ(copy.GetAmountOfType(AT_MATERIALS, 0), 20.0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        IFormLine* original = At(i);
        if (const SINGLE_EXPENSE* rate = GetLineExpenseRecord(original)) {
            EXPECT_EQ(GetLineExpenseRecord(lines[i])->dblDirectTotal, rate->dblDirectTotal) << "line " << i;
        }
        if (const COST_PROFIT_DATA* row = FindSpecialLineData(original)) {
            ASSERT_NE(FindSpecialLineData(lines[i]), nullptr) << "line " << i;
            EXPECT_EQ(FindSpecialLineData(lines[i])->dblTotal, row->dblTotal) << "line " << i;
        }
    }
}

TEST_F(RegionalStorageTest, TheLineOfAMaterialAfterTheTotalOfItsRateComesBackAsTheRatesOwn)
{
    // The second rate is of collection 1: its returnable material has its line after the rate's total.
    CopyText(GetLineExpenseRecord(second.Get())->wcCode, WideView(L"1.2-3"));
    EXPENSE_MATERIAL back{};
    CopyText(back.wcCode, WideView(L"101-0782"));
    back.fUsed = UM_BACK;
    back.dblRate = 0.5;
    int32_t position = 0;
    QueryExpenseLine(second.Get())->AddMaterial(&back, -1, &position);
    master->Recalculate();
    const auto kinds = Kinds();
    const auto backAt = std::ranges::find(kinds, std::pair<int32_t, int32_t>{LT_RESOURCE_BACK, 0});
    ASSERT_NE(backAt, kinds.end());
    const std::size_t place = static_cast<std::size_t>(backAt - kinds.begin());
    ASSERT_EQ(kinds.at(place - 1).first, LT_EXP_TOTAL);

    CTestRegionalMaster& copy = SaveAndReopen();
    const std::vector<IFormLine*> lines = ReadLines(copy);
    ASSERT_EQ(KindsOf(lines), kinds);
    const ComPtr<IFormLine> line = lines.at(place);
    copy.Recalculate();
    copy.Recalculate();

    // Still the line that was read, in its place, showing the material of the rate read before it.
    const std::vector<IFormLine*> after = ReadLines(copy);
    ASSERT_EQ(KindsOf(after), kinds);
    EXPECT_EQ(after.at(place), line.Get());
    const EXP_MATERIAL* record = FindExpMaterial(line.Get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->liExpenceLineID, lines.at(IndexOf(second.Get()))->GetLineID());
    EXPECT_EQ(TextOf(record->wcCode), L"101-0782");
}

TEST_F(RegionalStorageTest, ARateStoresItsDirectIndexAndVariantButNoRoundingOrHiddenResources)
{
    SetLinePropertyDouble(second.Get(), kDirectIndexField, 1.15);
    MemoryStorage saved;
    ASSERT_TRUE(master->SaveToDocument(saved.Get()));
    EXPECT_EQ(saved.Stream(PathOf(first.Get(), L"DirectIndex")), devhost::BytesOf(0.0))
        << "a rate without the property stores 0";
    EXPECT_EQ(saved.Stream(PathOf(second.Get(), L"DirectIndex")), devhost::BytesOf(1.15));
    EXPECT_EQ(saved.Stream(PathOf(first.Get(), L"TypeIndex")), devhost::BytesOf(int32_t{2}));
    EXPECT_EQ(saved.Stream(PathOf(first.Get(), L"LineIndex")), devhost::BytesOf(int32_t{2}));
    EXPECT_FALSE(saved.Has(PathOf(first.Get(), L"SourceRoundParameters")));
    EXPECT_FALSE(saved.Has(PathOf(first.Get(), L"HiddenResource/HiddenResourceMaterialMap")));
    EXPECT_EQ(devhost::ValueAt<int32_t>(saved.Stream(L"MasterData"), 36), 1) << "the family mark";
    EXPECT_EQ(devhost::ValueAt<GUID>(saved.Stream(L"MasterData"), 0), CTestRegionalMaster::kClassId);
    EXPECT_TRUE(saved.Has(L"CompatibleData2"));
    EXPECT_FALSE(saved.Has(L"LinesDesign/" + std::to_wstring(first->GetLineID())));

    // Without its stream the index reads as 1.
    const CompoundFile file = Damaged(saved.Get(), [&](std::map<std::wstring, Bytes>& streams) {
        streams.erase(PathOf(second.Get(), L"DirectIndex"));
    });
    CTestRegionalMaster& copy = Reopen(file.Get());
    const std::vector<IFormLine*> lines = ReadLines(copy);
    EXPECT_EQ(GetLinePropertyDouble(lines.front(), kDirectIndexField), 0.0);
    EXPECT_EQ(GetLinePropertyDouble(lines.at(IndexOf(second.Get())), kDirectIndexField), 1.0);
}

TEST_F(RegionalStorageTest, ARateThatCannotBeMadeCostsOnlyItsOwnHiddenResources)
{
    // The first rate names a variant that the master has no type of: its reader makes no line.
    CTestRegionalMaster& copy = SaveAndReopen([&](std::map<std::wstring, Bytes>& streams) {
        streams[PathOf(first.Get(), L"TypeIndex")] = devhost::BytesOf(int32_t{9});
    });
    const std::vector<IFormLine*> lines = ReadLines(copy);
    ASSERT_EQ(lines.size(), master->Lines().size() - 1);
    IFormLine* secondCopy = lines.at(IndexOf(second.Get()) - 1);
    ASSERT_TRUE(IsRateLine(copy, secondCopy));
    const HiddenResourceMap& hidden = copy.ResourceState().m_mapHiddenResources;
    ASSERT_EQ(hidden.size(), 1u);
    ASSERT_TRUE(hidden.contains(secondCopy->GetLineID()));
    EXPECT_STREQ(hidden.at(secondCopy->GetLineID())[0].wcCode, L"ТССЦ-1");
    EXPECT_FALSE(hidden.contains(-1));
}

TEST_F(RegionalStorageTest, ALineOfWhichNothingCanBeMadeIsToldToTheHostAsLost)
{
    const auto kinds = Kinds();
    const auto text = std::ranges::find(kinds, std::pair<int32_t, int32_t>{LT_TEXT, 0});
    ASSERT_NE(text, kinds.end());
    IFormLine* textLine = At(static_cast<std::size_t>(text - kinds.begin()));
    const struct
    {
        const char* damage;
        std::function<void(std::map<std::wstring, Bytes>&)> apply;
    } cases[] = {
        {"a rate of a variant the master has no type of",
         [&](auto& streams) { streams[PathOf(second.Get(), L"TypeIndex")] = devhost::BytesOf(int32_t{9}); }},
        {"a type code of no kind of line",
         [&](auto& streams) { streams[PathOf(textLine, L"Type")] = devhost::BytesOf(int32_t{0x7FFFFFFF}); }},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.damage);
        const size_t logged = host.Log().size();
        CTestRegionalMaster& copy = SaveAndReopen(one.apply);
        EXPECT_LT(ReadLines(copy).size(), master->Lines().size());
        std::vector<std::wstring> notes;
        for (size_t i = logged; i < host.Log().size(); ++i)
            notes.push_back(host.Log()[i].text);
        EXPECT_THAT(notes, testing::Contains(testing::HasSubstr(L"были утеряны строки - 1")));
    }
}

TEST_F(RegionalStorageTest, LinesThatADamagedLineCountLeavesOutAreToldToTheHostAsLost)
{
    const size_t stored = master->Lines().size();
    const size_t logged = host.Log().size();
    CTestRegionalMaster& copy = SaveAndReopen([&](auto& streams) {
        devhost::Overwrite(streams[L"MasterData"], offsetof(MASTER_DATA, iLineCount),
                           static_cast<int32_t>(stored - 3));
    });
    EXPECT_EQ(ReadLines(copy).size(), stored - 3);
    std::vector<std::wstring> notes;
    for (size_t i = logged; i < host.Log().size(); ++i)
        notes.push_back(host.Log()[i].text);
    EXPECT_THAT(notes, testing::Contains(testing::HasSubstr(L"были утеряны строки - 3.")));
}

TEST_F(RegionalStorageTest, ALabourLineWhoseRecordNamesNoLabourOfItsRateIsToldToTheHostAsLost)
{
    UseSampleBases();
    devhost::ReferenceServer server;
    server.script.chosenRates = {{devhost::sample::kExcavation}};
    Insert(LT_EXPENSE, 0);
    const auto kinds = Kinds();
    const auto labour = std::ranges::find(kinds, std::pair<int32_t, int32_t>{LT_LABOUR_RESOURCE, 0});
    ASSERT_NE(labour, kinds.end());
    IFormLine* labourLine = At(static_cast<std::size_t>(labour - kinds.begin()));

    CTestRegionalMaster& sound = SaveAndReopen();
    EXPECT_EQ(KindsOf(ReadLines(sound)), kinds) << "a labour line of its rate comes back";

    const size_t logged = host.Log().size();
    CTestRegionalMaster& copy = SaveAndReopen([&](std::map<std::wstring, Bytes>& streams) {
        // The labour's code is one that its rate does not have.
        Bytes& stream = streams[PathOf(labourLine, L"LabourCost")];
        ASSERT_GE(stream.size(), sizeof(LabourCost));
        std::fill(stream.begin(), stream.begin() + sizeof LabourCost::wcCode, 0x55);
    });
    EXPECT_EQ(ReadLines(copy).size(), kinds.size() - 1);
    std::vector<std::wstring> notes;
    for (size_t i = logged; i < host.Log().size(); ++i)
        notes.push_back(host.Log()[i].text);
    EXPECT_THAT(notes, testing::Contains(testing::HasSubstr(L"были утеряны строки - 1")));
}

TEST_F(RegionalStorageTest, AMaterialLineOfARateThatLostItsMaterialsIsToldToTheHostAsLost)
{
    host.ClearLog();
    CTestRegionalMaster& copy = SaveAndReopen([&](std::map<std::wstring, Bytes>& streams) {
        ASSERT_EQ(streams.erase(PathOf(first.Get(), L"Mat")), 1u);
    });
    EXPECT_THAT(host.LogTexts(), testing::Contains(testing::HasSubstr(L"были утеряны строки - 1")));
    // The material names one that its rate no longer has.
    std::vector<std::pair<int32_t, int32_t>> kept = Kinds();
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(IndexOf(material.Get())));
    EXPECT_EQ(KindsOf(ReadLines(copy)), kept);
    EXPECT_EQ(GetLineExpenseRecord(ReadLines(copy).front())->iMaterialCount, 0);
    copy.Recalculate();
    EXPECT_EQ(KindsOf(ReadLines(copy)), kept) << "a recalculation takes no line away unsaid";
}

TEST_F(RegionalStorageTest, CountsBeyondTheStoredBytesReadOnlyWhatIsThere)
{
    CTestRegionalMaster& copy = SaveAndReopen([&](std::map<std::wstring, Bytes>& streams) {
        // The first rate's list claims a thousand entries, and the coefficient list of the second a million.
        Bytes& map = streams[L"HiddenResource/HiddenResourceMaterialMap"];
        devhost::Overwrite(map, 8, int32_t{1000});
        Bytes& coefficients = streams[PathOf(second.Get(), L"Coeff")];
        devhost::Overwrite(coefficients, 0, int32_t{1000000});
    });
    const std::vector<IFormLine*> lines = ReadLines(copy);
    ASSERT_EQ(KindsOf(lines), Kinds());
    // The first list runs to the end of the stream: the rates it cuts off get nothing, none gets another's.
    const HiddenResourceMap& hidden = copy.ResourceState().m_mapHiddenResources;
    EXPECT_FALSE(hidden.contains(lines.at(IndexOf(second.Get()))->GetLineID()));
    if (const auto found = hidden.find(lines.front()->GetLineID()); found != hidden.end()) {
        EXPECT_LE(found->second.size(), 3u);
    }
    // The coefficients stored are all taken, the four base ones of overhead and profit join them, and the
    // count beyond them costs nothing else.
    const auto stored = QueryCoefficientList(second.Get());
    const auto read = QueryCoefficientList(lines.at(IndexOf(second.Get())));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetCount(), stored->GetCount() + 4);
}

TEST_F(RegionalStorageTest, ATableOfAMasterWithoutTheRowsGetsThemAfterTheLoad)
{
    // Its rates came without their rows.
    CTestRegionalMaster& copy = SaveAndReopen([&](std::map<std::wstring, Bytes>& streams) {
        WrittenWithoutRows(streams, {L"/Component", L"/Cost", L"/Profit", L"/LabourCost", L"/ExpTotal"});
    });
    const std::vector<IFormLine*> lines = ReadLines(copy);
    std::size_t rows = 0;
    for (IFormLine* line : lines)
        rows += FindSpecialLineData(line) &&
                FindSpecialLineData(line)->iExpenseLineID == lines.front()->GetLineID();
    EXPECT_GE(rows, 1u) << "the first rate has its rows again";
}

TEST_F(RegionalStorageTest, ARateThatCameWithSomeOfItsRowsGetsTheOthersEachOnceInItsPlace)
{
    // Its rates came with their components alone.
    CTestRegionalMaster& copy = SaveAndReopen([&](std::map<std::wstring, Bytes>& streams) {
        WrittenWithoutRows(streams, {L"/Cost", L"/Profit", L"/LabourCost", L"/ExpTotal"});
    });
    EXPECT_EQ(KindsOf(ReadLines(copy)), Kinds()) << "each row once, after the components and the material";
}

TEST_F(RegionalStorageTest, ARateWithoutItsBaseOverheadAndProfitGetsThemOnLoad)
{
    // The second rate's list holds the base profit already; the first has no list stored at all.
    EXPENSE_FACTOR profit = MakeNeutralFactor();
    profit.iType = SI_PROFIT_BASE;
    profit.dblDir = 0.7;
    QueryCoefficientList(second.Get())->AddFactor(&profit);
    CTestRegionalMaster& copy = SaveAndReopen(
        [&](std::map<std::wstring, Bytes>& streams) { streams.erase(PathOf(first.Get(), L"Coeff")); });
    const std::vector<IFormLine*> lines = ReadLines(copy);
    const auto typesOf = [](IFormLine* line) {
        std::vector<int32_t> types;
        for (const EXPENSE_FACTOR& factor : ReadLineFactors(*QueryCoefficientList(line).Get()))
            types.push_back(factor.iType);
        return types;
    };
    const std::vector<int32_t> firstTypes = typesOf(lines.front());
    for (const int32_t type :
         {SI_OVERHEAD_BASE, SI_PROFIT_BASE, SI_MACH_SALARY_OVERHEAD_BASE, SI_MACH_SALARY_PROFIT_BASE})
        EXPECT_EQ(std::ranges::count(firstTypes, type), 1) << type;
    const std::vector<int32_t> secondTypes = typesOf(lines.at(IndexOf(second.Get())));
    EXPECT_EQ(std::ranges::count(secondTypes, SI_PROFIT_BASE), 1) << "the stored one, not a second";
    EXPECT_EQ(std::ranges::count(secondTypes, SI_OVERHEAD_BASE), 1);
}

/// A table whose coefficient refresh before a save, and whose regrouping after a load, throw what the test
/// asks for.
class ThrowingRegionalMaster : public CTestRegionalMaster
{
public:
    void RefreshAllRateFactors() override { Throw(); }
    void RegroupRateCoefficients() override { Throw(); }

    void (*thrower)() = nullptr;

private:
    void Throw()
    {
        if (thrower)
            thrower();
    }
};

TEST(RegionalStorage, AFailureOfTheSaveOrLoadIsAnsweredAndNotThrown)
{
    const struct
    {
        const char* what;
        void (*thrower)();
    } failures[] = {
        {"a COM error", [] { throw ECOMError(E_OUTOFMEMORY); }},
        {"no memory", [] { throw std::bad_alloc(); }},
        {"a broken precondition", [] { throw Exception(); }},
    };
    for (const auto& failure : failures) {
        const auto table = MakeCom<CMasterObject<ThrowingRegionalMaster>>();
        MemoryStorage storage;
        EXPECT_TRUE(table->SaveToDocument(storage.Get())) << failure.what;
        table->thrower = failure.thrower;
        bool saved = true;
        EXPECT_NO_THROW(saved = table->SaveToDocument(storage.Get())) << failure.what;
        EXPECT_FALSE(saved) << failure.what;
        EXPECT_FALSE(table->SaveToDocument(nullptr)) << failure.what;

        // The test class is none of the known masters, so its load regroups the coefficients, which throws.
        const auto reopened = MakeCom<CMasterObject<ThrowingRegionalMaster>>();
        reopened->thrower = failure.thrower;
        bool loaded = true;
        EXPECT_NO_THROW(loaded = reopened->LoadFromDocument(storage.Get(), nullptr)) << failure.what;
        EXPECT_FALSE(loaded) << failure.what;
    }
}

TEST_F(RegionalStorageTest, ASpecialLineWhoseRateHasNotWhatItShowsIsToldToTheHostAsLost)
{
    // A damaged type code makes the first rate's profit row a line of its other materials, which that rate
    // has none of.
    const auto kinds = Kinds();
    const auto profit = std::ranges::find(kinds, std::pair<int32_t, int32_t>{LT_PROFIT, 0});
    ASSERT_NE(profit, kinds.end());
    IFormLine* profitLine = At(static_cast<std::size_t>(profit - kinds.begin()));
    const int32_t otherMaterials = master->LineKinds().Row(LT_OTHER_MATERIALS).typeCode;
    const size_t logged = host.Log().size();
    CTestRegionalMaster& copy = SaveAndReopen(
        [&](auto& streams) { streams[PathOf(profitLine, L"Type")] = devhost::BytesOf(otherMaterials); });
    const size_t loaded = ReadLines(copy).size();
    EXPECT_EQ(loaded, kinds.size() - 1);
    std::vector<std::wstring> notes;
    for (size_t i = logged; i < host.Log().size(); ++i)
        notes.push_back(host.Log()[i].text);
    EXPECT_THAT(notes, testing::Contains(testing::HasSubstr(L"были утеряны строки - 1")));
    copy.Recalculate();
    EXPECT_EQ(ReadLines(copy).size(), loaded) << "no line goes unsaid at the recalculation";
}

} // namespace
