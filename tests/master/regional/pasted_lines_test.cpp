// Lines that the host pastes into a regional table: each pasted rate takes the hidden resources stored under
// the rate it came from, the pasted lines join the pasted rate above them, and the hidden resources of rates
// whose resources came without them go to the rate above the place of the paste.

#include "common/host_records.h"
#include "common/text.h"
#include "devhost/storage/bytes.h"
#include "devhost/storage/memory_storage.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "master/resources/hidden_resources.h"
#include "master/mtsn/mtsn_blocks.h"
#include "tests/master/regional/regional_table.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using devhost::BytesOf;
using devhost::MemoryStorage;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

constexpr GUID kSourceIdentity = MakeGuid("3F2A1C55-0B7E-4D19-8C6A-2E4F5D6B7A81");

/// (number, code) of each entry of a list.
std::vector<std::pair<int32_t, std::wstring>> Numbered(const std::vector<RESOURCE_ENTRY>& entries)
{
    std::vector<std::pair<int32_t, std::wstring>> numbered;
    for (const RESOURCE_ENTRY& entry : entries)
        numbered.emplace_back(entry.iID, std::wstring(TextOf(entry.wcCode)));
    return numbered;
}

class RegionalPasteTest : public RegionalTableTest
{
protected:
    /// A copy of a line as the host pastes it: without its id.
    static ComPtr<devhost::FormLine> Copy(IFormLine* line, int32_t id = -1)
    {
        ComPtr<devhost::FormLine> copy = static_cast<devhost::FormLine*>(line)->Clone();
        copy->SetLineID(id);
        return copy;
    }

    /// A copy of a material resource line that names the rate `owner` and its material `number`.
    ComPtr<devhost::FormLine> MaterialOf(int32_t owner, int16_t number)
    {
        if (!resource) {
            // Made right under the first rate of the table, where a material resource line may go.
            const auto kinds = Kinds();
            std::size_t rate = 0;
            while (kinds.at(rate).first != LT_EXPENSE)
                ++rate;
            resource = Insert(LT_RESOURCE, 0, At(rate + 1)->GetLineID());
        }
        ComPtr<devhost::FormLine> copy = Copy(resource.Get());
        FindExpMaterial(copy.Get())->liExpenceLineID = owner;
        FindExpMaterial(copy.Get())->iPos = number;
        return copy;
    }

    /// The transfer storage of a copy, with the hidden resources stored for each rate id.
    static void Store(MemoryStorage& transfer, const HiddenResourceMap& stored,
                      const std::vector<int32_t>& order)
    {
        devhost::Bytes map = BytesOf(static_cast<int32_t>(order.size()));
        for (const int32_t id : order) {
            const std::vector<RESOURCE_ENTRY>& entries = stored.at(id);
            devhost::Append(map, BytesOf(id, static_cast<int32_t>(entries.size())));
            for (const RESOURCE_ENTRY& entry : entries)
                devhost::Append(map, BytesOf(entry));
        }
        transfer.Put(L"HiddenResource/HiddenResourceMaterialMap", map);
    }

    HRESULT Paste(int32_t anchor, const std::vector<ComPtr<devhost::FormLine>>& lines, IStorage* transfer)
    {
        std::vector<IFormLine*> handed;
        for (const ComPtr<devhost::FormLine>& line : lines)
            handed.push_back(line.Get());
        return master->AttachPastedLines(anchor, handed.data(), static_cast<int32_t>(handed.size()),
                                         transfer);
    }

    /// The id of the rate that a labour line names, in its third block.
    static int32_t LabourOwner(IFormLine* line)
    {
        return *static_cast<const int32_t*>(LineBlocksOf(line)->pBlocks[2]);
    }

    HiddenResourceMap& Hidden() const { return master->ResourceState().m_mapHiddenResources; }
    std::map<int32_t, int32_t>& StoredIds() const { return master->ResourceState().m_mapStoredLineIds; }

    ComPtr<IFormLine> resource;
};

