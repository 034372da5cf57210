#include "master/base/amount_table.h"

#include "devhost/storage/memory_storage.h"
#include "tests/support/error_of.h"
#include "tests/support/stream_stub.h"

#include <gmock/gmock.h>

#include <new>

namespace {

using devhost::Bytes;
using devhost::BytesOf;
using devhost::ContentOf;
using devhost::CreateMemoryStream;
using testing::ElementsAre;
using testing::Pair;

constexpr std::int32_t kNone = -2;
constexpr std::uint8_t kEnd = 0xFF;
constexpr std::uint8_t kValue = 1;

AMOUNT_KEY Key(int definer, int type, int indexJobKind = kNone, int indirectJobKind = kNone)
{
    return {definer, indexJobKind, indirectJobKind, type};
}

double ValueOf(const CStdMasterAmount& table, const AMOUNT_KEY& key)
{
    double value = -1;
    EXPECT_EQ(table.GetValue(key, &value), 0) << key.iDefiner << "/" << key.iType;
    return value;
}

bool Holds(const CStdMasterAmount& table, const AMOUNT_KEY& key)
{
    return table.GetValue(key, nullptr) == 0;
}

Bytes Saved(const CStdMasterAmount& table)
{
    const ComPtr<IStream> stream = CreateMemoryStream();
    EXPECT_EQ(table.Save(stream.Get()), S_OK);
    return ContentOf(stream.Get());
}

TEST(AmountTableTest, AbsentValuesAreTheDefaults)
{
    const CStdMasterAmount amounts(10, 0.0);
    const CStdMasterAmount factors(11, 1.0);
    double value = -1;

    EXPECT_EQ(amounts.GetValueOfTypeAndDefiner(3, 12, &value), 1);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(factors.GetValueOfType(3, &value), 1);
    EXPECT_EQ(value, 1.0);
    EXPECT_EQ(factors.GetTypeKey(3), -1);
}

TEST(AmountTableTest, KeepsValuesByTheirWholeKey)
{
    CStdMasterAmount table(10, 0.0);
    table.SetValueOfType(5, 100);
    table.SetValueOfTypeAndDefiner(5, 7, 200);
    table.SetValue(Key(7, 5, 3, 4), 300);
    EXPECT_EQ(table.SetValue(Key(0, -1), 1), 0);

    EXPECT_EQ(ValueOf(table, Key(0, 5)), 100);
    EXPECT_EQ(ValueOf(table, Key(7, 5)), 200);
    EXPECT_EQ(ValueOf(table, Key(7, 5, 3, 4)), 300);
    EXPECT_EQ(table.GetTypeCount(), 6);
    EXPECT_EQ(table.GetTypeKey(5), 3);
    EXPECT_EQ(table.GetTypeKey(4), -1);

    AMOUNT_KEY key{};
    double value = 0;
    EXPECT_EQ(table.GetTypeValues(5, 2, &key, &value), 0);
    EXPECT_EQ(key.iIndexJobKindID, 3);
    EXPECT_EQ(table.GetTypeValues(5, 3, &key, &value), -1);

    TaskArray<std::int32_t> definers(std::vector{99});
    ASSERT_TRUE(table.GetDefiners(&definers));
    EXPECT_THAT(definers.ToVector(), ElementsAre(0, 7));
    TaskArray<AMOUNT_TYPE_KEY> keys;
    ASSERT_TRUE(table.GetKeys(&keys));
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].iIndexJobKindID, kNone);
    EXPECT_EQ(keys[1].iIndexJobKindID, 3);
}

TEST(AmountTableTest, SavesGroupsOfValuesByType)
{
    CStdMasterAmount table(10, 0.0);
    EXPECT_THAT(Saved(table), ElementsAre(kEnd));

    table.SetValueOfType(5, 2.5);
    table.SetValueOfTypeAndDefiner(5, 3, 0.0);
    EXPECT_EQ(Saved(table),
              BytesOf(std::uint8_t{5}, kValue, 2.5, Key(0, 5), std::uint8_t{0}, Key(3, 5), kEnd, kEnd));
}

