// The tuning interface of a regional table as the host asks it: the tuning of lines, and every rate read
// again from the rate base, keeping what the user gave its materials and, on request, with its technical
// parts taken anew. And the kinds of lines the table answers for.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/regional_master.h"
#include "master/jobkinds/job_kind_setup.h"
#include "refdb/server_access.h"
#include "tests/master/regional/regional_table.h"
#include "tests/support/scripted_selection_window.h"

#include <gmock/gmock.h>

namespace {

using namespace devhost::sample;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

class TuningTest : public RegionalTableTest
{
protected:
    TuningTest() { UseSampleBases(); }

    ComPtr<ITuneExpenseMsk> Tuning() const
    {
        return QueryAs<ITuneExpenseMsk>(static_cast<CQVKMaster*>(master));
    }

    /// A rate line into which the user typed the code of the excavation.
    ComPtr<IFormLine> Excavation()
    {
        auto rate = Insert(LT_EXPENSE, 1);
        form.WriteField(*rate.Get(), LineField::Code, kExcavation);
        return rate;
    }

    static EXPENSE_MATERIAL* MaterialOfCode(IFormLine* rate, const wchar_t* code)
    {
        SINGLE_EXPENSE* record = GetLineExpenseRecord(rate);
        for (int32_t index = 0; record && index < record->iMaterialCount; ++index)
            if (TextOf(record->pMaterials[index].Material.wcCode) == code)
                return &record->pMaterials[index].Material;
        return nullptr;
    }

    static EXPENSE_FACTOR Factor(int32_t type, const wchar_t* name)
    {
        EXPENSE_FACTOR factor{};
        factor.cbSize = sizeof factor;
        factor.iType = type;
        factor.dwFlags = 1;
        CopyText(factor.wcName, WideView(name));
        factor.dblDir = 1.1;
        return factor;
    }

    /// The coefficients of the excavation in the 2020 rate base, as the base hands them to the window.
    static ComPtr<IEnumUnknown> ExcavationFactors()
    {
        ComPtr<IQVExpServer> server;
        QVEXP::CreateHostInstance(server.Put(), CLSID_QVExpServer, nullptr);
        const ComPtr<IUnknown> base = QVEXP::FindBaseById(*server.Get(), kRates2020Id);
        ComPtr<IEnumUnknown> factors;
        QueryAs<IQVExpRateBase>(base)->GetFactorsById(kExcavationId, factors.Put());
        return factors;
    }

    devhost::ReferenceServer server;
};

TEST_F(TuningTest, TheTableAnswersTheTuningInterfaceAndTakesItsMachineLinesForNoResource)
{
    const ComPtr<ITuneExpenseMsk> tuning = Tuning();
    ASSERT_NE(tuning, nullptr);
    EXPECT_EQ(tuning->IsAvailable(), 1);
    EXPECT_EQ(tuning->ReloadRatesFromBase(0), S_OK) << "an empty table has no rate to reload";
    EXPECT_EQ(tuning->TuneLine(12345), E_FAIL);

    const auto rate = Insert(LT_EXPENSE, 2);
    GetLineExpenseRecord(rate.Get())->dblQuantity = 4.0;
    EXPECT_EQ(tuning->TuneAllLines(), S_OK);
    EXPECT_DOUBLE_EQ(GetLineExpenseRecord(rate.Get())->dblQuantity, 0.0);
    EXPECT_EQ(tuning->IsAvailable(), 1);

    const auto model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(master));
    EXPECT_EQ(model->IsMachineLine(kBase + LT_MACHINE_RESOURCE), 1);
    EXPECT_EQ(model->IsMachineLine(kBase + LT_COMPONENT), 0);
    for (const int32_t kind : {int32_t{LT_MACHINE_RESOURCE}, int32_t{LT_MACHINE}, int32_t{LT_RESOURCE}})
        EXPECT_EQ(model->IsMachineResourceLine(kBase + kind), 0) << kind;
}

