#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/line_items.h"
#include "host/machine_aux.h"
#include "host/resource_entry.h"
#include "master/resources/hidden_resources.h"
#include "master/expense/line_kinds.h"
#include "master/expense/resource_state.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

#include <map>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;
using testing::Pair;
using testing::SizeIs;

RESOURCE_ENTRY Entry(int id, int kind, const wchar_t* code, const wchar_t* baseCode = L"")
{
    RESOURCE_ENTRY entry;
    ClearResourceEntry(entry);
    entry.iID = id;
    entry.iKind = kind;
    wcscpy(entry.wcCode, code);
    wcscpy(entry.wcBaseCode, baseCode);
    wcscpy(entry.wcBaseName, L"База");
    return entry;
}

class HiddenResourcesTest : public InProcessMasterTest
{
protected:
    CResourceState& State() { return master->ResourceState(); }

    ComPtr<devhost::FormLine> AddRate(std::initializer_list<const wchar_t*> codes)
    {
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        const auto rate = Add(LT_EXPENSE, &data);
        for (const wchar_t* code : codes) {
            EXPENSE_MATERIAL material{};
            wcscpy(material.wcCode, code);
            material.fUsed = UM_UNUSED_BASE;
            int32_t position = 0;
            EXPECT_EQ(rate->AddMaterial(&material, -1, &position), S_OK);
        }
        return rate;
    }
};

TEST_F(HiddenResourcesTest, AnEntryIsKeptPerResourceNumberAndForgottenWithItsLastOne)
{
    RESOURCE_ENTRY first = Entry(3, 1, L"М-1", L"ФСБЦ");
    wcscpy(first.wcText, L"своё");
    first.iValue1 = 7;
    SetHiddenResource(State(), 10, first);
    SetHiddenResource(State(), 10, Entry(3, 2, L"М-2", L"ТСН"));
    ASSERT_THAT(State().m_mapHiddenResources[10], SizeIs(1));
    const RESOURCE_ENTRY& held = State().m_mapHiddenResources[10][0];
    EXPECT_EQ(std::wstring(held.wcBaseCode), L"ТСН");
    EXPECT_EQ(std::wstring(held.wcCode), L"М-2");
    EXPECT_EQ(held.iKind, 2);
    EXPECT_EQ(std::wstring(held.wcText), L"своё");
    EXPECT_EQ(held.iValue1, 7);

    RESOURCE_ENTRY copy;
    ClearResourceEntry(copy);
    EXPECT_TRUE(UpdateHiddenResource(State(), 10, 3, &copy));
    EXPECT_EQ(std::wstring(copy.wcBaseName), L"База");
    EXPECT_EQ(copy.iValue1, 0);
    EXPECT_FALSE(UpdateHiddenResource(State(), 10, 4, &copy));

    RemoveHiddenResource(State(), 10, 4);
    RemoveHiddenResource(State(), 11, 3);
    EXPECT_THAT(State().m_mapHiddenResources[10], SizeIs(1));
    RemoveHiddenResource(State(), 10, 3);
    EXPECT_FALSE(State().m_mapHiddenResources.contains(10));
}

TEST_F(HiddenResourcesTest, ArrivedRatesTakeTheirSourcesListsAsCopiesWouldBe)
{
    HiddenResourceMap from;
    from[1] = {Entry(1, 1, L"М-1"), Entry(2, 1, L"М-2")};
    from[2] = {Entry(1, 2, L"Э-1")};
    from[3] = {Entry(1, 1, L"М-3")};
    from[4] = {Entry(1, 1, L"М-4")};
    State().m_mapHiddenResources[30] = {Entry(5, 1, L"своё")};
    State().m_mapRateSourceIds[30] = 9;
    // Rates 10 and 11 came from source 1; 30 holds a list and a source already; 40's source sent nothing.
    TakeArrivedHiddenResources(State(), from, {{10, 1}, {20, 2}, {11, 1}, {30, 3}, {40, 5}});

    const auto codes = [](const std::vector<RESOURCE_ENTRY>& entries) {
        std::vector<std::wstring> result;
        for (const RESOURCE_ENTRY& entry : entries)
            result.emplace_back(entry.wcCode);
        return result;
    };
    std::map<int32_t, std::vector<std::wstring>> held;
    for (const auto& [rate, entries] : State().m_mapHiddenResources)
        held[rate] = codes(entries);
    EXPECT_THAT(held,
                ElementsAre(Pair(10, ElementsAre(L"М-1", L"М-2")), Pair(11, ElementsAre(L"М-1", L"М-2")),
                            Pair(20, ElementsAre(L"Э-1")), Pair(30, ElementsAre(L"своё"))));
    EXPECT_THAT(State().m_mapRateSourceIds,
                ElementsAre(Pair(10, 1), Pair(11, 1), Pair(20, 2), Pair(30, 9), Pair(40, 5)));
    // The sources that no rate took from keep their lists.
    EXPECT_THAT(codes(from.at(3)), ElementsAre(L"М-3"));
    EXPECT_THAT(codes(from.at(4)), ElementsAre(L"М-4"));
}

