#include "common/host_records.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "common/rate_amounts.h"
#include "host/host_ids.h"
#include "host/price_index.h"
#include "tests/common/property_master.h"
#include "tests/support/host_test.h"

#include <gtest/gtest.h>

namespace {

using devhost::ValueClass;

_EXTENDED_DATA RateData(double materials, double direct)
{
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    data.Expense.dblMaterials = materials;
    data.Expense.dblDirectCost = direct;
    return data;
}

/// A master in price-index mode, which shows a rate's materials as `shownMaterials`.
class PriceIndexMaster : public ComExtend<PropertyMaster, IExpenseMasterPI>
{
public:
    double shownMaterials = 0;

    std::uint8_t STDMETHODCALLTYPE GetPIMode() override { return 1; }
    HRESULT STDMETHODCALLTYPE SetPIMode(int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLineValues(IFormLine*, SINGLE_EXPENSE* values) override
    {
        values->dblMaterials = shownMaterials;
        return S_OK;
    }
};

using RateAmountsTest = HostTest;

TEST_F(RateAmountsTest, PositionAmountsMoveBetweenARatesMaterialsAndItsDirectCost)
{
    const ComPtr<PropertyMaster> master = MakeCom<PropertyMaster>();
    master->SetNumber(Property::SingleMoneyDigits, 2);
    const ComPtr<IFormLine> line = MakeLine();
    const _EXTENDED_DATA rate = RateData(100, 300);
    line->SetData(&rate);
    const auto data = QueryAs<IExpenseLineData>(line);

    ReducePositionAmounts(master.Get(), data.Get(), 1.5, 10.003);
    EXPECT_DOUBLE_EQ(data->GetExpense()->dblMaterials, 100 - 15.0);
    EXPECT_DOUBLE_EQ(data->GetExpense()->dblDirectCost, 300 - 15.0);
    IncreasePositionAmounts(master.Get(), data.Get(), 1.5, 10.003);
    EXPECT_DOUBLE_EQ(data->GetExpense()->dblMaterials, 100);

    const ComPtr<IFormLine> material = MakeLine();
    _EXTENDED_DATA resource{};
    resource.iType = RecordType::Material;
    material->SetData(&resource);
    ReducePositionAmounts(master.Get(), QueryAs<IExpenseLineData>(material).Get(), 1, 1);
    EXPECT_EQ(material->GetData()->Material.dblPrice, 0.0);
}

TEST_F(RateAmountsTest, InPriceIndexModeTheShownMaterialsCount)
{
    const ComPtr<PriceIndexMaster> master = MakeCom<PriceIndexMaster>();
    master->SetNumber(Property::SingleMoneyDigits, 2);
    master->shownMaterials = 40;
    const ComPtr<IFormLine> line = MakeLine();
    const _EXTENDED_DATA rate = RateData(100, 300);
    line->SetData(&rate);
    const auto data = QueryAs<IExpenseLineData>(line);

    ReducePositionAmounts(master.Get(), data.Get(), 2, 5);
    EXPECT_DOUBLE_EQ(data->GetExpense()->dblMaterials, 30);
    EXPECT_DOUBLE_EQ(data->GetExpense()->dblDirectCost, 290);

    // An amount that changes nothing within the tolerance leaves the rate alone.
    ReducePositionAmounts(master.Get(), data.Get(), 0, 5);
    EXPECT_DOUBLE_EQ(data->GetExpense()->dblMaterials, 30);
}

TEST_F(RateAmountsTest, NamedNormsAreTheLabourOfTheirCode)
{
    _EXTENDED_DATA labour[2] = {};
    for (_EXTENDED_DATA& entry : labour)
        entry.iType = RecordType::Labour;
    CopyText(labour[0].Labour.wcCode, L"P");
    labour[0].Labour.dblCost = 1.25;
    CopyText(labour[1].Labour.wcCode, L"prevA");
    labour[1].Labour.dblCost = 3.5;
    SINGLE_EXPENSE rate{};
    rate.iLabourCount = 2;
    rate.pLabourCosts = labour;

    double value = 0;
    EXPECT_TRUE(GetNamedValue(&rate, L"prevA", value));
    EXPECT_EQ(value, 3.5);
    EXPECT_FALSE(GetNamedValue(&rate, L"A", value));
    EXPECT_FALSE(GetNamedValue(&rate, L"", value));
    EXPECT_FALSE(GetNamedValue(nullptr, L"P", value));
}

} // namespace
