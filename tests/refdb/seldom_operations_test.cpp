// Operations that no part of the module calls yet, built all the same.

#include "tests/refdb/facade_fixture.h"

#include "common/text.h"
#include "platform/task_memory.h"
#include "refdb/facade_results.h"
#include "tests/support/message_boxes.h"

namespace {

using namespace devhost::sample;
using testing::Contains;
using testing::ElementsAre;

class SeldomTest : public FacadeTest
{
};

TEST_F(SeldomTest, TheRateObjectItselfIsHandedOut)
{
    TaskPtr<wchar_t> baseCode;
    TaskPtr<wchar_t> workType;
    int status = -1;
    int count = -1;
    IQVExpExpense* rate = nullptr;
    ASSERT_EQ(
        facade.GetExpenseByCode2(kConcrete, L"", baseCode.Put(), workType.Put(), &status, 0, &count, &rate),
        0);
    EXPECT_EQ(status, RateSearchStatus::NotFound);
    ASSERT_EQ(
        facade.GetExpenseByCode2(kExcavation, L"", baseCode.Put(), workType.Put(), &status, 0, &count, &rate),
        1);
    const ComPtr<IQVExpExpense> owned = AdoptCom(rate);
    EXPECT_EQ(status, RateSearchStatus::Found);
    EXPECT_EQ(std::wstring(baseCode.Get()), kRates2020);
    EXPECT_EQ(std::wstring(workType.Get()), L"Механизированные работы");

    IUnknown* object = owned.Get();
    EXPECT_EQ(facade.FindExpenseResources(&object, 0, nullptr), 1);
    EXPECT_EQ(facade.FindExpenseResources(nullptr, 0, nullptr), 0);
}

TEST_F(SeldomTest, TheTwoFurtherSearchesByCode)
{
    TaskPtr<wchar_t> baseCode;
    int status = -1;
    ExpenseRecordPtr record(
        QVEXP::LookupExpenseByCodeWithFallback(kConcrete, 0, 0, 0, 0, kRates2020, baseCode.Put(), &status));
    ASSERT_TRUE(record) << "the second search looks wherever the server does";
    EXPECT_EQ(std::wstring(baseCode.Get()), kRates2024);
    EXPECT_EQ(status, RateSearchStatus::Found);
    EXPECT_THAT(server.Calls(), Contains("FindExpenses(|06-01-001-01|0)"));

    const std::wstring both = std::wstring(kRates2020) + L"," + kRates2024;
    record.reset(QVEXP::LookupExpenseByCode(kExcavation, 0, 0, 0, 0, both.c_str(), nullptr, &status, 0));
    EXPECT_FALSE(record) << "several rates, and no status of its own for that";
    EXPECT_EQ(status, RateSearchStatus::NotFound);
    record.reset(QVEXP::LookupExpenseByCode(kExcavation, 0, 0, 0, 0, both.c_str(), nullptr, nullptr, 1));
    ASSERT_TRUE(record) << "walking the bases, the first one holds it";
    EXPECT_EQ(std::wstring(record->Expense.wcCode), kExcavation);
}

TEST_F(SeldomTest, TheServersRateSelectionInAGivenBase)
{
    server.script.chosenRates = {{kConcrete}};
    IEnumUnknown* chosen = nullptr;
    ASSERT_EQ(facade.ShowRateBase(&chosen, 0, "РБ-2024-1-13-0-0-0-0-1"), 1);
    const ComPtr<IEnumUnknown> owned = AdoptCom(chosen);
    ComPtr<IUnknown> first;
    ASSERT_EQ(owned->Next(1, first.Put(), nullptr), S_OK);
    EXPECT_TRUE(QueryAs<IQVExpExpense>(first));
    MessageBoxUser user({IDOK});
    EXPECT_EQ(facade.ShowRateBase(&chosen, 0, "ЦБ-2020-1-35-0-0-0-0-1"), 0) << "no rate base of that code";
    EXPECT_EQ(user.Shown().size(), 1u);
}

TEST_F(SeldomTest, TextsOfAJobKindBase)
{
    const auto texts = FetchRecords<JOBKIND_TEXT_RECORD>([&](JOBKIND_TEXT_RECORD** out) {
        return facade.GetJobKindBaseTexts1("101-0001", "", 0, 0, kIndices2020, out);
    });
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_STREQ(texts[0].szName, "Индекс к воде");
    EXPECT_DOUBLE_EQ(texts[0].dblK, 4.2);
    EXPECT_THAT(server.Calls(), Contains("GetJobKindTexts(101-0001|1)"));
    JOBKIND_TEXT_RECORD* none = nullptr;
    EXPECT_EQ(facade.GetJobKindBaseTexts0("101-0001", "", 0, 0, kIndirect2020, &none), 0);
}

TEST_F(SeldomTest, TechnicalPartsOfABaseThatIsMissingTellTheUser)
{
    MessageBoxUser user({IDOK});
    EXPECT_EQ(facade.ShowTechParts(nullptr, "ТЧ-нет", 6), 0);
    ASSERT_EQ(user.Shown().size(), 1u);
    EXPECT_EQ(user.Shown()[0].text, L"База технических частей не найдена!");
    EXPECT_EQ(user.Shown()[0].caption, L"Техническая часть...");
    ASSERT_EQ(facade.ShowTechParts("вода", "ТЧ-2020-0-0-0-0-0-0-1", 6), 1);
    EXPECT_THAT(server.Calls(), Contains("FindTechPartBase(вода|ТЧ-2020-0-0-0-0-0-0-1|-1)"));
    EXPECT_EQ(facade.CloseCategoryViews(nullptr, 0), 0);
    CATEGORY_VIEW_ENTRY none{};
    EXPECT_EQ(facade.CloseCategoryViews(&none, 0), 1);
}

} // namespace
