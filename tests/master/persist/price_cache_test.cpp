#include "master/persist/price_cache.h"

#include "common/text.h"
#include "devhost/host/host.h"
#include "devhost/storage/memory_storage.h"
#include "host/line_records.h"

#include <gmock/gmock.h>

namespace {

using devhost::Bytes;
using devhost::BytesOf;
using devhost::MemoryStorage;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Pair;
using testing::UnorderedElementsAre;

LabourCost Labour(const wchar_t* code, double grade, double price = 0.0)
{
    LabourCost record{};
    CopyText(record.wcCode, WideView(code));
    record.dblAverageGrade = grade;
    record.dblPrice = price;
    return record;
}

class PriceCacheTest : public testing::Test
{
protected:
    std::vector<std::wstring> LogTexts() const
    {
        std::vector<std::wstring> texts;
        for (const auto& entry : host.Log())
            texts.push_back(entry.text);
        return texts;
    }

    devhost::Host host;
    MemoryStorage storage;
};

TEST_F(PriceCacheTest, GradeKeysAreTenthsRoundedDown)
{
    const std::pair<double, int32_t> cases[] = {{3.75, 37}, {4.0, 40}, {-0.05, -1}, {0.0, 0}, {3.5, 35}};
    for (const auto& [grade, key] : cases)
        EXPECT_EQ(CPriceCache::GradeKey(grade), key) << grade;
}

TEST_F(PriceCacheTest, CodesAreExactKeysAndAPriceIsReplaced)
{
    CPriceCache cache(false);
    const LabourCost machinists = Labour(L"2", 3.5, 10.0);
    const LabourCost other = Labour(L"20", 3.5, 20.0);
    cache.StoreCost(&machinists);
    cache.StoreCost(&other);
    cache.StoreSpecialCost(3.5, 30.0);
    cache.StoreCost(nullptr);

    double price = 0.0;
    EXPECT_TRUE(cache.FindCost(&machinists, &price));
    EXPECT_EQ(price, 10.0);
    const LabourCost upper = Labour(L"SPECIAL", 3.5);
    EXPECT_FALSE(cache.FindCost(&upper, &price));
    EXPECT_TRUE(cache.FindSpecialCost(3.59, &price));
    EXPECT_EQ(price, 30.0);
    EXPECT_FALSE(cache.FindCost(nullptr, &price));

    const LabourCost repriced = Labour(L"20", 3.5, 25.0);
    cache.StoreCost(&repriced);
    EXPECT_TRUE(cache.FindCost(&other, &price));
    EXPECT_EQ(price, 25.0);
    EXPECT_EQ(cache.Prices().size(), 3u);
}

TEST_F(PriceCacheTest, AGradeFindsTheFirstWorkersPriceOrTheMachinistsOne)
{
    CPriceCache cache(false);
    const LabourCost workers = Labour(L"10", 3.5, 100.0);
    const LabourCost machinists = Labour(L"2", 3.5, 70.0);
    cache.StoreSpecialCost(3.5, 90.0);
    cache.StoreCost(&machinists);
    cache.StoreCost(&workers);

    double price = 0.0;
    EXPECT_TRUE(cache.FindGradeCost(3.5, &price, false));
    EXPECT_EQ(price, 100.0); // "10" sorts before "2" and "special"
    EXPECT_TRUE(cache.FindGradeCost(3.5, &price, true));
    EXPECT_EQ(price, 70.0);
    EXPECT_FALSE(cache.FindGradeCost(4.0, &price, false));

    cache.RemoveCode2Entries(true);
    EXPECT_THAT(cache.Prices(), UnorderedElementsAre(Pair(Pair(L"2", 35), 70.0)));
    cache.StoreCost(&workers);
    cache.StoreSpecialCost(3.5, 90.0);
    cache.RemoveSpecialEntries();
    cache.RemoveCode2Entries(false);
    EXPECT_THAT(cache.Prices(), UnorderedElementsAre(Pair(Pair(L"10", 35), 100.0)));
}

TEST_F(PriceCacheTest, TheStreamHoldsCountedCodesInKeyOrder)
{
    CPriceCache cache(false);
    const LabourCost second = Labour(L"2", 4.0, 1.5);
    const LabourCost first = Labour(L"10", 3.5, 2.5);
    cache.StoreCost(&second);
    cache.StoreCost(&first);
    ASSERT_EQ(cache.Save(storage.Get()), S_OK);

    EXPECT_EQ(storage.Stream(L"LabourCostCash2"), BytesOf(2, 2, u'1', u'0', 35, 2.5, 1, u'2', 40, 1.5));
    EXPECT_FALSE(storage.Has(L"LabourCostCashBase2"));

    CPriceCache base(true);
    ASSERT_EQ(base.Save(storage.Get()), S_OK);
    EXPECT_EQ(storage.Stream(L"LabourCostCashBase2"), BytesOf(0));

    CPriceCache loaded(false);
    ASSERT_EQ(loaded.Load(storage.Get()), S_OK);
    EXPECT_EQ(loaded.Prices(), cache.Prices());
    EXPECT_FALSE(loaded.IsLegacyFallback());
    CPriceCache emptyLoaded(true);
    EXPECT_EQ(emptyLoaded.Load(storage.Get()), S_OK);
    EXPECT_THAT(emptyLoaded.Prices(), IsEmpty());
    EXPECT_THAT(LogTexts(), IsEmpty());
    EXPECT_EQ(cache.Save(nullptr), E_INVALIDARG);
    EXPECT_EQ(loaded.Load(nullptr), E_INVALIDARG);
}

TEST_F(PriceCacheTest, ALegacyCacheAnswersForEveryCodeAndLearnsIt)
{
    storage.Put(L"LabourCostCash", BytesOf(1, 35, 12.5));
    CPriceCache cache(false);
    ASSERT_EQ(cache.Load(storage.Get()), S_OK);

    EXPECT_TRUE(cache.IsLegacyFallback());
    EXPECT_THAT(cache.Prices(), UnorderedElementsAre(Pair(Pair(L"1", 35), 12.5), Pair(Pair(L"2", 35), 12.5)));
    const LabourCost labour = Labour(L"3", 3.5);
    double price = 0.0;
    EXPECT_TRUE(cache.FindCost(&labour, &price));
    EXPECT_EQ(price, 12.5);
    EXPECT_TRUE(cache.Prices().contains({L"3", 35}));
    ASSERT_EQ(LogTexts().size(), 1u);
    EXPECT_THAT(LogTexts()[0], HasSubstr(L"Can not open child stream LabourCostCash2"));
}

TEST_F(PriceCacheTest, ACutOrCorruptStreamKeepsTheEntriesBeforeTheFault)
{
    const Bytes entry = BytesOf(1, u'5', 35, 2.5);
    struct Case
    {
        const char* name;
        Bytes stream;
        std::size_t kept;
    };
    const Case cases[] = {
        {"count beyond the entries", BytesOf(0x7FFFFFFF, entry), 1},
        {"negative count", BytesOf(-1, entry), 0},
        {"cut in an entry", BytesOf(2, entry, 1, u'6'), 1},
        {"negative code length", BytesOf(1, -5, 35, 2.5), 0},
        {"huge code length", BytesOf(1, 0x40000000, 35, 2.5), 0},
    };
    for (const Case& c : cases) {
        host.ClearLog();
        MemoryStorage damaged;
        damaged.Put(L"LabourCostCash2", c.stream);
        damaged.Put(L"LabourCostCash", BytesOf(1, 40, 7.0));
        CPriceCache cache(false);
        EXPECT_EQ(cache.Load(damaged.Get()), S_OK) << c.name;
        EXPECT_TRUE(cache.IsLegacyFallback()) << c.name;
        EXPECT_EQ(cache.Prices().size(), c.kept + 2) << c.name;
        ASSERT_EQ(LogTexts().size(), 1u) << c.name;
        EXPECT_THAT(LogTexts()[0], HasSubstr(L"Can not read ")) << c.name;
    }
}

TEST_F(PriceCacheTest, WithoutEitherStreamTheLoadFailsAfterTwoReports)
{
    storage.Put(L"LabourCostCashBase", BytesOf(3, 40, 7.0));
    CPriceCache missing(false);
    EXPECT_TRUE(FAILED(missing.Load(storage.Get())));
    CPriceCache cut(true);
    EXPECT_TRUE(FAILED(cut.Load(storage.Get())));
    EXPECT_EQ(cut.Prices().size(), 2u);

    ASSERT_EQ(LogTexts().size(), 4u);
    EXPECT_THAT(LogTexts()[1], HasSubstr(L"Can not open child stream LabourCostCash for"));
    EXPECT_THAT(LogTexts()[3], HasSubstr(L"Can not read "));
}

} // namespace
