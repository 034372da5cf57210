// The lines of a regional rate's block kept with their rate through the host's recalculation: a resource
// line shows what its rate holds and goes with what the rate no longer holds, a material right under its
// rate moves into the block, special lines go with the resource they show, new lines become resources of
// their rate, and the rate's hidden entries follow its resources. And the lines that an exchange between
// masters names as a rate's.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/text.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/mtsn/regional_line_kinds.h"
#include "tests/master/regional/regional_table.h"
#include "master/transfer/exchange_source.h"
#include "tests/support/exchange_items.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::Not;
using testing::Pair;

class RateLinesTest : public RegionalTableTest
{
protected:
    /// A material the user adds to the rate; its number in the rate.
    static int32_t AddMaterial(IFormLine* rate, const wchar_t* code, uint8_t usage, double price)
    {
        EXPENSE_MATERIAL material{};
        CopyText(material.wcCode, WideView(code));
        material.fUsed = usage;
        material.dblPrice = price;
        material.dblRate = 1.0;
        int32_t position = 0;
        EXPECT_EQ(QueryExpenseLine(rate)->AddMaterial(&material, -1, &position), S_OK);
        return position;
    }

    static EXPENSE_MATERIAL* MaterialOf(IFormLine* rate, int32_t position)
    {
        EXPENSE_MATERIAL* material = nullptr;
        QueryExpenseLine(rate)->GetMaterial(position, &material);
        return material;
    }

    /// A line of the kind made right before `position`, showing the rate's material of that number.
    ComPtr<IFormLine> LineShowing(int32_t kind, int32_t position, IFormLine* rate, int32_t number)
    {
        auto line = Insert(kind, 0, position);
        EXP_MATERIAL* shown = FindExpMaterial(line.Get());
        *static_cast<EXPENSE_MATERIAL*>(shown) = *MaterialOf(rate, number);
        shown->liExpenceLineID = rate->GetLineID();
        return line;
    }

    /// The lines of the kind, in table order.
    std::vector<IFormLine*> LinesOfKind(int32_t kind) const
    {
        std::vector<IFormLine*> lines;
        for (std::size_t index = 0; index < master->Lines().size(); ++index)
            if (Kinds()[index].first == kind)
                lines.push_back(At(index));
        return lines;
    }

    /// The material resource line of the rate's material of that number; null when there is none.
    IFormLine* LineOfMaterial(int32_t number) const
    {
        for (IFormLine* line : LinesOfKind(LT_RESOURCE))
            if (FindExpMaterial(line)->iPos == number)
                return line;
        return nullptr;
    }

    std::size_t PlaceOf(IFormLine* line) const
    {
        const auto& ordered = master->Lines().Ordered();
        return static_cast<std::size_t>(std::ranges::find(ordered, line) - ordered.begin());
    }

    /// The notices of a changed line that the document holds for the line.
    std::size_t ChangeNoticesOf(IFormLine* line) const
    {
        return std::ranges::count_if(document->PendingNotices(), [&](const devhost::NoticeRecord& notice) {
            return notice.kind == Notice::LineChanged && notice.lineId == line->GetLineID();
        });
    }

    HiddenResourceMap& Hidden() const
    {
        return *QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(master))->GetHiddenResourceMap();
    }
};

RESOURCE_ENTRY Entry(int32_t number, int32_t kind, const wchar_t* code)
{
    RESOURCE_ENTRY entry{};
    entry.iID = number;
    entry.iKind = kind;
    CopyText(entry.wcCode, WideView(code));
    return entry;
}

