// The coefficient sets of a regional rate: the named records that start each role and the records the
// index base gives a code.

#include "common/host_records.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "master/regional/msk_factor_sets.h"
#include "tests/master/regional/regional_table.h"

#include <gmock/gmock.h>

#include <string>

namespace {

using namespace devhost::sample;

std::vector<const EXPENSE_FACTOR*> RecordsOf(const LINE_FACTOR_SET& set)
{
    return {&set.correction,
            &set.index,
            &set.winter,
            &set.winterMaterials,
            &set.overhead,
            &set.profit,
            &set.machinistsOverhead,
            &set.machinistsProfit,
            &set.otherCosts};
}

TEST(FactorSetTest, AFreshSetHoldsOneRecordOfEachRole)
{
    LINE_FACTOR_SET set;
    InitLineFactorSet(&set, true);
    std::vector<int32_t> types;
    for (const EXPENSE_FACTOR* record : RecordsOf(set)) {
        types.push_back(record->iType);
        EXPECT_EQ(record->cbSize, 801);
        EXPECT_EQ(record->dwFlags, LF_COMPONENT);
        EXPECT_EQ(record->dblDir, 0.0);
        EXPECT_EQ(record->dblMat2, 0.0);
    }
    EXPECT_THAT(types,
                testing::ElementsAre(SI_NONE, SI_INDEXING, SI_WINTER, SI_WINTER_MATERIAL, SI_OVERHEAD,
                                     SI_PROFIT, SI_MACH_SALARY_OVERHEAD, SI_MACH_SALARY_PROFIT, SI_OTHERS));
    BASE_COST_PROFIT_SET base;
    InitBaseCostProfitSet(&base, false);
    EXPECT_EQ(base.machinistsProfit.iType, SI_MACH_SALARY_PROFIT_BASE);
    EXPECT_EQ(base.overhead.dblSal, 1.0);
    EXPECT_TRUE(IsUserOrTechFactorType(SI_USER_DEFINED));
    EXPECT_FALSE(IsUserOrTechFactorType(SI_INDEXING));
}

class RegionalFactorSetsTest : public RegionalTableTest
{
protected:
    devhost::ReferenceServer server;
};

TEST_F(RegionalFactorSetsTest, TheNamedRecordsStartTheRoles)
{
    LINE_FACTOR_SET set;
    InitLineFactorSet(&set, false);
    master->ClearCostProfitFactors(&set);

    EXPECT_EQ(set.correction.iType, SI_TECH_UNIT);
    EXPECT_EQ(set.correction.dblSal, 1.0);
    EXPECT_EQ(std::wstring(set.correction.wcName), L"Поправочный коэффициент");
    for (const EXPENSE_FACTOR* record : {&set.overhead, &set.profit}) {
        EXPECT_EQ(record->dwFlags, 0x1000004u);
        EXPECT_EQ(record->dblDir, 0.0);
        EXPECT_EQ(record->dblSal, 0.0);
    }
    EXPECT_EQ(std::wstring(set.machinistsProfit.wcName), L"Коэффициент СП ЗПМ текущий");
    EXPECT_EQ(set.otherCosts.dblDir, 1.0);
    BASE_COST_PROFIT_SET base;
    master->InitBaseCostProfitFactors(&base);
    EXPECT_EQ(std::wstring(base.overhead.wcName), L"Коэффициент НР базисный");
    EXPECT_EQ(base.overhead.dwFlags, 0x1000004u);
    EXPECT_EQ(base.machinistsOverhead.dwFlags, LF_COMPONENT);
}

TEST_F(RegionalFactorSetsTest, TheIndexBaseGivesTheIndexOfACode)
{
    form.SetProperty(FormProperty::IndexBase, devhost::ValueClass::Text, kIndices2020);
    LINE_FACTOR_SET set;
    InitLineFactorSet(&set, false);

    EXPECT_EQ(master->FillFactorSetDefaults(&set, ToAnsi(WideView(kWater)).c_str(), "", 2024, 1), 1);

    EXPECT_DOUBLE_EQ(set.index.dblDir, 4.2);
    EXPECT_DOUBLE_EQ(set.index.dblSal, 4.2);
    EXPECT_DOUBLE_EQ(set.index.dblMat, 4.2);
    // Without the direct flag the machinists' labour takes the general value.
    EXPECT_DOUBLE_EQ(set.index.dblMachLC, 4.2);
    // The index base names its records by the coefficient's code.
    EXPECT_EQ(std::wstring(set.index.wcReason), L"И-101");
    EXPECT_EQ(set.winter.dblDir, 1.0);
    EXPECT_EQ(master->FillFactorSetDefaults(nullptr, "x", "", 2024, 1), 0);
    EXPECT_EQ(master->FillFactorSetDefaults(&set, nullptr, "", 2024, 1), 0);
}

} // namespace