TEST(AmountTableTest, BothTablesOfAStreamLoadTheirOwnValues)
{
    CStdMasterAmount amounts(10, 0.0);
    CStdMasterAmount factors(11, 1.0);
    amounts.SetValueOfType(5, 100);
    amounts.SetValue(Key(4, 0, 17, 18), 12.25);
    factors.SetValueOfTypeAndDefiner(67, 9, 1.2);

    const ComPtr<IStream> stream = CreateMemoryStream();
    ASSERT_EQ(amounts.Save(stream.Get()), S_OK);
    ASSERT_EQ(factors.Save(stream.Get()), S_OK);
    const ComPtr<IStream> stored = CreateMemoryStream(ContentOf(stream.Get()));
    CStdMasterAmount amounts2(10, 0.0);
    CStdMasterAmount factors2(11, 1.0);
    EXPECT_EQ(amounts2.Load(stored.Get()), S_OK);
    EXPECT_EQ(factors2.Load(stored.Get()), S_OK);

    EXPECT_EQ(ValueOf(amounts2, Key(0, 5)), 100);
    EXPECT_EQ(ValueOf(amounts2, Key(4, 0, 17, 18)), 12.25);
    EXPECT_FALSE(Holds(amounts2, Key(9, 67)));
    EXPECT_EQ(ValueOf(factors2, Key(9, 67)), 1.2);
    EXPECT_EQ(Saved(factors2), Saved(factors));
}

// A plain reading with 20-byte keys takes this very output for two other values.
TEST(AmountTableTest, OurOwnOutputIsNotMistakenForTheEarlierWideKeys)
{
    CStdMasterAmount table(10, 0.0);
    table.SetValueOfType(5, 100);
    table.SetValueOfTypeAndDefiner(5, 1, 200);

    CStdMasterAmount loaded(10, 0.0);
    EXPECT_EQ(loaded.Load(CreateMemoryStream(Saved(table)).Get()), S_OK);

    EXPECT_EQ(ValueOf(loaded, Key(0, 5)), 100);
    EXPECT_EQ(ValueOf(loaded, Key(1, 5)), 200);
    EXPECT_EQ(loaded.GetTypeKey(1), -1);
}

TEST(AmountTableTest, ReadsTheWideKeysOfEarlierDocuments)
{
    const Bytes stored = BytesOf(std::uint8_t{2}, kValue, 7.5, std::int32_t{4}, std::int32_t{11},
                                 std::int32_t{kNone}, std::int32_t{0}, std::int32_t{2}, kEnd, kEnd);
    CStdMasterAmount table(10, 0.0);

    EXPECT_EQ(table.Load(CreateMemoryStream(stored).Get()), S_OK);

    EXPECT_EQ(ValueOf(table, Key(4, 2, 11)), 7.5);
}

TEST(AmountTableTest, AStoredTypeAboveTheLastLoadsNothing)
{
    const Bytes stored = BytesOf(std::uint8_t{5}, kValue, 1.0, Key(0, 5), kEnd, std::uint8_t{68}, kValue, 2.0,
                                 Key(0, 68), kEnd, kEnd);
    CStdMasterAmount table(10, 0.0);

    EXPECT_EQ(table.Load(CreateMemoryStream(stored).Get()), E_FAIL);

    EXPECT_FALSE(Holds(table, Key(0, 5)));
    EXPECT_EQ(table.Load(CreateMemoryStream(Bytes{5, kValue}).Get()), E_FAIL);
    EXPECT_EQ(table.Load(nullptr), E_POINTER);
}