TEST_F(RateLinesTest, AResourceLineShowsWhatItsRateHoldsAndGoesWithWhatTheRateLoses)
{
    const auto rate = Insert(LT_EXPENSE, 2);
    const int32_t water = AddMaterial(rate.Get(), L"101-0001", UM_UNUSED_BASE, 2.5);
    const int32_t forgings = AddMaterial(rate.Get(), L"101-0782", UM_UNUSED_BASE, 7000.0);
    master->Recalculate();
    const ComPtr<IFormLine> waterLine = LineOfMaterial(water);
    const ComPtr<IFormLine> forgingsLine = LineOfMaterial(forgings);
    ASSERT_TRUE(waterLine && forgingsLine);
    const std::size_t waterNotices = ChangeNoticesOf(waterLine.Get());
    const std::size_t forgingsNotices = ChangeNoticesOf(forgingsLine.Get());

    // The rate's water costs more: its line takes the price and says so; the line of forgings is as its
    // rate has it and hears nothing.
    MaterialOf(rate.Get(), water)->dblPrice = 3.0;
    master->Recalculate();
    EXPECT_DOUBLE_EQ(FindExpMaterial(waterLine.Get())->dblPrice, 3.0);
    EXPECT_EQ(ChangeNoticesOf(waterLine.Get()), waterNotices + 1);
    EXPECT_EQ(ChangeNoticesOf(forgingsLine.Get()), forgingsNotices);

    // The rate has no forgings any more: their line goes.
    const int32_t forgingsId = forgingsLine->GetLineID();
    ASSERT_EQ(QueryExpenseLine(rate.Get())->DeleteResource(forgings), S_OK);
    master->Recalculate();
    EXPECT_THAT(form.RemovedLines(), Contains(forgingsId));
    EXPECT_FALSE(master->Lines().Contains(forgingsId));
    EXPECT_THAT(LinesOfKind(LT_RESOURCE), ElementsAre(waterLine.Get()));
}

TEST_F(RateLinesTest, AMaterialRightUnderItsRateMovesIntoTheBlockAsTheKindItWas)
{
    const auto rate = Insert(LT_EXPENSE, 2);
    const int32_t back = AddMaterial(rate.Get(), L"101-0782", UM_BACK, 7000.0);
    const auto line = LineShowing(LT_RESOURCE_BACK, At(1)->GetLineID(), rate.Get(), back);
    const int32_t oldId = line->GetLineID();

    master->Recalculate();

    // It stands once after the rate's materials, before its workers' overhead, and is returnable still,
    // with the component of its third block.
    const std::vector<IFormLine*> returned = LinesOfKind(LT_RESOURCE_BACK);
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_THAT(LinesOfKind(LT_RESOURCE), IsEmpty());
    EXPECT_NE(returned[0]->GetLineID(), oldId);
    EXPECT_THAT(form.RemovedLines(), Contains(oldId));
    EXPECT_EQ(PlaceOf(returned[0]) + 1, PlaceOf(RowAfter(rate.Get(), LT_COST, 0)));
    EXPECT_NE(LineBlockOfSize(returned[0], 2, BlockSize::Component), nullptr);
    EXPECT_EQ(FindExpMaterial(returned[0])->liExpenceLineID, rate->GetLineID());
    EXPECT_EQ(FindExpMaterial(returned[0])->iPos, back);
}

/// A returnable material right under each of two rates; under the second a text line follows it when the
/// parameter says so.
class MaterialBeforeAnotherRateTest : public RateLinesTest, public testing::WithParamInterface<bool>
{
};

TEST_P(MaterialBeforeAnotherRateTest, EachRatesMaterialMovesIntoItsBlockUnlessATextLineFollowsIt)
{
    const auto rate = Insert(LT_EXPENSE, 2);
    const int32_t back = AddMaterial(rate.Get(), L"101-0782", UM_BACK, 7000.0);
    const int32_t oldId = LineShowing(LT_RESOURCE_BACK, At(1)->GetLineID(), rate.Get(), back)->GetLineID();
    const auto next = Insert(LT_EXPENSE, 2);
    const int32_t nextBack = AddMaterial(next.Get(), L"101-0783", UM_BACK, 500.0);
    const auto nextLine =
        LineShowing(LT_RESOURCE_BACK, At(PlaceOf(next.Get()) + 1)->GetLineID(), next.Get(), nextBack);
    const bool text = GetParam();
    if (text)
        Insert(LT_TEXT, 0, At(PlaceOf(nextLine.Get()) + 1)->GetLineID());

    master->Recalculate();

    // The first rate's material moves before its workers' overhead whatever the next rate's block holds.
    const std::vector<IFormLine*> returned = LinesOfKind(LT_RESOURCE_BACK);
    ASSERT_EQ(returned.size(), 2u);
    EXPECT_NE(returned[0]->GetLineID(), oldId);
    EXPECT_THAT(form.RemovedLines(), Contains(oldId));
    EXPECT_EQ(PlaceOf(returned[0]) + 1, PlaceOf(RowAfter(rate.Get(), LT_COST, 0)));
    EXPECT_EQ(FindExpMaterial(returned[0])->liExpenceLineID, rate->GetLineID());
    // The next rate's own moves too, but not past a text line: then it keeps its id and its place.
    EXPECT_EQ(returned[1] == nextLine.Get(), text);
    EXPECT_EQ(form.RemovedLines().end() != std::ranges::find(form.RemovedLines(), nextLine->GetLineID()),
              !text);
    EXPECT_EQ(PlaceOf(returned[1]),
              text ? PlaceOf(next.Get()) + 1 : PlaceOf(RowAfter(next.Get(), LT_COST, 0)) - 1);
    EXPECT_EQ(FindExpMaterial(returned[1])->liExpenceLineID, next->GetLineID());
}

