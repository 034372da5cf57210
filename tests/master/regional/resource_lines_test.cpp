// The resource lines of a regional rate: a returnable material of the rate gets its line once, in the
// place its rate's class gives it, and a second recalculation makes no other.

#include "common/host_records.h"
#include "common/text.h"
#include "host/host_line.h"
#include "tests/master/regional/regional_table.h"

#include <gmock/gmock.h>

namespace {

class ResourceLinesTest : public RegionalTableTest
{
protected:
    /// A rate with rows and a returnable material, which always has a line of its own.
    ComPtr<IFormLine> RateWithReturnedMaterial(const wchar_t* code)
    {
        auto rate = Insert(LT_EXPENSE, 2);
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

} // namespace
