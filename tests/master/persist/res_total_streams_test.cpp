#include "master/persist/res_total_streams.h"

#include "devhost/host/host.h"
#include "devhost/storage/memory_storage.h"
#include "host/amount_types.h"
#include "master/persist/work_type_key.h"

#include <gmock/gmock.h>

namespace {

using devhost::Bytes;
using devhost::BytesOf;
using devhost::MemoryStorage;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Pair;

KeyedAmounts Totals(std::initializer_list<std::pair<AMOUNT_KEY, double>> entries)
{
    KeyedAmounts totals;
    for (const auto& [key, value] : entries)
        totals[key] = value;
    return totals;
}

using Key = std::tuple<int32_t, int32_t, int32_t, int32_t>;

std::map<Key, double> Flat(const KeyedAmounts& amounts)
{
    std::map<Key, double> flat;
    for (const auto& [key, value] : amounts)
        flat[{key.iDefiner, key.iIndexJobKindID, key.iIndirectJobKindID, key.iType}] = value;
    return flat;
}

class ResTotalStreamsTest : public testing::Test
{
protected:
    devhost::Host host;
    MemoryStorage storage;
};

TEST_F(ResTotalStreamsTest, WorkTypeIdsCombineThePair)
{
    const std::tuple<int32_t, int32_t, int32_t> cases[] = {
        {5, -1, 5},   {-2, 7, 7},   {3, 4, 0x40003}, {-1, -2, -1},          {-5, 2, -2},
        {-2, -2, -2}, {-2, -1, -1}, {-1, -1, -1},    {0x12345, 1, 0x12345}, {4, -7, -2}};
    for (const auto& [indexing, indirect, id] : cases)
        EXPECT_EQ(CombinedWorkTypeId(indexing, indirect), id) << indexing << ", " << indirect;
}

TEST_F(ResTotalStreamsTest, TheStoreIsWrittenInTheOrderOfItsFieldsAndReadBackWithOneReport)
{
    const KeyedAmounts totals =
        Totals({{{1, 5, -2, 31}, 2.0}, {{0, -2, -2, 30}, 1.5}, {{0, -1, -2, 30}, 3.0}});
    ASSERT_EQ(WriteResTotalStorage(storage.Get(), totals), S_OK);
    EXPECT_EQ(storage.Stream(L"ResTotal/Res"),
              BytesOf(3, 0, -2, -2, 30, 1.5, 0, -1, -2, 30, 3.0, 1, 5, -2, 31, 2.0));

    KeyedAmounts loaded = Totals({{{9, 9, 9, 9}, 9.0}});
    ASSERT_EQ(ReadResTotalStorage(storage.Get(), loaded), S_OK);
    EXPECT_EQ(Flat(loaded), Flat(totals));
    ASSERT_EQ(host.Log().size(), 1u); // the older layout is tried first
    EXPECT_THAT(host.Log()[0].text, HasSubstr(L"Can not read "));
}

TEST_F(ResTotalStreamsTest, AnEmptyStoreIsFourZeroBytesAndLoadsQuietly)
{
    ASSERT_EQ(WriteResTotalStorage(storage.Get(), {}), S_OK);
    EXPECT_EQ(storage.Stream(L"ResTotal/Res"), BytesOf(0));
    KeyedAmounts loaded = Totals({{{9, 9, 9, 9}, 9.0}});
    ASSERT_EQ(ReadResTotalStorage(storage.Get(), loaded), S_OK);
    EXPECT_THAT(loaded, IsEmpty());
    EXPECT_THAT(host.Log(), IsEmpty());
}

TEST_F(ResTotalStreamsTest, TheOlderLayoutDropsItsFourthField)
{
    storage.Put(L"ResTotal/Res", BytesOf(1, 2, -2, -2, 77, 30, 4.5));
    KeyedAmounts loaded;
    ASSERT_EQ(ReadResTotalStorage(storage.Get(), loaded), S_OK);
    EXPECT_EQ(Flat(loaded), Flat(Totals({{{2, -2, -2, 30}, 4.5}})));
    EXPECT_THAT(host.Log(), IsEmpty());
}

TEST_F(ResTotalStreamsTest, ADamagedStreamKeepsWhatTheSecondPassRead)
{
    const Bytes entry = BytesOf(0, -2, -2, 30, 1.5);
    const std::pair<Bytes, std::size_t> cases[] = {
        {BytesOf(0x7FFFFFFF, entry), 1}, {BytesOf(-3, entry), 0}, {BytesOf(2, entry, 1, 2), 1}};
    for (const auto& [stream, kept] : cases) {
        MemoryStorage damaged;
        damaged.Put(L"ResTotal/Res", stream);
        KeyedAmounts loaded;
        EXPECT_TRUE(FAILED(ReadResTotalStorage(damaged.Get(), loaded)));
        EXPECT_EQ(loaded.size(), kept);
    }
    KeyedAmounts kept = Totals({{{9, 9, 9, 9}, 9.0}});
    EXPECT_TRUE(FAILED(ReadResTotalStorage(storage.Get(), kept)));
    EXPECT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadResTotalStorage(nullptr, kept), E_INVALIDARG);
}

TEST_F(ResTotalStreamsTest, TheViewsHoldOneTypeByDefinerAndByWorkType)
{
    const KeyedAmounts totals = Totals({{{1, -2, -2, AT_OVERHEAD}, 10.0},
                                        {{2, 5, -2, AT_OVERHEAD}, 3.0},
                                        {{0, 3, 4, AT_OVERHEAD}, 7.0},
                                        {{0, -2, -2, AT_PROFIT}, 1.0},
                                        {{0, 5, -1, AT_PROFIT}, 2.0},
                                        {{1, -1, 5, AT_PROFIT}, 4.0}});
    ASSERT_EQ(WriteTotalViews(storage.Get(), totals), S_OK);

    EXPECT_EQ(storage.Stream(L"Definer/OverHead"), BytesOf(1, 1, 10.0));
    EXPECT_EQ(storage.Stream(L"WorkType/OverHead"), BytesOf(2, 5, 3.0, 0x40003, 7.0));
    // (0, 5, -1) and (1, -1, 5) both give 5: the later in key order wins.
    EXPECT_EQ(storage.Stream(L"WorkType/Profit"), BytesOf(1, 5, 4.0));
    EXPECT_EQ(storage.Stream(L"Definer/Equipment"), BytesOf(0));
    EXPECT_THAT(storage.Names(L"Definer"),
                testing::UnorderedElementsAre(
                    L"UnAccountedMaterial", L"Equipment", L"Transport", L"Load", L"Unload", L"LoadUnload",
                    L"UnusedMachSalary", L"UnusedMachLabourCost", L"UnusedMach", L"Restitution",
                    L"LoadingSalary", L"UnloadingSalary", L"LoadUnloadSalary", L"OverHead", L"Profit"));

    KeyValueMap read;
    const ComPtr<IStream> stream = devhost::CreateMemoryStream(storage.Stream(L"WorkType/OverHead"));
    ASSERT_EQ(ReadKeyValueMap(stream.Get(), &read), S_OK);
    EXPECT_THAT(read, ElementsAre(Pair(5, 3.0), Pair(0x40003, 7.0)));
}

} // namespace
