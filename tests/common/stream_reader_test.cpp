#include "common/stream_reader.h"
#include "devhost/host/host.h"
#include "devhost/storage/memory_storage.h"
#include "platform/com_object.h"

#include "tests/support/error_of.h"
#include "tests/support/stream_stub.h"

#include <gmock/gmock.h>

#include <cstring>
#include <numeric>
#include <optional>
#include <string>

namespace {

using devhost::Bytes;
using devhost::MemoryStorage;
using testing::ElementsAre;
using testing::HasSubstr;

/// The bytes 0, 1, 2... of that length.
Bytes Counting(size_t length)
{
    Bytes bytes(length);
    std::iota(bytes.begin(), bytes.end(), uint8_t{0});
    return bytes;
}

Bytes Taken(CStreamReader& in, size_t size)
{
    const std::span<const std::byte> taken = in.Take(size);
    Bytes bytes(size);
    std::memcpy(bytes.data(), taken.data(), size);
    return bytes;
}

/// A stream of that content, already read up to `start`.
ComPtr<IStream> StreamFrom(const Bytes& content, size_t start)
{
    ComPtr<IStream> stream = devhost::CreateMemoryStream(content);
    LARGE_INTEGER move{};
    move.QuadPart = static_cast<LONGLONG>(start);
    EXPECT_EQ(stream->Seek(move, STREAM_SEEK_SET, nullptr), S_OK);
    return stream;
}

/// A stream of that content that states the size it is given, or none, and counts the reads it answers.
class StatedSizeStream : public StreamStub
{
public:
    StatedSizeStream(const Bytes& content, std::optional<ULONGLONG> stated)
        : m_inner(devhost::CreateMemoryStream(content)), m_stated(stated)
    {
    }