INSTANTIATE_TEST_SUITE_P(TextUnderTheNextRate, MaterialBeforeAnotherRateTest, testing::Bool());

TEST_F(RateLinesTest, TheWagesWithOverheadAndProfitOpenTheBlockAsAComponentDoes)
{
    // The rate's block begins with its wages with overhead and profit, right under the returnable material.
    const auto rate = Insert(LT_EXPENSE, 2);
    const auto wages = Insert(LT_SALARY_UNIVERSAL, 0, At(1)->GetLineID());
    ASSERT_NE(FindComponentDataSecond(wages.Get()), nullptr);
    const int32_t back = AddMaterial(rate.Get(), L"101-0782", UM_BACK, 7000.0);
    const auto line = LineShowing(LT_RESOURCE_BACK, wages->GetLineID(), rate.Get(), back);
    const int32_t oldId = line->GetLineID();

    master->Recalculate();

    // The material moved before the workers' overhead, as it does before a component.
    const std::vector<IFormLine*> returned = LinesOfKind(LT_RESOURCE_BACK);
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_NE(returned[0]->GetLineID(), oldId);
    EXPECT_THAT(form.RemovedLines(), Contains(oldId));
    EXPECT_EQ(PlaceOf(returned[0]) + 1, PlaceOf(RowAfter(rate.Get(), LT_COST, 0)));
    EXPECT_THAT(form.RemovedLines(), Not(Contains(wages->GetLineID())));
}

TEST_F(RateLinesTest, TheLinesWithOverheadAndProfitNameTheirRateOnlyWithTheirComponent)
{
    const auto rate = Insert(LT_EXPENSE, 2);
    // The rate has the resource that the line of other costs shows.
    AddSpecialLineResources(rate.Get());
    const auto wages = Insert(LT_SALARY_UNIVERSAL, 0, At(1)->GetLineID());
    const auto machines = Insert(LT_MACHINES_UNIVERSAL, 0, At(1)->GetLineID());
    const auto others = Insert(LT_OTHERS, 0, At(1)->GetLineID());
    // The machines' line and the line of other costs lose their component; each keeps the record that
    // names the rate.
    for (IFormLine* stripped : {machines.Get(), others.Get()}) {
        const EXP_MATERIAL record = *FindExpMaterial(stripped);
        ASSERT_EQ(record.liExpenceLineID, rate->GetLineID());
        SetLineBlocks(stripped, {BlockOf(record)});
        ASSERT_EQ(FindComponentDataSecond(stripped), nullptr);
    }

    master->Recalculate();

    // Without its component the machines' line names no rate and goes, its data kept; the line of other
    // costs needs none to name its rate.
    EXPECT_THAT(form.RemovedLines(), ElementsAre(machines->GetLineID()));
    EXPECT_NE(FindExpMaterial(machines.Get()), nullptr);
    EXPECT_TRUE(master->Lines().Contains(wages->GetLineID()));
}

