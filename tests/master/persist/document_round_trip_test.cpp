// A table of every kind of line, with what its lines and its rates carry, saved by the host into real
// compound files and brought back through Corvant.dll.

#include "common/copy_context.h"
#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/text.h"
#include "devhost/host/form_line.h"
#include "devhost/host/values.h"
#include "devhost/storage/compound_file.h"
#include "devhost/storage/memory_storage.h"
#include "devhost/module_dll.h"
#include "host/amount_types.h"
#include "host/copy_context.h"
#include "host/expense_factor.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/machine_aux.h"
#include "host/resource_entry.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cwchar>
#include <map>

namespace {

using devhost::Bytes;
using devhost::CompoundFile;
using devhost::MemoryStorage;

constexpr int32_t kBase = 4900;
constexpr int32_t kUnitCostCell = 5;
constexpr int32_t kCurrentCostCell = 6;
constexpr GUID kItemKey = {0x5A5A5A5A, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID kMaterialIdentity = {0x0A0A0A0A, 0x3333, 0x4444, {8, 7, 6, 5, 4, 3, 2, 1}};
/// New lines of the copy are numbered from here, far from the ids of the first table.
constexpr int32_t kCopyIds = 1000;

/// What a user sees of a line: its kind, its cells and the totals of its record.
struct LineView
{
    int32_t kind;
    std::map<int32_t, std::wstring> cells;
    std::vector<double> totals;
    bool operator==(const LineView&) const = default;
};

void PrintTo(const LineView& view, std::ostream* out)
{
    *out << "kind " << view.kind << ":";
    for (const auto& [field, text] : view.cells)
        *out << " " << field << "='" << ToAnsi(text) << "'";
    for (const double total : view.totals)
        *out << " " << total;
}

class DocumentRoundTripTest : public HostTest
{
protected:
    ComPtr<IFormLine> Insert(int32_t kind, int32_t variant = 0)
    {
        try {
            return form.InsertLine(table, -1, {kBase + kind, 0, variant});
        } catch (...) {
            ADD_FAILURE() << "no line of kind " << kind;
            throw;
        }
    }

    /// With resource lines the rate shows its materials as lines of their own; without them it keeps the
    /// machinists' wages of its machines.
    void BuildTable(bool resourceLines = false)
    {
        addResources = resourceLines;
        SetMasterPropertyInt(&table, Property::AddWithUnusedMaterials, addResources ? 1 : 0);
        Insert(LT_TABLE_HEADER);
        Insert(LT_TABLE_SUBHEADER);
        Insert(LT_SECTION);
        rate = Insert(LT_EXPENSE);
        ASSERT_NE(rate, nullptr);
        FillRate(rate.Get());
        const auto material = Insert(LT_MATERIAL);
        FillMaterial(material.Get());
        Insert(LT_MACHINE);
        Insert(LT_TRANSPORT);
        Insert(LT_LOAD_UNLOAD, 1);
        Insert(LT_BACK_TOTAL);
        const auto text = Insert(LT_TEXT);
        SetLinePropertyText(text.Get(), 0, L"Примечание к разделу");
        text->SetCellShort(0, 7);
        text->SetCellAttribute1(0, 0xFF0000);
        text->SetLineValue(5);
        Insert(LT_EMPTY);
        Insert(LT_SPEC_RATES);
        Insert(LT_ADDITIONAL_SUM);
        const auto factorLine = Insert(LT_FACTOR);
        _EXTENDED_DATA factorRecord{};
        factorRecord.iType = RecordType::Expense;
        std::wcscpy(factorRecord.Expense.wcName, L"Коэффициент на стесненность");
        ThrowIfFailed(factorLine->SetData(&factorRecord));
        EXPENSE_FACTOR tightness = MakeNeutralFactor();
        tightness.iType = SI_TIGHTNESS;
        tightness.dblSal = 1.15;
        QueryCoefficientList(factorLine.Get())->AddFactor(&tightness);
        Insert(LT_TOTAL);

        const auto model = QueryAs<IExpenseMaster>(&table);
        RESOURCE_ENTRY hidden{};
        hidden.iID = 3;
        hidden.iKind = 1;
        std::wcscpy(hidden.wcCode, L"101-0782");
        (*model->GetHiddenResourceMap())[rate->GetLineID()] = {hidden};
        EXPRES_ITEM wage{};
        wage.iPos = 2;
        std::wcscpy(wage.wcCode, L"МАШ-1");
        wage.dblMachSalary = 12.5;
        wage.dblValue = 3.0;
        (*model->GetExpResMap())[rate->GetLineID()] = {wage};

        auto* shown = static_cast<devhost::FormLine*>(rate.Get());
        shown->SetAdditionalData(kItemKey, Number(42).Get());
        material->SetCellShort(1, 7);
        material->SetCellAttribute1(1, 0xFF0000);
        material->SetLineValue(5);
        table.Recalculate();
    }

    /// 4 units at 10, known to the host by the identity of its record.
    static void FillMaterial(IFormLine* line)
    {
        _EXTENDED_DATA* data = line->GetData();
        ASSERT_TRUE(data && data->iType == RecordType::Blocks && data->Blocks.pBlocks[LineBlock::Record]);
        auto& record = *static_cast<EXP_MATERIAL2*>(data->Blocks.pBlocks[LineBlock::Record]);
        record.dblPrice = 10;
        record.dblQuantity = 4;
        record.wcIDFlag = IdentityMarker::First;
        record.guidID = kMaterialIdentity;
    }

    void FillRate(IFormLine* line)
    {
        _EXTENDED_DATA labour{};
        labour.iType = RecordType::Labour;
        std::wcscpy(labour.Labour.wcCode, L"1");
        labour.Labour.dblCost = 1.5;
        labour.Labour.dblAverageGrade = 3.5;
        labour.Labour.iPos = 1;
        _EXTENDED_DATA machine{};
        machine.iType = RecordType::Machine;
        std::wcscpy(machine.Machine.wcCode, L"МАШ-1");
        machine.Machine.dblRate = 0.2;
        machine.Machine.dblPrice = 80;
        machine.Machine.iPos = 2;
        _EXTENDED_DATA material{};
        material.iType = RecordType::Material;
        std::wcscpy(material.Material.wcCode, L"101-0782");
        material.Material.dblRate = 1.1;
        material.Material.dblPrice = 125.75;
        material.Material.iPos = 3;
        _EXTENDED_DATA materials[2] = {material, material};
        std::wcscpy(materials[1].Material.wcCode, L"101-1000");
        materials[1].Material.iPos = 4;
        materials[1].Material.fUsed = UM_BACK;
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        SINGLE_EXPENSE& expense = data.Expense;
        std::wcscpy(expense.wcCode, L"01-01-001-01");
        std::wcscpy(expense.wcName, L"Кладка стен");
        expense.dblDirectCost = 100;
        expense.dblSalary = 20;
        expense.dblMachines = 30;
        expense.dblQuantity = 2.5;
        expense.iLabourCount = 1;
        expense.pLabourCosts = &labour;
        expense.iMachineCount = 1;
        expense.pMachines = &machine;
        expense.iMaterialCount = 2;
        expense.pMaterials = materials;
        ThrowIfFailed(line->SetData(&data));
        EXPENSE_FACTOR factor = MakeNeutralFactor();
        CopyText(factor.wcName, WideView(L"Зимнее удорожание"));
        factor.dblSal = 1.2;
        ASSERT_NE(QueryCoefficientList(line), nullptr);
        QueryCoefficientList(line)->AddFactor(&factor);
        JOBKIND_RECORD jobKind = NoJobKind();
        jobKind.iID = 5;
        CopyText(jobKind.wcName, WideView(L"Земляные работы"));
        ASSERT_NE(QueryAs<IJobKindData>(line), nullptr);
        QueryAs<IJobKindData>(line)->SetIndexingJobKind(&jobKind);
        line->SetDefiner(3);
    }

    static ComPtr<IQVCellData> Number(int value)
    {
        ComPtr<IQVCellData> number;
        devhost::MakeValue(devhost::ValueClass::Number)->QueryInterface(IID_IQVCellData, number.PutVoid());
        SetValueInt(number.Get(), value);
        return number;
    }

    std::vector<LineView> ViewOf(CQVKMaster& master)
    {
        std::vector<LineView> views;
        for (const int32_t id : LineIds(master)) {
            ComPtr<IFormLine> line;
            ThrowIfFailed(master.GetLine(id, line.Put()));
            LineView view{GetLineType(line.Get()) - kBase, {}, {}};
            CountedArray<int32_t> fields{};
            line->GetPropertyIds(&fields.items, &fields.count);
            const TaskArray<int32_t> owned = TaskArray<int32_t>::Adopt(fields);
            for (const int32_t field : owned)
                if (field != 0) // the position number, which follows the table
                    view.cells[field] = GetLinePropertyText(line.Get(), field);
            if (const _EXTENDED_DATA* data = line->GetData(); data && data->iType == RecordType::Expense)
                view.totals = {data->Expense.dblDirectTotal, data->Expense.dblSalaryTotal,
                               data->Expense.dblMachinesTotal, data->Expense.dblMaterialsTotal};
            views.push_back(std::move(view));
        }
        return views;
    }

    /// A new table on a form of its own whose line ids start after `firstId`, loaded from the storage and
    /// recalculated.
    CQVKMaster& Reopen(IStorage* storage, int32_t firstId, ICopyContext* clone = nullptr)
    {
        devhost::Form& other = document->AddForm("Копия");
        other.NoteLineId(firstId);
        CQVKMaster& copy = AddCostTable(other);
        SetMasterPropertyInt(&copy, Property::AddWithUnusedMaterials, addResources ? 1 : 0);
        EXPECT_TRUE(copy.LoadFromDocument(storage, clone));
        copy.Recalculate();
        return copy;
    }

    /// The totals of the table, worked by hand and scaled to thousands as the master reports them. The rate:
    /// 100 x 2,5 = 250 direct, wages 20 x 2,5 x 1,2 (its coefficient) = 60, machines 30 x 2,5 = 75; the
    /// material line, an unaccounted material, 10 x 4 = 40 apart from the direct cost. Shown as a line of its
    /// own, the rate's unaccounted material adds 1,1 x 2,5 x 125,75 = 345,81 there (its returnable one goes
    /// elsewhere). The other lines cost nothing.
    void ExpectHandWorkedAmounts(CQVKMaster& master) const
    {
        EXPECT_DOUBLE_EQ(WholeAmount(master, AT_DIRECT), 250'000.0);
        EXPECT_DOUBLE_EQ(WholeAmount(master, AT_SALARY), 60'000.0);
        EXPECT_DOUBLE_EQ(WholeAmount(master, AT_MACHINES), 75'000.0);
        EXPECT_DOUBLE_EQ(WholeAmount(master, AT_MATERIALS), 0.0);
        EXPECT_DOUBLE_EQ(WholeAmount(master, AT_UNUSED_MATERIALS), addResources ? 385'810.0 : 40'000.0);
    }

    /// The rate's cells of unit and current cost, worked as above.
    void ExpectHandWorkedRateCells(CQVKMaster& master)
    {
        for (const int32_t id : LineIds(master)) {
            ComPtr<IFormLine> line;
            ThrowIfFailed(master.GetLine(id, line.Put()));
            if (GetLineType(line.Get()) != kBase + LT_EXPENSE)
                continue;
            EXPECT_DOUBLE_EQ(GetLinePropertyDouble(line.Get(), kUnitCostCell), 100.0);
            EXPECT_DOUBLE_EQ(GetLinePropertyDouble(line.Get(), kCurrentCostCell), 250.0);
        }
    }

    /// The amount of a type over the whole table.
    static double WholeAmount(CQVKMaster& master, int32_t type)
    {
        const AMOUNT_KEY key{0, -2, -2, type};
        return master.GetAmount(&key);
    }

    static std::vector<double> AmountsOf(CQVKMaster& master)
    {
        std::vector<double> amounts;
        for (int32_t type = 0; type <= AT_TOTAL_VALUE; ++type)
            amounts.push_back(WholeAmount(master, type));
        return amounts;
    }

    /// Saves the table into real compound files and opens it in a new table, whose lines must show what
    /// the table's did; answers that table.
    CQVKMaster& CheckRoundTrip();
    /// Saved for a host document of that version, with the settings version written, the table opens by
    /// the host's road and is saved again to the same settings streams.
    void CheckDocumentVersion(int32_t documentVersion, int32_t written);

    CQVKMaster& table = AddCostTable();
    ComPtr<IFormLine> rate;
    bool addResources = false;
};

/// The streams of a table storage with its line ids put back to those of the first table.
std::map<std::wstring, Bytes> WithIdsOf(const std::map<std::wstring, Bytes>& streams,
                                        const std::map<int32_t, int32_t>& toFirst)
{
    std::map<std::wstring, Bytes> renamed;
    for (const auto& [storedPath, storedBytes] : streams) {
        std::wstring path = storedPath;
        Bytes bytes = storedBytes;
        for (const auto& [id, first] : toFirst) {
            const std::wstring from = L"/" + std::to_wstring(id) + L"/";
            if (const auto at = path.find(from); at != std::wstring::npos)
                path.replace(at, from.size(), L"/" + std::to_wstring(first) + L"/");
            const std::wstring leaf = L"/" + std::to_wstring(id);
            if (path.ends_with(leaf) && path.starts_with(L"LinesDesign"))
                path.replace(path.size() - leaf.size(), leaf.size(), L"/" + std::to_wstring(first));
        }
        // Ids lie in int32 fields at multiples of four: line lists, keys, owners, and minus the id of a
        // material line.
        for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
            const auto value = devhost::ValueAt<int32_t>(bytes, at);
            if (const auto found = toFirst.find(value < 0 ? -value : value); found != toFirst.end())
                devhost::Overwrite(bytes, at, value < 0 ? -found->second : found->second);
        }
        renamed[path] = std::move(bytes);
    }
    return renamed;
}

/// The cells that both lines show, side by side: the stand-in host makes a field that its line type does not
/// list only when it is written.
std::vector<LineView> SharedCells(const std::vector<LineView>& views, const std::vector<LineView>& others)
{
    std::vector<LineView> shared;
    for (std::size_t i = 0; i < views.size() && i < others.size(); ++i) {
        LineView view = views[i];
        std::erase_if(view.cells, [&](const auto& cell) { return !others[i].cells.contains(cell.first); });
        shared.push_back(std::move(view));
    }
    return shared;
}

/// The streams of a table storage, without what names the master, its form and the host's line objects:
/// the header's master and form ids, and the identity that ends each line's design.
std::map<std::wstring, Bytes> StreamsOf(IStorage* storage)
{
    std::map<std::wstring, Bytes> streams = MemoryStorage::CopyOf(storage).Streams();
    Bytes& header = streams.at(L"MasterData");
    devhost::Overwrite(header, 16, int32_t{0});
    devhost::Overwrite(header, 40, int32_t{0});
    for (auto& [path, bytes] : streams)
        if (path.starts_with(L"LinesDesign/") && bytes.size() >= sizeof(GUID))
            devhost::Overwrite(bytes, bytes.size() - sizeof(GUID), GUID{});
    return streams;
}

CQVKMaster& DocumentRoundTripTest::CheckRoundTrip()
{
    ExpectHandWorkedAmounts(table);
    ExpectHandWorkedRateCells(table);
    const std::vector<LineView> before = ViewOf(table);
    const std::vector<double> amounts = AmountsOf(table);

    // Saved into real compound files, the bytes of the table's file reopened in a new one.
    CompoundFile own;
    CompoundFile stored;
    EXPECT_TRUE(devhost::Form::SaveMaster(table, own.Get(), stored.Get()));
    const CompoundFile reopened(stored.Image());

    CQVKMaster& copy = Reopen(reopened.Get(), kCopyIds);
    const std::vector<LineView> after = ViewOf(copy);
    const std::vector<LineView> shownAfter = SharedCells(after, before);
    const std::vector<LineView> shownBefore = SharedCells(before, after);
    EXPECT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < shownAfter.size() && i < shownBefore.size(); ++i)
        EXPECT_EQ(shownAfter[i], shownBefore[i]) << "line " << i;
    EXPECT_EQ(AmountsOf(copy), amounts);
    ExpectHandWorkedAmounts(copy);
    ExpectHandWorkedRateCells(copy);
    for (const int32_t id : LineIds(copy))
        EXPECT_GT(id, kCopyIds);

    // A table that was loaded once is saved, loaded and saved again to the same streams, ids aside.
    CompoundFile second;
    EXPECT_TRUE(copy.SaveToDocument(second.Get()));
    CQVKMaster& again = Reopen(second.Get(), 2 * kCopyIds);
    CompoundFile third;
    EXPECT_TRUE(again.SaveToDocument(third.Get()));
    std::map<int32_t, int32_t> toCopy;
    const std::vector<int32_t> copyIds = LineIds(copy);
    const std::vector<int32_t> againIds = LineIds(again);
    EXPECT_EQ(againIds.size(), copyIds.size());
    for (std::size_t i = 0; i < againIds.size() && i < copyIds.size(); ++i)
        toCopy[againIds[i]] = copyIds[i];
    const std::map<std::wstring, Bytes> expected = StreamsOf(second.Get());
    std::map<std::wstring, Bytes> saved = WithIdsOf(StreamsOf(third.Get()), toCopy);
    for (const auto& [path, bytes] : expected)
        EXPECT_TRUE(saved[path] == bytes) << ToAnsi(path);
    EXPECT_EQ(saved.size(), expected.size());
    return copy;
}

TEST_F(DocumentRoundTripTest, ATableComesBackUnderNewIdsWithTheSameCellsAmountsAndStreams)
{
    BuildTable();
    std::vector<int32_t> kinds;
    for (const LineView& view : ViewOf(table))
        kinds.push_back(view.kind);
    for (const int32_t kind :
         {LT_TABLE_HEADER, LT_SECTION, LT_EXPENSE, LT_MATERIAL, LT_MACHINE, LT_TRANSPORT, LT_LOAD_UNLOAD,
          LT_BACK_TOTAL, LT_TEXT, LT_EMPTY, LT_ADDITIONAL_SUM, LT_FACTOR, LT_TOTAL})
        EXPECT_THAT(kinds, testing::Contains(kind));

    CQVKMaster& copy = CheckRoundTrip();
    const std::vector<int32_t> copyIds = LineIds(copy);
    ASSERT_EQ(copyIds.size(), kinds.size());
    const auto model = QueryAs<IExpenseMaster>(&copy);
    const auto indexOf = [&](int32_t kind) {
        return static_cast<std::size_t>(std::ranges::find(kinds, kind) - kinds.begin());
    };
    const int32_t copiedRate = copyIds[indexOf(LT_EXPENSE)];
    ASSERT_EQ(model->GetHiddenResourceMap()->count(copiedRate), 1u);
    EXPECT_EQ(std::wstring(TextOf(model->GetHiddenResourceMap()->at(copiedRate)[0].wcCode)), L"101-0782");
    ASSERT_EQ(model->GetExpResMap()->count(copiedRate), 1u);
    EXPECT_EQ(model->GetExpResMap()->at(copiedRate)[0].dblMachSalary, 12.5);
    ComPtr<IFormLine> line;
    ASSERT_EQ(copy.GetLine(copiedRate, line.Put()), S_OK);
    ComPtr<IUnknown> item;
    line->GetAdditionalData(kItemKey, item.Put());
    EXPECT_EQ(GetValueInt(QueryAs<IQVCellData>(item.Get()).Get()), 42);
    EXPECT_EQ(QueryCoefficientList(line.Get())->GetCount(), 1);
    JOBKIND_RECORD jobKind = NoJobKind();
    QueryAs<IJobKindData>(line.Get())->GetIndexingJobKind(&jobKind);
    EXPECT_EQ(jobKind.iID, 5);
    // A line's design is stored with the host's identity of the line, that of its record, which the line
    // brings back; the text line has none, and the fields it had.
    const std::size_t material = indexOf(LT_MATERIAL);
    ASSERT_EQ(copy.GetLine(copyIds[material], line.Put()), S_OK);
    GUID identity{};
    line->GetLineIdentity(&identity);
    EXPECT_EQ(identity, kMaterialIdentity);
    ASSERT_EQ(copy.GetLine(copyIds[indexOf(LT_TEXT)], line.Put()), S_OK);
    int16_t word = 0;
    int32_t colour = 0;
    int32_t value = 0;
    line->GetCellShort(0, &word);
    line->GetCellAttribute1(0, &colour);
    line->GetLineValue(&value);
    EXPECT_EQ(word, 7);
    EXPECT_EQ(colour, 0xFF0000);
    EXPECT_EQ(value, 5);
}

TEST_F(DocumentRoundTripTest, ResourceLinesOfARateComeBackWithIt)
{
    BuildTable(true);
    std::vector<int32_t> kinds;
    for (const LineView& view : ViewOf(table))
        kinds.push_back(view.kind);
    EXPECT_THAT(kinds, testing::Contains(LT_RESOURCE));
    EXPECT_THAT(kinds, testing::Contains(LT_RESOURCE_BACK));
    CheckRoundTrip();
}

/// What the host keeps of its own lines in a master's storage, which the stand-in host writes its way.
bool IsHostLineStream(const std::wstring& path)
{
    return path == L"Lines" || path == L"LinesPropertyTree" || path == L"Cache";
}

/// The settings streams of a master's own storage, without the master's id that "Settings" begins with
/// and what the host keeps of its lines there.
std::map<std::wstring, Bytes> SettingsOf(IStorage* storage)
{
    std::map<std::wstring, Bytes> streams = MemoryStorage::CopyOf(storage).Streams();
    std::erase_if(streams, [](const auto& stream) { return IsHostLineStream(stream.first); });
    devhost::Overwrite(streams.at(L"Settings"), 0, int32_t{0});
    return streams;
}

void DocumentRoundTripTest::CheckDocumentVersion(int32_t documentVersion, int32_t written)
{
    document->SetVersion(documentVersion);
    BuildTable();
    CompoundFile own;
    CompoundFile stored;
    ASSERT_TRUE(devhost::Form::SaveMaster(table, own.Get(), stored.Get()));
    EXPECT_EQ(MemoryStorage::CopyOf(own.Get()).Streams().at(L"VERSION"), devhost::BytesOf(written));

    // The host's road, twice: a table opened once and saved again opens to the same settings streams.
    const auto reopen = [&](IStorage* ownStorage, IStorage* tableStorage) -> CQVKMaster& {
        devhost::Form& other = document->AddForm("Открытая");
        EXPECT_TRUE(other.OpenMaster(devhost::ModuleDll().CreateMaster().Get(), ownStorage, tableStorage));
        return other.Master();
    };
    CQVKMaster& opened = reopen(own.Get(), stored.Get());
    EXPECT_EQ(LineIds(opened).size(), LineIds(table).size());
    opened.Recalculate();
    ExpectHandWorkedAmounts(opened);
    ExpectHandWorkedRateCells(opened);
    EXPECT_EQ(SharedCells(ViewOf(opened), ViewOf(table)), SharedCells(ViewOf(table), ViewOf(opened)));
    CompoundFile ownAgain;
    CompoundFile storedAgain;
    ASSERT_TRUE(devhost::Form::SaveMaster(opened, ownAgain.Get(), storedAgain.Get()));
    CQVKMaster& openedAgain = reopen(ownAgain.Get(), storedAgain.Get());
    openedAgain.Recalculate();
    ExpectHandWorkedAmounts(openedAgain);
    CompoundFile ownThird;
    CompoundFile storedThird;
    ASSERT_TRUE(devhost::Form::SaveMaster(openedAgain, ownThird.Get(), storedThird.Get()));

    const std::map<std::wstring, Bytes> settings = SettingsOf(ownAgain.Get());
    std::map<std::wstring, Bytes> again = SettingsOf(ownThird.Get());
    for (const auto& [path, bytes] : settings) {
        const Bytes& other = again[path];
        std::size_t at = 0;
        while (at < bytes.size() && at < other.size() && bytes[at] == other[at])
            ++at;
        EXPECT_TRUE(other == bytes) << ToAnsi(path) << " differs from byte " << at;
    }
    EXPECT_EQ(again.size(), settings.size());
}

TEST_F(DocumentRoundTripTest, ADocumentOfVersion3OpensAgainWithTheOlderForms)
{
    CheckDocumentVersion(0x3050008, 0x3050100);
}

TEST_F(DocumentRoundTripTest, ADocumentOfVersion400OpensAgain)
{
    CheckDocumentVersion(0x4000000, 0x4000000);
}

TEST_F(DocumentRoundTripTest, ANewerDocumentOpensAgain)
{
    CheckDocumentVersion(0x4000002, 0x4000001);
}

TEST_F(DocumentRoundTripTest, TheHostOpeningADocumentGetsEachLineOnce)
{
    BuildTable();
    const double grade = 4.5;
    ASSERT_EQ(QueryAs<IExpenseMaster>(&table)->SetAverageMachinistGrade(&grade), S_OK);
    CompoundFile own;
    CompoundFile stored;
    ASSERT_TRUE(devhost::Form::SaveMaster(table, own.Get(), stored.Get()));
    // The table's storage holds the lines: the master's own keeps no copy of them.
    EXPECT_FALSE(MemoryStorage::CopyOf(own.Get()).Has(L"Lines"));

    devhost::Form& other = document->AddForm("Открытая");
    ASSERT_TRUE(other.OpenMaster(devhost::ModuleDll().CreateMaster().Get(), own.Get(), stored.Get()));
    CQVKMaster& opened = other.Master();
    EXPECT_EQ(LineIds(opened).size(), LineIds(table).size());
    // The average machinist grade lies in the table's storage alone.
    double back = 0;
    QueryAs<IExpenseMaster>(&opened)->GetAverageMachinistGrade(&back);
    EXPECT_EQ(back, 4.5);
    opened.Recalculate();
    ExpectHandWorkedAmounts(opened);
    ExpectHandWorkedRateCells(opened);
}

TEST_F(DocumentRoundTripTest, RatesThatOpenUnderEachOthersIdsKeepTheirOwnHiddenResourcesAndWages)
{
    // The second rate was inserted above the first, so the document lists it first, and a new form gives
    // it the id under which the first was saved: what both storages keep under the saved ids follows the
    // rate that was saved under it, not the line that now has that id.
    // Both rates run the same machine and a material at the same place, each its own.
    const auto rateWithCode = [&](int32_t position, const wchar_t* code, const wchar_t* materialCode) {
        const ComPtr<IFormLine> line = form.InsertLine(table, position, {kBase + LT_EXPENSE, 0, 0});
        _EXTENDED_DATA machine{};
        machine.iType = RecordType::Machine;
        std::wcscpy(machine.Machine.wcCode, L"МАШ-1");
        machine.Machine.iPos = 1;
        _EXTENDED_DATA material{};
        material.iType = RecordType::Material;
        std::wcscpy(material.Material.wcCode, materialCode);
        material.Material.iPos = 1;
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        std::wcscpy(data.Expense.wcCode, code);
        data.Expense.iMachineCount = 1;
        data.Expense.pMachines = &machine;
        data.Expense.iMaterialCount = 1;
        data.Expense.pMaterials = &material;
        ThrowIfFailed(line->SetData(&data));
        return line;
    };
    const auto hiddenEntry = [](const wchar_t* code) {
        RESOURCE_ENTRY entry{};
        entry.iID = 1;
        entry.iKind = 1;
        std::wcscpy(entry.wcCode, code);
        return entry;
    };
    SetMasterPropertyInt(&table, Property::AddWithUnusedMaterials,
                         0); // wages are kept without resource lines
    const auto first = rateWithCode(-1, L"01-01-001-01", L"101-0001");
    const auto second = rateWithCode(first->GetLineID(), L"02-02-002-02", L"202-0002");
    const auto model = QueryAs<IExpenseMaster>(&table);
    (*model->GetHiddenResourceMap())[first->GetLineID()] = {hiddenEntry(L"101-0001")};
    (*model->GetHiddenResourceMap())[second->GetLineID()] = {hiddenEntry(L"202-0002")};
    EXPRES_ITEM wage{};
    wage.iPos = 1;
    std::wcscpy(wage.wcCode, L"МАШ-1");
    wage.dblMachSalary = 12.5;
    (*model->GetExpResMap())[first->GetLineID()] = {wage};
    CompoundFile own;
    CompoundFile stored;
    ASSERT_TRUE(devhost::Form::SaveMaster(table, own.Get(), stored.Get()));

    devhost::Form& other = document->AddForm("Открытая");
    other.NoteLineId(first->GetLineID() - 1);
    ASSERT_TRUE(other.OpenMaster(devhost::ModuleDll().CreateMaster().Get(), own.Get(), stored.Get()));
    CQVKMaster& opened = other.Master();
    const std::vector<int32_t> ids = LineIds(opened);
    ASSERT_EQ(ids.size(), 2u);
    ASSERT_EQ(ids[0], first->GetLineID()); // the second rate, under the first one's saved id
    const auto openedModel = QueryAs<IExpenseMaster>(&opened);
    const HiddenResourceMap& hidden = *openedModel->GetHiddenResourceMap();
    const MachineAuxMap& wages = *openedModel->GetExpResMap();
    ASSERT_EQ(hidden.count(ids[0]), 1u);
    ASSERT_EQ(hidden.at(ids[0]).size(), 1u);
    EXPECT_STREQ(hidden.at(ids[0])[0].wcCode, L"202-0002");
    EXPECT_EQ(wages.count(ids[0]), 0u);
    ASSERT_EQ(hidden.count(ids[1]), 1u);
    ASSERT_EQ(hidden.at(ids[1]).size(), 1u);
    EXPECT_STREQ(hidden.at(ids[1])[0].wcCode, L"101-0001");
    ASSERT_EQ(wages.count(ids[1]), 1u);
    EXPECT_EQ(wages.at(ids[1])[0].dblMachSalary, 12.5);
}

TEST_F(DocumentRoundTripTest, ARateThatKeepsItsIdTakesTheHiddenResourcesOfTheMastersOwnStorage)
{
    // The master's own storage and the rate's own streams disagree: the first wins, under the saved id or
    // not, as it did before the lists followed the saved ids.
    const ComPtr<IFormLine> line = form.InsertLine(table, -1, {kBase + LT_EXPENSE, 0, 0});
    _EXTENDED_DATA material{};
    material.iType = RecordType::Material;
    std::wcscpy(material.Material.wcCode, L"101-0001");
    material.Material.iPos = 1;
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    std::wcscpy(data.Expense.wcCode, L"01-01-001-01");
    data.Expense.iMaterialCount = 1;
    data.Expense.pMaterials = &material;
    ThrowIfFailed(line->SetData(&data));
    RESOURCE_ENTRY entry{};
    entry.iID = 1;
    entry.iKind = RecordType::Material;
    std::wcscpy(entry.wcCode, L"101-0001");
    std::wcscpy(entry.wcBaseCode, L"ОСНОВА-1");
    HiddenResourceMap& held = *QueryAs<IExpenseMaster>(&table)->GetHiddenResourceMap();
    held[line->GetLineID()] = {entry};
    CompoundFile own;
    CompoundFile first;
    ASSERT_TRUE(devhost::Form::SaveMaster(table, own.Get(), first.Get()));
    std::wcscpy(held[line->GetLineID()][0].wcBaseCode, L"ОСНОВА-2");
    CompoundFile laterOwn;
    CompoundFile later;
    ASSERT_TRUE(devhost::Form::SaveMaster(table, laterOwn.Get(), later.Get()));

    devhost::Form& other = document->AddForm("Открытая");
    other.NoteLineId(line->GetLineID() - 1);
    ASSERT_TRUE(other.OpenMaster(devhost::ModuleDll().CreateMaster().Get(), own.Get(), later.Get()));
    const std::vector<int32_t> ids = LineIds(other.Master());
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_EQ(ids[0], line->GetLineID());
    const HiddenResourceMap& hidden = *QueryAs<IExpenseMaster>(&other.Master())->GetHiddenResourceMap();
    ASSERT_EQ(hidden.count(ids[0]), 1u);
    ASSERT_EQ(hidden.at(ids[0]).size(), 1u);
    EXPECT_STREQ(hidden.at(ids[0])[0].wcBaseCode, L"ОСНОВА-1");
}

TEST_F(DocumentRoundTripTest, AnOlderDocumentWhoseLinesTheMastersOwnStorageKeepsOpensByLoad)
{
    BuildTable();
    CompoundFile own;
    table.Save(own.Get());
    const CompoundFile ownFile(own.Image());
    const CompoundFile noTable;

    // The lines come back through the master's own storage, each with the record, coefficients, job kinds
    // and additional data that it held, under its stored id.
    devhost::Form& other = document->AddForm("Открытая");
    ASSERT_TRUE(other.OpenMaster(devhost::ModuleDll().CreateMaster().Get(), ownFile.Get(), noTable.Get()));
    CQVKMaster& opened = other.Master();
    EXPECT_EQ(LineIds(opened), LineIds(table));
    ComPtr<IFormLine> line;
    ASSERT_EQ(opened.GetLine(rate->GetLineID(), line.Put()), S_OK);
    const SINGLE_EXPENSE* expense = QueryAs<IExpenseLineData>(line.Get())->GetExpense();
    ASSERT_NE(expense, nullptr);
    EXPECT_STREQ(expense->wcCode, L"01-01-001-01");
    EXPECT_EQ(expense->iMaterialCount, 2);
    EXPECT_EQ(expense->iMachineCount, 1);
    EXPECT_EQ(expense->iLabourCount, 1);
    EXPECT_EQ(QueryCoefficientList(line.Get())->GetCount(), 1);
    JOBKIND_RECORD jobKind = NoJobKind();
    QueryAs<IJobKindData>(line.Get())->GetIndexingJobKind(&jobKind);
    EXPECT_EQ(jobKind.iID, 5);
    ComPtr<IUnknown> item;
    line->GetAdditionalData(kItemKey, item.Put());
    EXPECT_EQ(GetValueInt(QueryAs<IQVCellData>(item.Get()).Get()), 42);
    opened.Recalculate();
    ExpectHandWorkedAmounts(opened);
    ExpectHandWorkedRateCells(opened);
}

} // namespace

namespace {

TEST_F(DocumentRoundTripTest, AClonedTableGivesItsLinesFreshIdentitiesAndTheSameFigures)
{
    BuildTable();
    _EXTENDED_DATA* data = rate->GetData();
    data->Expense.wcIDFlag = IdentityMarker::Second;
    data->Expense.guidID = kItemKey;
    MemoryStorage source;
    ASSERT_TRUE(table.SaveToDocument(source.Get()));

    // The identity of the record of the line of a kind.
    const auto IdentityOf = [&](CQVKMaster& master, int32_t kind) {
        GUID identity{};
        for (const int32_t id : LineIds(master)) {
            ComPtr<IFormLine> line;
            ThrowIfFailed(master.GetLine(id, line.Put()));
            if (GetLineType(line.Get()) == kBase + kind)
                line->GetLineIdentity(&identity);
        }
        return identity;
    };
    const auto clone = MakeCom<CCopyContext>();
    CQVKMaster& copy = Reopen(source.Get(), kCopyIds, clone.Get());
    EXPECT_EQ(LineIds(copy).size(), LineIds(table).size());
    ExpectHandWorkedAmounts(copy);
    ExpectHandWorkedRateCells(copy);
    const GUID rateIdentity = IdentityOf(copy, LT_EXPENSE);
    const GUID materialIdentity = IdentityOf(copy, LT_MATERIAL);
    EXPECT_NE(rateIdentity, kItemKey);
    EXPECT_NE(rateIdentity, GUID_NULL);
    EXPECT_NE(materialIdentity, kMaterialIdentity);
    EXPECT_NE(materialIdentity, GUID_NULL);
    // The context keeps what it gave: a second clone through it gives the same identities again.
    CQVKMaster& again = Reopen(source.Get(), 2 * kCopyIds, clone.Get());
    EXPECT_EQ(IdentityOf(again, LT_EXPENSE), rateIdentity);
    EXPECT_EQ(IdentityOf(again, LT_MATERIAL), materialIdentity);
}

} // namespace

namespace {

TEST_F(DocumentRoundTripTest, ATableSavedTwiceWritesTheSameStreams)
{
    // The save reads every line's number after it stored the line's design: the reading adds nothing
    // that the next design would list.
    BuildTable(true);
    CompoundFile first;
    ASSERT_TRUE(table.SaveToDocument(first.Get()));
    CompoundFile second;
    ASSERT_TRUE(table.SaveToDocument(second.Get()));
    const std::map<std::wstring, Bytes> expected = StreamsOf(first.Get());
    std::map<std::wstring, Bytes> saved = StreamsOf(second.Get());
    for (const auto& [path, bytes] : expected)
        EXPECT_TRUE(saved[path] == bytes) << ToAnsi(path);
    EXPECT_EQ(saved.size(), expected.size());
}

} // namespace

namespace {

/// Built with or without resource lines: with them, the rate's materials are lines of their own, a returnable
/// one among them, whose set-up on reopening gives it a cell that its row does not show.
class DesignRoundTripTest : public DocumentRoundTripTest, public testing::WithParamInterface<bool>
{
};

INSTANTIATE_TEST_SUITE_P(Resources, DesignRoundTripTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithResourceLines" : "WithoutResourceLines";
                         });

TEST_P(DesignRoundTripTest, EveryLineTakesItsDesignBackWhenTheTableReopens)
{
    BuildTable(GetParam());
    const std::vector<int32_t> ids = LineIds(table);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ComPtr<IFormLine> line;
        ASSERT_EQ(table.GetLine(ids[i], line.Put()), S_OK);
        line->SetCellShort(0, static_cast<int16_t>(100 + i));
    }
    // The rate's unit cost in red, its current cost in green with four words of its own, its name in a face
    // of its own: cells that the recalculation writes only after the reopened rate was offered its design.
    // The face's field holds 29 units and the end of the text; a face that fills all 30 units of the host's
    // field (on the code) is kept to its first 29, as any stored text field is ended.
    wchar_t face[30] = L"Times New Roman Cyr Курсивный";
    ASSERT_EQ(std::wcslen(face), 29u);
    wchar_t full[30];
    std::wmemset(full, L'Ж', std::size(full));
    rate->SetCellAttribute1(kUnitCostCell, 0xFF0000);
    rate->SetCellAttribute2(kCurrentCostCell, 0x00FF00);
    rate->SetCellQuad(kCurrentCostCell, 1, 2, 3, 4);
    rate->SetCellRecord(LineField::Name, face);
    rate->SetCellRecord(LineField::Code, full);
    rate->SetLineValue(9);
    CompoundFile stored;
    ASSERT_TRUE(table.SaveToDocument(stored.Get()));

    CQVKMaster& copy = Reopen(stored.Get(), kCopyIds);
    const std::vector<int32_t> copyIds = LineIds(copy);
    ASSERT_EQ(copyIds.size(), ids.size());
    for (std::size_t i = 0; i < copyIds.size(); ++i) {
        ComPtr<IFormLine> line;
        ASSERT_EQ(copy.GetLine(copyIds[i], line.Put()), S_OK);
        int16_t word = 0;
        line->GetCellShort(0, &word);
        EXPECT_EQ(word, 100 + static_cast<int>(i)) << "line " << i;
    }
    const int32_t copiedRate = copyIds[std::ranges::find(ids, rate->GetLineID()) - ids.begin()];
    ComPtr<IFormLine> line;
    ASSERT_EQ(copy.GetLine(copiedRate, line.Put()), S_OK);
    int32_t red = 0;
    int32_t green = 0;
    int32_t quad[4] = {};
    wchar_t shownFace[30] = {};
    wchar_t shownFull[30] = {};
    int32_t value = 0;
    line->GetCellAttribute1(kUnitCostCell, &red);
    line->GetCellAttribute2(kCurrentCostCell, &green);
    line->GetCellQuad(kCurrentCostCell, &quad[0], &quad[1], &quad[2], &quad[3]);
    line->GetCellRecord(LineField::Name, shownFace);
    line->GetCellRecord(LineField::Code, shownFull);
    line->GetLineValue(&value);
    EXPECT_EQ(red, 0xFF0000);
    EXPECT_EQ(green, 0x00FF00);
    EXPECT_THAT(quad, testing::ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(std::wstring(shownFace), L"Times New Roman Cyr Курсивный");
    EXPECT_EQ(std::wstring(shownFull), std::wstring(29, L'Ж'));
    EXPECT_EQ(value, 9);

    // Saved again, the reopened table writes every stream that the first did, ids aside: its lines list the
    // fields that their designs were taken with, and its properties hold what they were read as.
    CompoundFile again;
    ASSERT_TRUE(copy.SaveToDocument(again.Get()));
    std::map<int32_t, int32_t> toFirst;
    for (std::size_t i = 0; i < copyIds.size(); ++i)
        toFirst[copyIds[i]] = ids[i];
    const std::map<std::wstring, Bytes> expected = StreamsOf(stored.Get());
    const std::map<std::wstring, Bytes> saved = WithIdsOf(StreamsOf(again.Get()), toFirst);
    const auto isDesign = [](const auto& stream) { return stream.first.starts_with(L"LinesDesign/"); };
    EXPECT_EQ(static_cast<std::size_t>(std::ranges::count_if(expected, isDesign)), ids.size());
    for (const auto& [path, bytes] : expected) {
        const auto found = saved.find(path);
        EXPECT_TRUE(found != saved.end() && found->second == bytes) << ToAnsi(path);
    }
    EXPECT_EQ(saved.size(), expected.size());
    // The rate shows the cells 0 to 8: a snapshot of 32 bytes and nine entries of 78.
    EXPECT_EQ(expected.at(L"LinesDesign/" + std::to_wstring(rate->GetLineID())).size(), 32u + 9 * 78);
}

} // namespace

namespace {

TEST_F(DocumentRoundTripTest, ADesignOfAnotherCountOfCellsIsLeftAndTheOtherLinesTakeTheirs)
{
    // A document of a version whose rate showed a cell more or a cell less: the rate's snapshot no longer
    // fits the cells its type lists now, so the reopened rate shows plainly, and quietly; the lines around it
    // take theirs. The snapshot as it was written comes back whole.
    BuildTable();
    const std::vector<int32_t> ids = LineIds(table);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ComPtr<IFormLine> line;
        ASSERT_EQ(table.GetLine(ids[i], line.Put()), S_OK);
        line->SetCellShort(0, static_cast<int16_t>(100 + i));
    }
    rate->SetCellAttribute1(kUnitCostCell, 0xFF0000);
    rate->SetLineValue(9);
    MemoryStorage stored;
    ASSERT_TRUE(table.SaveToDocument(stored.Get()));
    const std::wstring path = L"LinesDesign/" + std::to_wstring(rate->GetLineID());
    const Bytes design = stored.Stream(path);
    const int32_t count = devhost::ValueAt<int32_t>(design, 8);
    ASSERT_EQ(design.size(), 32u + 78u * count);
    constexpr std::size_t kEntry = 78;
    const std::size_t tail = 12 + kEntry * count;