TEST_F(HiddenResourcesTest, AMachinistsWageIsReadAndStoredByNumberAndCode)
{
    double wage = 5.0;
    master->UpdateLineResourceEntry(20, 1, "М-100", &wage, false);
    EXPECT_EQ(wage, 0.0);
    ASSERT_THAT(State().m_lstExpRes[20], SizeIs(1));

    wage = 12.5;
    master->UpdateLineResourceEntry(20, 1, "М-100", &wage, true);
    double read = 0.0;
    master->UpdateLineResourceEntry(20, 1, "М-100", &read, false);
    EXPECT_EQ(read, 12.5);
    read = 3.0;
    master->UpdateLineResourceEntry(20, 2, "М-100", &read, false);
    EXPECT_EQ(read, 3.0);
    EXPECT_THAT(State().m_lstExpRes[20], SizeIs(1));

    // A code is kept to 19 characters, and the full one then finds nothing.
    wage = 4.0;
    master->UpdateLineResourceEntry(20, 2, "12345678901234567890AB", &wage, true);
    EXPECT_EQ(std::wstring(State().m_lstExpRes[20][1].wcCode), L"1234567890123456789");
    read = -1.0;
    master->UpdateLineResourceEntry(20, 2, "12345678901234567890AB", &read, false);
    EXPECT_EQ(read, -1.0);

    SetMachineAuxValue(State(), 20, 1, "М-100", 8.0);
    SetMachineAuxValue(State(), 21, 1, "М-100", 8.0);
    EXPECT_EQ(State().m_lstExpRes[20][0].dblMachSalary, 8.0);
    EXPECT_FALSE(State().m_lstExpRes.contains(21));
    // A machine that has no number yet takes its wage too.
    EXPRES_ITEM unnumbered{};
    wcscpy(unnumbered.wcCode, L"М-0");
    State().m_lstExpRes[20].push_back(unnumbered);
    SetMachineAuxValue(State(), 20, 0, "М-0", 5.0);
    EXPECT_EQ(State().m_lstExpRes[20].back().dblMachSalary, 5.0);
    RemoveHiddenResourceValue(State(), 20, 0);
    RemoveHiddenResourceValue(State(), 20, 1);
    RemoveHiddenResourceValue(State(), 20, 2);
    EXPECT_FALSE(State().m_lstExpRes.contains(20));
}

TEST_F(HiddenResourcesTest, TheResourceLinesKeepTheHiddenResourcesOfTheirRatesNumbered)
{
    const auto rate = AddRate({L"A", L"B"});
    const int32_t id = rate->GetLineID();
    auto& entries = State().m_mapHiddenResources[id];
    entries = {Entry(1, 1, L"A", L"ФСБЦ"), Entry(5, 1, L"GONE"), Entry(-1, 1, L"B")};
    State().m_mapHiddenResources[id + 1000] = {Entry(1, 1, L"X")};
    State().m_lstExpRes[id + 1000] = {};

    master->UpdateResourceLines();

    // The entry of a resource that is gone is dropped; one without a number takes that of its code.
    EXPECT_THAT(State().m_mapHiddenResources, ElementsAre(Pair(id, SizeIs(2))));
    EXPECT_THAT(State().m_mapHiddenResources[id],
                ElementsAre(Field(&RESOURCE_ENTRY::iID, 1), Field(&RESOURCE_ENTRY::iID, 2)));
    EXPECT_THAT(State().m_lstExpRes, IsEmpty());
    // The line of the first material shows the base its entry names.
    ComPtr<IFormLine> line;
    ASSERT_EQ(master->GetLine(master->Lines().Ids()[1], line.Put()), S_OK);
    EXPECT_EQ(GetLineItemBaseName(line.Get()), ToAnsi(L"База"));
}

