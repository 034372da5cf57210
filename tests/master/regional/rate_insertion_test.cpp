// Rates that the user picks for a new rate line of a regional table: each gets its line with the rows of its
// block and the hidden resources of its own rate, in the order picked.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "master/mtsn/mtsn_blocks.h"
#include "tests/master/regional/regional_table.h"

#include <gmock/gmock.h>

#include <string>

namespace {

using namespace devhost::sample;

class RateInsertionTest : public RegionalTableTest
{
protected:
    RateInsertionTest()
    {
        form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, kRates2020);
        form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, kPrices2024);
        form.SetProperty(FormProperty::BasePriceBase, devhost::ValueClass::Text, kPrices2020);
    }

    std::vector<IFormLine*> Rates() const
    {
        std::vector<IFormLine*> rates;
        for (IFormLine* line : master->Lines().Ordered())
            if (IsRateLine(*master, line))
                rates.push_back(line);
        return rates;
    }

    /// Whether the rows after a rate name it.
    bool HasRowsOf(IFormLine* rate) const
    {
        for (IFormLine* line : master->Lines().Ordered())
            if (const COST_PROFIT_DATA* row = FindSpecialLineData(line);
                row && row->iExpenseLineID == rate->GetLineID())
                return true;
        return false;
    }

    devhost::ReferenceServer server;
};

TEST_F(RateInsertionTest, EveryPickedRateGetsItsLineItsRowsAndItsOwnHiddenResources)
{
    server.script.chosenRates = {{kExcavation, kBackfill}};
    const auto line = Insert(LT_EXPENSE, 0);
    const std::vector<IFormLine*> rates = Rates();
    ASSERT_EQ(rates.size(), 2u);
    EXPECT_STREQ(GetLineExpenseRecord(rates[0])->wcCode, kExcavation) << "the first picked goes first";
    EXPECT_EQ(rates[1], line.Get()) << "the line the host made takes the last";
    EXPECT_STREQ(GetLineExpenseRecord(rates[1])->wcCode, kBackfill);
    for (IFormLine* rate : rates)
        EXPECT_TRUE(HasRowsOf(rate)) << ToAnsi(TextOf(GetLineExpenseRecord(rate)->wcCode));
    // Each rate has the hidden resources of its own rate, found in its own resources.
    const HiddenResourceMap& hidden = master->ResourceState().m_mapHiddenResources;
    for (IFormLine* rate : rates) {
        const SINGLE_EXPENSE& record = *GetLineExpenseRecord(rate);
        const auto found = hidden.find(rate->GetLineID());
        if (found == hidden.end())
            continue;
        for (const RESOURCE_ENTRY& entry : found->second) {
            const std::wstring code(TextOf(entry.wcCode));
            bool own = false;
            for (int i = 0; i < record.iMaterialCount; ++i)
                own = own || code == TextOf(record.pMaterials[i].Material.wcCode);
            for (int i = 0; i < record.iMachineCount; ++i)
                own = own || code == TextOf(record.pMachines[i].Machine.wcCode);
            for (int i = 0; i < record.iLabourCount; ++i)
                own = own || code == TextOf(record.pLabourCosts[i].Labour.wcCode);
            EXPECT_TRUE(own) << ToAnsi(TextOf(entry.wcCode));
        }
    }
}

TEST_F(RateInsertionTest, NothingPickedLeavesTheLineEmptyWithAMessage)
{
    server.script.chosenRates = {{}};
    host.ClearLog();
    const auto line = Insert(LT_EXPENSE, 0);
    EXPECT_TRUE(Rates().size() <= 1u);
    EXPECT_FALSE(HasRowsOf(line.Get()));
    bool told = false;
    for (const auto& entry : host.Log())
        told = told || entry.text == L"Не вставлена расценка";
    EXPECT_TRUE(told);
}

/// A table whose rates of one code cannot get their rows.
class RowlessExcavationMaster : public CTestRegionalMaster
{
public:
    bool AddRateSpecialLines(IFormLine* rateLine) override
    {
        const SINGLE_EXPENSE* rate = GetLineExpenseRecord(rateLine);
        if (rate && std::wstring(TextOf(rate->wcCode)) == kExcavation)
            return false;
        return CTestRegionalMaster::AddRateSpecialLines(rateLine);
    }
};

TEST_F(RateInsertionTest, ARateThatCannotGetItsRowsIsNamedAndTheOthersKeepTheirOwnLists)
{
    const auto object = MakeCom<CMasterObject<RowlessExcavationMaster>>();
    devhost::Form& other = document->AddForm("Вторая");
    other.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, kRates2020);
    other.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, kPrices2024);
    other.SetProperty(FormProperty::BasePriceBase, devhost::ValueClass::Text, kPrices2020);
    CQVKMaster& added = other.AddMaster(static_cast<CQVKMaster*>(object.Get()));
    added.InitNew();
    RowlessExcavationMaster& table = *object.Get();

    // The excavation fails first; the two backfills after it must each hold the backfill's list.
    server.script.chosenRates = {{kExcavation, kBackfill, kBackfill}};
    const auto line = other.InsertLine(table, -1, {kBase + LT_EXPENSE, 0, 0});
    std::vector<IFormLine*> rates;
    for (IFormLine* each : table.Lines().Ordered())
        if (IsRateLine(table, each))
            rates.push_back(each);
    // The form removes the line named to it.
    ASSERT_EQ(rates.size(), 2u);
    const HiddenResourceMap& hidden = table.ResourceState().m_mapHiddenResources;
    for (IFormLine* rate : rates)
        EXPECT_STREQ(GetLineExpenseRecord(rate)->wcCode, kBackfill);
    const auto second = hidden.find(rates[0]->GetLineID());
    const auto third = hidden.find(rates[1]->GetLineID());
    ASSERT_NE(third, hidden.end()) << "the backfill has hidden resources of its own";
    ASSERT_NE(second, hidden.end());
    ASSERT_EQ(second->second.size(), third->second.size());
    for (std::size_t i = 0; i < third->second.size(); ++i)
        EXPECT_STREQ(second->second[i].wcCode, third->second[i].wcCode);
}

} // namespace
