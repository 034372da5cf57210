// What the rows of the three tables of line kinds say of each kind, where the operations used to name the
// kinds themselves: each fact holds for exactly the kinds it held for.

#include "master/expense/line_kind_table.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/regional/expense_master_msk.h"

#include <gmock/gmock.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

/// The kinds of the table whose rows hold the fact.
std::set<int32_t> KindsWhere(const CLineKindTable& table, const std::function<bool(const LineKindRow&)>& fact)
{
    std::set<int32_t> kinds;
    for (int32_t kind = 0; kind < CLineKindTable::kKindLimit; ++kind)
        if (table.Row(kind).kind == kind && fact(table.Row(kind)))
            kinds.insert(kind);
    return kinds;
}

struct Fact
{
    std::string name;
    std::function<bool(const LineKindRow&)> holds;
    std::set<int32_t> expense, mtsn, regional;
};

TEST(LineKindFactsTest, EachFactOfAKindHoldsForTheKindsItsOperationNamed)
{
    const std::set<int32_t> none;
    const std::vector<Fact> facts = {
        // FindInsertPosition: a section name and a sub-header head the lines after them.
        {"heads lines",
         [](const LineKindRow& row) { return row.headsLines; },
         {LT_TABLE_SUBHEADER, LT_SECTION},
         {LT_TABLE_SUBHEADER, LT_SECTION},
         {LT_TABLE_SUBHEADER, LT_SECTION}},
        // The comparison of two tables: totals and lines of coefficients.
        {"compared",
         [](const LineKindRow& row) { return row.comparedWithOtherTable; },
         {LT_TOTAL, LT_FACTOR},
         {LT_TOTAL, LT_FACTOR},
         {LT_TOTAL, LT_FACTOR}},
        // The regional upkeep of a rate's lines: the material resource lines, returned or not.
        {"material resource line",
         [](const LineKindRow& row) { return row.resource == ShownResource::Material; },
         {LT_RESOURCE, LT_RESOURCE_BACK},
         {LT_RESOURCE, LT_RESOURCE_BACK},
         {LT_RESOURCE, LT_RESOURCE_BACK}},
        // Its look-ahead keeps the materials to move when the rows begin with a component or the wages with
        // overhead and profit.
        {"opens rows",
         [](const LineKindRow& row) { return row.rateRow.opensRows; },
         none,
         {LT_COMPONENT},
         {LT_COMPONENT, LT_SALARY_UNIVERSAL}},
        {"closes rows",
         [](const LineKindRow& row) { return row.rateRow.closesRows; },
         none,
         {LT_EXP_TOTAL},
         {LT_EXP_TOTAL}},
        {"names its rate with its component",
         [](const LineKindRow& row) { return row.rateRow.linkNeedsComponent; },
         none,
         none,
         {LT_SALARY_UNIVERSAL, LT_MACHINES_UNIVERSAL}},
        // The regional read of a transfer leaves the rows of overhead and profit, and makes the plain lines,
        // the
        // sections and the texts itself.
        {"left in a transfer",
         [](const LineKindRow& row) { return row.rateRow.leftInTransfer; },
         none,
         none,
         {LT_COST, LT_PROFIT, LT_COST_PROFIT}},
        {"made by the transfer",
         [](const LineKindRow& row) { return row.rateRow.exchange == ExchangeRead::Plain; },
         none,
         {LT_TABLE_HEADER, LT_TABLE_SUBHEADER, LT_TEXT, LT_EMPTY, LT_SECTION, LT_SPEC_RATES},
         {LT_TABLE_HEADER, LT_TABLE_SUBHEADER, LT_TEXT, LT_EMPTY, LT_SECTION, LT_SPEC_RATES}},
    };
    for (const Fact& fact : facts) {
        EXPECT_EQ(KindsWhere(ExpenseLineKinds(), fact.holds), fact.expense) << fact.name << " (expense)";
        EXPECT_EQ(KindsWhere(MtsnLineKinds(), fact.holds), fact.mtsn) << fact.name << " (MTSN)";
        EXPECT_EQ(KindsWhere(RegionalLineKinds(), fact.holds), fact.regional) << fact.name << " (regional)";
    }
}

} // namespace