// Rates met in table order each check and number their own entries: rates without entries between them, a
// rate whose resources all have lines and one whose resources need none, one after the other.
TEST_F(HiddenResourcesTest, EveryRateChecksAndNumbersItsOwnEntries)
{
    const auto first = AddRate({L"A", L"B"});
    const auto second = AddRate({L"C"});
    const auto third = AddRate({L"D", L"E"});
    const auto fourth = AddRate({L"F"});
    const auto fifth = AddRate({L"G"});
    // The first and the last two need no lines for their materials.
    for (const auto& rate : {first, fourth, fifth}) {
        const SINGLE_EXPENSE* expense = rate->GetExpense();
        for (int index = 0; index < expense->iMaterialCount; ++index)
            expense->pMaterials[index].Material.fUsed = UM_USED;
    }
    State().m_mapHiddenResources[first->GetLineID()] = {Entry(-1, 1, L"B")};
    State().m_mapHiddenResources[third->GetLineID()] = {Entry(7, 1, L"GONE"), Entry(-1, 1, L"E")};
    State().m_mapHiddenResources[fourth->GetLineID()] = {Entry(4, 1, L"GONE")};
    State().m_mapHiddenResources[fifth->GetLineID()] = {Entry(-1, 1, L"G")};

    master->UpdateResourceLines();

    ASSERT_EQ(master->Lines().size(), 8u) << "lines for the resources of the second and third rate";
    EXPECT_THAT(State().m_mapHiddenResources,
                ElementsAre(Pair(first->GetLineID(), ElementsAre(Field(&RESOURCE_ENTRY::iID, 2))),
                            Pair(third->GetLineID(), ElementsAre(Field(&RESOURCE_ENTRY::iID, 2))),
                            Pair(fifth->GetLineID(), ElementsAre(Field(&RESOURCE_ENTRY::iID, 1)))));
    EXPECT_FALSE(State().m_mapHiddenResources.contains(second->GetLineID()));
}

TEST_F(HiddenResourcesTest, AnEntryOfAnotherKindAmongARatesMaterialsNumbersNoMaterialEntry)
{
    const auto rate = AddRate({L"A", L"B"});
    // A stored rate may hold an entry of another kind among its materials, here with the first one's number.
    rate->GetExpense()->pMaterials[0].iType = RecordType::Machine;
    State().m_mapHiddenResources[rate->GetLineID()] = {Entry(1, 1, L"A"), Entry(-1, 1, L"A")};

    master->UpdateResourceLines();

    EXPECT_FALSE(State().m_mapHiddenResources.contains(rate->GetLineID())) << "no material of the rate is A";
    EXPECT_EQ(master->Lines().size(), 2u) << "a line for B alone";
}

// Rates whose table order is not that of their ids, with the ids of a section, of lines that are gone and of
// a rate without entries among those the maps keep: each rate checks and numbers its own entries, and the
// entries of every id that is no rate go.
TEST_F(HiddenResourcesTest, RatesOutOfIdOrderKeepTheirOwnEntriesAndOtherIdsGo)
{
    const auto first = AddRate({L"A", L"B"});
    const auto second = AddRate({L"C"});
    // A line gone from between the rates leaves its id to none.
    const int32_t between = Add(LT_SECTION)->GetLineID();
    master->DeleteLine(between);
    const auto third = AddRate({L"D", L"E"});
    const auto section = Add(LT_SECTION);
    const auto fourth = AddRate({L"F"});
    // No resource needs a line, so that rates follow one another in the passes.
    for (const auto& rate : {first, second, third, fourth}) {
        const SINGLE_EXPENSE* expense = rate->GetExpense();
        for (int index = 0; index < expense->iMaterialCount; ++index)
            expense->pMaterials[index].Material.fUsed = UM_USED;
    }
    const int32_t sectionId = section->GetLineID();
    const int32_t before = first->GetLineID() - 1;
    const int32_t gone = fourth->GetLineID() + 1000;
    int32_t moved[] = {third->GetLineID(), first->GetLineID(), fourth->GetLineID()};
    const LineIdArray order{3, moved};
    master->MoveLines(&order);
    ASSERT_EQ(master->Lines().Ids(),
              (std::vector<int32_t>{third->GetLineID(), first->GetLineID(), fourth->GetLineID(),
                                    second->GetLineID(), sectionId}));
    State().m_mapHiddenResources[first->GetLineID()] = {Entry(-1, 1, L"B")};
    State().m_mapHiddenResources[second->GetLineID()] = {Entry(5, 1, L"GONE")};
    State().m_mapHiddenResources[third->GetLineID()] = {Entry(-1, 1, L"E"), Entry(9, 1, L"GONE")};
    State().m_mapHiddenResources[sectionId] = {Entry(1, 1, L"X")};
    State().m_mapHiddenResources[fourth->GetLineID()] = {Entry(-1, 1, L"F")};
    for (const int32_t id : {before, between, gone})
        State().m_mapHiddenResources[id] = {Entry(1, 1, L"Y")};
    for (const int32_t id : {before, first->GetLineID(), sectionId, second->GetLineID(), between, gone})
        State().m_lstExpRes[id] = {};

    master->UpdateResourceLines();

    EXPECT_EQ(master->Lines().size(), 5u) << "no resource line";
    EXPECT_THAT(State().m_mapHiddenResources,
                ElementsAre(Pair(first->GetLineID(), ElementsAre(Field(&RESOURCE_ENTRY::iID, 2))),
                            Pair(third->GetLineID(), ElementsAre(Field(&RESOURCE_ENTRY::iID, 2))),
                            Pair(fourth->GetLineID(), ElementsAre(Field(&RESOURCE_ENTRY::iID, 1)))));
    EXPECT_THAT(State().m_lstExpRes,
                ElementsAre(Pair(first->GetLineID(), IsEmpty()), Pair(second->GetLineID(), IsEmpty())));
}

