// The default coefficients of MTSN rates and the index factors of their resources from the price base.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "host/reference_objects.h"
#include "tests/master/mtsn/mtsn_table.h"

#include <gmock/gmock.h>

#include <stdexcept>

namespace {

using namespace devhost::sample;
using testing::ElementsAre;

class FactorSetsTest : public MtsnTableTest
{
protected:
    devhost::ReferenceServer server;
};

TEST_F(FactorSetsTest, ARateListGainsTheKindsItLacksInTheirOrder)
{
    const auto rate = Insert(LT_EXPENSE, 1);
    const ComPtr<ICoefficient> coefficients = QueryCoefficientList(rate.Get());
    EXPENSE_FACTOR winter = MakeNeutralFactor();
    winter.iType = SI_WINTER;
    EXPENSE_FACTOR profit = MakeNeutralFactor();
    profit.iType = SI_PROFIT;
    profit.dblSal = 0.5;
    coefficients->AddFactor(&profit);
    coefficients->AddFactor(&winter);
    master->ApplyDefaultFactors(rate.Get(), 1);
    std::vector<int> types;
    std::vector<double> wages;
    for (int32_t i = 0; i < coefficients->GetCount(); ++i) {
        EXPENSE_FACTOR factor{};
        coefficients->GetFactor(i, &factor);
        types.push_back(factor.iType);
        wages.push_back(factor.dblSal);
    }
    EXPECT_THAT(types, ElementsAre(SI_WINTER, SI_INDEXING, SI_OVERHEAD, SI_PROFIT));
    EXPECT_THAT(wages, ElementsAre(1.0, 1.0, 0.0, 0.5)) << "the new overhead cleared, the profit kept";

    EXPENSE_FACTOR record{};
    EXPECT_STREQ(master->InitOverheadFactor(&record, 0)->wcName, L"Накладные расходы");
    EXPECT_EQ(record.dwFlags, LF_FOT);
    EXPECT_EQ(record.dblMachSal, 1.0);
    EXPECT_EQ(master->ClearFactorValues(nullptr), nullptr);
    EXPECT_EQ(master->ResetFactorValues(master->ClearFactorValues(&record))->dblMat2, 1.0);
}

TEST_F(FactorSetsTest, AMaterialTakesTheIndexOfItsCode)
{
    form.SetProperty(FormProperty::IndexBase, devhost::ValueClass::Text, kIndices2020);
    EXPENSE_MATERIAL water{};
    CopyText(water.wcCode, WideView(kWater));
    COMPONENT_DATA component = MakeComponentData(2.0);
    ASSERT_EQ(master->ApplyMaterialIndexFactors(&water, &component), 1);
    EXPECT_DOUBLE_EQ(component.dblCommon, 4.2);
    EXPECT_EQ(component.dblWinterRise, 1.0);
    EXPECT_EQ(master->ApplyMaterialIndexFactors(nullptr, &component), 0);

    // A code the base has no index for changes nothing.
    EXPENSE_MATERIAL other{};
    CopyText(other.wcCode, WideView(kForgings));
    COMPONENT_DATA untouched = MakeComponentData(2.0);
    EXPECT_EQ(master->ApplyMaterialIndexFactors(&other, &untouched), 1);
    EXPECT_EQ(untouched.dblCommon, 1.0);
}

// Each record of the price base multiplies a component by its value for the resource's part: a material by
// the materials value, a machine by the machines value, unless the record says one value holds for all.
TEST_F(FactorSetsTest, AResourceTakesTheValueOfItsOwnPartFromEachIndexRecord)
{
    form.SetProperty(FormProperty::IndexBase, devhost::ValueClass::Text, kIndices2020);
    const auto record = [](int type, int flags, double materials, double machines) {
        devhost::RefItem item = devhost::RefFactor(40, type, L"И", L"Индекс", 7.0);
        item.flags = flags;
        item.Number(ExpNumber::FMATERIAL, materials).Number(ExpNumber::FMACHINE, machines);
        return item;
    };
    server.data.BaseByCode(kIndices2020)->resourceFactors[L"R-1"] = {
        record(SI_INDEXING, 1, 3.0, 5.0), record(SI_WINTER, 1, 1.5, 1.25),
        record(SI_WINTER_MATERIAL, 2, 1.1, 1.3), record(SI_OVERHEAD, 1, 9.0, 9.0)};

    struct Case
    {
        bool machine;
        double common;
        double winter;
    };
    // Index 3 or 5; winter 1.5 or 1.25, times the record of one value, 7; the overhead record changes
    // nothing.
    for (const Case& c : {Case{false, 3.0, 1.5 * 7.0}, Case{true, 5.0, 1.25 * 7.0}}) {
        EXPENSE_MATERIAL material{};
        CopyText(material.wcCode, WideView(L"R-1"));
        EXPENSE_MACHINE machine{};
        CopyText(machine.wcCode, WideView(L"R-1"));
        COMPONENT_DATA component = MakeComponentData(2.0);
        const int32_t result = c.machine ? master->ApplyMachineIndexFactors(&machine, &component)
                                         : master->ApplyMaterialIndexFactors(&material, &component);
        ASSERT_EQ(result, 1);
        EXPECT_DOUBLE_EQ(component.dblCommon, c.common) << (c.machine ? "machine" : "material");
        EXPECT_DOUBLE_EQ(component.dblWinterRise, c.winter) << (c.machine ? "machine" : "material");
        EXPECT_EQ(component.dblCorrection, 1.0);
    }
    EXPECT_EQ(master->ApplyMachineIndexFactors(nullptr, nullptr), 0);
}

// The price level of a base reads, from its end, the last two parts that points separate.
TEST_F(FactorSetsTest, APriceLevelGivesThePeriodOfItsLastTwoParts)
{
    devhost::RefBase& base = *server.data.BaseByCode(kRates2020);
    const auto level = [&](const wchar_t* text) -> std::wstring& {
        for (auto& [name, value] : base.properties)
            if (name == "PRICELEVEL")
                return value = text;
        throw std::logic_error("the sample base has a price level");
    };
    struct Case
    {
        const wchar_t* text;
        int32_t result;
        int32_t first;
        int32_t second;
    };
    for (const Case& c :
         {Case{L"1.2.2008", 1, 2, 2008}, Case{L"3.2024", 1, 3, 2024}, Case{L"2020/1", 0, -1, -1}}) {
        level(c.text);
        int32_t first = -1;
        int32_t second = -1;
        EXPECT_EQ(master->GetBasePriceLevel(kRates2020, &first, &second), c.result) << c.text;
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(second, c.second) << c.text;
    }
    int32_t first = 0;
    EXPECT_EQ(master->GetBasePriceLevel(nullptr, &first, &first), 0);
}

} // namespace