// The engine's resource totals, or those a document stored, are copied into the amounts as they come.
TEST(AmountTableTest, ATypeAboveTheLastIsNotTakenSoThatTheTableStillLoads)
{
    CStdMasterAmount table(10, 0.0);
    table.SetValueOfType(5, 100);
    EXPECT_EQ(table.SetValue(Key(3, 68), 2.0), 0);
    table.SetValueOfType(300, 3.0);

    CStdMasterAmount loaded(10, 0.0);
    EXPECT_EQ(loaded.Load(CreateMemoryStream(Saved(table)).Get()), S_OK);

    EXPECT_EQ(ValueOf(loaded, Key(0, 5)), 100);
    EXPECT_FALSE(Holds(table, Key(3, 68)));
    EXPECT_EQ(table.GetTypeCount(), 6) << "no unused types up to 300 either";
}

TEST(AmountTableTest, TellsWhichTypesChanged)
{
    CStdMasterAmount table(10, 0.0);
    const auto rebuild = [&](std::vector<std::pair<AMOUNT_KEY, double>> values) {
        table.BeginChange();
        EXPECT_TRUE(table.IsModified());
        for (const auto& [key, value] : values)
            table.SetValue(key, value);
        std::vector<std::pair<int, int>> notices;
        table.NotifyChanges([&](int column, int type) { notices.emplace_back(column, type); });
        EXPECT_FALSE(table.IsModified());
        return notices;
    };
    rebuild({{Key(0, 2), 1}, {Key(0, 3), 1}, {Key(0, 4), 1}});

    EXPECT_THAT(rebuild({{Key(0, 2), 1}, {Key(0, 3), 1}, {Key(0, 4), 1}}), ElementsAre());
    EXPECT_THAT(rebuild({{Key(0, 2), 1}, {Key(0, 4), 2}}), ElementsAre(Pair(10, 4), Pair(10, 3)));
    // Values added or removed after the last common one change their type too.
    EXPECT_THAT(rebuild({{Key(0, 2), 1}, {Key(5, 2), 1}, {Key(0, 4), 2}}), ElementsAre(Pair(10, 2)));
    EXPECT_THAT(rebuild({{Key(0, 2), 1}, {Key(0, 4), 2}}), ElementsAre(Pair(10, 2)));
}

TEST(AmountTableTest, TheOlderLayoutKeepsOnlyValuesWithoutJobKinds)
{
    CStdMasterAmount table(11, 1.0);
    table.SetValueOfType(1, 0.5);
    table.SetValueOfTypeAndDefiner(3, 8, 2.0);
    table.SetValue(Key(8, 3, 4), 9.0);
    const ComPtr<IStream> stream = CreateMemoryStream();
    ASSERT_EQ(table.SaveOld(stream.Get()), S_OK);
    EXPECT_EQ(ContentOf(stream.Get()), BytesOf(std::uint8_t{1}, kValue, 0.5, kEnd, std::uint8_t{3}, kValue,
                                               2.0, std::int32_t{8}, kEnd, kEnd));

    CStdMasterAmount loaded(11, 1.0);
    EXPECT_EQ(loaded.LoadOld2(CreateMemoryStream(ContentOf(stream.Get())).Get()), S_OK);

    // Every type up to the highest, and every definer of every type, gets a value.
    EXPECT_EQ(ValueOf(loaded, Key(0, 1)), 0.5);
    EXPECT_EQ(ValueOf(loaded, Key(8, 3)), 2.0);
    EXPECT_EQ(ValueOf(loaded, Key(8, 1)), 1.0);
    EXPECT_EQ(ValueOf(loaded, Key(0, 2)), 1.0);
    EXPECT_FALSE(Holds(loaded, Key(8, 3, 4)));
}

TEST(AmountTableTest, TheSecondLayoutRefusesTypesThatCannotBe)
{
    const Bytes ofType = BytesOf(std::uint8_t{68}, kValue, 0.5, kEnd, kEnd);
    const Bytes ofDefiner = BytesOf(kEnd, std::uint8_t{200}, kValue, 2.0, std::int32_t{8}, kEnd, kEnd);
    for (const Bytes& stored : {ofType, ofDefiner}) {
        CStdMasterAmount table(11, 1.0);
        EXPECT_EQ(table.LoadOld2(CreateMemoryStream(stored).Get()), E_FAIL);
        EXPECT_EQ(table.GetTypeCount(), 0);
    }
}