TEST_F(TuningTest, AReloadedRateKeepsItsQuantityAndThePricesTheUserGaveItsMaterials)
{
    const auto rate = Excavation();
    SINGLE_EXPENSE* record = GetLineExpenseRecord(rate.Get());
    ASSERT_NE(record, nullptr);
    record->dblQuantity = 3.0;
    EXPENSE_MATERIAL* water = MaterialOfCode(rate.Get(), kWater);
    EXPENSE_MATERIAL* forgings = MaterialOfCode(rate.Get(), kForgings);
    ASSERT_TRUE(water && forgings);
    const uint8_t baseUsage = forgings->fUsed;
    // The user's price and usage of water; the forgings' unit is no longer the one of the base.
    water->dblPrice = 3.0;
    water->fUsed = UM_EQUIPMENT;
    forgings->dblPrice = 7700.0;
    forgings->fUsed = UM_EQUIPMENT;
    CopyText(forgings->wcUnit, WideView(L"кг"));

    ASSERT_EQ(Tuning()->ReloadRatesFromBase(0), S_OK);

    record = GetLineExpenseRecord(rate.Get());
    EXPECT_DOUBLE_EQ(record->dblQuantity, 3.0);
    water = MaterialOfCode(rate.Get(), kWater);
    forgings = MaterialOfCode(rate.Get(), kForgings);
    ASSERT_TRUE(water && forgings);
    EXPECT_DOUBLE_EQ(water->dblPrice, 3.0);
    EXPECT_EQ(water->fUsed, UM_EQUIPMENT);
    EXPECT_DOUBLE_EQ(forgings->dblPrice, 7000.0) << "the base's price";
    EXPECT_EQ(forgings->fUsed, baseUsage);
    EXPECT_EQ(TextOf(forgings->wcUnit), L"т");
}

TEST_F(TuningTest, AReloadWithTechnicalPartsWritesTheNewListToTheRate)
{
    const auto rate = Excavation();
    const ComPtr<ICoefficient> list = QueryCoefficientList(rate.Get());
    ASSERT_NE(list, nullptr);
    list->ClearFactors();
    for (const EXPENSE_FACTOR& factor :
         {Factor(SI_USER_DEFINED, L"Пользовательский"), Factor(SI_TECH_UNIT, L"Старая техническая часть"),
          Factor(SI_NONE, L"Общий"), Factor(7, L"Без группы")})
        list->AddFactor(&factor);
    ScriptedSelectionWindow window;
    window.coefficients = ExcavationFactors();

    ASSERT_EQ(Tuning()->ReloadRatesFromBase(1), S_OK);

    // The rate's own coefficients but its old technical part, those that no group of the rate holds
    // included; then the correction and the two technical parts of the base.
    std::vector<std::pair<int32_t, std::wstring>> factors;
    for (int32_t index = 0; index < list->GetCount(); ++index) {
        EXPENSE_FACTOR factor{};
        ASSERT_EQ(list->GetFactor(index, &factor), S_OK);
        factors.emplace_back(factor.iType, std::wstring(TextOf(factor.wcName)));
    }
    EXPECT_THAT(factors, ElementsAre(Pair(SI_USER_DEFINED, L"Пользовательский"), Pair(SI_NONE, L"Общий"),
                                     Pair(7, L"Без группы"), Pair(SI_TECH_UNIT, L"Поправочный коэффициент"),
                                     Pair(SI_TECH_UNIT, L"Стесненные условия"),
                                     Pair(SI_TECH_UNIT, L"Зимнее удорожание")));
    EXPECT_EQ(window.runs, 1);
}

TEST_F(TuningTest, TheCoefficientsOfARateComeAsTheDocumentAsksForThem)
{
    JOBKIND_SETUP_PARAMS params;
    params.rateCode = kExcavation;
    params.rateName = L"Разработка грунта экскаватором";
    params.rateBaseCode = kRates2020;
    ScriptedSelectionWindow window;
    window.coefficients = ExcavationFactors();

    // The base's coefficients of the rate, and no technical parts.
    document->SetCalcCode(DocumentFlag::BaseFactors);
    EXPECT_FALSE(master->AssignJobKindsFromRate(&params, 0));
    EXPECT_EQ(params.rateFactors.size(), 2u);
    EXPECT_THAT(params.chosenFactors, IsEmpty());

    // While automatic rates of a model are made, no technical parts either, and no window.
    document->SetCalcCode(DocumentFlag::BaseFactors | DocumentFlag::TechPartFactors);
    master->ResourceState().bimImports = 1;
    EXPECT_TRUE(master->AssignJobKindsFromRate(&params, 0));
    EXPECT_THAT(params.chosenFactors, IsEmpty());
    EXPECT_EQ(window.runs, 0);
    master->ResourceState().bimImports = 0;

    EXPECT_TRUE(master->AssignJobKindsFromRate(&params, 0));
    EXPECT_EQ(params.chosenFactors.size(), 2u);
    params.rateName.clear();
    EXPECT_FALSE(master->AssignJobKindsFromRate(&params, 0));
}

} // namespace
