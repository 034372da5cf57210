#include "common/host_values.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/line_records.h"
#include "master/expense/master_object.h"
#include "master/zevu/expense_tabrelon.h"
#include "master/zevu/unit_price_explanation.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

namespace {

struct Norms
{
    double p, a, prevP, prevA, nextP, nextA;
};

class UnitPriceExplanationTest : public HostTest
{
protected:
    UnitPriceExplanationTest()
    {
        const auto object = MakeCom<CMasterObject<CExpenseTabrelon>>();
        table = object.Get();
        form.AddMaster(static_cast<CQVKMaster*>(object.Get()));
        table->InitNew();
    }

    /// A rate of that quantity whose norm values are the labour hours of entries named after them.
    ComPtr<IFormLine> Rate(double quantity, const Norms& norms)
    {
        const ComPtr<IFormLine> line = form.InsertLine(*table, -1, {4902, 0, 0});
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        data.Expense.dblQuantity = quantity;
        data.Expense.dblDirectCost = 1.0;
        EXPECT_EQ(line->SetData(&data), S_OK);
        const auto resources = QueryAs<IExpenseLineData>(line);
        const std::pair<const wchar_t*, double> named[] = {{L"P", norms.p},         {L"A", norms.a},
                                                           {L"prevP", norms.prevP}, {L"prevA", norms.prevA},
                                                           {L"nextP", norms.nextP}, {L"nextA", norms.nextA}};
        for (const auto& [name, value] : named) {
            LabourCost labour{};
            CopyText(labour.wcCode, WideView(name));
            labour.dblCost = value;
            int32_t position = 0;
            EXPECT_EQ(resources->AddLabourCost(&labour, -1, &position), S_OK);
        }
        return line;
    }

    std::string Explain(IFormLine* line, std::string text)
    {
        ExplainUnitPrice(*table, line, text);
        return text;
    }

    CExpenseTabrelon* table = nullptr;
};

constexpr char kTowardsPrevious[] = "Ст. Ед. = 100.00 - (10.00 - 8.00) * (100.00 - 80.00) / (10.00 - 5.00)";

TEST_F(UnitPriceExplanationTest, InterpolatesTowardsTheNeighbourTheQuantityLiesNextTo)
{
    const Norms norms{100, 10, 80, 5, 130, 20};
    EXPECT_EQ(Explain(Rate(8, norms).Get(), ""), kTowardsPrevious);
    EXPECT_EQ(Explain(Rate(8, norms).Get(), "  abc"), std::string(kTowardsPrevious) + "; abc");
    // The midpoint belongs to its side.
    EXPECT_EQ(Explain(Rate(7.5, norms).Get(), ""),
              "Ст. Ед. = 100.00 - (10.00 - 7.50) * (100.00 - 80.00) / (10.00 - 5.00)");
    EXPECT_EQ(Explain(Rate(15, norms).Get(), ""),
              "Ст. Ед. = 100.00 - (10.00 - 15.00) * (100.00 - 130.00) / (10.00 - 20.00)");
}

TEST_F(UnitPriceExplanationTest, LeavesTheTextWhereNoNeighbourApplies)
{
    const struct
    {
        double quantity;
        Norms norms;
    } cases[] = {
        {10, {100, 10, 80, 5, 130, 20}}, // the norm itself
        {7, {100, 10, 80, 5, 130, 20}},  // short of the previous midpoint
        {16, {100, 10, 80, 5, 130, 20}}, // past the next midpoint
        {8, {100, 10, 80, 0, 130, 0}},   // no neighbours
    };
    for (const auto& c : cases)
        EXPECT_EQ(Explain(Rate(c.quantity, c.norms).Get(), "  abc"), "  abc") << c.quantity;
}

TEST_F(UnitPriceExplanationTest, ExplainsNothingWhenSwitchedOffOrForOtherLines)
{
    const ComPtr<IFormLine> rate = Rate(8, {100, 10, 80, 5, 0, 0});
    const ComPtr<IFormLine> text = form.InsertLine(*table, -1, {4907, 0, 0});
    EXPECT_EQ(Explain(text.Get(), " abc"), " abc");
    EXPECT_EQ(Explain(nullptr, " abc"), " abc");

    SetMasterPropertyInt(table, Property::ExplainCostFormula, 0);
    EXPECT_EQ(Explain(rate.Get(), " abc"), " abc");
}

} // namespace
