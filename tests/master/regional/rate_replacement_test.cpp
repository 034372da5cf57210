// The change of normative base over a regional table: a rate reloaded from the new base is marked by its
// collection, and the loader takes both prices from one base where the form names one.

#include "common/host_records.h"
#include "common/line_items.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/database_change.h"
#include "host/host_ids.h"
#include "host/reference_objects.h"
#include "master/basechange/change_parameters.h"
#include "master/lines/line_attributes.h"
#include "master/regional/regional_change.h"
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

TEST_F(RegionalReplacementTest, ARateTheChangeLeavesAloneKeepsItsStateBit4)
{
    // A rate with labour (variant 4) keeps its own direct cost under bit 4 whatever its code; a change that
    // does not replace it must not take the bit away.
    const auto notInNewBase = AddRate(kBackfill);
    const auto restricted = AddRate(L"3.01-001");
    for (IFormLine* rate : {notInNewBase.Get(), restricted.Get()})
        rate->SetCalcFlags(0, 0x4);
    SetLineBaseCode(restricted.Get(), "OWN-2001");
    params.setSkippedBaseCodes.insert(GetLineItemBaseCode(restricted.Get()));
    ASSERT_EQ(change->ChangeNormativeBase(&params, &conflicts, &progress, &earlier), S_OK);

    EXPECT_STREQ(GetLineExpenseRecord(notInNewBase.Get())->wcCode, kBackfill);
    EXPECT_TRUE(Marked(notInNewBase.Get())) << "a rate the new base lacks stays as it was";
    EXPECT_EQ(GetLineExpenseRecord(restricted.Get())->iMaterialCount, 0) << "not reloaded";
    EXPECT_TRUE(Marked(restricted.Get())) << "a rate of a base left alone stays as it was";
}

TEST_F(RegionalReplacementTest, ARateNotFoundIsRetriedWithTheRatePickedAndItsCoefficientsLookedUp)
{
    const auto backfill = AddRate(kBackfill);
    ASSERT_EQ(change->ChangeNormativeBase(&params, &conflicts, &progress, &earlier), S_OK);
    const auto missing = std::ranges::find_if(conflicts, [&](const ComPtr<IConflictInfo>& conflict) {
        return conflict->GetKind() == 2 && conflict->GetLineId() == backfill->GetLineID();
    });
    ASSERT_NE(missing, conflicts.end()) << "the backfill is not in the new base";

    // The user picks the excavation in the new base.
    server.script.chosenRates = {{kExcavation}};
    params.strReserved16 = ToAnsi(kIndices2020);
    params.strReserved18 = ToAnsi(kIndices2020);
    ConflictList results;
    ASSERT_EQ(change->RetryConflict(&params, missing->Get(), &progress, &results, &earlier, nullptr, nullptr,
                                    nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_STREQ(GetLineExpenseRecord(backfill.Get())->wcCode, kExcavation);
    EXPECT_EQ(GetLineExpenseRecord(backfill.Get())->dblQuantity, 2.0);
    ComPtr<IUnknown> attached;
    EXPECT_TRUE((*missing)->GetAttachment(attached.Put()) && attached) << "the rate chosen is the solution";
    // The lookups of the new rate report its base overhead and its indices after what the loader found.
    std::vector<int> kinds;
    for (const ComPtr<IConflictInfo>& conflict : results)
        kinds.push_back(conflict->GetKind());
    EXPECT_NE(std::ranges::find(kinds, CONFLICT_BASE_FACTOR_MISSING), kinds.end());
    EXPECT_NE(std::ranges::find(kinds, CONFLICT_FACTOR_MISSING), kinds.end());
}

} // namespace
