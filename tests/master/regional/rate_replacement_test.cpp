// The change of normative base over a regional table: a rate reloaded from the new base is marked by its
// collection, and the loader takes both prices from one base where the form names one.

#include "common/host_records.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/database_change.h"
#include "host/host_ids.h"
#include "host/reference_objects.h"
#include "master/basechange/change_parameters.h"
#include "tests/master/basechange/change_driver.h"
#include "tests/master/regional/regional_table.h"

#include <gmock/gmock.h>

namespace {

using namespace devhost::sample;

class RegionalReplacementTest : public RegionalTableTest
{
protected:
    RegionalReplacementTest()
    {
        form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, kRates2024);
        form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, kPrices2020);
        form.SetProperty(FormProperty::BasePriceBase, devhost::ValueClass::Text, kPrices2024);
        params.fChangeNormativeBase = 1;
        // Two rates of the excavation's content under codes of collections 15 and 3, in both bases, also
        // under the search pattern of their codes.
        for (const int base : {kRates2020Id, kRates2024Id}) {
            devhost::RefBase& rates = *server.data.BaseById(base);
            if (!rates.rates.count(kExcavation))
                continue;
            for (const wchar_t* code : {L"15.01-001", L"3.01-001"}) {
                devhost::RefRate rate = rates.rates[kExcavation];
                rate.item.Text(ExpText::CODE, code);
                rates.rates[code] = rate;
                rates.rates[L"~" + std::wstring(code)] = rate;
            }
        }
        change = QueryOrThrow<IDatabaseChange>(static_cast<CQVKMaster*>(master));
    }

    ComPtr<IFormLine> AddRate(const wchar_t* code)
    {
        const ComPtr<IFormLine> rate = Insert(LT_EXPENSE, 2);
        SINGLE_EXPENSE& record = *GetLineExpenseRecord(rate.Get());
        CopyText(record.wcCode, WideView(code));
        record.dblQuantity = 2.0;
        return rate;
    }

    static bool Marked(IFormLine* line) { return (line->GetCalcFlags() & 0x4) != 0; }

    devhost::ReferenceServer server;
    ComPtr<IDatabaseChange> change;
    DATABASE_CHANGE_PARAMS params{AsUnknown(document.Get())};
    ConflictList conflicts;
    ConflictList earlier;
    RecordingProgress progress;
};

TEST_F(RegionalReplacementTest, AReloadedRateIsMarkedByItsCollection)
{
    const auto fifteen = AddRate(L"15.01-001");
    const auto three = AddRate(L"3.01-001");
    three->SetCalcFlags(0, 0x4);
    ASSERT_EQ(change->ChangeNormativeBase(&params, &conflicts, &progress, &earlier), S_OK);

    EXPECT_GT(GetLineExpenseRecord(fifteen.Get())->iMaterialCount, 0) << "reloaded from the new base";
    EXPECT_EQ(GetLineExpenseRecord(fifteen.Get())->dblQuantity, 2.0);
    EXPECT_TRUE(Marked(fifteen.Get()));
    EXPECT_GT(GetLineExpenseRecord(three.Get())->iMaterialCount, 0);
    EXPECT_FALSE(Marked(three.Get()));
}

} // namespace
