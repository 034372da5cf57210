// A change of normative base and of prices driven through the whole road as a host drives it: the change
// starts, the caches are primed, the normative base, the base prices and the current prices are changed in
// turn, each walk handed the conflicts of those before it, and the table is recalculated.

#include "tests/master/basechange/change_driver.h"

#include "common/host_objects.h"
#include "common/line_items.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "master/basechange/position_contexts.h"

#include <gmock/gmock.h>

#include <map>

namespace {

using namespace devhost::sample;
using testing::Contains;
using testing::Pair;

constexpr wchar_t kMissing[] = L"99-99-999-99";

class BaseChangeRoadTest : public ChangeDriverTest<>
{
protected:
    BaseChangeRoadTest()
    {
        // Both normative bases are searched: a rate in both is ambiguous.
        form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text,
                         std::wstring(kRates2020) + L"," + kRates2024);
        form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, kPrices2024);
        form.SetProperty(FormProperty::BasePriceBase, devhost::ValueClass::Text, kPrices2020);
        for (const int base : {kRates2020Id, kRates2024Id}) {
            devhost::RefBase& rates = *server.data.BaseById(base);
            for (const wchar_t* code : {kExcavation, kBackfill, kConcrete})
                if (rates.rates.count(code))
                    rates.rates[L"~" + std::wstring(code)] = rates.rates[code];
        }
        params.pPositionContexts = CreatePositionContextStorage();
        params.fChangeNormativeBase = 1;
        params.fChangeBasePrices = 1;
        params.fChangeCurrentPrices = 1;
        params.strBasePricesBase = ToAnsi(kPrices2020);
        params.strCurrentPricesBase = ToAnsi(kPrices2024);
    }

    ComPtr<devhost::FormLine> AddRate(const wchar_t* code, double quantity, double unitCost)
    {
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, WideView(code));
        CopyText(data.Expense.wcName, WideView(L"Старая расценка"));
        data.Expense.dblQuantity = quantity;
        data.Expense.dblDirectCost = unitCost;
        return Add(LT_EXPENSE, &data);
    }

    template <class Record>
    Record* RecordOf(const ComPtr<devhost::FormLine>& line)
    {
        return static_cast<Record*>(QueryExpenseLine(AsUnknown(line.Get()))->GetRecord());
    }

    ComPtr<devhost::FormLine> AddFree(int32_t kind, HRESULT (CExpenseMaster::*init)(IFormLine*),
                                      const wchar_t* code, const wchar_t* unit, double quantity)
    {
        const ComPtr<devhost::FormLine> line = Add(kind);
        EXPECT_EQ((table->*init)(line.Get()), S_OK);
        auto* record = RecordOf<EXP_MATERIAL2>(line);
        CopyText(record->wcCode, WideView(code));
        CopyText(record->wcUnit, WideView(unit));
        record->dblPrice = 1.0;
        record->dblQuantity = quantity;
        return line;
    }

    devhost::ReferenceServer server;
};

TEST_F(BaseChangeRoadTest, TheRatesAndPricesOfTheNewBaseGiveTheFiguresWorkedOutByHand)
{
    const auto excavation = AddRate(kExcavation, 2.5, 100.0);
    const auto backfill = AddRate(kBackfill, 4.0, 100.0);
    const auto concrete = AddRate(kConcrete, 0.5, 100.0);
    const auto missing = AddRate(kMissing, 3.0, 100.0);
    Add(LT_FACTOR);
    const auto water = AddFree(LT_MATERIAL, &CExpenseMaster::InitMaterialLineData, kWater, L"м3", 4.0);
    const auto transport =
        AddFree(LT_TRANSPORT, &CExpenseMaster::InitTransportLineData, kTransport, L"т", 10.0);
    Add(LT_TOTAL);

    ASSERT_EQ(change->BeginChange(&params), S_OK);
    ASSERT_EQ(change->PrepareLabourCostCaches(&params), S_OK);
    ASSERT_EQ(change->ChangeNormativeBase(&params, &conflicts, &progress, &earlier), S_OK);
    earlier = conflicts;
    ASSERT_EQ(change->ChangeBasePrices(&params, &conflicts, &progress, &earlier), S_OK);
    earlier = conflicts;
    ASSERT_EQ(change->ChangeCurrentPrices(&params, &conflicts, &progress, &earlier), S_OK);
    table->Recalculate();

    std::multimap<int, int> seen;
    for (const ComPtr<IConflictInfo>& conflict : conflicts)
        seen.emplace(conflict->GetLineId(), conflict->GetKind());
    EXPECT_THAT(seen, Contains(Pair(excavation->GetLineID(), 3))) << "in both bases";
    EXPECT_THAT(seen, Contains(Pair(missing->GetLineID(), 2))) << "in neither";
    EXPECT_THAT(seen, Contains(Pair(water->GetLineID(), 17)));
    EXPECT_THAT(seen, Contains(Pair(transport->GetLineID(), 17)));

    // The rates found take their base's unit costs: backfill of 2020 200 + 900 + 30 = 1,130 a unit, x 4.0 =
    // 4,520; concrete of 2024 5,000 + 600 + 80,000 = 85,600 a unit, x 0.5 = 42,800. The two others keep their
    // 100 a unit: 250 and 300.
    EXPECT_DOUBLE_EQ(backfill->GetData()->Expense.dblDirectTotal, 4520.0);
    EXPECT_DOUBLE_EQ(concrete->GetData()->Expense.dblDirectTotal, 42800.0);
    EXPECT_DOUBLE_EQ(excavation->GetData()->Expense.dblDirectTotal, 250.0);
    EXPECT_DOUBLE_EQ(missing->GetData()->Expense.dblDirectTotal, 300.0);
    // The free lines take the current prices of 2024: water 2.5 x 1.2 = 3.0 a cubic metre, x 4 = 12.0;
    // transport 15 x 1.2 = 18 a tonne, x 10 = 180.
    EXPECT_DOUBLE_EQ(RecordOf<EXP_MATERIAL2>(water)->dblTotal, 12.0);
    EXPECT_DOUBLE_EQ(RecordOf<EXP_MATERIAL2>(transport)->dblTotal, 180.0);
}

} // namespace
