#include "tests/master/base/base_master.h"

#include "common/host_objects.h"
#include "common/host_values.h"
#include "devhost/host/form_line.h"
#include "host/host_ids.h"
#include "master/base/line_enumerator.h"
#include "master/base/line_type_name.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

using MasterLinesTest = BaseMasterTest;

ComPtr<IFormLine> NewLine(int32_t id = -1)
{
    const ComPtr<devhost::FormLine> line = MakeCom<devhost::FormLine>();
    line->InitLine(TestLine::Rate, 0, 0, -1);
    line->SetLineID(id);
    return line;
}

TEST_F(MasterLinesTest, AddsLinesBeforeTheGivenOneOrAtTheEnd)
{
    TestMaster& master = AddMaster();
    const ComPtr<IFormLine> first = NewLine();

    EXPECT_EQ(master.AddLine(-1, first.Get(), 0), -1);
    const int32_t a = first->GetLineID();
    EXPECT_NE(a, -1);
    EXPECT_EQ(first->GetMasterID(), master.GetMasterID());
    const ComPtr<IFormLine> front = NewLine();
    EXPECT_EQ(master.AddLine(a, front.Get(), 0), a);
    const ComPtr<IFormLine> last = NewLine();
    EXPECT_EQ(master.AddLine(12345, last.Get(), 0), -1);

    EXPECT_THAT(LineIds(master), ElementsAre(front->GetLineID(), a, last->GetLineID()));
    // A second line of a taken id goes nowhere.
    EXPECT_EQ(master.AddLine(-1, NewLine(a).Get(), 0), -1);
    EXPECT_EQ(LineIds(master).size(), 3u);
}

TEST_F(MasterLinesTest, AddingNeedsALineAndAForm)
{
    TestMaster& master = AddMaster();
    EXPECT_THROW(master.AddLine(-1, nullptr, 0), EPointer);
    master.SetForm(nullptr);
    EXPECT_THROW(master.AddLine(-1, NewLine().Get(), 0), EPointer);
}

TEST_F(MasterLinesTest, DeletesOneLineOrAll)
{
    TestMaster& master = AddMaster();
    const std::vector<int32_t> ids = Fill(master, {TestLine::Rate, TestLine::Rate, TestLine::Rate});

    master.DeleteLine(ids[1]);
    master.DeleteLine(999);
    EXPECT_THAT(LineIds(master), ElementsAre(ids[0], ids[2]));
    master.DeleteLine(-1);
    EXPECT_TRUE(LineIds(master).empty());
}

TEST_F(MasterLinesTest, MovesLinesAndTellsTheSite)
{
    TestMaster& master = AddMaster();
    const std::vector<int32_t> ids =
        Fill(master, {TestLine::Rate, TestLine::Rate, TestLine::Rate, TestLine::Rate});
    const int32_t a = ids[0], b = ids[1], c = ids[2], d = ids[3];
    const devhost::Site& site = form.SiteOf(master);

    master.MoveLine(a, a, 0);
    master.MoveLine(a, 999, 0);
    master.MoveLine(999, b, 0);
    EXPECT_TRUE(site.Moves().empty());

    master.MoveLine(a, -1, 0);
    EXPECT_THAT(LineIds(master), ElementsAre(b, c, d, a));
    master.MoveLine(d, b, 0);
    EXPECT_THAT(LineIds(master), ElementsAre(d, b, c, a));
    EXPECT_EQ(site.Moves().size(), 2u);

    const TaskArray<int32_t> order(std::vector{c, a, c, 999});
    master.MoveLines(&order);
    EXPECT_THAT(LineIds(master), ElementsAre(c, a, d, b));
    // The site hears of the order as it was asked for.
    EXPECT_EQ(site.Moves().size(), 6u);
    EXPECT_EQ(site.Moves()[2], std::pair(c, -2));
}

TEST_F(MasterLinesTest, ChangesIdsUnlessTheNewOneIsTaken)
{
    TestMaster& master = AddMaster();
    const std::vector<int32_t> ids = Fill(master, {TestLine::Rate, TestLine::Rate});

    EXPECT_EQ(master.ChangeLineId(ids[0], ids[1]), S_OK);
    EXPECT_THAT(LineIds(master), ElementsAreArray(ids));
    EXPECT_EQ(master.ChangeLineId(777, 778), E_INVALIDARG);

    EXPECT_EQ(master.ChangeLineId(ids[0], 500), S_OK);
    ComPtr<IFormLine> line;
    ASSERT_EQ(master.GetLine(500, line.Put()), S_OK);
    EXPECT_EQ(line->GetLineID(), 500);
    EXPECT_EQ(master.GetLine(ids[0], line.Put()), E_FAIL);
    EXPECT_EQ(document->FormChanges(), 2);
}

