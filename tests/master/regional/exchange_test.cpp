// Lines of a regional table carried into a second one: through a transfer storage, read whole or line by
// line, and copied and pasted by the host with the hidden resources of their rates.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/text.h"
#include "devhost/storage/bytes.h"
#include "devhost/storage/memory_storage.h"
#include "host/master_data.h"
#include "host/exchange_interfaces.h"
#include "host/expense_master.h"
#include "master/base/counted_arrays.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/persist/exchange_data.h"
#include "master/mtsn/regional_line_kinds.h"
#include "tests/master/regional/regional_table.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace {

using devhost::Bytes;
using devhost::BytesOf;
using devhost::MemoryStorage;

class RegionalExchangeTest : public RegionalTableTest
{
protected:
    RegionalExchangeTest()
    {
        master->Options().addResources = true;
        first = Insert(LT_EXPENSE, 2);
        GetLineExpenseRecord(first.Get())->dblSalary = 10.0;
        material = Insert(LT_RESOURCE, 0, At(5)->GetLineID());
        CopyText(FindExpMaterial(material.Get())->wcCode, WideView(L"101-0001"));
        second = Insert(LT_EXPENSE, 2);
        master->Recalculate();
        hidden[first->GetLineID()] = {HiddenEntry(2, L"101-0001")};
        hidden[second->GetLineID()] = {HiddenEntry(4, L"401-0002"), HiddenEntry(5, L"401-0003")};

        const auto object = MakeCom<CMasterObject<CTestRegionalMaster>>();
        devhost::Form& other = document->AddForm("Копия");
        CQVKMaster& added = other.AddMaster(static_cast<CQVKMaster*>(object.Get()));
        added.InitNew();
        // A line of its own first, so that the lines arrive under other ids than they had.
        other.InsertLine(added, -1, {kBase + LT_TEXT, 0, 0});
        target = object.Get();
    }

    /// Every line of the table in a transfer storage, with the hidden resources of `hidden` beside them as
    /// a writer of the family that stores them gives them.
    void SaveAll()
    {
        std::vector<int> ids;
        for (const LineEntry& entry : master->Lines())
            ids.push_back(entry.id);
        const CountedArray<int> list{static_cast<int>(ids.size()), ids.data()};
        ASSERT_EQ(MakeMasterExchangeData(*master)->SaveExchangeData(&list, transfer.Get()), S_OK);
        Bytes map = BytesOf(static_cast<int32_t>(hidden.size()));
        for (const auto& [id, entries] : hidden) {
            devhost::Append(map, BytesOf(static_cast<int32_t>(id), static_cast<int32_t>(entries.size())));
            for (const RESOURCE_ENTRY& entry : entries)
                devhost::Append(map, BytesOf(entry));
        }
        transfer.Put(L"HiddenResource/HiddenResourceMaterialMap", map);
    }

    std::vector<std::pair<int32_t, int32_t>> KindsOf(CExpenseMaster& table, bool ownFirst) const
    {
        std::vector<std::pair<int32_t, int32_t>> kinds;
        for (const LineEntry& entry : table.Lines()) {
            if (ownFirst && entry.id == table.Lines().begin()->id)
                continue;
            const LINE_TYPE_KEY key = LineKeyOf(entry.line.Get());
            kinds.emplace_back(key.iTypeID - kBase, key.iKey);
        }
        return kinds;
    }

    /// The (kind, variant) of the source's lines that a transfer into a table brings: all but the rows of
    /// overhead and profit, which stay with the rate's own block.
    std::vector<std::pair<int32_t, int32_t>> TransferredKinds() const
    {
        std::vector<std::pair<int32_t, int32_t>> kinds;
        for (const auto& kind : Kinds())
            if (kind.first != LT_COST && kind.first != LT_PROFIT && kind.first != LT_COST_PROFIT)
                kinds.push_back(kind);
        return kinds;
    }

