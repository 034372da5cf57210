#include "common/compound_file_check.h"

#include "platform/com_ptr.h"
#include "tests/support/compound_layout.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace compound_file;
using namespace compound_layout;

/// A stream of this many bytes takes more sectors than the header's own list of table sectors can locate, so
/// that the table is found through index sectors as well.
constexpr size_t kLargeStream = size_t{9} << 20;
/// Above the size of streams kept in small sectors, and below it.
constexpr size_t kMiddleStream = 5000;
constexpr size_t kSmallStream = 300;

using Bytes = std::vector<uint8_t>;

/// A file of the temporary folder that no other test program running at the same time uses.
std::filesystem::path FileNamed(const wchar_t* name)
{
    return std::filesystem::temp_directory_path() /
           (L"corvant_compound_check_" + std::to_wstring(GetCurrentProcessId()) + L"_" + name);
}

Bytes Read(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void Write(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

/// A compound file as the platform writes one: two storages, "One" and "Two", and in "Two" the streams "Data"
/// of `streamSize` bytes and "Small" of a few; empty when the platform could not write it.
Bytes CompoundFile(size_t streamSize)
{
    constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    const std::filesystem::path path = FileNamed(L"written.stg");
    const bool written = [&] {
        ComPtr<IStorage> root;
        ComPtr<IStorage> own;
        ComPtr<IStorage> lines;
        ComPtr<IStream> stream;
        ComPtr<IStream> small;
        const std::vector<char> data(streamSize, 'x');
        ULONG count = 0;
        return SUCCEEDED(StgCreateDocfile(path.c_str(), kCreate, 0, root.Put())) &&
               SUCCEEDED(root->CreateStorage(L"One", kCreate, 0, 0, own.Put())) &&
               SUCCEEDED(root->CreateStorage(L"Two", kCreate, 0, 0, lines.Put())) &&
               SUCCEEDED(lines->CreateStream(L"Data", kCreate, 0, 0, stream.Put())) &&
               SUCCEEDED(stream->Write(data.data(), ULONG(data.size()), &count)) &&
               SUCCEEDED(lines->CreateStream(L"Small", kCreate, 0, 0, small.Put())) &&
               SUCCEEDED(small->Write(data.data(), ULONG(kSmallStream), &count)) &&
               SUCCEEDED(root->Commit(STGC_DEFAULT));
    }();
    Bytes bytes = written ? Read(path) : Bytes{};
    std::filesystem::remove(path);
    return bytes;
}

bool IsSound(const Bytes& bytes)
{
    return CompoundImageIsSound(bytes.data(), bytes.size());
}

uint32_t Get(const Bytes& bytes, size_t offset)
{
    return WordAt(bytes, offset);
}

void Put(Bytes& bytes, size_t offset, uint32_t value)
{
    PutWord(bytes, offset, value);
}

/// The bytes with one word changed.
Bytes With(Bytes bytes, size_t at, uint32_t value)
{
    Put(bytes, at, value);
    return bytes;
}

TEST(CompoundFileCheckTest, TakesASoundFileOfAnySizeAndRefusesItCutShort)
{
    for (const size_t streamSize : {kSmallStream, kMiddleStream, kLargeStream}) {
        const Bytes sound = CompoundFile(streamSize);
        ASSERT_GT(sound.size(), streamSize);
        EXPECT_EQ(Get(sound, kIndexSectorCountAt) > 0, streamSize == kLargeStream);
        EXPECT_TRUE(IsSound(sound)) << streamSize;
        for (const size_t kept :
             {sound.size() - 1, sound.size() - kSectorSize, sound.size() / 2, kSectorSize + 1, kSectorSize,
              kSectorSize - 1, size_t{9}, size_t{8}, size_t{3}, size_t{1}}) {
            const Bytes cut(sound.begin(), sound.begin() + std::ptrdiff_t(kept));
            EXPECT_FALSE(IsSound(cut)) << streamSize << " cut to " << kept;
        }
    }
}

TEST(CompoundFileCheckTest, RefusesAHeaderThatLocatesItsTableOutsideTheFileOrInALoop)
{
    const Bytes sound = CompoundFile(kSmallStream);
    ASSERT_FALSE(sound.empty());
    struct Damage
    {
        size_t offset;
        uint32_t value;
    };
    const Damage damages[] = {
        {kTableSectorCountAt, 0xFFFFFFFF},
        {kTableSectorCountAt, 0x7FFFFFFF},
        {kTableSectorCountAt, 0},
        {kHeaderIndexAt, 0x7FFFFFFF},
        {kHeaderIndexAt, 0xFFFFFFFE},
        {kFirstDirectorySectorAt, 0x7FFFFFFF},
        {kFirstDirectorySectorAt, kEndOfChain},
        // The byte order, the sector sizes and the size below which streams take small sectors.
        {0x1C, 0xFFFF},
        {0x1E, 0x0A},
        {0x20, 0x07},
        {0x38, 0x1000 * 2},
    };
    for (const Damage& damage : damages) {
        Bytes bytes = sound;
        Put(bytes, damage.offset, damage.value);
        EXPECT_FALSE(IsSound(bytes)) << std::hex << damage.offset << " " << damage.value;
    }
    // More table sectors than the header lists, found through an index sector that names itself as the next.
    Bytes looped = sound;
    Put(looped, kTableSectorCountAt, uint32_t((sound.size() / kSectorSize) - 1));
    Put(looped, kFirstIndexSectorAt, uint32_t{0});
    Put(looped, kIndexSectorCountAt, uint32_t{0xFFFFFFFF});
    EXPECT_FALSE(IsSound(looped));
}

TEST(CompoundFileCheckTest, RefusesADirectoryTreeThatLoopsOrLeavesTheDirectory)
{
    const Bytes sound = CompoundFile(kMiddleStream);
    ASSERT_FALSE(sound.empty());
    const size_t data = EntryNamed(sound, L"Data");
    const size_t two = EntryNamed(sound, L"Two");
    const uint32_t dataId = IdOf(sound, data);
    // Each change leaves one entry whose ids lead the walk of the tree round in a circle or out of it.
    const auto damaged = [&](size_t at, uint32_t value) { return With(sound, at, value); };
    EXPECT_FALSE(IsSound(damaged(data + kRightAt, dataId))) << "its own right sibling";
    EXPECT_FALSE(IsSound(damaged(data + kLeftAt, dataId))) << "its own left sibling";
    EXPECT_FALSE(IsSound(damaged(two + kChildAt, IdOf(sound, two)))) << "its own child";
    EXPECT_FALSE(IsSound(damaged(data + kChildAt, dataId))) << "a stream with a child";
    EXPECT_FALSE(IsSound(damaged(data + kRightAt, 0))) << "the root as a sibling";
    EXPECT_FALSE(IsSound(damaged(data + kRightAt, 4000))) << "past the directory";
    Bytes garbled = sound;
    for (const size_t field : {kLeftAt, kRightAt, kChildAt})
        Put(garbled, data + field, uint32_t{0x41414141});
    EXPECT_FALSE(IsSound(garbled)) << "12 bytes of ids garbled";
    // A storage that lost its children still holds together; what is missing is its reader's to notice.
    EXPECT_TRUE(IsSound(damaged(two + kChildAt, kNoEntry)));
    // Noise over the directory's sectors.
    Bytes noise = sound;
    const size_t directory = SectorOffset(Get(sound, kFirstDirectorySectorAt));
    for (size_t i = 0; i < kSectorSize; ++i)
        noise[directory + i] = static_cast<uint8_t>(i * 37 + 11);
    EXPECT_FALSE(IsSound(noise));
}

TEST(CompoundFileCheckTest, RefusesAStreamWhoseChainLoopsIsSharedOrIsShorterThanItsSize)
{
    const Bytes sound = CompoundFile(kMiddleStream);
    ASSERT_FALSE(sound.empty());
    const size_t data = EntryNamed(sound, L"Data");
    const size_t small = EntryNamed(sound, L"Small");
    const uint32_t first = Get(sound, data + kStartAt);
    const uint32_t second = Get(sound, TableEntry(sound, first));
    ASSERT_LT(second, kEndOfChain);
    const auto damaged = [&](size_t at, uint32_t value) { return With(sound, at, value); };
    EXPECT_FALSE(IsSound(damaged(TableEntry(sound, second), first))) << "a chain that comes back";
    EXPECT_FALSE(IsSound(damaged(TableEntry(sound, first), first))) << "a sector that names itself";
    EXPECT_FALSE(IsSound(damaged(TableEntry(sound, first), 0x7FFFFFF0))) << "a chain that leaves the file";
    EXPECT_FALSE(IsSound(damaged(TableEntry(sound, first), 0xFFFFFFFF)))
        << "a chain that ends in a free sector";
    EXPECT_FALSE(IsSound(damaged(data + kStartAt, Get(sound, kFirstDirectorySectorAt))))
        << "the directory's chain";
    EXPECT_FALSE(IsSound(damaged(data + kStartAt, 0x7FFFFFF0))) << "a start outside the file";
    EXPECT_FALSE(IsSound(damaged(data + kSizeAt, uint32_t(kMiddleStream * 2))))
        << "more bytes than its chain";
    // Files of small sectors keep a size in the lower half of its field; some writers left the upper half
    // as it happened to be.
    EXPECT_TRUE(IsSound(damaged(data + kSizeAt + 4, 1)));
    EXPECT_TRUE(IsSound(damaged(small + kSizeAt + 4, 0x41414141)));
    // A small stream: its chain in the table of small sectors, and its sectors inside the root's stream.
    EXPECT_FALSE(IsSound(damaged(small + kStartAt, 0x00FFFFFF)));
    EXPECT_FALSE(IsSound(damaged(small + kSizeAt, 4000)));
    const size_t smallTable = SectorOffset(Get(sound, kFirstSmallTableSectorAt));
    const uint32_t smallFirst = Get(sound, small + kStartAt);
    EXPECT_FALSE(IsSound(damaged(smallTable + smallFirst * 4, smallFirst)))
        << "a small sector that names itself";
    // A chain that no stream reaches is followed all the same by whoever later reaches it.
    const uint32_t unusedSmall = 100;
    ASSERT_EQ(Get(sound, smallTable + unusedSmall * 4), kFreeSector);
    EXPECT_FALSE(IsSound(damaged(smallTable + unusedSmall * 4, unusedSmall)))
        << "an unused small sector that names itself";
    Bytes longer = sound;
    const auto added = uint32_t(sound.size() / kSectorSize - 1);
    longer.resize(sound.size() + kSectorSize);
    ASSERT_EQ(Get(longer, TableEntry(longer, added)), kFreeSector);
    EXPECT_TRUE(IsSound(longer)) << "a free sector at the end";
    Put(longer, TableEntry(longer, added), added);
    EXPECT_FALSE(IsSound(longer)) << "an unused sector that names itself";
    // A size that shrinks is the stream's reader's to notice; the structure still holds.
    EXPECT_TRUE(IsSound(damaged(data + kSizeAt, uint32_t(kMiddleStream - 100))));
}

TEST(CompoundFileCheckTest, ReadsTheFileByItsPathAndLeavesOtherFilesToThePlatform)
{
    const std::filesystem::path path = FileNamed(L"checked.stg");
    const Bytes sound = CompoundFile(kMiddleStream);
    Write(path, sound);
    EXPECT_TRUE(CompoundFileIsSound(path.wstring()));
    Bytes looped = sound;
    const size_t data = EntryNamed(sound, L"Data");
    Put(looped, data + kRightAt, IdOf(sound, data));
    Write(path, looped);
    EXPECT_FALSE(CompoundFileIsSound(path.wstring()));
    Write(path, Bytes(kSectorSize * 3, 'x'));
    EXPECT_TRUE(CompoundFileIsSound(path.wstring()));
    Write(path, {});
    EXPECT_TRUE(CompoundFileIsSound(path.wstring()));
    std::filesystem::remove(path);
    EXPECT_TRUE(CompoundFileIsSound(path.wstring()));
}

} // namespace