TEST_F(MasterLinesTest, TheHostsEnumeratorIsASnapshot)
{
    TestMaster& master = AddMaster();
    const std::vector<int32_t> ids = Fill(master, {TestLine::Header, TestLine::Rate});
    ComPtr<IEnumLines> before;
    ASSERT_EQ(master.GetLines(before.Put()), S_OK);
    ComPtr<IEnumLines> again;
    ASSERT_EQ(master.GetLines(again.Put()), S_OK);
    EXPECT_EQ(before, again);

    Fill(master, {TestLine::Rate});
    ComPtr<IEnumLines> after;
    ASSERT_EQ(master.GetLines(after.Put()), S_OK);
    EXPECT_EQ(before->GetCount(), 2);
    EXPECT_EQ(after->GetCount(), 3);

    ComPtr<IFormLine> line;
    LinePosition position = nullptr;
    ASSERT_EQ(before->First(line.Put(), &position), S_OK);
    EXPECT_EQ(line->GetLineID(), ids[0]);
    EXPECT_EQ(before->Prev(position, line.Put(), nullptr), E_FAIL);
    ASSERT_EQ(before->Next(position, line.Put(), &position), S_OK);
    EXPECT_EQ(line->GetLineID(), ids[1]);
    EXPECT_EQ(before->Next(position, line.Put(), &position), E_FAIL);
    EXPECT_EQ(before->Next(nullptr, line.Put(), &position), E_INVALIDARG);
    // A position of another snapshot is none of this one's: refused, not followed.
    LinePosition foreign = nullptr;
    ASSERT_EQ(after->Last(nullptr, &foreign), S_OK);
    EXPECT_EQ(before->Next(foreign, line.Put(), &position), E_INVALIDARG);
    EXPECT_EQ(before->Prev(foreign, line.Put(), &position), E_INVALIDARG);
    EXPECT_EQ(after->Prev(foreign, line.Put(), nullptr), S_OK);
    EXPECT_EQ(line->GetLineID(), ids[1]);
    EXPECT_EQ(before->GetLineById(ids[1], nullptr, nullptr), E_POINTER);
    EXPECT_EQ(before->GetLineById(-1, line.Put(), nullptr), E_INVALIDARG);

    ComPtr<IEnumLines> copy;
    ASSERT_EQ(before->Clone(copy.Put()), S_OK);
    TaskArray<int32_t> copied;
    ASSERT_EQ(copy->GetLineIds(copied.Put()), S_OK);
    EXPECT_THAT(copied.ToVector(), ElementsAreArray(ids));
}

