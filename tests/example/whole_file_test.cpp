#include "example/whole_file.h"

#include "platform/com_ptr.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace example {
namespace {

/// A stream of this many bytes takes more sectors than the header's own list of table sectors can locate, so
/// that the table is found through index sectors as well.
constexpr size_t kLargeStream = size_t{9} << 20;
constexpr size_t kSmallStream = 3000;
constexpr size_t kSectorSize = 512;
/// Where the header counts the index sectors of the table.
constexpr size_t kIndexSectorCount = 0x48;

/// A file of the temporary folder that no other test program running at the same time uses.
std::filesystem::path FileNamed(const wchar_t* name)
{
    return std::filesystem::temp_directory_path() /
           (L"corvant_whole_file_" + std::to_wstring(GetCurrentProcessId()) + L"_" + name);
}

std::vector<char> Bytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void Write(const std::filesystem::path& path, const std::vector<char>& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

/// A compound file with two storages and a stream of `streamSize` bytes, as the platform writes one; empty
/// when the platform could not write it.
std::vector<char> CompoundFile(size_t streamSize)
{
    constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    const std::filesystem::path path = FileNamed(L"written.stg");
    const bool written = [&] {
        ComPtr<IStorage> root;
        ComPtr<IStorage> own;
        ComPtr<IStorage> lines;
        ComPtr<IStream> stream;
        const std::vector<char> data(streamSize, 'x');
        ULONG count = 0;
        return SUCCEEDED(StgCreateDocfile(path.c_str(), kCreate, 0, root.Put())) &&
               SUCCEEDED(root->CreateStorage(L"One", kCreate, 0, 0, own.Put())) &&
               SUCCEEDED(root->CreateStorage(L"Two", kCreate, 0, 0, lines.Put())) &&
               SUCCEEDED(lines->CreateStream(L"Data", kCreate, 0, 0, stream.Put())) &&
               SUCCEEDED(stream->Write(data.data(), ULONG(data.size()), &count)) &&
               SUCCEEDED(root->Commit(STGC_DEFAULT));
    }();
    std::vector<char> bytes = written ? Bytes(path) : std::vector<char>{};
    std::filesystem::remove(path);
    return bytes;
}

bool IsWhole(const std::vector<char>& bytes)
{
    const std::filesystem::path path = FileNamed(L"checked.stg");
    Write(path, bytes);
    const bool whole = CompoundFileIsWhole(path.wstring());
    std::filesystem::remove(path);
    return whole;
}

template <class Value>
void Put(std::vector<char>& bytes, size_t offset, Value value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

TEST(WholeFileTest, TakesASoundFileOfAnySizeAndRefusesItCutShort)
{
    for (const size_t streamSize : {kSmallStream, kLargeStream}) {
        const std::vector<char> sound = CompoundFile(streamSize);
        ASSERT_GT(sound.size(), streamSize);
        uint32_t indexSectors = 0;
        std::memcpy(&indexSectors, sound.data() + kIndexSectorCount, sizeof indexSectors);
        EXPECT_EQ(indexSectors > 0, streamSize == kLargeStream);
        EXPECT_TRUE(IsWhole(sound)) << streamSize;
        for (const size_t kept :
             {sound.size() - 1, sound.size() - kSectorSize, sound.size() / 2, kSectorSize + 1, kSectorSize,
              kSectorSize - 1, size_t{9}, size_t{8}, size_t{3}, size_t{1}}) {
            const std::vector<char> cut(sound.begin(), sound.begin() + std::ptrdiff_t(kept));
            EXPECT_FALSE(IsWhole(cut)) << streamSize << " cut to " << kept;
        }
    }
}

TEST(WholeFileTest, RefusesAHeaderThatLocatesItsTableOutsideTheFile)
{
    // Offsets in the header: the count of table sectors, the first index sector, and the header's own list of
    // table sectors.
    constexpr size_t kTableSectorCount = 0x2C;
    constexpr size_t kFirstIndexSector = 0x44;
    constexpr size_t kFirstTableSector = 0x4C;
    const std::vector<char> sound = CompoundFile(kSmallStream);
    ASSERT_GT(sound.size(), kSmallStream);
    struct Damage
    {
        size_t offset;
        uint32_t value;
    };
    const Damage damages[] = {
        {kTableSectorCount, 0xFFFFFFFF},
        {kTableSectorCount, 0x7FFFFFFF},
        {kFirstTableSector, 0x7FFFFFFF},
        {kFirstTableSector, 0xFFFFFFFE},
    };
    for (const Damage& damage : damages) {
        std::vector<char> bytes = sound;
        Put(bytes, damage.offset, damage.value);
        EXPECT_FALSE(IsWhole(bytes)) << damage.offset << " " << damage.value;
    }
    // More table sectors than the header lists, found through an index sector that names itself as the next:
    // the walk ends when the file holds no more sectors than it needs.
    std::vector<char> looped = sound;
    Put(looped, kTableSectorCount, uint32_t((sound.size() / kSectorSize) - 1));
    Put(looped, kFirstIndexSector, uint32_t{0});
    Put(looped, kIndexSectorCount, uint32_t{0xFFFFFFFF});
    EXPECT_FALSE(IsWhole(looped));
}

TEST(WholeFileTest, LeavesOtherFilesToThePlatform)
{
    EXPECT_TRUE(IsWhole({}));
    EXPECT_TRUE(IsWhole(std::vector<char>(kSectorSize * 3, 'x')));
    EXPECT_TRUE(CompoundFileIsWhole(FileNamed(L"missing.stg").wstring()));
}

} // namespace
} // namespace example
