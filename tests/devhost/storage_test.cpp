#include "devhost/storage/compound_file.h"
#include "devhost/storage/memory_storage.h"
#include "devhost/storage/stream_content.h"
#include "platform/com_error.h"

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

/// Sets the position of a stream, or its size.
void SeekTo(IStream& stream, LONGLONG position)
{
    LARGE_INTEGER move{};
    move.QuadPart = position;
    ThrowIfFailed(stream.Seek(move, STREAM_SEEK_SET, nullptr));
}

void SetSizeOf(IStream& stream, ULONGLONG size)
{
    ULARGE_INTEGER newSize{};
    newSize.QuadPart = size;
    ThrowIfFailed(stream.SetSize(newSize));
}

constexpr size_t kBlock = StreamContent::kBlockSize;

/// A stream of three blocks and a bit written in pieces, then overwritten across its first block's end, read
/// there, and cut twice: what it holds after each step, and its size as the storage states it.
std::vector<Bytes> WorkOnALargeStream(IStorage* root)
{
    Bytes pattern(3 * kBlock + 40'000);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    const Bytes other(20'000, 0xAB);
    ComPtr<IStream> stream;
    ThrowIfFailed(root->CreateStream(L"Big", kWrite, 0, 0, &stream));
    std::vector<Bytes> steps;
    for (size_t done = 0; done < pattern.size(); done += 10'000)
        ThrowIfFailed(stream->Write(pattern.data() + done,
                                    static_cast<ULONG>(std::min<size_t>(10'000, pattern.size() - done)),
                                    nullptr));
    steps.push_back(ContentOf(stream.Get()));
    SeekTo(*stream, kBlock - 4'000);
    ThrowIfFailed(stream->Write(other.data(), static_cast<ULONG>(other.size()), nullptr));
    steps.push_back(ContentOf(stream.Get()));
    SeekTo(*stream, kBlock - 500);
    Bytes middle(1'000);
    ULONG read = 0;
    ThrowIfFailed(stream->Read(middle.data(), 1'000, &read));
    steps.push_back(middle);
    SetSizeOf(*stream, 2 * kBlock + 100);
    steps.push_back(ContentOf(stream.Get()));
    SetSizeOf(*stream, 100);
    steps.push_back(ContentOf(stream.Get()));
    STATSTG status{};
    ThrowIfFailed(stream->Stat(&status, STATFLAG_NONAME));
    steps.push_back(BytesOf(status.cbSize.QuadPart, read));
    return steps;
}

TEST(MemoryStorageTest, KeepsALargeStreamAsACompoundFileDoes)
{
    const MemoryStorage storage;
    const CompoundFile file;

    const std::vector<Bytes> steps = WorkOnALargeStream(storage.Get());

    EXPECT_EQ(steps, WorkOnALargeStream(file.Get()));
    EXPECT_EQ(storage.Stream(L"Big"), steps[4]);
}

/// A stream past a block in one piece, edited in place, then lengthened through its interface: by writing
/// past its end, and by cutting it and setting its size back, both of which give zeros. The copies of the
/// storage hold what the stream does.
TEST(MemoryStorageTest, GivesALargeStreamInOnePieceAndCopiesItWhole)
{
    const MemoryStorage storage;
    ComPtr<IStream> stream;
    ASSERT_EQ(storage.Get()->CreateStream(L"Big", kWrite, 0, 0, &stream), S_OK);
    const Bytes start(kBlock + 150'000, 1);
    ASSERT_EQ(stream->Write(start.data(), static_cast<ULONG>(start.size()), nullptr), S_OK);

    Bytes& whole = storage.Stream(L"Big");
    ASSERT_EQ(whole, start);
    whole.back() = 2;
    const Bytes more(70'000, 3);
    ASSERT_EQ(stream->Write(more.data(), static_cast<ULONG>(more.size()), nullptr), S_OK);
    SeekTo(*stream, kBlock + 230'000);
    ASSERT_EQ(stream->Write("end", 3, nullptr), S_OK);
    SetSizeOf(*stream, kBlock + 200'000);
    SetSizeOf(*stream, kBlock + 210'000);

    Bytes expected = start;
    expected.back() = 2;
    Append(expected, Bytes(50'000, 3));
    Append(expected, Bytes(10'000, 0));
    EXPECT_EQ(ContentOf(stream.Get()), expected);
    SetSizeOf(*stream, kBlock + 230'003);
    Append(expected, Bytes(20'003, 0));
    EXPECT_EQ(ContentOf(stream.Get()), expected);
    stream.Reset();
    EXPECT_EQ(storage.Streams().at(L"Big"), expected);
    const MemoryStorage copy = MemoryStorage::CopyOf(CompoundFile::CopyOf(storage.Get()).Get());
    EXPECT_EQ(copy.Stream(L"Big"), expected);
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