TEST_F(RegionalPasteTest, PastedLinesJoinThePastedRateAboveThemUntilALineOfNoRate)
{
    const auto rate = Insert(LT_EXPENSE, 2);
    const auto material = Insert(LT_MATERIAL);
    const auto text = Insert(LT_TEXT);
    const auto total = Insert(LT_TOTAL);
    // The pasted rate and material line bring the identity of the lines they were copied from.
    const auto pastedRate = Copy(rate.Get());
    GetLineExpenseRecord(pastedRate.Get())->wcIDFlag = 0xABCD;
    GetLineExpenseRecord(pastedRate.Get())->guidID = kSourceIdentity;
    const auto pastedMaterial = Copy(material.Get());
    FindExpMaterial2(pastedMaterial.Get())->wcIDFlag = 0xABCD;
    FindExpMaterial2(pastedMaterial.Get())->guidID = kSourceIdentity;
    const std::vector<ComPtr<devhost::FormLine>> lines = {
        MaterialOf(500, 3), // before any pasted rate
        pastedRate,
        MaterialOf(500, 4),                             // the rate's
        Copy(RowAfter(rate.Get(), LT_LABOUR_RESOURCE)), // its rows
        Copy(RowAfter(rate.Get(), LT_COST, 0)),
        Copy(RowAfter(rate.Get(), LT_EXP_TOTAL)),
        pastedMaterial, // a line on its own, which keeps the rate going
        MaterialOf(500, 5),
        Copy(text.Get()), // a line of no rate, which ends it
        MaterialOf(500, 6),
        Copy(RowAfter(rate.Get(), LT_LABOUR_RESOURCE)),
        Copy(total.Get()),
        MaterialOf(500, 7),
    };

    ASSERT_EQ(Paste(-1, lines, nullptr), S_OK);

    const int32_t pasted = pastedRate->GetLineID();
    ASSERT_NE(pasted, -1);
    const auto owner = [&](std::size_t index) {
        const EXP_MATERIAL* record = FindExpMaterial(lines[index].Get());
        return std::pair{record->liExpenceLineID, static_cast<int32_t>(record->iPos)};
    };
    EXPECT_EQ(owner(0), std::pair(-1, 0));
    EXPECT_EQ(owner(2), std::pair(pasted, 4));
    EXPECT_EQ(LabourOwner(lines[3].Get()), pasted);
    EXPECT_EQ(FindSpecialLineData(lines[4].Get())->iExpenseLineID, pasted);
    EXPECT_EQ(FindSpecialLineData(lines[5].Get())->iExpenseLineID, pasted);
    EXPECT_EQ(owner(7), std::pair(pasted, 5));
    EXPECT_EQ(owner(9), std::pair(-1, 0));
    EXPECT_EQ(LabourOwner(lines[10].Get()), -1);
    EXPECT_EQ(owner(12), std::pair(-1, 0));
    // The rate and the material line are new lines of this table.
    EXPECT_EQ(GetLineExpenseRecord(pastedRate.Get())->wcIDFlag, 0);
    EXPECT_EQ(GetLineExpenseRecord(pastedRate.Get())->guidID, GUID{});
    EXPECT_EQ(FindExpMaterial2(pastedMaterial.Get())->wcIDFlag, 0);
    EXPECT_EQ(FindExpMaterial2(pastedMaterial.Get())->guidID, GUID{});
}