    std::wstring PathOf(IFormLine* line, const wchar_t* name) const
    {
        return L"Lines/" + std::to_wstring(line->GetLineID()) + L"/" + name;
    }

    std::vector<IFormLine*> TargetRates() const
    {
        std::vector<IFormLine*> rates;
        for (IFormLine* line : target->Lines().Ordered())
            if (IsRateLine(*target, line))
                rates.push_back(line);
        return rates;
    }

    ComPtr<IFormLine> first;
    ComPtr<IFormLine> material;
    ComPtr<IFormLine> second;
    HiddenResourceMap hidden;
    MemoryStorage transfer;
    CTestRegionalMaster* target = nullptr;
};

TEST_F(RegionalExchangeTest, ATransferBringsEveryLineAndEachRateItsHiddenResources)
{
    SaveAll();
    ASSERT_EQ(MakeMasterExchangeData(*target)->LoadExchangeData(-1, transfer.Get(), FALSE, nullptr), S_OK);

    ASSERT_EQ(KindsOf(*target, true), TransferredKinds());
    const std::vector<IFormLine*> rates = TargetRates();
    ASSERT_EQ(rates.size(), 2u);
    const HiddenResourceMap& held = target->ResourceState().m_mapHiddenResources;
    ASSERT_EQ(held.size(), 2u);
    EXPECT_STREQ(held.at(rates[0]->GetLineID())[0].wcCode, L"101-0001");
    EXPECT_EQ(held.at(rates[1]->GetLineID()).size(), 2u);
    EXPECT_EQ(target->ResourceState().m_mapStoredLineIds.at(rates[1]->GetLineID()), second->GetLineID());
    // The material after the first rate's rows is that rate's resource.
    const auto placed = std::ranges::find_if(target->Lines().Ordered(), [&](IFormLine* line) {
        const EXP_MATERIAL* record = FindExpMaterial(line);
        return record && std::wstring(record->wcCode) == L"101-0001" &&
               LineKeyOf(line).iTypeID == kBase + LT_RESOURCE;
    });
    ASSERT_NE(placed, target->Lines().Ordered().end());
    EXPECT_EQ(FindExpMaterial(*placed)->liExpenceLineID, rates[0]->GetLineID());
}

TEST_F(RegionalExchangeTest, ARateThatCannotBeReadCostsOnlyItsOwnHiddenResources)
{
    SaveAll();
    // The first rate names a variant of which the target has no type.
    transfer.Put(PathOf(first.Get(), L"TypeIndex"), BytesOf(int32_t{9}));
    ASSERT_EQ(MakeMasterExchangeData(*target)->LoadExchangeData(-1, transfer.Get(), FALSE, nullptr), S_OK);

    const std::vector<IFormLine*> rates = TargetRates();
    ASSERT_EQ(rates.size(), 1u);
    const HiddenResourceMap& held = target->ResourceState().m_mapHiddenResources;
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held.at(rates[0]->GetLineID()).size(), 2u) << "the second rate has its own, not the first's";
}

TEST_F(RegionalExchangeTest, LinesThatADamagedLineCountLeavesOutAreToldToTheHostAsLost)
{
    SaveAll();
    // The header counts the lines before the second rate; "LineIDs" lists the second rate's block too.
    const std::vector<IFormLine*> source = master->Lines().Ordered();
    const auto kept = static_cast<int32_t>(std::ranges::find(source, second.Get()) - source.begin());
    // The second rate's block: the rate, its four components, two rows each of overhead and of profit, its
    // labour and its total. A load leaves the rows of overhead and profit in any case, so the other seven are
    // the lines lost.
    ASSERT_EQ(static_cast<int32_t>(source.size()) - kept, 11);
    devhost::Overwrite(transfer.Stream(L"MasterData"), offsetof(MASTER_DATA, iLineCount), kept);
    const auto into = MakeMasterExchangeData(*target);
    const std::size_t logged = host.Log().size();

    EXPECT_EQ(into->LoadExchangeData(target->Lines().begin()->id, transfer.Get(), TRUE, nullptr), S_OK);
    EXPECT_EQ(host.Log().size(), logged) << "a check makes no line and loses none";

    ASSERT_EQ(into->LoadExchangeData(-1, transfer.Get(), FALSE, nullptr), S_OK);
    ASSERT_EQ(TargetRates().size(), 1u);
    EXPECT_STREQ(target->ResourceState().m_mapHiddenResources.at(TargetRates()[0]->GetLineID())[0].wcCode,
                 L"101-0001");
    std::vector<std::wstring> notes;
    for (std::size_t i = logged; i < host.Log().size(); ++i)
        notes.push_back(host.Log()[i].text);
    EXPECT_THAT(notes, testing::ElementsAre(testing::HasSubstr(L"были утеряны строки - 7.")));
}