TEST_F(MasterLinesTest, TheEnumeratorFindsALineByItsIdWhereverItStands)
{
    TestMaster& master = AddMaster();
    const std::vector<int32_t> ids = Fill(master, {TestLine::Header, TestLine::Rate, TestLine::Total});
    // Ids out of their order in the table: the first line takes the largest.
    ASSERT_EQ(master.ChangeLineId(ids[0], 900), S_OK);
    ComPtr<IEnumLines> lines;
    ASSERT_EQ(master.GetLines(lines.Put()), S_OK);

    ComPtr<IFormLine> line;
    LinePosition position = nullptr;
    ASSERT_EQ(lines->GetLineById(900, line.Put(), &position), S_OK);
    EXPECT_EQ(line->GetLineID(), 900);
    EXPECT_EQ(lines->Prev(position, line.Put(), nullptr), E_FAIL) << "the first line";
    ASSERT_EQ(lines->GetLineById(ids[2], nullptr, &position), S_OK);
    ASSERT_EQ(lines->Prev(position, line.Put(), &position), S_OK);
    EXPECT_EQ(line->GetLineID(), ids[1]);
    EXPECT_EQ(lines->GetLineById(ids[0], line.Put(), &position), E_INVALIDARG) << "the id it no longer has";
    EXPECT_EQ(lines->GetLineById(901, line.Put(), &position), E_INVALIDARG);

    ComPtr<IEnumLines> copy;
    ASSERT_EQ(lines->Clone(copy.Put()), S_OK);
    ASSERT_EQ(copy->GetLineById(ids[1], line.Put(), &position), S_OK);
    ASSERT_EQ(copy->Next(position, line.Put(), &position), S_OK);
    EXPECT_EQ(line->GetLineID(), ids[2]);

    // A snapshot made again after a line was looked for finds the lines of the new tree, not the old.
    CLineTree tree;
    tree.Insert(tree.end(), NewLine(5), 5);
    tree.Insert(tree.end(), NewLine(3), 3);
    const ComPtr<CEnumLines> remade = MakeCom<CEnumLines>();
    ASSERT_EQ(remade->SetTree(tree), S_OK);
    ASSERT_EQ(remade->GetLineById(3, nullptr, &position), S_OK);
    tree.Erase(tree.Find(5));
    tree.Insert(tree.begin(), NewLine(4), 4);
    ASSERT_EQ(remade->SetTree(tree), S_OK);
    EXPECT_EQ(remade->GetLineById(5, line.Put(), &position), E_INVALIDARG) << "the line no longer there";
    ASSERT_EQ(remade->GetLineById(3, line.Put(), &position), S_OK);
    EXPECT_EQ(line->GetLineID(), 3);
    ASSERT_EQ(remade->Prev(position, line.Put(), &position), S_OK);
    EXPECT_EQ(line->GetLineID(), 4) << "its place in the new tree";
}

TEST_F(MasterLinesTest, FindsThePrecedingLineOfAType)
{
    TestMaster& master = AddMaster();
    const std::vector<int32_t> ids = Fill(master, {TestLine::Rate, TestLine::Material, TestLine::Material});
    ComPtr<IFormLine> lines[3];
    for (int i = 0; i < 3; ++i)
        master.GetLine(ids[i], lines[i].Put());
    ComPtr<IFormLine> found;

    EXPECT_EQ(master.FindLine(lines[0].Get(), -1, found.Put()), E_FAIL);
    ASSERT_EQ(master.FindLine(lines[2].Get(), -1, found.Put()), S_OK);
    EXPECT_EQ(found->GetLineID(), ids[1]);
    ASSERT_EQ(master.FindLine(lines[2].Get(), TestLine::Rate, found.Put()), S_OK);
    EXPECT_EQ(found->GetLineID(), ids[0]);
    EXPECT_EQ(master.FindLine(lines[2].Get(), TestLine::Total, found.Put()), E_FAIL);
    EXPECT_EQ(master.FindLine(lines[2].Get(), -1, nullptr), E_POINTER);
}

// Loading, pasting and the upkeep of resource lines each add a line and then look one up.
TEST_F(MasterLinesTest, ManyInsertionsAndLookupsTakeNoCopies)
{
    TestMaster& master = AddMaster();
    const int32_t anchor = Fill(master, {TestLine::Total})[0];
    ComPtr<IEnumLines> held;
    master.GetLines(held.Put());

    for (int i = 0; i < 20000; ++i) {
        const ComPtr<IFormLine> line = NewLine();
        master.AddLine(anchor, line.Get(), 0);
        const CLineTree::iterator entry = master.Lines().Find(line->GetLineID());
        ASSERT_NE(entry, master.Lines().end());
        ASSERT_EQ(std::next(entry)->id, anchor);
    }
    EXPECT_EQ(held->GetCount(), 1);
    EXPECT_EQ(master.Lines().size(), 20001u);
}

// What was copied of the sequence at one version still holds while the version stays.
TEST_F(MasterLinesTest, TheTreesVersionMovesWithEveryChangeOfTheSequence)
{
    CLineTree tree;
    const auto changes = [&](const std::function<void()>& change) {
        const std::uint64_t before = tree.Version();
        change();
        return tree.Version() != before;
    };
    EXPECT_TRUE(changes([&] { tree.Insert(tree.end(), NewLine(1), 1); }));
    EXPECT_TRUE(changes([&] { tree.Insert(tree.begin(), NewLine(2), 2); }));
    EXPECT_FALSE(changes([&] { tree.Insert(tree.end(), NewLine(2), 2); }));
    EXPECT_FALSE(changes([&] {
        tree.Find(1);
        tree.FirstOfType(TestLine::Rate);
        tree.LastOfType(TestLine::Rate);
    }));
    EXPECT_TRUE(changes([&] { tree.Move(tree.Find(1), tree.begin()); }));
    EXPECT_TRUE(changes([&] { tree.ChangeId(tree.Find(2), 3); }));
    EXPECT_TRUE(changes([&] { tree.PutFirst({3}); }));
    EXPECT_TRUE(changes([&] { tree.Erase(tree.Find(1)); }));
    EXPECT_TRUE(changes([&] { tree.Clear(); }));
}

