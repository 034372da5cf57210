#include "common/heap_stream.h"
#include "common/storage.h"
#include "devhost/storage/memory_storage.h"

#include "tests/support/error_of.h"

#include <gtest/gtest.h>

namespace {

using devhost::Bytes;
using devhost::MemoryStorage;

const Bytes kStored = {1, 2, 3};

TEST(StorageTest, AStreamThatCannotBeOpenedIsNotReplaced)
{
    MemoryStorage storage;
    storage.Put(L"Settings", kStored);
    storage.FailOnElement(L"Settings", STG_E_ACCESSDENIED);

    EXPECT_EQ(ErrorOf([&] { OpenOrCreateSubStream(storage.Get(), L"Settings"); }).Code(), STG_E_ACCESSDENIED);
    EXPECT_EQ(ErrorOf([&] { OpenOrCreateSubStorage(storage.Get(), L"Settings"); }).Code(),
              STG_E_ACCESSDENIED);

    storage.StopFailing();
    EXPECT_EQ(storage.Stream(L"Settings"), kStored);

    // Only the opening fails here, so that a creation after it would succeed and replace the stream.
    storage.FailAtCall(1, STG_E_ACCESSDENIED);
    EXPECT_EQ(ErrorOf([&] { OpenOrCreateSubStream(storage.Get(), L"Settings"); }).Code(), STG_E_ACCESSDENIED);
    EXPECT_EQ(storage.Stream(L"Settings"), kStored);
}

TEST(StorageTest, MissingChildrenAreCreatedOnlyByTheCreatingHelpers)
{
    MemoryStorage storage;
    EXPECT_EQ(ErrorOf([&] { OpenSubStream(storage.Get(), L"Missing"); }).Code(), STG_E_FILENOTFOUND);
    EXPECT_EQ(ErrorOf([&] { OpenSubStorage(storage.Get(), L"Missing"); }).Code(), STG_E_FILENOTFOUND);
    EXPECT_FALSE(storage.Has(L"Missing"));
    EXPECT_EQ(TryOpenSubStream(storage.Get(), L"Missing"), nullptr);

    OpenOrCreateSubStream(storage.Get(), L"New");
    OpenOrCreateSubStorage(storage.Get(), L"Folder");
    EXPECT_TRUE(storage.Has(L"New"));
    EXPECT_TRUE(storage.Has(L"Folder"));
}

TEST(StorageTest, OpenOrCreateKeepsWhatIsThere)
{
    MemoryStorage storage;
    storage.Put(L"Old", kStored);
    storage.Put(L"Lines/1/Type", kStored);

    ComPtr<IStream> stream = OpenOrCreateSubStream(storage.Get(), L"Old");
    Bytes read(3);
    ReadStreamExact(stream.Get(), read.data(), 3);
    EXPECT_EQ(read, kStored);
    stream = nullptr;
    OpenOrCreateSubStorage(storage.Get(), L"Lines");
    EXPECT_TRUE(storage.Has(L"Lines/1/Type"));
}

TEST(StorageTest, CreatingReplacesAndClearing)
{
    MemoryStorage storage;
    storage.Put(L"Stream", kStored);
    storage.Put(L"Folder/Inside", kStored);

    CreateSubStream(storage.Get(), L"Stream");
    EXPECT_EQ(storage.Stream(L"Stream"), Bytes());
    CreateOrClearSubStorage(storage.Get(), L"Folder");
    EXPECT_TRUE(storage.Has(L"Folder"));
    EXPECT_FALSE(storage.Has(L"Folder/Inside"));

    storage.Put(L"Lines/1/Type", kStored);
    CreateSubStorage(storage.Get(), L"Lines");
    EXPECT_TRUE(storage.Has(L"Lines"));
    EXPECT_FALSE(storage.Has(L"Lines/1"));
}

TEST(StorageTest, TransfersAreExact)
{
    MemoryStorage storage;
    storage.Put(L"Ten", Bytes(10, 7));
    const ComPtr<IStream> stream = OpenSubStream(storage.Get(), L"Ten");

    char buffer[16];
    EXPECT_EQ(ErrorOf([&] { ReadStreamExact(stream.Get(), buffer, sizeof buffer); }).Code(), E_FAIL);

    const ECOMError null = ErrorOf([&] { ReadStreamExact(nullptr, buffer, 1); });
    EXPECT_EQ(null.Code(), E_POINTER);
    EXPECT_EQ(null.Description(), L"Некорректный объект ");
    EXPECT_EQ(null.Source(), L"pStream");
    EXPECT_EQ(ErrorOf([&] { WriteStreamExact(nullptr, buffer, 1); }).Source(), L"pStream");
    EXPECT_EQ(ErrorOf([&] { OpenSubStream(nullptr, L"Ten"); }).Code(), E_POINTER);
}

TEST(StorageTest, AFailingWriteCarriesTheStoragesCode)
{
    MemoryStorage storage;
    const ComPtr<IStream> stream = CreateSubStream(storage.Get(), L"Full");
    storage.FailAtCall(1, STG_E_MEDIUMFULL);
    const int value = 5;
    EXPECT_EQ(ErrorOf([&] { WriteStreamExact(stream.Get(), &value, sizeof value); }).Code(),
              STG_E_MEDIUMFULL);
}

TEST(HeapStreamTest, ReadsReachTheCapacityWhateverWasWritten)
{
    CStreamOnHeap stream(8);
    ASSERT_TRUE(stream.IsValid());
    const std::uint32_t capacity = stream.GetCapacity();
    ASSERT_GE(capacity, 8u);
    for (std::uint32_t i = 0; i < capacity; ++i)
        stream.GetBuffer()[i] = static_cast<BYTE>(i + 1);

    Bytes first(capacity - 2);
    ULONG read = 0;
    ASSERT_EQ(stream.Read(first.data(), capacity - 2, &read), S_OK);
    EXPECT_EQ(first.back(), static_cast<BYTE>(capacity - 2));
    BYTE last[4] = {};
    EXPECT_EQ(stream.Read(last, 4, &read), S_OK);
    EXPECT_EQ(read, 2u);
    EXPECT_EQ(last[1], static_cast<BYTE>(capacity));
    EXPECT_EQ(stream.GetSize(), 0u);
}

TEST(HeapStreamTest, WritesGrowTheBuffer)
{
    CStreamOnHeap stream(16);
    Bytes data(20);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<BYTE>(i);
    ULONG written = 0;
    EXPECT_EQ(stream.Write(data.data(), 20, &written), S_OK);
    EXPECT_EQ(written, 20u);
    EXPECT_EQ(stream.GetSize(), 20u);
    EXPECT_GE(stream.GetCapacity(), 32u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), stream.GetBuffer()));

    // Far more than doubling gives.
    Bytes large(1000000, 9);
    EXPECT_EQ(stream.Write(large.data(), static_cast<ULONG>(large.size()), &written), S_OK);
    EXPECT_EQ(stream.GetSize(), 1000020u);
}

TEST(HeapStreamTest, ItAnswersNoInterfaceAndNoSeeking)
{
    CStreamOnHeap stream(4);
    void* other = &stream;
    EXPECT_EQ(stream.QueryInterface(IID_IStream, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(stream.Seek({}, STREAM_SEEK_SET, nullptr), E_NOTIMPL);
    STATSTG status{};
    EXPECT_EQ(stream.Stat(&status, STATFLAG_NONAME), E_NOTIMPL);
    EXPECT_EQ(stream.AddRef(), 1u);
    EXPECT_EQ(stream.Release(), 1u);
}

} // namespace