// The line that the first pass makes anew as the returnable kind is met by the passes after it, as every line
// in the table then is: the attaching pass gives it the base of its entry.
TEST_F(HiddenResourcesTest, ALineMadeAnewAsTheOtherKindTakesTheBaseOfItsEntry)
{
    master->Options().addResources = true;
    const auto rate = AddRate({L"A"});
    master->UpdateResourceLines();
    ASSERT_EQ(master->Lines().size(), 2u);
    const int32_t shownBefore = master->Lines().Ids()[1];
    State().m_mapHiddenResources[rate->GetLineID()] = {Entry(1, 1, L"A", L"ФСБЦ")};
    EXPENSE_MATERIAL* material = nullptr;
    ASSERT_EQ(rate->GetMaterial(1, &material), S_OK);
    material->fUsed = UM_BACK;

    master->UpdateResourceLines();

    ASSERT_EQ(master->Lines().size(), 2u);
    ComPtr<IFormLine> line;
    ASSERT_EQ(master->GetLine(master->Lines().Ids()[1], line.Put()), S_OK);
    EXPECT_NE(line->GetLineID(), shownBefore) << "made anew";
    EXPECT_EQ(LineKindOf(*master, line.Get()), LT_RESOURCE_BACK);
    EXPECT_EQ(GetLineItemBaseCode(line.Get()), ToAnsi(L"ФСБЦ"));
    EXPECT_EQ(GetLineItemBaseName(line.Get()), ToAnsi(L"База"));
}