// Ids asked in ascending order, through runs of lines that follow one another, gaps, ids that no line has,
// ids asked twice in a row and ids asked again or out of order, find what a search of the tree finds.
TEST_F(MasterLinesTest, AnAscendingWalkFindsWhatASearchFinds)
{
    CLineTree tree;
    // Table order differs from id order.
    for (const int32_t id : {7, 1, 2, 3, 40, 41, 9, 100, 5})
        tree.Insert(tree.begin(), NewLine(id), id);
    const std::vector<int32_t> asked = {0,  1,  1,  2,  3,   4,   5,  7,  8, 9,
                                        39, 41, 42, 42, 100, 101, 41, 41, 3, 100};
    CLineTree::AscendingFinder walk(tree);
    for (const int32_t id : asked) {
        const CLineTree::iterator found = walk.Find(id);
        EXPECT_EQ(found, tree.Find(id)) << id;
        if (found != tree.end()) {
            EXPECT_EQ(found->id, id);
        }
    }
    CLineTree::AscendingFinder past(tree);
    EXPECT_EQ(past.Find(1000), tree.end());
    EXPECT_EQ(past.Find(1001), tree.end());
    EXPECT_EQ(past.Find(9)->id, 9) << "asked out of order";
    const CLineTree none;
    EXPECT_EQ(CLineTree::AscendingFinder(none).Find(1), none.end());
}

// The first and the last line of a type, and the lines in order as one array, which the tree remembers
// between calls, are always those a walk finds, through any run of changes, asked after each change or only
// now and then.
TEST_F(MasterLinesTest, TheFirstAndTheLastOfATypeAreThoseAWalkFinds)
{
    const auto lineOf = [](int32_t type, int32_t id) {
        const ComPtr<devhost::FormLine> line = MakeCom<devhost::FormLine>();
        line->InitLine(type, 0, 0, -1);
        line->SetLineID(id);
        return line;
    };
    const auto walked = [](const CLineTree& tree, int32_t type, bool last) {
        int32_t found = -1;
        for (const LineEntry& entry : tree) {
            LINE_TYPE_KEY key{};
            entry.line->GetLineType(&key);
            if (key.iTypeID == type && (last || found == -1))
                found = entry.id;
        }
        return found;
    };
    const auto idOf = [](const CLineTree& tree, CLineTree::iterator entry) {
        return entry == tree.end() ? -1 : entry->id;
    };

    std::mt19937 random(20261229);
    const auto below = [&random](int32_t bound) {
        return std::uniform_int_distribution<int32_t>(0, bound - 1)(random);
    };
    CLineTree tree;
    int32_t nextId = 1;
    // Somewhere in the table, or its end.
    const auto place = [&] {
        const auto ids = tree.Ids();
        const int32_t at = below(static_cast<int32_t>(ids.size()) + 1);
        return at == static_cast<int32_t>(ids.size()) ? tree.end()
                                                      : tree.Find(ids[static_cast<std::size_t>(at)]);
    };
    const auto someLine = [&] {
        const auto ids = tree.Ids();
        return tree.Find(ids[static_cast<std::size_t>(below(static_cast<int32_t>(ids.size())))]);
    };
    for (int step = 0; step < 20000; ++step) {
        const int32_t type = below(3) == 0 ? TestLine::Total : TestLine::Rate;
        // Small tables, where the first, the last and their neighbours meet often.
        const int32_t change = tree.empty() ? 0 : tree.size() > 24 ? 6 : below(12);
        std::string what;
        if (change <= 5) {
            // Mostly new lines, some with an id that is taken.
            const int32_t id = !tree.empty() && below(8) == 0 ? someLine()->id : nextId++;
            tree.Insert(place(), lineOf(type, id), id);
            what = "insert";
        } else if (change <= 7) {
            tree.Erase(someLine());
            what = "erase";
        } else if (change == 8) {
            const CLineTree::iterator entry = someLine();
            const CLineTree::iterator before = place();
            if (before != entry)
                tree.Move(entry, before);
            what = "move";
        } else if (change == 9) {
            tree.ChangeId(someLine(), below(4) == 0 ? someLine()->id : nextId++);
            what = "new id";
        } else if (change == 10) {
            tree.PutFirst({someLine()->id, someLine()->id});
            what = "put first";
        } else if (below(20) == 0) {
            tree.Clear();
            what = "clear";
        } else {
            what = "nothing";
        }
        // Asked now and then, so that what is remembered lives through several changes; now and then of
        // another type too, which the tree then remembers instead.
        if (below(3) != 0)
            continue;
        const int32_t asked = below(10) == 0 ? TestLine::Rate : TestLine::Total;
        std::vector<IFormLine*> inOrder;
        for (const LineEntry& entry : tree)
            inOrder.push_back(entry.line.Get());
        for (int again = 0; again < 2; ++again) {
            ASSERT_EQ(idOf(tree, tree.FirstOfType(asked)), walked(tree, asked, false)) << step << " " << what;
            ASSERT_EQ(idOf(tree, tree.LastOfType(asked)), walked(tree, asked, true)) << step << " " << what;
            ASSERT_EQ(tree.Ordered(), inOrder) << step << " " << what;
        }
    }
}

