#include "devhost/storage/compound_file.h"
#include "devhost/storage/memory_storage.h"

#include <gmock/gmock.h>

namespace devhost {
namespace {

using testing::ElementsAre;

constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

MemoryStorage Sample()
{
    MemoryStorage storage;
    storage.Put(L"Lines/12/SE", BytesOf(7, 1.5));
    storage.Put(L"Lines/9/Empty", {});
    storage.Put(L"VERSION", BytesOf(4));
    return storage;
}

/// The answers of a storage that holds the sample to a row of right and wrong calls.
std::vector<HRESULT> Answers(IStorage* root)
{
    ComPtr<IStorage> lines, other;
    ComPtr<IStream> stream;
    char buffer[8];
    ULONG done = 0;
    return {
        root->OpenStream(L"Missing", nullptr, kRead, 0, &stream),
        root->OpenStream(L"Lines", nullptr, kRead, 0, &stream),
        root->CreateStream(L"version", kWrite, 0, 0, &stream),
        root->CreateStream(L"12345678901234567890123456789012", kWrite, 0, 0, &stream),
        root->OpenStream(L"version", nullptr, kRead, 0, &stream),
        stream->Write(buffer, 1, nullptr),
        stream->Read(buffer, sizeof buffer, &done),
        static_cast<HRESULT>(done),
        root->OpenStorage(L"Lines", nullptr, kRead, nullptr, 0, &lines),
        root->OpenStorage(L"Lines", nullptr, kRead, nullptr, 0, &other),
        lines->CreateStream(L"New", kWrite, 0, 0, &stream),
        lines->OpenStorage(L"12", nullptr, kRead, nullptr, 0, &other),
        other->OpenStream(L"SE", nullptr, kRead, 0, &stream),
        static_cast<HRESULT>(other.Reset()),
        stream->Read(buffer, 1, &done),
        root->RenameElement(L"VERSION", L"Lines"),
        root->RenameElement(L"VERSION", L"Old"),
        root->DestroyElement(L"VERSION"),
        root->DestroyElement(L"Old"),
    };
}

TEST(MemoryStorageTest, AnswersLikeACompoundFile)
{
    EXPECT_EQ(Answers(Sample().Get()), Answers(CompoundFile::CopyOf(Sample().Get()).Get()));
}

TEST(MemoryStorageTest, SurvivesTheWayThroughAFileImage)
{
    const CompoundFile reopened(CompoundFile::CopyOf(Sample().Get()).Image());

    const MemoryStorage copy = MemoryStorage::CopyOf(reopened.Get());

    EXPECT_EQ(copy.Streams(), Sample().Streams());
    EXPECT_THAT(copy.Names(L"Lines"), ElementsAre(L"9", L"12"));
    EXPECT_EQ(ValueAt<double>(copy.Stream(L"lines/12/se"), 4), 1.5);
}

TEST(MemoryStorageTest, OrdersNamesByLengthThenWithoutRegardToCase)
{
    MemoryStorage storage;
    for (const wchar_t* name : {L"b", L"Яa", L"_", L"Z_", L"xЯ", L"A", L"zz", L"бx", L"a1", L"Xб", L"ZY"})
        storage.Put(name, {});
    ComPtr<IStream> stream;
    ASSERT_EQ(storage.Get()->CreateStream(L"ZZ", STGM_CREATE | kWrite, 0, 0, &stream), S_OK);

    EXPECT_THAT(storage.Names(),
                ElementsAre(L"A", L"b", L"_", L"a1", L"Xб", L"xЯ", L"ZY", L"ZZ", L"Z_", L"бx", L"Яa"));
}

TEST(MemoryStorageTest, FailsAtTheChosenCallOrElement)
{
    const MemoryStorage storage = Sample();
    ComPtr<IStream> stream;

    storage.FailAtCall(2);
    ASSERT_EQ(storage.Get()->CreateStream(L"A", kWrite, 0, 0, &stream), S_OK);
    EXPECT_FALSE(storage.HasFailed());
    EXPECT_EQ(stream->Write("x", 1, nullptr), STG_E_MEDIUMFULL);
    EXPECT_EQ(stream->Write("y", 1, nullptr), S_OK);
    EXPECT_TRUE(storage.HasFailed());
    EXPECT_EQ(storage.Stream(L"A"), BytesOf('y'));

    storage.FailFromCall(1, STG_E_READFAULT);
    EXPECT_EQ(stream->Commit(STGC_DEFAULT), STG_E_READFAULT);
    EXPECT_EQ(stream->Commit(STGC_DEFAULT), STG_E_READFAULT);

    storage.StopFailing();
    storage.FailOnElement(L"VERSION");
    EXPECT_EQ(storage.Get()->OpenStream(L"VERSION", nullptr, kRead, 0, &stream), STG_E_ACCESSDENIED);
}

} // namespace
} // namespace devhost