TEST_F(RateLinesTest, AMaterialThatFindsNoPlaceInItsBlockStaysWhereItIs)
{
    Insert(LT_EXPENSE, 2);
    const auto rate = Insert(LT_EXPENSE, 2);
    // The second rate has neither the row of its labour nor that of its workers' overhead, where its
    // materials would go.
    for (const int32_t kind : {int32_t{LT_LABOUR_RESOURCE}, int32_t{LT_COST}}) {
        const int32_t row = RowAfter(rate.Get(), kind, 0)->GetLineID();
        master->DeleteLine(row);
        ASSERT_FALSE(master->Lines().Contains(row));
    }
    const int32_t back = AddMaterial(rate.Get(), L"101-0782", UM_BACK, 7000.0);
    const auto line =
        LineShowing(LT_RESOURCE_BACK, master->Lines().Ordered().at(PlaceOf(rate.Get()) + 1)->GetLineID(),
                    rate.Get(), back);

    master->Recalculate();

    EXPECT_TRUE(master->Lines().Contains(line->GetLineID()));
    EXPECT_THAT(form.RemovedLines(), Not(Contains(line->GetLineID())));
    EXPECT_EQ(PlaceOf(line.Get()), PlaceOf(rate.Get()) + 1);
    EXPECT_THAT(LinesOfKind(LT_RESOURCE_BACK), ElementsAre(line.Get()));
}

TEST_F(RateLinesTest, ASpecialLineGoesWhenItsRateLacksTheResourceItShows)
{
    const auto withSoil = Insert(LT_EXPENSE, 2);
    AddMaterial(withSoil.Get(), L"СП-13", UM_GROUND_SOIL, 0.0);
    const auto kept = Insert(LT_SOIL_VOLUME, 0, At(1)->GetLineID());
    const auto withoutSoil = Insert(LT_EXPENSE, 2);
    const auto gone =
        Insert(LT_SOIL_VOLUME, 0, master->Lines().Ordered().at(PlaceOf(withoutSoil.Get()) + 1)->GetLineID());
    ASSERT_EQ(FindExpMaterial(gone.Get())->liExpenceLineID, withoutSoil->GetLineID());

    master->Recalculate();

    EXPECT_TRUE(master->Lines().Contains(kept->GetLineID()));
    EXPECT_THAT(form.RemovedLines(), ElementsAre(gone->GetLineID()));
}

TEST_F(RateLinesTest, TheHiddenEntriesOfARateFollowItsResources)
{
    const auto rate = Insert(LT_EXPENSE, 2);
    // Materials numbered 1, 2, 0 and 3, which the rate has no lines for.
    const int32_t numbers[] = {1, 2, 0, 3};
    std::vector<int32_t> added;
    for (const wchar_t* code : {L"M1", L"M2", L"M0", L"M3"})
        added.push_back(AddMaterial(rate.Get(), code, UM_USED, 1.0));
    for (std::size_t index = 0; index < added.size(); ++index)
        MaterialOf(rate.Get(), added[index])->iPos = static_cast<int16_t>(numbers[index]);
    Hidden()[rate->GetLineID()] = {Entry(3, RecordType::Material, L"M3"),
                                   Entry(2, RecordType::Material, L"OLD"),
                                   Entry(7, RecordType::Machine, L"E1")};

    master->Recalculate();

    // Number 3 lies past the unnumbered material: it stays; number 2 takes its material's code; the rate has
    // no machines, so the machine's entry is unbound and dropped.
    const std::vector<RESOURCE_ENTRY>& entries = Hidden().at(rate->GetLineID());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].iID, 3);
    EXPECT_EQ(entries[1].iID, 2);
    EXPECT_EQ(TextOf(entries[1].wcCode), L"M2");
}

TEST_F(RateLinesTest, UnnumberedHiddenEntriesTakeTheNumbersOfTheResourcesOfTheirCode)
{
    const auto rate = Insert(LT_EXPENSE, 2);
    const int32_t first = AddMaterial(rate.Get(), L"X", UM_USED, 1.0);
    const int32_t second = AddMaterial(rate.Get(), L"X", UM_USED, 1.0);
    const int32_t other = AddMaterial(rate.Get(), L"Y", UM_USED, 1.0);
    // The entry of `other` is there already, under a code the rate no longer gives it; a second entry of its
    // code finds the number taken.
    Hidden()[rate->GetLineID()] = {
        Entry(-1, RecordType::Material, L"X"), Entry(-1, RecordType::Material, L"X"),
        Entry(other, RecordType::Material, L"Z"), Entry(-1, RecordType::Material, L"Y")};

    master->Recalculate();

    std::vector<std::pair<int32_t, std::wstring>> numbered;
    for (const RESOURCE_ENTRY& entry : Hidden().at(rate->GetLineID()))
        numbered.emplace_back(entry.iID, std::wstring(TextOf(entry.wcCode)));
    EXPECT_THAT(numbered, ElementsAre(Pair(first, L"X"), Pair(second, L"X"), Pair(other, L"Y")));
}