TEST_F(RegionalExchangeTest, TheCheckAsksOnlyAboutTheFirstStoredLine)
{
    SaveAll();
    const auto into = MakeMasterExchangeData(*target);
    const int32_t own = target->Lines().begin()->id;
    const std::size_t before = target->Lines().size();
    // The first stored line is a rate, which the table takes before its first line and nowhere at its end.
    EXPECT_EQ(into->LoadExchangeData(own, transfer.Get(), TRUE, nullptr), S_OK);
    EXPECT_EQ(into->LoadExchangeData(-1, transfer.Get(), TRUE, nullptr), E_FAIL);
    EXPECT_EQ(target->Lines().size(), before) << "nothing is made";
    EXPECT_TRUE(target->ResourceState().m_mapHiddenResources.empty());
    // A first line that this table leaves is not asked about; so is a stored material of a rate, as one.
    transfer.Put(PathOf(first.Get(), L"Type"), BytesOf(int32_t{17}));
    EXPECT_EQ(into->LoadExchangeData(-1, transfer.Get(), TRUE, nullptr), S_OK);
    transfer.Put(PathOf(first.Get(), L"Type"), BytesOf(int32_t{20}));
    EXPECT_EQ(into->LoadExchangeData(own, transfer.Get(), TRUE, nullptr), E_FAIL);
    EXPECT_EQ(into->LoadExchangeData(-1, nullptr, FALSE, nullptr), E_INVALIDARG);
}

TEST_F(RegionalExchangeTest, OneStoredLineIsReadOfAnyKindThatAReaderTakes)
{
    SaveAll();
    const auto into = MakeMasterExchangeData(*target);
    ComPtr<IFormLine> line;
    ASSERT_EQ(into->ReadExchangeLines(first->GetLineID(), -1, transfer.Get(), line.Put()), S_OK);
    EXPECT_TRUE(IsRateLine(*target, line.Get()));
    // The rows of overhead and profit too, each as its own kind.
    const std::vector<IFormLine*> source = master->Lines().Ordered();
    const auto overhead = std::ranges::find_if(
        source, [&](IFormLine* each) { return LineKeyOf(each).iTypeID == kBase + LT_COST; });
    ASSERT_NE(overhead, source.end());
    ComPtr<IFormLine> row;
    ASSERT_EQ(into->ReadExchangeLines((*overhead)->GetLineID(), -1, transfer.Get(), row.Put()), S_OK);
    EXPECT_EQ(LineKeyOf(row.Get()).iTypeID, kBase + LT_COST);
    // A code that no reader takes fails.
    transfer.Put(PathOf(first.Get(), L"Type"), BytesOf(int32_t{22}));
    ComPtr<IFormLine> none;
    EXPECT_EQ(into->ReadExchangeLines(first->GetLineID(), -1, transfer.Get(), none.Put()), E_FAIL);
    EXPECT_EQ(none, nullptr);
}