TEST_F(MasterLinesTest, KnowsItsLineTypesAndTheirColumns)
{
    TestMaster& master = AddMaster();
    TaskArray<LINE_TYPE_KEY> keys;
    ASSERT_EQ(master.GetLineTypes(keys.Put()), S_OK);
    EXPECT_EQ(keys.size(), 5u);

    LINE_TYPE_RECORD record{};
    TaskArray<COLUMN_RECORD> columns;
    ASSERT_EQ(master.GetLineTypeInfo(TestLine::Rate, 9, 0, &record, columns.Put()), S_OK);
    EXPECT_EQ(record.key.iTypeID, TestLine::Rate);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[1].iColumn, 1);
    EXPECT_EQ(columns[1].iOrder, 2);
    EXPECT_EQ(master.GetLineTypeInfo(TestLine::Rate, 0, 5, nullptr, nullptr), E_INVALIDARG);

    ASSERT_EQ(master.GetTypeLinks(1, keys.Put()), S_OK);
    EXPECT_EQ(keys.size(), 2u);
    LINE_TYPE_KEY rate{TestLine::Rate, 0, 0};
    LINE_TYPE_KEY total{TestLine::Total, 0, 0};
    EXPECT_TRUE(master.CanInsertLine(&rate, -1));
    EXPECT_FALSE(master.CanInsertLine(&total, -1));
}

TEST_F(MasterLinesTest, NamesTheTypeOfALine)
{
    TestMaster& master = AddMaster();
    EXPECT_EQ(GetLineTypeName(master, Insert(master, TestLine::Rate).Get()), "Расценка");
    EXPECT_EQ(GetLineTypeName(master, nullptr), "");
    const ComPtr<IFormLine> unknown = NewLine();
    unknown->InitLine(999, 0, 0, -1);
    try {
        GetLineTypeName(master, unknown.Get());
        ADD_FAILURE() << "an unknown type has a name";
    } catch (const ECOMError& error) {
        EXPECT_EQ(error.Code(), E_INVALIDARG);
    }
}

TEST_F(MasterLinesTest, CreatesLinesOfKnownTypesOnly)
{
    TestMaster& master = AddMaster();
    ComPtr<IFormLine> line;

    // The host asks for lines too, so no exception may leave the call.
    EXPECT_EQ(master.CreateLine(-1, 999, 0, 0, CreateMode::NoInit, line.Put()), E_FAIL);
    EXPECT_EQ(master.CreateLineByName(-1, GUID{}, CreateMode::NoInit, line.Put()), E_FAIL);
    EXPECT_EQ(line, nullptr);
    ASSERT_EQ(master.CreateLine(-1, -1, 0, 0, CreateMode::NoInit, line.Put()), S_OK);
    const GUID materialClass = [] {
        GUID id = MakeGuid("9B2D4F10-0000-4000-8000-000000000000");
        id.Data2 = TestLine::Material;
        return id;
    }();
    ASSERT_EQ(master.CreateLineByName(-1, materialClass, CreateMode::NoInit, line.Put()), S_OK);
    LINE_TYPE_KEY key{};
    line->GetLineType(&key);
    EXPECT_EQ(key.iTypeID, TestLine::Material);
    EXPECT_EQ(LineIds(master).size(), 2u);
    // Inside the module a line the master cannot make is an exception, one the site refuses a null line.
    EXPECT_THROW(NewLine(&master, -1, {999, 0, 0}, CreateMode::NoInit), Exception);
    form.SiteOf(master).RefuseLineAt(1);
    EXPECT_EQ(NewLine(&master, -1, {TestLine::Rate, 0, 0}, CreateMode::NoInit), nullptr);

    master.SetSite(nullptr);
    EXPECT_EQ(master.CreateLine(-1, TestLine::Rate, 0, 0, 0, line.Put()), E_FAIL);
    EXPECT_EQ(line, nullptr);
    EXPECT_THROW(NewLine(&master, -1, {TestLine::Rate, 0, 0}, CreateMode::NoInit), Exception);
    EXPECT_EQ(LineIds(master).size(), 2u);
}

