#include "common/stream_writer.h"
#include "devhost/storage/memory_storage.h"

#include "tests/support/error_of.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using devhost::Bytes;
using devhost::MemoryStorage;

/// The bytes 0, 1, 2... of that length.
Bytes Counting(size_t length)
{
    Bytes bytes(length);
    std::iota(bytes.begin(), bytes.end(), uint8_t{0});
    return bytes;
}

TEST(StreamWriterTest, AStreamOfAnyLengthIsHandedOnInOneCall)
{
    // Short streams, one just within what the writer holds itself, and longer ones that outgrow it once or
    // several times, written in pieces or after room was made for them.
    for (const size_t length : {4u, 255u, 4095u, 4096u, 4097u, 10000u, 70000u}) {
        for (const bool reserved : {false, true}) {
            SCOPED_TRACE(testing::Message() << length << " bytes" << (reserved ? ", reserved" : ""));
            MemoryStorage storage;
            const ComPtr<IStream> stream = CreateSubStream(storage.Get(), L"S");
            const int callsBefore = storage.CallCount();
            const Bytes expected = Counting(length);
            {
                CStreamWriter out(stream);
                if (reserved)
                    out.Reserve(length);
                for (size_t at = 0; at < length; at += 3)
                    out.WriteBytes(expected.data() + at, std::min<size_t>(3, length - at));
            }
            EXPECT_EQ(storage.CallCount() - callsBefore, 1);
            EXPECT_EQ(storage.Stream(L"S"), expected);
        }
    }
}

TEST(StreamWriterTest, WhatFollowsAFlushOrAFailedWriteIsWrittenAfterIt)
{
    MemoryStorage storage;
    const ComPtr<IStream> stream = CreateSubStream(storage.Get(), L"S");
    CStreamWriter out(stream);
    out.Write(int32_t{1});
    // Someone writes into the stream itself between the writer's values.
    const uint8_t between = 9;
    ASSERT_EQ(out.Stream()->Write(&between, 1, nullptr), S_OK);
    out.WriteBytes(Counting(300).data(), 300);
    storage.FailAtCall(1);
    EXPECT_EQ(ErrorOf([&] { out.Flush(); }).Code(), STG_E_MEDIUMFULL);
    // The failed bytes are not handed on again.
    out.Write(int32_t{2});
    out.Flush();

    EXPECT_EQ(storage.Stream(L"S"), devhost::BytesOf(int32_t{1}, between, int32_t{2}));
}

} // namespace
