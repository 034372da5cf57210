// What the rows of the three tables of line kinds say of each kind, where the operations used to name the
// kinds themselves: each fact holds for exactly the kinds it held for.

#include "master/expense/line_kind_table.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/regional/expense_master_msk.h"
#include "master/mtsn/regional_line_kinds.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <map>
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
        // The walks that link new resource lines to their rate (the MTSN and the regional one): the
        // materials are linked, the labour marks the place after which the next material goes, the rows and
        // special lines of a rate are passed over, and every other line ends the rate's resources.
        {"links a material",
         [](const LineKindRow& row) { return row.rateRow.resourceWalk == ResourceWalk::Material; },
         none,
         {LT_RESOURCE, LT_RESOURCE_BACK},
         {LT_RESOURCE, LT_RESOURCE_BACK}},
        {"marks the labour",
         [](const LineKindRow& row) { return row.rateRow.resourceWalk == ResourceWalk::Labour; },
         none,
         {LT_LABOUR_RESOURCE, LT_MACHINIST_LABOUR_RESOURCE},
         {LT_LABOUR_RESOURCE, LT_MACHINIST_LABOUR_RESOURCE}},
        {"passed over by the linking",
         [](const LineKindRow& row) { return row.rateRow.resourceWalk == ResourceWalk::PassesOver; },
         none,
         {LT_COMPONENT, LT_COST, LT_PROFIT, LT_COST_PROFIT},
         {LT_COMPONENT, LT_COST, LT_PROFIT, LT_COST_PROFIT, LT_SALARY_UNIVERSAL, LT_MACHINES_UNIVERSAL,
          LT_SOIL_VOLUME, LT_DEBRIS_MASS, LT_OTHER_MATERIALS, LT_OTHER_MACHINES, LT_EQUIPMENT_MASS,
          LT_OTHERS}},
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

/// The kinds of the table whose rows carry a step, with the step.
template <typename Step>
std::map<int32_t, Step> StepsOf(const CLineKindTable& table, Step RateRowSteps::*field)
{
    std::map<int32_t, Step> steps;
    for (int32_t kind = 0; kind < CLineKindTable::kKindLimit; ++kind)
        if (table.Row(kind).kind == kind && table.Row(kind).rateRow.*field)
            steps.emplace(kind, table.Row(kind).rateRow.*field);
    return steps;
}

TEST(LineKindFactsTest, TheRegionalUpkeepOfRateLinesAndTheSpecialLineTestsGoToTheKindsTheyServed)
{
    // The rate, the material resource, the returnable one, the labour, the material line and the machine
    // line each have a step of their own; every row of a rate, from its components to its special lines,
    // shares one.
    const auto upkeep = StepsOf(RegionalLineKinds(), &RateRowSteps::upkeep);
    std::set<int32_t> upkept;
    std::vector<RateLineUpkeepStep> distinct;
    for (const auto& [kind, step] : upkeep) {
        upkept.insert(kind);
        if (std::ranges::find(distinct, step) == distinct.end())
            distinct.push_back(step);
    }
    std::set<int32_t> expected = {LT_EXPENSE,         LT_RESOURCE, LT_RESOURCE_BACK,
                                  LT_LABOUR_RESOURCE, LT_MATERIAL, LT_MACHINE_RESOURCE};
    for (int32_t kind = LT_COMPONENT; kind <= LT_OTHERS; ++kind) {
        expected.insert(kind);
        if (upkeep.contains(kind)) {
            EXPECT_EQ(upkeep.at(kind), upkeep.at(LT_COMPONENT)) << "kind " << kind;
        }
    }
    EXPECT_EQ(upkept, expected);
    EXPECT_EQ(distinct.size(), 7u);
    EXPECT_TRUE(StepsOf(MtsnLineKinds(), &RateRowSteps::upkeep).empty());
    EXPECT_TRUE(StepsOf(ExpenseLineKinds(), &RateRowSteps::upkeep).empty());

    // The six special lines that show a resource of their rate; the wages and the machines with overhead
    // and profit show none.
    using R = CExpenseMasterMsk;
    const auto test = [](bool (R::*has)(IFormLine*)) { return static_cast<SpecialLineTest>(has); };
    const std::map<int32_t, SpecialLineTest> tests = {{LT_SOIL_VOLUME, test(&R::HasMaterialOfStatus13)},
                                                      {LT_DEBRIS_MASS, test(&R::HasDebrisMassMaterial)},
                                                      {LT_OTHER_MATERIALS, test(&R::HasZeroCodeMaterial)},
                                                      {LT_OTHER_MACHINES, test(&R::HasZeroCodeMachine)},
                                                      {LT_EQUIPMENT_MASS, test(&R::HasMaterialOfStatus11)},
                                                      {LT_OTHERS, test(&R::HasZeroCodeMaterial2)}};
    EXPECT_EQ(StepsOf(RegionalLineKinds(), &RateRowSteps::specialLineTest), tests);
    EXPECT_TRUE(StepsOf(MtsnLineKinds(), &RateRowSteps::specialLineTest).empty());
}

} // namespace
