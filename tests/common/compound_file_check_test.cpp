#include "common/compound_file_check.h"

#include "platform/com_ptr.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

/// A stream of this many bytes takes more sectors than the header's own list of table sectors can locate, so
/// that the table is found through index sectors as well.
constexpr size_t kLargeStream = size_t{9} << 20;
/// Above the size of streams kept in small sectors, and below it.
constexpr size_t kMiddleStream = 5000;
constexpr size_t kSmallStream = 300;
constexpr size_t kSectorSize = 512;
constexpr size_t kEntrySize = 128;

// Where the header keeps its fields, as the published layout of a compound file places them.
constexpr size_t kTableSectorCount = 0x2C;
constexpr size_t kFirstDirectorySector = 0x30;
constexpr size_t kFirstSmallTableSector = 0x3C;
constexpr size_t kFirstIndexSector = 0x44;
constexpr size_t kIndexSectorCount = 0x48;
constexpr size_t kFirstTableSector = 0x4C;
// And a directory entry.
constexpr size_t kLeft = 0x44;
constexpr size_t kRight = 0x48;
constexpr size_t kChild = 0x4C;
constexpr size_t kStart = 0x74;
constexpr size_t kSize = 0x78;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kNoEntry = 0xFFFFFFFF;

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

template <class Value = uint32_t>
Value Get(const Bytes& bytes, size_t offset)
{
    Value value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

template <class Value>
void Put(Bytes& bytes, size_t offset, Value value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

size_t SectorOffset(uint32_t sector)
{
    return (size_t{sector} + 1) * kSectorSize;
}

/// Where the allocation table's entry of a sector lies, for a file whose table fits the header's list.
size_t TableEntry(const Bytes& bytes, uint32_t sector)
{
    const uint32_t tableSector = Get(bytes, kFirstTableSector + sector / (kSectorSize / 4) * 4);
    return SectorOffset(tableSector) + sector % (kSectorSize / 4) * 4;
}

/// Where the directory entry of that name lies; the directory's sectors are followed through the table.
size_t EntryNamed(const Bytes& bytes, const std::wstring& name)
{
    for (uint32_t sector = Get(bytes, kFirstDirectorySector); sector != kEndOfChain;
         sector = Get(bytes, TableEntry(bytes, sector)))
        for (size_t entry = 0; entry < kSectorSize; entry += kEntrySize) {
            const size_t at = SectorOffset(sector) + entry;
            if (std::memcmp(bytes.data() + at, name.c_str(), (name.size() + 1) * sizeof(wchar_t)) == 0)
                return at;
        }
    ADD_FAILURE() << "no entry " << std::string(name.begin(), name.end());
    return 0;
}

/// The directory id of the entry at that offset.
uint32_t IdOf(const Bytes& bytes, size_t at)
{
    uint32_t id = 0;
    for (uint32_t sector = Get(bytes, kFirstDirectorySector); sector != kEndOfChain;
         sector = Get(bytes, TableEntry(bytes, sector)), id += kSectorSize / kEntrySize)
        if (at >= SectorOffset(sector) && at < SectorOffset(sector) + kSectorSize)
            return id + static_cast<uint32_t>((at - SectorOffset(sector)) / kEntrySize);
    return kNoEntry;
}

TEST(CompoundFileCheckTest, TakesASoundFileOfAnySizeAndRefusesItCutShort)
{
    for (const size_t streamSize : {kSmallStream, kMiddleStream, kLargeStream}) {
        const Bytes sound = CompoundFile(streamSize);
        ASSERT_GT(sound.size(), streamSize);
        EXPECT_EQ(Get(sound, kIndexSectorCount) > 0, streamSize == kLargeStream);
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
        {kTableSectorCount, 0xFFFFFFFF}, {kTableSectorCount, 0x7FFFFFFF}, {kTableSectorCount, 0},
        {kFirstTableSector, 0x7FFFFFFF}, {kFirstTableSector, 0xFFFFFFFE}, {kFirstDirectorySector, 0x7FFFFFFF},
        {kFirstDirectorySector, kEndOfChain},
        // The byte order, the sector sizes and the size below which streams take small sectors.
        {0x1C, 0xFFFF}, {0x1E, 0x0A}, {0x20, 0x07}, {0x38, 0x1000 * 2},
    };
    for (const Damage& damage : damages) {
        Bytes bytes = sound;
        Put(bytes, damage.offset, damage.value);
        EXPECT_FALSE(IsSound(bytes)) << std::hex << damage.offset << " " << damage.value;
    }
    // More table sectors than the header lists, found through an index sector that names itself as the next.
    Bytes looped = sound;
    Put(looped, kTableSectorCount, uint32_t((sound.size() / kSectorSize) - 1));
    Put(looped, kFirstIndexSector, uint32_t{0});
    Put(looped, kIndexSectorCount, uint32_t{0xFFFFFFFF});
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
    const auto damaged = [&](size_t at, uint32_t value) {
        Bytes bytes = sound;
        Put(bytes, at, value);
        return bytes;
    };
    EXPECT_FALSE(IsSound(damaged(data + kRight, dataId))) << "its own right sibling";
    EXPECT_FALSE(IsSound(damaged(data + kLeft, dataId))) << "its own left sibling";
    EXPECT_FALSE(IsSound(damaged(two + kChild, IdOf(sound, two)))) << "its own child";
    EXPECT_FALSE(IsSound(damaged(data + kChild, dataId))) << "a stream with a child";
    EXPECT_FALSE(IsSound(damaged(data + kRight, 0))) << "the root as a sibling";
    EXPECT_FALSE(IsSound(damaged(data + kRight, 4000))) << "past the directory";
    Bytes garbled = sound;
    for (const size_t field : {kLeft, kRight, kChild})
        Put(garbled, data + field, uint32_t{0x41414141});
    EXPECT_FALSE(IsSound(garbled)) << "12 bytes of ids garbled";
    // An entry in use that the tree no longer reaches: its storage lost its children.
    EXPECT_FALSE(IsSound(damaged(two + kChild, kNoEntry)));
    // Noise over the directory's sectors.
    Bytes noise = sound;
    const size_t directory = SectorOffset(Get(sound, kFirstDirectorySector));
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
    const uint32_t first = Get(sound, data + kStart);
    const uint32_t second = Get(sound, TableEntry(sound, first));
    ASSERT_LT(second, kEndOfChain);
    const auto damaged = [&](size_t at, uint32_t value) {
        Bytes bytes = sound;
        Put(bytes, at, value);
        return bytes;
    };
    EXPECT_FALSE(IsSound(damaged(TableEntry(sound, second), first))) << "a chain that comes back";
    EXPECT_FALSE(IsSound(damaged(TableEntry(sound, first), first))) << "a sector that names itself";
    EXPECT_FALSE(IsSound(damaged(TableEntry(sound, first), 0x7FFFFFF0))) << "a chain that leaves the file";
    EXPECT_FALSE(IsSound(damaged(TableEntry(sound, first), 0xFFFFFFFF))) << "a chain that ends in a free sector";
    EXPECT_FALSE(IsSound(damaged(data + kStart, Get(sound, kFirstDirectorySector)))) << "the directory's chain";
    EXPECT_FALSE(IsSound(damaged(data + kStart, 0x7FFFFFF0))) << "a start outside the file";
    EXPECT_FALSE(IsSound(damaged(data + kSize, uint32_t(kMiddleStream * 2)))) << "more bytes than its chain";
    EXPECT_FALSE(IsSound(damaged(data + kSize + 4, 1))) << "more bytes than the file";
    // A small stream: its chain in the table of small sectors, and its sectors inside the root's stream.
    EXPECT_FALSE(IsSound(damaged(small + kStart, 0x00FFFFFF)));
    EXPECT_FALSE(IsSound(damaged(small + kSize, 4000)));
    const size_t smallTable = SectorOffset(Get(sound, kFirstSmallTableSector));
    const uint32_t smallFirst = Get(sound, small + kStart);
    EXPECT_FALSE(IsSound(damaged(smallTable + smallFirst * 4, smallFirst))) << "a small sector that names itself";
    // A size that shrinks is the stream's reader's to notice; the structure still holds.
    EXPECT_TRUE(IsSound(damaged(data + kSize, uint32_t(kMiddleStream - 100))));
}

TEST(CompoundFileCheckTest, ReadsTheFileByItsPathAndLeavesOtherFilesToThePlatform)
{
    const std::filesystem::path path = FileNamed(L"checked.stg");
    const Bytes sound = CompoundFile(kMiddleStream);
    Write(path, sound);
    EXPECT_TRUE(CompoundFileIsSound(path.wstring()));
    Bytes looped = sound;
    const size_t data = EntryNamed(sound, L"Data");
    Put(looped, data + kRight, IdOf(sound, data));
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
