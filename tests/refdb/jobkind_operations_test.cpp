#include "tests/refdb/facade_fixture.h"

#include "common/text.h"
#include "host/expense_factor.h"
#include "platform/task_memory.h"
#include "platform/window.h"
#include "refdb/facade_results.h"
#include "refdb/selection_windows.h"
#include "refdb/server_access.h"
#include "tests/support/scripted_selection_window.h"

namespace {

using namespace devhost::sample;
using testing::Contains;
using testing::ElementsAre;

std::vector<std::wstring> Names(const std::vector<JOBKIND_RECORD>& jobKinds)
{
    std::vector<std::wstring> names;
    for (const JOBKIND_RECORD& jobKind : jobKinds)
        names.emplace_back(jobKind.wcName);
    return names;
}

class JobKindTest : public FacadeTest
{
protected:
    std::vector<JOBKIND_RECORD> Indexing(const char* rateCode, int* proposed = nullptr)
    {
        int ignored = -1;
        return FetchRecords<JOBKIND_RECORD>([&](JOBKIND_RECORD** out) {
            return facade.GetIndexingJobKindsOfExpense("", 0, 0, rateCode, kIndices2020, out,
                                                       proposed ? proposed : &ignored);
        });
    }

    /// The coefficients of a rate of the 2020 rate base, as the server enumerates them.
    ComPtr<IEnumUnknown> ServerFactors(int rateId)
    {
        ComPtr<IQVExpServer> created;
        QVEXP::CreateHostInstance(created.Put(), CLSID_QVExpServer, nullptr);
        const ComPtr<IUnknown> base = QVEXP::FindBaseById(*created.Get(), kRates2020Id);
        ComPtr<IEnumUnknown> factors;
        QueryAs<IQVExpRateBase>(base)->GetFactorsById(rateId, factors.Put());
        return factors;
    }
};

TEST_F(JobKindTest, ARateProposesItsJobKinds)
{
    int proposed = -1;
    const std::vector<JOBKIND_RECORD> found = Indexing("01-01-001-01", &proposed);
    EXPECT_THAT(Names(found), ElementsAre(L"Земляные работы"));
    EXPECT_EQ(found[0].iID, kEarthWorksId);
    EXPECT_EQ(found[0].iType, 1);
    EXPECT_EQ(proposed, kEarthWorksId);
    EXPECT_TRUE(Indexing("99-99").empty());

    int indirect = -1;
    const auto indirectKinds = FetchRecords<JOBKIND_RECORD>([&](JOBKIND_RECORD** out) {
        return facade.GetIndirectJobKindsOfExpense("", 0, "01-01-001-01", out, &indirect, kIndirect2020);
    });
    ASSERT_EQ(indirectKinds.size(), 1u);
    EXPECT_EQ(indirect, kMechanisedEarthWorksId);
    JOBKIND_RECORD* nothing = nullptr;
    EXPECT_TRUE(facade.HasJobKindsOfExpense("", 0, 0, "99-99", kIndices2020, &nothing, &indirect));
    EXPECT_EQ(nothing, nullptr);
}

TEST_F(JobKindTest, ABaseThatIsMissingOrOfAnotherKindGivesNothing)
{
    for (const wchar_t* baseCode : {L"", L"нет такой", kPrices2020, kIndirect2020}) {
        JOBKIND_RECORD* out = nullptr;
        int proposed = -1;
        EXPECT_EQ(facade.GetIndexingJobKindsOfExpense("", 0, 0, "01-01-001-01", baseCode, &out, &proposed),
                  0);
        EXPECT_EQ(out, nullptr);
    }
    Fail("FindJobKindsOfExpense");
    EXPECT_TRUE(Indexing("01-01-001-01").empty());
    JOBKIND_RECORD* out = nullptr;
    EXPECT_FALSE(facade.HasJobKindsOfExpense("", 0, 0, "01-01-001-01", kIndices2020, &out, nullptr));
}

TEST_F(JobKindTest, JobKindsByNameGroupAndResource)
{
    JOBKIND_RECORD jobKind{};
    ASSERT_EQ(facade.FindJobKindByName("", 0, 0, "Земляные работы", kIndices2020, &jobKind), 1);
    EXPECT_EQ(jobKind.iID, kEarthWorksId);
    EXPECT_EQ(facade.FindJobKindByName("", 0, 0, "Кровельные работы", kIndices2020, &jobKind), 0);
    EXPECT_EQ(facade.GetJobKindRecord("", 0, "Земляные работы", nullptr, kIndirect2020), 0);
    const auto partial = FetchRecords<JOBKIND_RECORD>(
        [&](JOBKIND_RECORD** out) { return facade.GetJobKindRecordsEx("Земляные", kIndirect2020, 1, out); });
    EXPECT_EQ(partial.size(), 1u);

    const auto group = FetchRecords<JOBKIND_RECORD>([&](JOBKIND_RECORD** out) {
        return facade.GetJobKindsOfGroup("", 0, 0, kEarthWorksId, kIndices2020, out);
    });
    EXPECT_THAT(Names(group), ElementsAre(L"01|Разработка грунта", L"02|Засыпка"));
    EXPECT_EQ(group[1].iID, kEarthWorksId);

    JOBKIND_RECORD water{};
    CopyText(water.wcName, WideView(L"Вода"));
    const auto ofResource = FetchRecords<JOBKIND_RECORD>([&](JOBKIND_RECORD** out) {
        return facade.GetIndexingJobKindsOfResource("", 0, 0, 1, &water, kIndices2020, out);
    });
    EXPECT_THAT(Names(ofResource), ElementsAre(L"Земляные работы"));

    JOBKIND_RECORD_EX codes[3]{};
    CopyText(codes[0].wcText1, WideView(L"101-0782"));
    CopyText(codes[1].wcText1, WideView(kWater));
    CopyText(codes[2].wcText1, WideView(L"020101"));
    const auto indirect = FetchRecords<JOBKIND_RECORD>([&](JOBKIND_RECORD** out) {
        return facade.GetIndirectJobKindsOfResource("", 0, 3, codes, out, kIndirect2020);
    });
    EXPECT_EQ(indirect.size(), 1u);
    EXPECT_THAT(server.Calls(), Contains("FindJobKindsOfResources(101-0782|101-0001|020101)"));

    const auto entries = FetchRecords<JOBKIND_RECORD_EX>([&](JOBKIND_RECORD_EX** out) {
        return facade.GetJobKindBaseRecords("", 0, kMechanisedEarthWorksId, out, kIndirect2020);
    });
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(std::wstring(entries[0].wcText1), L"01");
    EXPECT_EQ(std::wstring(entries[0].wcText2), L"Механизированная разработка");
    EXPECT_EQ(entries[0].iID, kMechanisedEarthWorksId);
}

TEST_F(JobKindTest, AllJobKindsOfABaseAndTheRawCoefficientsOfAPosition)
{
    const auto indexing = FetchRecords<JOBKIND_RECORD>(
        [&](JOBKIND_RECORD** out) { return facade.GetAllIndexingJobKinds("", 0, 0, kIndices2020, out); });
    ASSERT_EQ(indexing.size(), 2u);
    EXPECT_EQ(indexing[0].iID, kEarthWorksId);
    EXPECT_EQ(std::wstring(indexing[1].wcName), L"Бетонные работы");
    const auto indirect = FetchRecords<JOBKIND_RECORD>(
        [&](JOBKIND_RECORD** out) { return facade.GetAllIndirectJobKinds("", 0, out, kIndirect2020); });
    ASSERT_EQ(indirect.size(), 1u);
    EXPECT_EQ(indirect[0].iID, kMechanisedEarthWorksId);
    EXPECT_EQ(FetchRecords<JOBKIND_RECORD>([&](JOBKIND_RECORD** out) {
                  return facade.GetAllIndexingJobKinds("", 0, 0, kIndirect2020, out);
              }).size(),
              0u)
        << "a base of indirect costs has no job kinds of indexation";

    BASE_POSITION position{};
    position.iBaseID = kRates2020Id;
    position.iExpenseID = kExcavationId;
    IEnumUnknown* list = nullptr;
    facade.GetFactorListById(&position, &list);
    ASSERT_NE(list, nullptr);
    const ComPtr<IEnumUnknown> factors = AdoptCom(list);
    int count = 0;
    for (ComPtr<IUnknown> item; factors->Next(1, item.Put(), nullptr) == S_OK; item = nullptr)
        ++count;
    EXPECT_EQ(count, 2) << "the rate's two coefficients";
}

TEST_F(JobKindTest, ALongNameIsCut)
{
    Base(kIndices2020Id).jobKinds[kEarthWorksId].item.Text(ExpText::NAME, std::wstring(300, L'Щ'));
    const std::vector<JOBKIND_RECORD> found = Indexing("01-01-001-01");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(std::wstring(found[0].wcName), std::wstring(254, L'Щ'));
}

TEST_F(JobKindTest, CoefficientsOfRatesResourcesAndJobKinds)
{
    const auto ofRate = FetchRecords<BASE_FACTOR>(
        [&](BASE_FACTOR** out) { return facade.GetFactorsByCode("01-01-001-01", nullptr, out); });
    ASSERT_EQ(ofRate.size(), 2u);
    EXPECT_STREQ(ofRate[0].szName, "Стесненные условия");
    EXPECT_STREQ(ofRate[0].szReason, "п. 3.1");
    EXPECT_STREQ(ofRate[0].szText, "Методика 2020");
    EXPECT_DOUBLE_EQ(ofRate[0].dblKMaterials2, 1.15);
    EXPECT_EQ(ofRate[1].iType, SI_WINTER);
    EXPECT_EQ(ofRate[1].dwFlags, 1);

    BASE_POSITION position{};
    position.iBaseID = kRates2020Id;
    position.iExpenseID = kExcavationId;
    const auto byId =
        FetchRecords<BASE_FACTOR>([&](BASE_FACTOR** out) { return facade.GetFactorsById(&position, out); });
    ASSERT_EQ(byId.size(), 2u);
    EXPECT_STREQ(byId[0].szText, "") << "only the search by code names the document";

    const auto ofWater = FetchRecords<BASE_INDEX_FACTOR>([&](BASE_INDEX_FACTOR** out) {
        return facade.GetResourceIndexingFactors("101-0001", "", 0, 0, kIndices2020, out);
    });
    ASSERT_EQ(ofWater.size(), 1u);
    EXPECT_DOUBLE_EQ(ofWater[0].dblK, 4.2);
    EXPECT_DOUBLE_EQ(ofWater[0].dblKLabour, 1.0);
    EXPECT_EQ(ofWater[0].iType, SI_INDEXING);

    const auto ofJobKind = FetchRecords<BASE_INDEX_FACTOR>([&](BASE_INDEX_FACTOR** out) {
        return facade.GetJobKindIndexingFactors("", 0, 0, kEarthWorksId, kIndices2020, out);
    });
    ASSERT_EQ(ofJobKind.size(), 1u);
    EXPECT_DOUBLE_EQ(ofJobKind[0].dblKSalary, 7.5);
    EXPECT_DOUBLE_EQ(ofJobKind[0].dblKLabour, 0.0);

    BASE_INDEX_FACTOR* none = nullptr;
    EXPECT_EQ(facade.GetJobKindIndexingFactors("", 0, 0, 0, kIndices2020, &none), 0);
    EXPECT_EQ(facade.GetResourceIndexingFactors("101-0001", "", 0, 0, L"", &none), 0);
    EXPECT_EQ(server.Created(), 4);

    IEnumUnknown* list = nullptr;
    facade.GetFactorListByCode(L"01-01-001-01", "", &list);
    ASSERT_NE(list, nullptr);
    AdoptCom(list);
}

TEST_F(JobKindTest, NormsAndCorrectionsOfIndirectCosts)
{
    const auto all = FetchRecords<BASE_FACTOR_KZ>(
        [&](BASE_FACTOR_KZ** out) { return facade.GetFactorsKZ("", 0, out, kIndirect2020); });
    ASSERT_EQ(all.size(), 1u) << "both corrections bear one name";
    EXPECT_DOUBLE_EQ(all[0].dblOverhead, 0.9);
    EXPECT_DOUBLE_EQ(all[0].dblProfit, 0.8);
    EXPECT_EQ(std::wstring(all[0].wcDocumentProfitNames), L"п. 3.1");

    const char* const names[] = {"Районы Крайнего Севера"};
    const auto ofJobKind = FetchRecords<BASE_FACTOR_KZ>([&](BASE_FACTOR_KZ** out) {
        return facade.GetJobKindIndirectCorrections("", 0, kMechanisedEarthWorksId, names, 1, out,
                                                    kIndirect2020);
    });
    ASSERT_EQ(ofJobKind.size(), 2u);
    EXPECT_DOUBLE_EQ(ofJobKind[0].dblOverhead, 0.9);
    EXPECT_DOUBLE_EQ(ofJobKind[0].dblProfit, 1.0);
    EXPECT_DOUBLE_EQ(ofJobKind[1].dblProfit, 0.8);
    BASE_FACTOR_KZ* none = nullptr;
    EXPECT_EQ(
        facade.GetJobKindIndirectCorrections("", 0, kMechanisedEarthWorksId, names, 0, &none, kIndirect2020),
        0);
    const char* const others[] = {"Другие"};
    EXPECT_EQ(
        facade.GetJobKindIndirectCorrections("", 0, kMechanisedEarthWorksId, others, 1, &none, kIndirect2020),
        0);
    EXPECT_EQ(none, nullptr) << "corrections that the filter leaves out hand out no block";
    EXPECT_EQ(FetchRecords<BASE_FACTOR_KZ>([&](BASE_FACTOR_KZ** out) {
                  return facade.GetJobKindIndirectCorrections("", 0, kMechanisedEarthWorksId, others, -1, out,
                                                              kIndirect2020);
              }).size(),
              2u)
        << "a count of -1 filters nothing, whatever names come with it";

    // A plain overhead is a profit in the list of the base, an overhead in that of a job kind.
    Base(kIndirect2020Id).corrections[0].kind = SI_OVERHEAD;
    Base(kIndirect2020Id).jobKinds[kMechanisedEarthWorksId].corrections[0].kind = SI_OVERHEAD;
    EXPECT_DOUBLE_EQ(FetchRecords<BASE_FACTOR_KZ>([&](BASE_FACTOR_KZ** out) {
                         return facade.GetFactorsKZ("", 0, out, kIndirect2020);
                     })[0]
                         .dblOverhead,
                     1.0);
    EXPECT_DOUBLE_EQ(FetchRecords<BASE_FACTOR_KZ>([&](BASE_FACTOR_KZ** out) {
                         return facade.GetJobKindIndirectCorrections2("", 0, kMechanisedEarthWorksId, out,
                                                                      kIndirect2020);
                     })[0]
                         .dblOverhead,
                     0.9);

    devhost::RefJobKind& jobKind = Base(kIndirect2020Id).jobKinds[kMechanisedEarthWorksId];
    jobKind.norms.push_back(jobKind.norms[0]);
    const CORRECTION_FILTER filter{names, 1};
    const auto norms = FetchRecords<BASE_FACTOR_KZ>([&](BASE_FACTOR_KZ** out) {
        return facade.GetJobKindIndirectNorms("", 0, kMechanisedEarthWorksId, out, &filter, kIndirect2020);
    });
    ASSERT_EQ(norms.size(), 2u);
    EXPECT_DOUBLE_EQ(norms[0].dblOverhead, 95.0);
    EXPECT_DOUBLE_EQ(norms[0].dblProfit, 50.0);
    EXPECT_DOUBLE_EQ(norms[1].dblOverhead, 95.0);
    EXPECT_DOUBLE_EQ(norms[1].dblProfit, 100.0) << "a missing norm is the whole cost";
    EXPECT_THAT(server.Calls(), Contains("GetIndirectNorms(61|31,32)"));
}

TEST_F(JobKindTest, WithoutAWindowEveryChoiceIsCancelled)
{
    JOBKIND_RECORD jobKind{};
    jobKind.iID = 5;
    EXPECT_EQ(facade.ChooseIndexingJobKind("", nullptr, nullptr, "01-01-001-01", "", &jobKind, kIndices2020,
                                           nullptr),
              0);
    JOBKIND_SELECT_REQUEST request{};
    request.fIndexJobKind = 1;
    EXPECT_EQ(facade.GetCurrentBaseFactors(&request, &jobKind, nullptr, nullptr), 0);
    EXPECT_EQ(jobKind.iID, 5);
}

TEST_F(JobKindTest, TheUserChoosesAJobKindInTheWindow)
{
    // The window opens over the one that the user works in.
    const HWND estimate =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(estimate);
    EXPECT_EQ(GetActiveCWnd().Handle(), estimate);
    ScriptedSelectionWindow window;
    window.indexing = ScriptedSelectionWindow::ServerJobKind(kIndices2020, kEarthWorksId);
    JOBKIND_RECORD jobKind{};
    jobKind.iID = 52;
    int option = 0;
    ASSERT_EQ(facade.ChooseIndexingJobKind("", nullptr, nullptr, "01-01-001-01", "Разработка", &jobKind,
                                           kIndices2020, &option),
              1);
    EXPECT_EQ(jobKind.iID, kEarthWorksId);
    EXPECT_EQ(std::wstring(jobKind.wcName), L"Земляные работы");
    EXPECT_EQ(option, 7);
    EXPECT_EQ(window.seen.iIndexingJobKindId, 52);
    EXPECT_EQ(window.seen.iIndirectJobKindId, 0) << "the block names only the indexation choice";
    EXPECT_EQ(window.seen.pIndirectJobKindBase, nullptr);
    EXPECT_EQ(window.name, "Разработка");
    EXPECT_EQ(window.parent, estimate);
    DestroyWindow(estimate);

    // The window opens without a base of indices, but not without one of indirect costs.
    ASSERT_EQ(facade.ChooseIndexingJobKind("", nullptr, nullptr, "01", "", nullptr, L"нет такой", nullptr),
              1);
    EXPECT_EQ(window.seen.pIndexingJobKindBase, nullptr);
    EXPECT_EQ(window.seen.iIndexingJobKindId, -1);
    const int year = 2020;
    EXPECT_EQ(facade.ChooseIndirectJobKind("", &year, "01", "", &jobKind, nullptr, L"нет такой"), 0);
    EXPECT_EQ(window.runs, 2);

    window.confirm = false;
    EXPECT_EQ(facade.ChooseIndirectJobKind("", &year, "01", "", &jobKind, nullptr, kIndirect2020), 0);
    EXPECT_EQ(jobKind.iID, kEarthWorksId);
}

TEST_F(JobKindTest, TheCombinedChoiceOfJobKindsAndCoefficients)
{
    ScriptedSelectionWindow window;
    window.indirect = ScriptedSelectionWindow::ServerJobKind(kIndirect2020, kMechanisedEarthWorksId);
    JOBKIND_SELECT_REQUEST request{};
    request.fIndirectJobKind = 1;
    request.fFactors = 1;
    CopyText(request.wcIndirectBaseCode, WideView(kIndirect2020));
    CopyText(request.wcRateCode, WideView(kExcavation));
    request.dwOptions = SelectionOption::WholeBase;
    JOBKIND_RECORD indirect{};
    TaskPtr<BASE_FACTOR> factors;
    ASSERT_EQ(facade.GetCurrentBaseFactors(&request, nullptr, &indirect, factors.Put()), 1);
    EXPECT_EQ(indirect.iID, kMechanisedEarthWorksId);
    EXPECT_EQ(request.iIndirectResult, 8);
    EXPECT_EQ(request.iIndexResult, 0);
    EXPECT_EQ(factors.Get(), nullptr) << "the window chose no coefficients";
    EXPECT_NE(window.seen.pRateBase, nullptr) << "the current rate base";
    EXPECT_NE(window.seen.pIndirectJobKindBase, nullptr);
    EXPECT_EQ(window.code, "01-01-001-01");
    EXPECT_EQ(window.kinds.size(), 13u) << "the kinds of the MTSN norms";

    request.dwOptions = 0;
    ASSERT_EQ(facade.GetCurrentBaseFactors(&request, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(window.kinds.size(), 10u);
}

TEST_F(JobKindTest, TheCoefficientsChosenInTheCombinedChoice)
{
    ScriptedSelectionWindow window;
    window.coefficients = ServerFactors(kExcavationId);
    JOBKIND_SELECT_REQUEST request{};
    request.fFactors = 1;
    TaskPtr<BASE_FACTOR> factors;
    ASSERT_EQ(facade.GetCurrentBaseFactors(&request, nullptr, nullptr, factors.Put()), 1);
    ASSERT_EQ(request.iFactorCount, 2) << "the rate's two coefficients";
    EXPECT_STREQ(factors[0].szName, "Стесненные условия");
    EXPECT_DOUBLE_EQ(factors[0].dblKMaterials2, 1.15);
    EXPECT_STREQ(factors[0].szText, "") << "the window's coefficients name no document";
    EXPECT_EQ(factors[1].iType, SI_WINTER);

    // None chosen: a count of 0, and still a block to free.
    window.coefficients = ServerFactors(999);
    factors.Reset();
    ASSERT_EQ(facade.GetCurrentBaseFactors(&request, nullptr, nullptr, factors.Put()), 1);
    EXPECT_EQ(request.iFactorCount, 0);
    EXPECT_NE(factors.Get(), nullptr);

    // Not asked for, or cancelled: the count stays as it was and nothing is handed out.
    window.coefficients = ServerFactors(kExcavationId);
    request.fFactors = 0;
    request.iFactorCount = 5;
    factors.Reset();
    ASSERT_EQ(facade.GetCurrentBaseFactors(&request, nullptr, nullptr, factors.Put()), 1);
    request.fFactors = 1;
    window.confirm = false;
    EXPECT_EQ(facade.GetCurrentBaseFactors(&request, nullptr, nullptr, factors.Put()), 0);
    EXPECT_EQ(request.iFactorCount, 5);
    EXPECT_EQ(factors.Get(), nullptr);
}

} // namespace
