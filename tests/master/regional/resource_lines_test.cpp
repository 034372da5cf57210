// The resource lines of a regional rate: a returnable material of the rate gets its line once, in the
// place its rate's class gives it, and a second recalculation makes no other; the line the rate got keeps
// what the user gave it.

#include "common/host_records.h"
#include "common/text.h"
#include "host/expense_factor.h"
#include "host/host_line.h"
#include "host/line_extra_data.h"
#include "tests/master/regional/regional_table.h"

#include <gmock/gmock.h>

namespace {

class ResourceLinesTest : public RegionalTableTest
{
protected:
    /// A rate with rows and a returnable material, which always has a line of its own.
    ComPtr<IFormLine> RateWithReturnedMaterial(const wchar_t* code, int32_t variant = 2)
    {
        auto rate = Insert(LT_EXPENSE, variant);
        CopyText(GetLineExpenseRecord(rate.Get())->wcCode, WideView(code));
        EXPENSE_MATERIAL back{};
        CopyText(back.wcCode, WideView(L"101-0782"));
        back.fUsed = UM_BACK;
        back.dblRate = 0.5;
        int32_t position = 0;
        QueryExpenseLine(AsUnknown(rate.Get()))->AddMaterial(&back, -1, &position);
        return rate;
    }

    std::vector<std::size_t> PlacesOf(int32_t kind) const
    {
        std::vector<std::size_t> places;
        const auto kinds = Kinds();
        for (std::size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i].first == kind)
                places.push_back(i);
        return places;
    }
};

TEST_F(ResourceLinesTest, AResourceGetsOneLineAfterTheMaterialsComponentOfItsRate)
{
    RateWithReturnedMaterial(L"17.1-1");
    Insert(LT_TOTAL);

    master->Recalculate();
    master->Recalculate();

    // The line stands right after the materials component, once.
    const auto places = PlacesOf(LT_RESOURCE_BACK);
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(Kinds().at(places[0] - 1), std::make_pair(int32_t{LT_COMPONENT}, ComponentVariant::Materials));
}

TEST_F(ResourceLinesTest, ARateOfTheSecondClassHasItsMaterialsAfterItsTotal)
{
    RateWithReturnedMaterial(L"1.2-3");
    Insert(LT_TOTAL);

    master->Recalculate();
    master->Recalculate();

    const auto places = PlacesOf(LT_RESOURCE_BACK);
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(Kinds().at(places[0] - 1).first, LT_EXP_TOTAL);
}

TEST_F(ResourceLinesTest, TheLineOfAMaterialAfterItsRatesTotalIsKeptWithWhatTheUserGaveIt)
{
    // Rates of collections 1 and 15 and a rate with labour have their materials after their total.
    const ComPtr<IFormLine> rates[] = {RateWithReturnedMaterial(L"1.2-3"),
                                       RateWithReturnedMaterial(L"15.1-1"),
                                       RateWithReturnedMaterial(L"17.1-1", 4)};
    Insert(LT_TOTAL);
    master->Recalculate();
    const auto places = PlacesOf(LT_RESOURCE_BACK);
    ASSERT_EQ(places.size(), 3u);
    std::vector<ComPtr<IFormLine>> lines;
    std::vector<int32_t> ids;
    for (const std::size_t place : places) {
        lines.emplace_back(At(place));
        ids.push_back(At(place)->GetLineID());
    }

    // The user gives each line a sub-contractor and a coefficient of its own.
    for (const ComPtr<IFormLine>& line : lines) {
        LINE_EXTRA_DATA extra{};
        ClearLineExtraData(extra);
        CopyText(extra.SubContractor.wcName, WideView(L"Подрядчик"));
        QueryAs<ILineExtraData>(line)->SetData(&extra);
        EXPENSE_FACTOR factor{};
        factor.cbSize = sizeof factor;
        factor.iType = 1;
        CopyText(factor.wcName, WideView(L"Коэффициент пользователя"));
        factor.dblDir = 1.2;
        QueryAs<ICoefficient>(line)->AddFactor(&factor);
    }

    master->Recalculate();
    master->Recalculate();
    // A change of one rate brings the lines of its block up to date as well.
    master->UpdateExpenseResourceLines(rates[2].Get());

    // The same lines, each still right after its rate's total, holding the material of its rate and what
    // the user gave it.
    ASSERT_EQ(PlacesOf(LT_RESOURCE_BACK), places);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        SCOPED_TRACE(testing::Message() << "rate " << index);
        IFormLine* line = lines[index].Get();
        EXPECT_EQ(At(places[index]), line);
        EXPECT_EQ(line->GetLineID(), ids[index]);
        EXPECT_EQ(Kinds().at(places[index] - 1).first, LT_EXP_TOTAL);
        const auto* record = static_cast<const EXP_MATERIAL*>(LineBlockOfSize(line, 0, BlockSize::Material));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(TextOf(record->wcCode), L"101-0782");
        EXPECT_EQ(record->liExpenceLineID, rates[index]->GetLineID());
        const LINE_EXTRA_DATA* kept = QueryAs<ILineExtraData>(line)->GetData();
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(TextOf(kept->SubContractor.wcName), L"Подрядчик");
        EXPECT_EQ(QueryAs<ICoefficient>(line)->GetCount(), 1);
    }
}

} // namespace
