// The rate loader over the stand-in reference database: the rates it fetches and the prices it gives their
// resources.

#include "master/rates/expenses_loader.h"

#include "common/host_values.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "host/reference_server.h"
#include "master/basechange/change_parameters.h"
#include "master/persist/price_cache.h"
#include "platform/com_error.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/support/facade_stand_in.h"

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
        return {.m_pMaster = static_cast<CQVKMaster*>(master), .m_strCode = code};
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

TEST_F(ExpensesLoaderTest, ASelectionThatThrowsStillRestoresTheCurrentBase)
{
    FacadeStandIn facade;
    facade->GetExpenses = [](int, int, int, int*, EXPENSE_REF_LIST*) -> _EXTENDED_DATA** {
        throw ECOMError(E_OUTOFMEMORY);
    };
    const CExpensesLoader loader(Options());

    EXPECT_EQ(loader.Count(), 0u);
    EXPECT_THAT(host.LogTexts(), ElementsAre(L"Exception. By GetExpenses"));
    EXPECT_EQ(server.data.current[BaseKind::Rates], kRates2024Id) << "the user's base is current again";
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

/// What a test compares of a conflict.
struct Seen
{
    int kind;
    std::string title;
    int value;
    bool solved;
};

/// The loader as a change of normative base drives it: every outcome of a lookup is a conflict.
class ExpensesLoaderReportTest : public ExpensesLoaderTest
{
protected:
    CExpensesLoaderOptions ChangeOptions(const wchar_t* code)
    {
        CExpensesLoaderOptions options = Options(code);
        options.m_pChangeParams = &params;
        options.m_bResourceChangeMode = true;
        options.m_strDisplayCode = code;
        options.m_strRateName = L"Старая расценка";
        options.m_nFirstPosition = 5;
        options.m_pNewEstimateConflicts = &estimate;
        return options;
    }

    static std::vector<Seen> Describe(const ConflictList& conflicts)
    {
        std::vector<Seen> seen;
        for (const ComPtr<IConflictInfo>& conflict : conflicts)
            seen.push_back({conflict->GetKind(), conflict->GetTitle(), conflict->GetJobKindID(),
                            conflict->IsSolved() != 0});
        return seen;
    }

    DATABASE_CHANGE_PARAMS params;
    ConflictList estimate;
};

bool operator==(const Seen& a, const Seen& b)
{
    return a.kind == b.kind && a.title == b.title && a.value == b.value && a.solved == b.solved;
}

void PrintTo(const Seen& seen, std::ostream* out)
{
    *out << seen.kind << " \"" << seen.title << "\" " << seen.value << (seen.solved ? " solved" : "");
}

TEST_F(ExpensesLoaderReportTest, EachResourceFoundAtCurrentPricesIsReportedSolvedAndNumberedOnFromTheFirst)
{
    const CExpensesLoader loader(ChangeOptions(kExcavation));

    const std::string rate = "\"01-01-001-01 - Разработка грунта экскаватором\"";
    const std::string base = "\"Сметные цены 2020\"";
    EXPECT_THAT(Describe(loader.Conflicts()),
                ElementsAre(Seen{1,
                                 "Для шифра \"01-01-001-01\" найдена расценка в выбранной сметно-нормативной "
                                 "базе \"Сметные нормы 2020\"",
                                 -1, true},
                            Seen{9,
                                 "Для ресурса \"101-0001 - Вода\" из расценки " + rate +
                                     " найдена стоимость в выбранной базе " + base,
                                 5, true},
                            Seen{9,
                                 "Для ресурса \"101-0782 - Поковки из квадратных заготовок\" из расценки " +
                                     rate + " найдена стоимость в выбранной базе " + base,
                                 6, true},
                            Seen{9,
                                 "Для ресурса \"020101 - Экскаватор одноковшовый\" из расценки " + rate +
                                     " найдена стоимость в выбранной базе " + base,
                                 7, true}));
    for (const ComPtr<IConflictInfo>& conflict : loader.Conflicts()) {
        ComPtr<IUnknown> solution;
        EXPECT_TRUE(conflict->GetAttachment(solution.Put()));
        EXPECT_TRUE(solution);
    }
    const SINGLE_EXPENSE& priced = Rate(loader);
    EXPECT_EQ(priced.pMaterials[0].Material.iPos, 5);
    EXPECT_EQ(priced.pMachines[0].Machine.iPos, 7);
    EXPECT_DOUBLE_EQ(priced.pMachines[0].Machine.dblPrice, 1500.0) << "machines at current prices";
    const LabourCost& workers = priced.pLabourCosts[0].Labour;
    EXPECT_EQ(workers.iPos, 8);
    EXPECT_DOUBLE_EQ(workers.dblPrice, 10.0) << "the workers' price of grade 3";
    EXPECT_EQ(priced.pLabourCosts[1].Labour.dblPrice, 0.0) << "machinists without a grade are not priced";
    EXPECT_TRUE(estimate.empty());
}

TEST_F(ExpensesLoaderReportTest, CostsOfTheBasePriceBaseAndTheirUnitsAreReportedByTheirOwnKinds)
{
    server.data.BaseById(kPrices2024Id)->resources[kWaterId].Text(ExpText::Unit, L"т");
    CExpensesLoaderOptions options = ChangeOptions(kBackfill);
    options.m_bMaterialsAtBasePrices = true;
    const CExpensesLoader loader(options);

    ASSERT_EQ(loader.Conflicts().size(), 3u);
    EXPECT_EQ(loader.Conflicts()[1]->GetKind(), 5) << "found at base prices";
    const ComPtr<IConflictInfo>& unit = loader.Conflicts()[2];
    EXPECT_EQ(unit->GetKind(), 8);
    EXPECT_EQ(unit->GetTitle(),
              "Для ресурса \"101-0001 - Вода\" из расценки \"01-01-002-01 - Засыпка траншей "
              "бульдозером\" единица измерения \"м3\" не совпадает с единицей измерения "
              "стоимости \"т\" в выбранной базе \"Сметные цены 2024\"");
    EXPECT_EQ(*unit->GetNote(), "т");
    EXPECT_STREQ(Rate(loader).pMaterials[0].Material.wcUnit, L"т") << "the material takes the cost's unit";
    EXPECT_DOUBLE_EQ(Rate(loader).pMaterials[0].Material.dblPrice, 3.0);
}

TEST_F(ExpensesLoaderReportTest, RatesNotFoundOrFoundSeveralTimesAreReportedWithoutARecord)
{
    form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, L"");
    const CExpensesLoader missing(ChangeOptions(L"99-99-999-99"));
    EXPECT_THAT(Describe(missing.Conflicts()),
                ElementsAre(Seen{2,
                                 "Расценка \"99-99-999-99 - Старая расценка\" не найдена в выбранной "
                                 "сметно-нормативной базе \"<Отсутствует>\"",
                                 -1, false}));

    CExpensesLoaderOptions options = ChangeOptions(kExcavation);
    const std::wstring both = std::wstring(kRates2020) + L"," + kRates2024;
    options.m_strBaseCode = both;
    const CExpensesLoader several(options);
    EXPECT_EQ(several.LastRecord(), nullptr);
    EXPECT_EQ(several.MatchCount(), 2);
    EXPECT_THAT(Describe(several.Conflicts()),
                ElementsAre(Seen{3,
                                 "Для шифра \"01-01-001-01\" найдено более одной(2) расценки в выбранной "
                                 "сметно-нормативной базе \"" +
                                     ToAnsi(both) + "\"",
                                 -1, false}));
}