TEST_F(RateLinesTest, ANewMaterialLineUnderARateBecomesItsResource)
{
    const auto rate = Insert(LT_EXPENSE, 2);
    const auto line = Insert(LT_RESOURCE, 0, At(1)->GetLineID());
    EXP_MATERIAL* record = FindExpMaterial(line.Get());
    ASSERT_EQ(record->liExpenceLineID, -1);
    CopyText(record->wcCode, WideView(L"101-0001"));
    record->fUsed = UM_UNUSED_BASE;
    record->dblPrice = 2.5;

    master->Recalculate();

    const SINGLE_EXPENSE* held = GetLineExpenseRecord(rate.Get());
    ASSERT_EQ(held->iMaterialCount, 1);
    EXPECT_EQ(TextOf(held->pMaterials[0].Material.wcCode), L"101-0001");
    EXPECT_EQ(record->liExpenceLineID, rate->GetLineID());
    EXPECT_EQ(record->iPos, held->pMaterials[0].Material.iPos);
    EXPECT_THAT(LinesOfKind(LT_RESOURCE), ElementsAre(line.Get())) << "the rate has its line";
}

TEST_F(RateLinesTest, TheLinesOfOneRateShowThatRatesMaterialsWhateverTheyName)
{
    const auto other = Insert(LT_EXPENSE, 2);
    const auto rate = Insert(LT_EXPENSE, 2);
    const int32_t water = AddMaterial(rate.Get(), L"101-0001", UM_UNUSED_BASE, 2.5);
    master->Recalculate();
    ASSERT_EQ(LinesOfKind(LT_RESOURCE).size(), 1u);
    const ComPtr<IFormLine> line = LinesOfKind(LT_RESOURCE)[0];
    // The line names the rate above the block, and the rate's water costs more.
    FindExpMaterial(line.Get())->liExpenceLineID = other->GetLineID();
    MaterialOf(rate.Get(), water)->dblPrice = 3.0;

    master->UpdateExpenseResourceLines(rate.Get());

    EXPECT_TRUE(master->Lines().Contains(line->GetLineID()));
    EXPECT_DOUBLE_EQ(FindExpMaterial(line.Get())->dblPrice, 3.0);
}

TEST_F(RateLinesTest, ARateNamesTheLinesOfItsBlockUpToTheNextPricedLine)
{
    EXPECT_THAT(ExchangeItemIds(*master, 1, E_INVALIDARG), IsEmpty()) << "an empty table has no line 1";
    const auto rate = Insert(LT_EXPENSE, 2);
    const auto special = Insert(LT_OTHER_MACHINES);
    const auto material = Insert(LT_MATERIAL);
    Insert(LT_OTHERS);

    std::vector<int> expected;
    for (std::size_t index = 1; index <= PlaceOf(special.Get()); ++index)
        expected.push_back(At(index)->GetLineID());
    ASSERT_GE(expected.size(), 10u) << "the rows of the rate and the special line";
    EXPECT_THAT(ExchangeItemIds(*master, rate->GetLineID()), ElementsAreArray(expected));

    EXPECT_THAT(ExchangeItemIds(*master, material->GetLineID(), E_INVALIDARG), IsEmpty());
    EXPECT_THAT(ExchangeItemIds(*master, -5, E_INVALIDARG), IsEmpty());
    CMasterExchangeSource source(dynamic_cast<ComRoot&>(*master), *master);
    EXPECT_EQ(source.GetLineItemIds(rate->GetLineID(), nullptr), E_POINTER);
}

} // namespace
