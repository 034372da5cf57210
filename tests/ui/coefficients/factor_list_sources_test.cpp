#include "ui/coefficients/factor_list_sources.h"

#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/line_records.h"
#include "tests/support/host_test.h"
#include "tests/ui/coefficients/factor_lists.h"
#include "tests/ui/coefficients/factor_samples.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

TEST(FactorListSourcesTest, ARecordThatTheListRefusesIsLeftOut)
{
    const auto list = MakeCom<FactorList>(std::vector{Factor(L"0"), Factor(L"1"), Factor(L"2")});
    list->refused = {1};
    EXPECT_THAT(Names(ReadFactorList(list.Get())), ElementsAre(L"0", L"2"));
    EXPECT_TRUE(ReadFactorList(nullptr).empty());
}

TEST(FactorListSourcesTest, OnlyTheListsThatDifferAreRewritten)
{
    const std::vector<EXPENSE_FACTOR> edited = {Factor(L"А"), Factor(L"Б")};
    const auto same = MakeCom<FactorList>(edited);
    EXPENSE_FACTOR changed = edited[1];
    changed.dblMat2 = 1.5; // a byte that no window shows
    const auto other = MakeCom<FactorList>(std::vector{edited[0], changed});
    const auto shorter = MakeCom<FactorList>(std::vector{edited[0]});
    const auto unreadable = MakeCom<FactorList>(edited);
    unreadable->refused = {0};
    const auto empty = MakeCom<FactorList>();

    WriteFactorLists({same, nullptr, other, shorter, unreadable}, edited);

    EXPECT_EQ(same->clears, 0);
    for (const auto& list : {other, shorter, unreadable}) {
        EXPECT_EQ(list->clears, 1);
        EXPECT_TRUE(IsSameFactorList(list.Get(), edited));
    }
    EXPECT_TRUE(IsSameFactorList(empty.Get(), {}));
    EXPECT_FALSE(IsSameFactorList(nullptr, {}));
}

class FactorLookupTest : public HostTest
{
protected:
    ComPtr<IFormLine> AddRate(const wchar_t* code)
    {
        const ComPtr<IFormLine> line = form.InsertLine(table, -1, LINE_TYPE_KEY{4902, 0, 0});
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, WideView(code));
        EXPECT_EQ(line->SetData(&data), S_OK);
        return line;
    }

    devhost::ReferenceServer server;
    CQVKMaster& table = AddCostTable();
};

TEST_F(FactorLookupTest, TheRateBaseOffersItsCoefficientsOfTheRateAsPlainOnes)
{
    const ComPtr<IFormLine> line = AddRate(devhost::sample::kExcavation);
    const std::vector<EXPENSE_FACTOR> found = FindRateFactors(line.Get());
    EXPECT_THAT(Names(found), ElementsAre(L"Стесненные условия", L"Зимнее удорожание"));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].dblDir, 1.15);
    EXPECT_EQ(found[0].iType, SI_NONE);
    EXPECT_EQ(found[0].dwFlags, LF_COMPONENT);
    EXPECT_EQ(found[0].fSingle, 0);
    EXPECT_EQ(std::wstring(TextOf(found[0].wcCode)), L"1.1");

    EXPECT_TRUE(FindRateFactors(AddRate(L"нет такой").Get()).empty());
    EXPECT_TRUE(FindRateFactors(nullptr).empty());
}

TEST_F(FactorLookupTest, TheIndexBaseOffersTheIndexationOfTheCodeWithItsOwnKind)
{
    const std::vector<EXPENSE_FACTOR> found =
        FindRateIndexingFactors(AddRate(devhost::sample::kWater).Get(), "MTCH", 1, 2020);
    EXPECT_THAT(Names(found), ElementsAre(L"И-101")) << "the index base names it by its code";
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].iType, SI_INDEXING);
    EXPECT_EQ(found[0].dblDir, 4.2);
    EXPECT_TRUE(FindRateIndexingFactors(AddRate(L"нет такой").Get(), "MTCH", 1, 2020).empty());
}

TEST_F(FactorLookupTest, TheDocumentDecidesWhetherTheDatabaseIsAsked)
{
    EXPECT_TRUE(AllowsFactorLookup(AsUnknown(document.Get())));
    document->SetReferenceAccess(0);
    EXPECT_FALSE(AllowsFactorLookup(AsUnknown(document.Get())));
    EXPECT_FALSE(AllowsFactorLookup(nullptr));
}

} // namespace