TEST_F(RegionalExchangeTest, PastedLinesBelongToThePastedRateAboveThemWithItsHiddenResources)
{
    master->ResourceState().m_mapHiddenResources = hidden;
    // The first rate's block, its material and special lines with it.
    std::vector<int32_t> ids;
    for (const LineEntry& entry : master->Lines()) {
        if (entry.id == second->GetLineID())
            break;
        ids.push_back(entry.id);
    }
    const devhost::CopiedLines copied = form.CopyLines(*master, ids);
    devhost::Form& other = *document->Forms().back();
    const std::vector<int32_t> placed = other.PasteLines(*target, -1, copied, /*keepIds=*/false);
    ASSERT_FALSE(placed.empty());

    const std::vector<IFormLine*> rates = TargetRates();
    ASSERT_EQ(rates.size(), 1u);
    const int32_t rateId = rates[0]->GetLineID();
    const HiddenResourceMap& held = target->ResourceState().m_mapHiddenResources;
    ASSERT_TRUE(held.contains(rateId));
    EXPECT_STREQ(held.at(rateId)[0].wcCode, L"101-0001");
    // Every row and resource line pasted after the rate names it, its components too.
    for (IFormLine* line : target->Lines().Ordered()) {
        const int32_t kind = LineKeyOf(line).iTypeID - kBase;
        if (kind == LT_COMPONENT || kind == LT_RESOURCE) {
            ASSERT_NE(FindExpMaterial(line), nullptr);
            EXPECT_EQ(FindExpMaterial(line)->liExpenceLineID, rateId) << "kind " << kind;
        }
        if (kind == LT_COST || kind == LT_PROFIT || kind == LT_EXP_TOTAL) {
            ASSERT_NE(FindSpecialLineData(line), nullptr);
            EXPECT_EQ(FindSpecialLineData(line)->iExpenseLineID, rateId) << "kind " << kind;
        }
    }
}

TEST_F(RegionalExchangeTest, APastedRateKeepsItsComponentsAndSpecialLinesThroughTheNextRecalculation)
{
    // The first rate shows its wages with overhead and profit and its other materials, which name the
    // material of code 0000000000 by its number.
    AddSpecialLineResources(first.Get());
    for (const int32_t kind : {int32_t{LT_SALARY_UNIVERSAL}, int32_t{LT_OTHER_MATERIALS}})
        Insert(kind, 0, RowAfter(first.Get(), LT_EXP_TOTAL)->GetLineID());
    master->Recalculate();
    const int16_t number = FindExpMaterial(RowAfter(first.Get(), LT_OTHER_MATERIALS))->iPos;
    ASSERT_GT(number, 0);
    std::vector<int32_t> ids;
    for (const LineEntry& entry : master->Lines()) {
        if (entry.id == second->GetLineID())
            break;
        ids.push_back(entry.id);
    }
    std::vector<std::pair<int32_t, int32_t>> block = Kinds();
    block.resize(ids.size());
    devhost::Form& other = *document->Forms().back();
    other.PasteLines(*target, -1, form.CopyLines(*master, ids), /*keepIds=*/false);
    const int32_t rateId = TargetRates().at(0)->GetLineID();
    // The components and the special lines, as pasted.
    std::vector<IFormLine*> rows;
    for (IFormLine* line : target->Lines().Ordered()) {
        const int32_t kind = LineKeyOf(line).iTypeID - kBase;
        if (kind == LT_COMPONENT || kind == LT_SALARY_UNIVERSAL || kind == LT_OTHER_MATERIALS)
            rows.push_back(line);
    }
    ASSERT_EQ(rows.size(), 6u);

    target->Recalculate();

    // The recalculation takes away every row that names no rate: each pasted one stays, naming its rate,
    // and the other materials still show the material of their number.
    EXPECT_EQ(KindsOf(*target, true), block);
    for (IFormLine* row : rows) {
        SCOPED_TRACE(LineKeyOf(row).iTypeID - kBase);
        EXPECT_TRUE(target->Lines().Contains(row->GetLineID()));
        EXPECT_EQ(FindExpMaterial(row)->liExpenceLineID, rateId);
    }
    EXPECT_EQ(FindExpMaterial(rows.back())->iPos, number);
}

} // namespace