TEST_F(MasterLinesTest, MapsColumnsOnlyBetweenCompatibleLines)
{
    TestMaster& master = AddMaster();
    const std::vector<int32_t> ids = Fill(master, {TestLine::Rate, TestLine::Material, TestLine::Total});

    EXPECT_TRUE(master.AreLinesCompatible(ids[0], ids[1]));
    EXPECT_FALSE(master.AreLinesCompatible(ids[0], ids[2]));
    EXPECT_FALSE(master.AreLinesCompatible(ids[0], -1));
    // Right edges 10 and 30 against 10.05 and 29.
    EXPECT_EQ(master.MapColumnToLine(ids[0], 0, ids[1]), 0);
    EXPECT_EQ(master.MapColumnToLine(ids[0], 1, ids[1]), -1);
    EXPECT_EQ(master.MapColumnToLine(ids[0], 0, ids[2]), -1);
}

TEST_F(MasterLinesTest, ShowsTheEmptyCalculationTextOnlyWhileTheTableIsEmpty)
{
    TestMaster& master = AddMaster();
    EXPECT_TRUE(master.IsEmptyCalculation());
    const ComPtr<IFormLine> placeholder = Insert(master, TestLine::Placeholder);
    Insert(master, TestLine::Header);

    EXPECT_TRUE(master.IsEmptyCalculation());
    EXPECT_EQ(master.UpdateEmptyText(placeholder.Get()), S_OK);
    EXPECT_EQ(GetLinePropertyText(placeholder.Get(), LineField::Caption), L"Пустой расчёт");
    EXPECT_TRUE(placeholder->GetCalcFlags() & LineFlag::InTotal);

    const ComPtr<IFormLine> rate = Insert(master, TestLine::Rate);
    EXPECT_FALSE(master.IsEmptyCalculation());
    EXPECT_EQ(master.UpdateEmptyText(rate.Get()), S_FALSE);
    EXPECT_EQ(master.UpdateEmptyText(placeholder.Get()), S_OK);
    EXPECT_EQ(GetLinePropertyText(placeholder.Get(), LineField::Caption), L"");
    EXPECT_EQ(master.UpdateEmptyText(nullptr), E_INVALIDARG);
}

} // namespace

namespace {

/// The commands the host offers for a line.
class CommandList : public ComObject<ILineCommandList>
{
public:
    explicit CommandList(std::vector<GUID> commands) : m_commands(std::move(commands)) {}

    std::vector<GUID> Unavailable() const { return m_unavailable; }

