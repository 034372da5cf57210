// The rate loader over the stand-in reference database: the rates it fetches and the prices it gives their
// resources.

#include "master/basechange/expenses_loader.h"

#include "common/host_values.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "host/reference_server.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

namespace {

using namespace devhost::sample;
using testing::Contains;
using testing::ElementsAre;

class ExpensesLoaderTest : public InProcessMasterTest
{
protected:
    ExpensesLoaderTest()
    {
        form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, kRates2020);
        form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, kPrices2020);
        form.SetProperty(FormProperty::BasePriceBase, devhost::ValueClass::Text, kPrices2024);
        server.data.current[BaseKind::Rates] = kRates2024Id;
    }

    CExpensesLoaderOptions Options(const wchar_t* code = L"") const
    {
        CExpensesLoaderOptions options;
        options.m_pMaster = static_cast<CQVKMaster*>(master);
        options.m_strCode = code;
        return options;
    }

    static const SINGLE_EXPENSE& Rate(const CExpensesLoader& loader, size_t index = 0)
    {
        return loader.Record(index)->Expense;
    }

    devhost::ReferenceServer server;
};

TEST_F(ExpensesLoaderTest, ARateFoundByCodeHasItsMaterialsPricedFromTheCurrentPriceBase)
{
    CExpensesLoaderOptions options = Options(kExcavation);
    options.m_bResourceChangeMode = true;
    const CExpensesLoader loader(options);

    ASSERT_EQ(loader.Count(), 1u);
    ASSERT_TRUE(loader.Record(0));
    EXPECT_EQ(loader.SearchStatus(), 1);
    EXPECT_EQ(loader.BaseCode(0), kRates2020);
    EXPECT_EQ(loader.Options().m_strBaseCode, kRates2020);
    const SINGLE_EXPENSE& rate = Rate(loader);
    ASSERT_EQ(rate.iMaterialCount, 2);
    const EXPENSE_MATERIAL& water = rate.pMaterials[0].Material;
    EXPECT_STREQ(water.wcCode, kWater);
    EXPECT_DOUBLE_EQ(water.dblPrice, 2.5);
    EXPECT_EQ(water.iPos, 0) << "no position numbers outside a base change";
    EXPECT_DOUBLE_EQ(rate.dblMachLabourCost, 2.6) << "the machinists' labour of the rate";
    for (int i = 0; i < rate.iLabourCount; ++i)
        EXPECT_EQ(rate.pLabourCosts[i].Labour.dblPrice, 0.0);

    ASSERT_EQ(loader.ResourceSources().size(), 1u);
    const auto& sources = loader.ResourceSources()[0];
    ASSERT_EQ(sources.size(), 3u) << "two materials and a machine";
    EXPECT_STREQ(sources[0].wcCode, kWater);
    EXPECT_EQ(sources[0].iKind, 1);
    EXPECT_EQ(sources[0].iID, -1);
    EXPECT_STREQ(sources[0].wcBaseCode, kPrices2020);
    EXPECT_STREQ(sources[0].wcBaseName, L"Сметные цены 2020");
    EXPECT_EQ(sources[2].iKind, 2);
    ASSERT_EQ(loader.MachinistWages().size(), 1u);
    ASSERT_EQ(loader.MachinistWages()[0].size(), 1u);
    EXPECT_DOUBLE_EQ(loader.MachinistWages()[0][0].dblMachSalary, 450.0);
}

TEST_F(ExpensesLoaderTest, AMachineNamesTheBaseThatPricedIt)
{
    CExpensesLoaderOptions options = Options(kExcavation);
    options.m_bLookUpAccountedMaterials = true;
    const CExpensesLoader loader(options);

    const EXPENSE_MACHINE& excavator = Rate(loader).pMachines[0].Machine;
    EXPECT_DOUBLE_EQ(excavator.dblPrice, 1800.0) << "machines at the base-price base";
    const auto& sources = loader.ResourceSources()[0];
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_STREQ(sources[2].wcCode, kExcavator);
    EXPECT_STREQ(sources[2].wcBaseCode, kPrices2024);
    EXPECT_STREQ(sources[0].wcBaseCode, kPrices2020) << "materials at the current base";
}