    int Reads() const { return m_reads; }
    /// Makes the n-th read (1: the first) fail once it has read half of what it was asked for.
    void FailAtRead(int n) { m_failingRead = n; }

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* done) override
    {
        if (++m_reads != m_failingRead)
            return m_inner->Read(buffer, size, done);
        m_inner->Read(buffer, size / 2, done);
        return STG_E_READFAULT;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* status, DWORD flags) override
    {
        if (!m_stated)
            return E_NOTIMPL;
        const HRESULT code = m_inner->Stat(status, flags);
        status->cbSize.QuadPart = *m_stated;
        return code;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override
    {
        return m_inner->Seek(move, origin, position);
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }

private:
    ComPtr<IStream> m_inner;
    std::optional<ULONGLONG> m_stated;
    int m_reads = 0;
    int m_failingRead = 0;
};

class StreamReaderTest : public testing::Test
{
protected:
    devhost::Host host;
};

TEST_F(StreamReaderTest, EveryLengthIsReadWholeAndNothingPastIt)
{
    // Around the first chunk that the reader holds inside itself, and the larger ones that follow it.
    for (const size_t length : {0u, 1u, 4095u, 4096u, 4097u, 8191u, 8192u, 8193u, 70000u}) {
        for (const size_t start : {0u, 3u}) {
            if (start > length)
                continue;
            SCOPED_TRACE(testing::Message() << length << " bytes from " << start);
            host.ClearLog();
            const Bytes content = Counting(length);
            CStreamReader in(StreamFrom(content, start));
            ASSERT_EQ(in.Remaining(), length - start);
            EXPECT_EQ(Taken(in, length - start), Bytes(content.begin() + start, content.end()));
            EXPECT_TRUE(in.AtEnd());
            EXPECT_EQ(ErrorOf([&] { in.Read<uint8_t>(); }).Code(), E_FAIL);
            ASSERT_EQ(host.LogTexts().size(), 1u);
            EXPECT_THAT(host.LogTexts()[0], HasSubstr(L"Can not read 1 bytes"));

            // Back to the start, and one read larger than the reader's own chunk where there is one.
            in.SetPosition(0);
            EXPECT_EQ(Taken(in, length - start), Bytes(content.begin() + start, content.end()));
        }
    }
}

TEST_F(StreamReaderTest, AStatedSizeOnlyMakesRoomAndTheReadsTellWhatIsThere)
{
    const Bytes content = Counting(300000);
    // Whatever the stream states, true, nothing, too little, too much or what cannot be held, it is read
    // whole, in as many reads as a stream that states nothing: 4 KB, then as much as came before, until a
    // read comes short.
    for (const std::optional<ULONGLONG> stated :
         {std::optional<ULONGLONG>(content.size()), std::optional<ULONGLONG>(),
          std::optional<ULONGLONG>(5000), std::optional<ULONGLONG>(1'000'000),
          std::optional<ULONGLONG>(~ULONGLONG{0})}) {
        SCOPED_TRACE(stated ? std::to_string(*stated) : "none");
        const ComPtr<StatedSizeStream> stream = MakeCom<StatedSizeStream>(content, stated);
        CStreamReader in(stream);
        EXPECT_EQ(stream->Reads(), 8);
        ASSERT_EQ(in.Remaining(), content.size());
        EXPECT_EQ(Taken(in, content.size()), content);
        EXPECT_TRUE(in.AtEnd());
    }
    EXPECT_TRUE(host.LogTexts().empty());

    // A read that fails keeps nothing of its own, and what came before it is what the reads of a stream
    // that states nothing brought: 4 + 4 + 8 + 16 + 32 KB before the sixth.
    for (const std::optional<ULONGLONG> stated :
         {std::optional<ULONGLONG>(content.size()), std::optional<ULONGLONG>()}) {
        SCOPED_TRACE(stated ? "true size" : "no size");
        const ComPtr<StatedSizeStream> stream = MakeCom<StatedSizeStream>(content, stated);
        stream->FailAtRead(6);
        CStreamReader in(stream);
        EXPECT_EQ(in.Remaining(), 65536u);
        EXPECT_FALSE(in.AtEnd());
        EXPECT_EQ(Taken(in, 65536), Counting(65536));
    }
}

TEST_F(StreamReaderTest, AStreamThatFailsPartWayKeepsWhatCameBeforeAndReportsItsOwnFailure)
{
    MemoryStorage storage;
    storage.Put(L"S", Counting(6000));
    const ComPtr<IStream> stream = OpenSubStream(storage.Get(), L"S");
    // The first chunk comes, the stream tells its size, the second read fails.
    storage.FailAtCall(3, STG_E_READFAULT);
    CStreamReader in(stream);
    ASSERT_TRUE(storage.HasFailed());
    EXPECT_EQ(in.Remaining(), 4096u);
    EXPECT_FALSE(in.AtEnd());
    EXPECT_EQ(Taken(in, 4096), Counting(4096));
    EXPECT_EQ(ErrorOf([&] { in.Read<int32_t>(); }).Code(), STG_E_READFAULT);
    EXPECT_EQ(in.Remaining(), 0u);
    ASSERT_EQ(host.LogTexts().size(), 1u);
    EXPECT_THAT(host.LogTexts()[0], HasSubstr(L"Can not read 4 bytes"));
    // After a failed read there is no telling where the stream stands: it is not lent.
    EXPECT_EQ(ErrorOf([&] { in.Lend([](IStream*) { return S_OK; }); }).Code(), STG_E_READFAULT);
}

TEST_F(StreamReaderTest, ALentStreamGoesOnFromTheReadersPositionAndTheReaderAfterIt)
{
    const Bytes content = Counting(9000);
    // The reader begins where someone else stopped, reads past its own chunk and goes back.
    CStreamReader in(StreamFrom(content, 5));
    in.Skip(4500);
    in.SetPosition(4200);
    Bytes lent(8);
    EXPECT_EQ(in.Lend([&](IStream* stream) {
        ULONG done = 0;
        const HRESULT code = stream->Read(lent.data(), static_cast<ULONG>(lent.size()), &done);
        return done == lent.size() ? code : E_FAIL;
    }),
              S_OK);
    EXPECT_EQ(lent, Bytes(content.begin() + 4205, content.begin() + 4213));
    EXPECT_EQ(in.Position(), 4208u);
    EXPECT_EQ(Taken(in, 2), Bytes(content.begin() + 4213, content.begin() + 4215));

    // A lent read that runs to the end leaves the reader at its end.
    in.Lend([](IStream* stream) {
        LARGE_INTEGER none{};
        return stream->Seek(none, STREAM_SEEK_END, nullptr);
    });
    EXPECT_TRUE(in.AtEnd());
}

} // namespace