    HRESULT STDMETHODCALLTYPE Reset() override
    {
        m_next = 0;
        return S_OK;
    }
    const GUID* STDMETHODCALLTYPE Next() override
    {
        return m_next < m_commands.size() ? &m_commands[m_next++] : nullptr;
    }
    HRESULT STDMETHODCALLTYPE SetState(int32_t state) override
    {
        if (state == 1)
            m_unavailable.push_back(m_commands[m_next - 1]);
        return S_OK;
    }

private:
    std::vector<GUID> m_commands;
    std::vector<GUID> m_unavailable;
    size_t m_next = 0;
};

constexpr GUID kInTotalCommand = MakeGuid("16C6F8D8-A260-48B2-96B9-CA2058227790");
constexpr GUID kPrintCommand = MakeGuid("0B63DA14-947E-4D0B-AF14-C0FACA671FD6");
constexpr GUID kEmptyCalculationCommand = MakeGuid("39B0CFEC-9914-43C4-A53A-1B1C1521E087");
constexpr GUID kOtherCommand = MakeGuid("8D5BDADA-07A3-4896-80DF-72139CBF6F83");

TEST_F(MasterLinesTest, OffersOnlyTheCommandsThatApplyToALine)
{
    TestMaster& master = AddMaster();
    const ComPtr<IFormLine> rate = Insert(master, TestLine::Rate);
    rate->SetCalcFlags(LineFlag::InTotal, 0);
    rate->SetPrintFlag(1);
    const auto commands = MakeCom<CommandList>(
        std::vector{kInTotalCommand, kPrintCommand, kEmptyCalculationCommand, kOtherCommand});

    EXPECT_EQ(master.FilterLineCommands(rate.Get(), commands.Get()), S_OK);

    EXPECT_THAT(commands->Unavailable(), ElementsAre(kInTotalCommand));
    EXPECT_EQ(master.FilterLineCommands(nullptr, commands.Get()), E_INVALIDARG);
}

TEST_F(MasterLinesTest, AnswersTheQuestionsOfTheBaseAsANeutralMaster)
{
    TestMaster& master = AddMaster();
    const int32_t line = Fill(master, {TestLine::Rate, TestLine::Total})[1];
    TaskArray<int32_t> ids(std::vector{5, 6});
    TaskArray<LINE_TYPE_KEY> keys;
    ComPtr<IHostText> name;

    ASSERT_EQ(master.GetLineGroupIds(ids.Put()), S_OK);
    EXPECT_THAT(ids.ToVector(), ElementsAre(0));
    EXPECT_EQ(master.GetLineGroupName(1, name.Put()), E_FAIL);
    ASSERT_EQ(master.GetLineGroupName(0, name.Put()), S_OK);
    EXPECT_STREQ(name->GetTextW(), L"");
    EXPECT_EQ(master.GetLineTypesOfGroup(0, keys.Put()), S_OK);
    EXPECT_EQ(keys.size(), 5u);
    EXPECT_EQ(master.GetLineTypesOfGroup(1, keys.Put()), E_FAIL);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(master.GetEmptyLineTypes(keys.Put()), S_OK);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(master.GetEmptyLineTypes(nullptr), E_POINTER);
    EXPECT_EQ(master.Reserved54(0, ids.Put()), S_OK);
    EXPECT_TRUE(ids.empty());

    EXPECT_FALSE(master.IsLineTypeAllowed(line));
    EXPECT_FALSE(master.IsLineTypeAllowed(999));
    EXPECT_EQ(master.AddLinePropPages(nullptr, line, 1), S_FALSE);
    EXPECT_EQ(master.AddLinePropPages(nullptr, line, 0), S_OK);
    EXPECT_EQ(master.AddLinePropPages(nullptr, -1, 0), E_FAIL);
    ComPtr<IFormLine> copy = NewLine();
    EXPECT_FALSE(master.CompareLines(copy.Get(), nullptr, 0, copy.Put()));
    EXPECT_FALSE(copy);
}

TEST_F(MasterLinesTest, PastedLinesGetNewIdsAndCopiesTheIdsAsked)
{
    TestMaster& master = AddMaster();
    ComPtr<IFormLine> pasted[2] = {NewLine(40), NewLine(41)};
    IFormLine* lines[] = {pasted[0].Get(), pasted[1].Get()};

    EXPECT_EQ(master.AttachPastedLines(-1, lines, 2, nullptr), S_OK);
    EXPECT_NE(pasted[0]->GetLineID(), 40);
    EXPECT_NE(pasted[0]->GetLineID(), pasted[1]->GetLineID());
    EXPECT_TRUE(LineIds(master).empty());

    const int32_t asked[] = {7, 3};
    TaskArray<int32_t> result(std::vector{1});
    EXPECT_EQ(master.GetLinesToCopy(2, asked, result.Put(), nullptr), S_OK);
    EXPECT_THAT(result.ToVector(), ElementsAre(7, 3));
    EXPECT_EQ(master.GetLinesToCopy(2, nullptr, result.Put(), nullptr), E_FAIL);

    master.SetForm(nullptr);
    EXPECT_EQ(master.AttachPastedLines(-1, lines, 2, nullptr), E_FAIL);
}

} // namespace