TEST(AmountTableTest, TheFirstLayoutRefusesTypesThatCannotBe)
{
    const Bytes good = BytesOf(std::int32_t{2}, std::int32_t{0}, 4.5, std::int32_t{2}, std::int32_t{6}, 1.5,
                               std::int32_t{-1});
    CStdMasterAmount table(10, 0.0);
    EXPECT_EQ(table.LoadOld1(CreateMemoryStream(good).Get()), S_OK);
    EXPECT_EQ(ValueOf(table, Key(0, 2)), 4.5);
    EXPECT_EQ(ValueOf(table, Key(6, 2)), 1.5);

    for (const std::int32_t type : {68, 0x7FFFFFFF}) {
        CStdMasterAmount damaged(10, 0.0);
        const Bytes stored =
            BytesOf(std::int32_t{2}, std::int32_t{0}, 4.5, type, std::int32_t{0}, 1.0, std::int32_t{-1});
        EXPECT_EQ(damaged.LoadOld1(CreateMemoryStream(stored).Get()), E_FAIL);
        EXPECT_EQ(damaged.GetTypeCount(), 0);
    }
}

/// A stream of that content that runs out of memory on every read and write, or, given a refusal, reads its
/// content and answers every write and seek with the refusal.
class FailingStream : public StreamStub
{
public:
    FailingStream(const Bytes& content, HRESULT refusal)
        : m_inner(CreateMemoryStream(content)), m_refusal(refusal)
    {
    }

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* done) override
    {
        if (m_refusal == S_OK)
            throw std::bad_alloc();
        return m_inner->Read(buffer, size, done);
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override
    {
        if (m_refusal == S_OK)
            throw std::bad_alloc();
        return m_refusal;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return m_refusal; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* status, DWORD flags) override
    {
        return m_inner->Stat(status, flags);
    }

private:
    ComPtr<IStream> m_inner;
    HRESULT m_refusal;
};

TEST(AmountTableTest, AFailureOfTheStreamIsAnsweredWithItsOwnCodeAndALackOfMemoryWithEFail)
{
    using Operation = HRESULT (*)(CStdMasterAmount&, IStream*);
    const struct
    {
        const char* what;
        Operation operation;
        Bytes stored; // an empty table of the layout
    } operations[] = {
        {"Save", [](CStdMasterAmount& t, IStream* s) { return t.Save(s); }, {}},
        {"SaveOld", [](CStdMasterAmount& t, IStream* s) { return t.SaveOld(s); }, {}},
        {"Load", [](CStdMasterAmount& t, IStream* s) { return t.Load(s); }, BytesOf(kEnd)},
        {"LoadOld2", [](CStdMasterAmount& t, IStream* s) { return t.LoadOld2(s); }, BytesOf(kEnd, kEnd)},
        {"LoadOld1", [](CStdMasterAmount& t, IStream* s) { return t.LoadOld1(s); },
         BytesOf(std::int32_t{-1})},
    };
    for (const auto& [what, operation, stored] : operations) {
        CStdMasterAmount table(10, 0.0);
        table.SetValueOfType(5, 2.5);

        EXPECT_EQ(operation(table, MakeCom<FailingStream>(stored, S_OK).Get()), E_FAIL) << what;
        EXPECT_EQ(ThreadErrorText(), EMemory().Description()) << what;

        EXPECT_EQ(operation(table, MakeCom<FailingStream>(stored, STG_E_MEDIUMFULL).Get()), STG_E_MEDIUMFULL)
            << what;
        EXPECT_EQ(ThreadErrorText(), ECOMError(STG_E_MEDIUMFULL).Description()) << what;
        EXPECT_EQ(ValueOf(table, Key(0, 5)), 2.5) << what;
    }
}

} // namespace