TEST_F(RegionalPasteTest, PastedRatesWithoutIdsTakeTheStoredListsInTheOrderOfTheirIds)
{
    const auto rate = Insert(LT_EXPENSE, 2);
    MemoryStorage transfer;
    // Stored out of order: the rate of id 10 comes first all the same.
    Store(transfer, {{30, {HiddenEntry(2, L"M30")}}, {10, {HiddenEntry(1, L"M10")}}}, {30, 10});
    // The form numbers new lines one after another: the third pasted rate will be the next id but two, and
    // this table holds a list for that id already.
    const int32_t next = form.GetNewLineID() + 1;
    Hidden()[next + 2] = {HiddenEntry(9, L"OWN")};
    const std::vector<ComPtr<devhost::FormLine>> lines = {Copy(rate.Get()), Copy(rate.Get(), 555),
                                                          Copy(rate.Get()), Copy(rate.Get())};

    ASSERT_EQ(Paste(-1, lines, transfer.Get()), S_OK);

    ASSERT_EQ(lines[0]->GetLineID(), next);
    ASSERT_EQ(lines[3]->GetLineID(), next + 3);
    // A rate that had an id keeps it as its source; once the stored keys are used up a rate records -1.
    EXPECT_THAT(StoredIds(),
                ElementsAre(Pair(next, 10), Pair(next + 1, 555), Pair(next + 2, 30), Pair(next + 3, -1)));
    EXPECT_THAT(Numbered(Hidden().at(next)), ElementsAre(Pair(1, L"M10")));
    EXPECT_THAT(Numbered(Hidden().at(next + 2)), ElementsAre(Pair(9, L"OWN"))) << "it keeps its own list";
    EXPECT_FALSE(Hidden().contains(next + 1));
    EXPECT_FALSE(Hidden().contains(next + 3));
}

TEST_F(RegionalPasteTest, ResourcesPastedWithoutTheirRateGiveItsHiddenResourcesToTheRateAboveTheAnchor)
{
    const auto text = Insert(LT_TEXT);
    const auto upper = Insert(LT_EXPENSE, 2);
    const auto lower = Insert(LT_EXPENSE, 2);
    ASSERT_EQ(At(0), text.Get());
    MemoryStorage transfer;
    // The pasted resources name the rates 77 and 88; 99 is stored but none of its resources came.
    Store(transfer, {{77, {HiddenEntry(2, L"A"), HiddenEntry(3, L"B")}}, {99, {HiddenEntry(4, L"C")}}},
          {77, 99});

    const struct
    {
        const char* name;
        IFormLine* anchor;
        bool withTheirRate;
        std::vector<std::pair<int32_t, std::wstring>> upperList;
    } cases[] = {
        // The anchor itself is a rate and is not looked at: the list of the rate above grows, unbound.
        {"under the upper rate", lower.Get(), false, {{5, L"OLD"}, {-1, L"A"}, {-1, L"B"}}},
        // No rate above the anchor: they are dropped.
        {"under the text", upper.Get(), false, {{5, L"OLD"}}},
        {"at the first line", text.Get(), false, {{5, L"OLD"}}},
        // Pasted with a rate that takes the stored list of 77, they are that rate's and nobody's orphans.
        {"with their rate", lower.Get(), true, {{5, L"OLD"}}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        Hidden() = {{upper->GetLineID(), {HiddenEntry(5, L"OLD")}}};
        std::vector<ComPtr<devhost::FormLine>> lines = {MaterialOf(77, 2), MaterialOf(77, 3),
                                                        MaterialOf(88, 1)};
        if (each.withTheirRate)
            lines.insert(lines.begin(), Copy(upper.Get()));

        ASSERT_EQ(Paste(each.anchor->GetLineID(), lines, transfer.Get()), S_OK);

        EXPECT_THAT(Numbered(Hidden().at(upper->GetLineID())), testing::ElementsAreArray(each.upperList));
        if (each.withTheirRate) {
            ASSERT_EQ(Hidden().size(), 2u);
            EXPECT_THAT(Numbered(Hidden().at(lines[0]->GetLineID())),
                        ElementsAre(Pair(2, L"A"), Pair(3, L"B")));
        } else {
            EXPECT_EQ(Hidden().size(), 1u);
        }
    }
}

TEST_F(RegionalPasteTest, WithoutAStorageNothingIsReattachedAndTheRateAboveTheAnchorGetsAnEmptyList)
{
    const auto upper = Insert(LT_EXPENSE, 2);
    const auto text = Insert(LT_TEXT);
    const auto pasted = Copy(upper.Get());

    ASSERT_EQ(Paste(text->GetLineID(), {pasted}, nullptr), S_OK);

    EXPECT_THAT(StoredIds(), ElementsAre(Pair(pasted->GetLineID(), -1)));
    ASSERT_EQ(Hidden().size(), 1u);
    EXPECT_THAT(Hidden().at(upper->GetLineID()), IsEmpty());
}

} // namespace