TEST_F(ExpensesLoaderReportTest, TheSameRateAsBeforeIsReportedFoundAndNotPriced)
{
    CExpensesLoaderOptions options = ChangeOptions(kExcavation);
    options.m_bSkipIfSameCode = true;
    options.m_strCompareCode = kExcavation;
    const CExpensesLoader loader(options);
    EXPECT_TRUE(loader.SameCode());
    ASSERT_EQ(loader.Conflicts().size(), 1u);
    EXPECT_EQ(loader.Conflicts()[0]->GetKind(), 1);
    EXPECT_TRUE(loader.ResourceSources().empty()) << "not priced";
}

TEST_F(ExpensesLoaderReportTest, ResourcesWithoutACostArePricedZeroWhenAskedAndSeveralCostsChangeNothing)
{
    devhost::RefBase& prices = *server.data.BaseById(kPrices2020Id);
    prices.resources.erase(kWaterId);
    devhost::RefItem second = prices.resources[kExcavatorId];
    second.id = 4999;
    prices.resources[second.id] = second;
    params.fZeroPriceWhenNotFound = 1;
    const CExpensesLoader loader(ChangeOptions(kExcavation));

    ASSERT_EQ(loader.Conflicts().size(), 4u);
    const ComPtr<IConflictInfo>& water = loader.Conflicts()[1];
    EXPECT_EQ(water->GetKind(), 10);
    EXPECT_TRUE(water->IsSolved()) << "the zero price is its solution";
    const ComPtr<IConflictInfo>& excavator = loader.Conflicts()[3];
    EXPECT_EQ(excavator->GetKind(), 11);
    EXPECT_THAT(excavator->GetTitle(),
                testing::HasSubstr("найдено 2 стоимостей в выбранной базе \"Сметные цены 2020\""));
    EXPECT_FALSE(excavator->IsSolved());
    const SINGLE_EXPENSE& rate = Rate(loader);
    EXPECT_EQ(rate.pMaterials[0].Material.dblPrice, 0.0);
    EXPECT_EQ(rate.pMaterials[0].Material.dblBuyPrice, 0.0);
    EXPECT_EQ(rate.pMachines[0].Machine.dblPrice, 0.0)
        << "zeroed before its lookup, and several change nothing";
}