// What the first pass of an update learns of a rate lives for that update alone: a hidden entry that lost its
// resource or its number, a resource whose need of a line changed and one added between two updates each show
// in the next.
TEST_F(HiddenResourcesTest, WhatChangedInTheRatesSinceTheLastUpdateShowsInTheNext)
{
    const auto first = AddRate({L"A", L"B"});
    const auto second = AddRate({L"C"});
    const auto third = AddRate({L"D"});
    for (const auto& rate : {first, second, third}) {
        const SINGLE_EXPENSE* expense = rate->GetExpense();
        for (int index = 0; index < expense->iMaterialCount; ++index)
            expense->pMaterials[index].Material.fUsed = UM_USED;
    }
    State().m_mapHiddenResources[first->GetLineID()] = {Entry(1, 1, L"A"), Entry(2, 1, L"B")};
    State().m_mapHiddenResources[second->GetLineID()] = {Entry(1, 1, L"C")};
    State().m_mapHiddenResources[third->GetLineID()] = {Entry(1, 1, L"D")};
    State().m_lstExpRes[first->GetLineID()] = {};
    master->UpdateResourceLines();
    ASSERT_EQ(master->Lines().size(), 3u);
    ASSERT_THAT(State().m_mapHiddenResources, SizeIs(3));

    // Still no resource needs a line. Every rate keeps its entries numbered, but an id that is no line and a
    // rate with an empty list are in the map.
    const auto fourth = AddRate({});
    State().m_mapHiddenResources[fourth->GetLineID()] = {};
    State().m_mapHiddenResources[fourth->GetLineID() + 1000] = {Entry(1, 1, L"Y")};
    master->UpdateResourceLines();
    EXPECT_THAT(State().m_mapHiddenResources,
                ElementsAre(Pair(first->GetLineID(), SizeIs(2)), Pair(second->GetLineID(), SizeIs(1)),
                            Pair(third->GetLineID(), SizeIs(1))));

    ASSERT_EQ(first->DeleteResource(1), S_OK);
    State().m_mapHiddenResources[third->GetLineID()].push_back(Entry(-1, 1, L"NONE"));
    State().m_lstExpRes[third->GetLineID() + 1000] = {};
    master->UpdateResourceLines();
    EXPECT_EQ(master->Lines().size(), 4u);
    EXPECT_THAT(State().m_mapHiddenResources,
                ElementsAre(Pair(first->GetLineID(), ElementsAre(Field(&RESOURCE_ENTRY::iID, 2))),
                            Pair(second->GetLineID(), ElementsAre(Field(&RESOURCE_ENTRY::iID, 1))),
                            Pair(third->GetLineID(), ElementsAre(Field(&RESOURCE_ENTRY::iID, 1)))));
    EXPECT_THAT(State().m_lstExpRes, ElementsAre(Pair(first->GetLineID(), IsEmpty())));

    EXPENSE_MATERIAL* material = nullptr;
    ASSERT_EQ(second->GetMaterial(1, &material), S_OK);
    material->fUsed = UM_UNUSED_BASE;
    EXPENSE_MATERIAL added{};
    wcscpy(added.wcCode, L"E");
    added.fUsed = UM_EQUIPMENT_BASE;
    int32_t position = 0;
    ASSERT_EQ(third->AddMaterial(&added, -1, &position), S_OK);
    master->UpdateResourceLines();

    std::vector<std::pair<int, std::wstring>> table;
    for (const LineEntry& entry : master->Lines()) {
        const int kind = LineKindOf(*master, entry.line.Get());
        const auto* record =
            static_cast<const EXPENSE_MATERIAL*>(QueryExpenseLine(entry.line.Get())->GetRecord());
        table.emplace_back(kind, kind == LT_RESOURCE && record ? record->wcCode : L"");
    }
    using Row = std::pair<int, std::wstring>;
    EXPECT_THAT(table, ElementsAre(Row{LT_EXPENSE, L""}, Row{LT_EXPENSE, L""}, Row{LT_RESOURCE, L"C"},
                                   Row{LT_EXPENSE, L""}, Row{LT_RESOURCE, L"E"}, Row{LT_EXPENSE, L""}));
}

// A rate whose hidden entries all keep their numbers still has the wages of its machinists numbered by its
// machines: the update passes over such a rate only while it holds no wages.
TEST_F(HiddenResourcesTest, TheWagesOfARateWhoseEntriesKeepTheirNumbersTakeTheNumbersOfTheirMachines)
{
    const auto rate = AddRate({});
    EXPENSE_MACHINE machine{};
    wcscpy(machine.wcCode, L"М-7");
    int32_t position = 0;
    ASSERT_EQ(rate->AddMachine(&machine, -1, &position), S_OK);
    const int32_t id = rate->GetLineID();
    State().m_mapHiddenResources[id] = {Entry(position, 2, L"М-7")};
    EXPRES_ITEM wage{};
    wage.iPos = -1;
    wcscpy(wage.wcCode, L"М-7");
    State().m_lstExpRes[id] = {wage};

    master->UpdateResourceLines();

    ASSERT_EQ(master->Lines().size(), 1u);
    EXPECT_THAT(State().m_mapHiddenResources,
                ElementsAre(Pair(id, ElementsAre(Field(&RESOURCE_ENTRY::iID, position)))));
    EXPECT_THAT(State().m_lstExpRes, ElementsAre(Pair(id, ElementsAre(Field(&EXPRES_ITEM::iPos, position)))));
}

// One entry of an id that is no line beside a rate whose entries all keep their numbers is still dropped.
TEST_F(HiddenResourcesTest, TheOneEntryOfNoLineBesideNumberedRatesIsDropped)
{
    const auto rate = AddRate({});
    EXPENSE_MACHINE machine{};
    wcscpy(machine.wcCode, L"М-7");
    int32_t position = 0;
    ASSERT_EQ(rate->AddMachine(&machine, -1, &position), S_OK);
    const int32_t id = rate->GetLineID();
    State().m_mapHiddenResources[id] = {Entry(position, 2, L"М-7")};
    State().m_mapHiddenResources[id + 1000] = {Entry(1, 2, L"М-7")};

    master->UpdateResourceLines();

    EXPECT_THAT(State().m_mapHiddenResources, ElementsAre(Pair(id, SizeIs(1))));
}