    // The snapshot with that many entries: the first ones it held, the last repeated.
    const auto withEntries = [&](int32_t entries) {
        Bytes changed(design.begin(), design.begin() + 12);
        devhost::Overwrite(changed, 8, entries);
        for (int32_t i = 0; i < entries; ++i) {
            const std::size_t from = 12 + kEntry * std::min(i, count - 1);
            changed.insert(changed.end(), design.begin() + from, design.begin() + from + kEntry);
        }
        changed.insert(changed.end(), design.begin() + tail, design.end());
        return changed;
    };
    for (const int32_t entries : {count, count - 1, count + 1}) {
        stored.Put(path, withEntries(entries));
        host.ClearLog();
        CQVKMaster& copy = Reopen(stored.Get(), kCopyIds * (entries - count + 3));
        EXPECT_THAT(host.LogTexts(), testing::IsEmpty()) << entries << " entries";
        const std::vector<int32_t> copyIds = LineIds(copy);
        ASSERT_EQ(copyIds.size(), ids.size());
        for (std::size_t i = 0; i < copyIds.size(); ++i) {
            ComPtr<IFormLine> line;
            ASSERT_EQ(copy.GetLine(copyIds[i], line.Put()), S_OK);
            int16_t word = 0;
            line->GetCellShort(0, &word);
            int32_t red = 0;
            line->GetCellAttribute1(kUnitCostCell, &red);
            int32_t value = 0;
            line->GetLineValue(&value);
            const bool skipped = ids[i] == rate->GetLineID() && entries != count;
            const std::string where =
                "line " + std::to_string(i) + ", " + std::to_string(entries) + " entries";
            EXPECT_EQ(word, skipped ? 0 : 100 + static_cast<int>(i)) << where;
            if (ids[i] == rate->GetLineID()) {
                EXPECT_EQ(red, skipped ? 0 : 0xFF0000) << where;
                EXPECT_EQ(value, skipped ? 0 : 9) << where;
            }
        }
    }
}

} // namespace