TEST_F(ExpensesLoaderReportTest, ALabourGradeWithoutACostIsReportedOnceForTheWholeEstimate)
{
    const auto first = Add(LT_EXPENSE);
    const auto second = Add(LT_EXPENSE);
    CExpensesLoaderOptions options = ChangeOptions(kBackfill);
    options.m_dblAverageMachinistGrade = 3.8;
    options.m_pLine = first.Get();
    server.data.BaseById(kRates2020Id)
        ->rates[kBackfill]
        .resources[2]
        .push_back(server.data.BaseById(kRates2020Id)->rates[kExcavation].resources[2][1]);
    {
        const CExpensesLoader loader(options);
        EXPECT_EQ(loader.Conflicts().size(), 2u) << "the rate and its water; labour goes to the estimate";
    }
    ASSERT_EQ(estimate.size(), 1u);
    IConflictInfo& grade = *estimate[0].Get();
    EXPECT_EQ(grade.GetKind(), 10);
    EXPECT_EQ(grade.GetTitle(), "Для ресурсов трудозатрат с разрядом 3.8 не найдена стоимость в выбранной "
                                "базе \"Сметные цены 2020\"");
    EXPECT_EQ(grade.GetJobKindID(), 38) << "keyed by floor(grade x 10)";
    EXPECT_EQ(grade.GetMasterId(), master->GetMasterID());
    EXPECT_EQ(grade.GetLineId(), -1);

    ConflictList known;
    known.swap(estimate);
    options.m_pKnownEstimateConflicts = &known;
    options.m_pLine = second.Get();
    {
        const CExpensesLoader loader(options);
    }
    EXPECT_TRUE(estimate.empty()) << "the known conflict of the grade is found, not made again";
    ASSERT_EQ(grade.GetChildCount(), 2);
    ComPtr<IConflictInfo> child;
    ASSERT_TRUE(grade.GetChild(1, child.Put()));
    EXPECT_EQ(child->GetKind(), 10);
    EXPECT_EQ(child->GetLineId(), second->GetLineID());
    EXPECT_EQ(child->GetJobKindID(), 7) << "the position of the machinists' labour";
}

TEST_F(ExpensesLoaderReportTest, LabourPricesComeFromThePriceCacheFirstAndFoundOnesAreKept)
{
    CPriceCache cache(false);
    cache.StoreSpecialCost(3.0, 11.5);
    CExpensesLoaderOptions options = ChangeOptions(kBackfill);
    options.m_pPriceCache = &cache;
    {
        const CExpensesLoader loader(options);
        EXPECT_DOUBLE_EQ(Rate(loader).pLabourCosts[0].Labour.dblPrice, 11.5);
    }
    EXPECT_THAT(server.CallNames(), testing::Not(Contains("FindResource")));

    CPriceCache empty(false);
    options.m_pPriceCache = &empty;
    const CExpensesLoader loader(options);
    EXPECT_DOUBLE_EQ(Rate(loader).pLabourCosts[0].Labour.dblPrice, 10.0);
    LabourCost worker{};
    CopyText(worker.wcCode, WideView(kWorker));
    worker.dblAverageGrade = 3.0;
    double price = 0.0;
    EXPECT_TRUE(empty.FindCost(&worker, &price));
    EXPECT_DOUBLE_EQ(price, 10.0);
    EXPECT_TRUE(empty.FindSpecialCost(3.0, &price));
}

} // namespace