TEST_F(HiddenResourcesTest, ALineIsForgottenInEveryMapKeyedByLineId)
{
    const auto rate = AddRate({L"М-1"});
    const auto other = AddRate({L"М-2"});
    for (const int32_t id : {rate->GetLineID(), other->GetLineID()}) {
        State().m_mapHiddenResources[id].push_back(Entry(1, 1, L"М"));
        State().m_lstExpRes[id].push_back(EXPRES_ITEM{});
        State().m_mapRateSourceIds[id] = 70;
        State().m_mapStoredLineIds[id] = 80;
    }

    EXPECT_TRUE(RemoveLineFromMaps(rate.Get(), &State()));
    EXPECT_THAT(State().m_mapHiddenResources, ElementsAre(Pair(other->GetLineID(), SizeIs(1))));
    EXPECT_THAT(State().m_lstExpRes, ElementsAre(Pair(other->GetLineID(), SizeIs(1))));
    EXPECT_THAT(State().m_mapRateSourceIds, ElementsAre(Pair(other->GetLineID(), 70)));
    EXPECT_THAT(State().m_mapStoredLineIds, ElementsAre(Pair(other->GetLineID(), 80)));

    EXPECT_FALSE(RemoveLineFromMaps(nullptr, &State()));
    EXPECT_FALSE(RemoveLineFromMaps(other.Get(), nullptr));
    EXPECT_THAT(State().m_mapRateSourceIds, SizeIs(1));
}

// A rate's entries are checked against its materials alike whether the rate has a few of them or very many:
// an entry takes the code of the material of its number, an entry of a number that no material has loses it,
// and a material without a number ends the search of the entries after it.
TEST_F(HiddenResourcesTest, EntriesAreCheckedAlikeAgainstFewMaterialsAndVeryMany)
{
    const auto materialsOf = [&](int count) {
        std::vector<std::wstring> codes;
        for (int index = 1; index <= count; ++index)
            codes.push_back(L"M" + std::to_wstring(index));
        const auto rate = AddRate({});
        for (const std::wstring& code : codes) {
            EXPENSE_MATERIAL material{};
            wcscpy(material.wcCode, code.c_str());
            int32_t position = 0;
            EXPECT_EQ(rate->AddMaterial(&material, -1, &position), S_OK);
        }
        return rate;
    };
    const auto few = materialsOf(3);
    const auto many = materialsOf(40);
    const auto stopped = AddRate({L"S1", L"S2"});
    for (const auto& rate : {few, many, stopped}) {
        SINGLE_EXPENSE* expense = rate->GetExpense();
        for (int index = 0; index < expense->iMaterialCount; ++index)
            expense->pMaterials[index].Material.fUsed = UM_USED;
    }
    for (const auto& [rate, count] : {std::pair{few, 3}, std::pair{many, 40}})
        State().m_mapHiddenResources[rate->GetLineID()] = {Entry(1, 1, L"OLD"), Entry(count, 1, L"LAST"),
                                                           Entry(count + 5, 1, L"GONE")};
    // The first material of the last rate has no number: the entries after it find no material.
    stopped->GetExpense()->pMaterials[0].Material.iPos = 0;
    State().m_mapHiddenResources[stopped->GetLineID()] = {Entry(9, 1, L"KEPT"), Entry(2, 1, L"OLD")};

    master->UpdateResourceLines();

    const auto entries = [&](const ComPtr<devhost::FormLine>& rate) {
        std::vector<std::pair<int, std::wstring>> found;
        for (const RESOURCE_ENTRY& entry : State().m_mapHiddenResources[rate->GetLineID()])
            found.emplace_back(entry.iID, entry.wcCode);
        return found;
    };
    EXPECT_THAT(entries(few), ElementsAre(Pair(1, L"M1"), Pair(3, L"M3")));
    EXPECT_THAT(entries(many), ElementsAre(Pair(1, L"M1"), Pair(40, L"M40")));
    EXPECT_THAT(entries(stopped), ElementsAre(Pair(9, L"KEPT"), Pair(2, L"OLD")));
}

} // namespace