TEST_F(ExpensesLoaderTest, ThreeSelectedRatesEachKeepTheirOwnListsAndTheCurrentBaseComesBack)
{
    server.data.BaseById(kRates2020Id)->rates[kConcrete] =
        server.data.BaseById(kRates2024Id)->rates[kConcrete];
    server.script.chosenRates = {{kExcavation, kBackfill, kConcrete}};
    CExpensesLoaderOptions options = Options();
    options.m_bResourceChangeMode = true;
    const CExpensesLoader loader(options);

    ASSERT_EQ(loader.Count(), 3u);
    EXPECT_STREQ(Rate(loader, 2).wcCode, kConcrete);
    EXPECT_EQ(loader.MachinistWages().size(), 3u);
    EXPECT_EQ(loader.MachinistWages()[0].size(), 1u) << "the first rate's wages survive the others";
    EXPECT_EQ(loader.MachinistWages()[1].size(), 0u);
    ASSERT_EQ(loader.ResourceSources().size(), 3u);
    EXPECT_EQ(loader.ResourceSources()[1].size(), 1u);
    EXPECT_THAT(host.LogTexts(), ElementsAre(L"Одновременное добавление нескольких расценок...",
                                             L"Одновременное добавление нескольких расценок..."));
    EXPECT_EQ(server.data.current[BaseKind::Rates], kRates2024Id) << "the user's base is current again";
}

TEST_F(ExpensesLoaderTest, AFailedSelectionStillRestoresTheCurrentBase)
{
    server.script.failures["ChooseExpenses"] = E_FAIL;
    const CExpensesLoader loader(Options());
    EXPECT_EQ(loader.Count(), 0u);
    EXPECT_THAT(server.CallNames(), Contains("SetCurrentBase"));
    EXPECT_EQ(server.data.current[BaseKind::Rates], kRates2024Id);
}

TEST_F(ExpensesLoaderTest, ARateNotFoundLeavesAnEmptyListInItsPlace)
{
    const CExpensesLoader loader(Options(L"99-99-999-99"));
    ASSERT_EQ(loader.Count(), 1u);
    EXPECT_EQ(loader.Record(0), nullptr);
    EXPECT_NE(loader.SearchStatus(), 1);
    EXPECT_EQ(loader.ResourceSources().size(), 1u);
    EXPECT_EQ(loader.MachinistWages().size(), 1u);
    EXPECT_THAT(host.LogTexts(), ElementsAre(L"QVExp прислал неверный формат extended data"));
}

TEST_F(ExpensesLoaderTest, ARateIdWithoutARateFetchesNothingAndPostsNothing)
{
    CExpensesLoaderOptions options = Options();
    options.m_nRateBaseId = kRates2020Id;
    options.m_nRateId = 4242;
    const CExpensesLoader loader(options);
    EXPECT_EQ(loader.LastRecord(), nullptr);
    EXPECT_THAT(host.LogTexts(), testing::IsEmpty());

    options.m_nRateId = kExcavationId;
    const CExpensesLoader found(options);
    ASSERT_TRUE(found.LastRecord());
    EXPECT_STREQ(Rate(found).wcCode, kExcavation);
}

TEST_F(ExpensesLoaderTest, WithoutAServerOrAMasterNothingIsFetched)
{
    CExpensesLoaderOptions options = Options(kExcavation);
    options.m_pMaster = nullptr;
    EXPECT_EQ(CExpensesLoader(options).Count(), 0u);
    server.Withdraw();
    const CExpensesLoader loader(Options(kExcavation));
    EXPECT_EQ(loader.LastRecord(), nullptr);
}

TEST_F(ExpensesLoaderTest, AGivenRecordIsPricedButStaysTheCallers)
{
    _EXTENDED_DATA material{};
    material.iType = RecordType::Material;
    CopyText(material.Material.wcCode, WideView(kWater));
    _EXTENDED_DATA record{};
    record.iType = RecordType::Expense;
    record.Expense.iMaterialCount = 1;
    record.Expense.pMaterials = &material;
    record.Expense.dblMachSalary = 10.0;
    record.Expense.dblMachLabourFactor = 0.125;
    CExpensesLoaderOptions options = Options();
    options.m_pGivenRecord = &record;
    options.m_bResourceChangeMode = true;
    {
        const CExpensesLoader loader(options);
        EXPECT_EQ(loader.LastRecord(), &record);
    }
    EXPECT_DOUBLE_EQ(material.Material.dblPrice, 2.5);
    EXPECT_DOUBLE_EQ(record.Expense.dblMachLabourCost, 1.25) << "factor times the machinists' wage";
}

} // namespace
