#include "tests/support/compound_layout.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace compound_layout {

using namespace compound_file;

uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t value = 0;
    if (offset + sizeof value <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

void PutWord(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

size_t SectorOffset(uint32_t sector)
{
    return (size_t{sector} + 1) * kSectorSize;
}

size_t TableEntry(const std::vector<uint8_t>& bytes, uint32_t sector)
{
    constexpr size_t kPerSector = kSectorSize / sizeof(uint32_t);
    const uint32_t tableSector = WordAt(bytes, kHeaderIndexAt + sector / kPerSector * sizeof(uint32_t));
    return SectorOffset(tableSector) + sector % kPerSector * sizeof(uint32_t);
}

namespace {

/// Calls `visit` with the offset and id of each directory entry until it answers true.
template <class Visit>
void ForEachEntry(const std::vector<uint8_t>& bytes, Visit visit)
{
    uint32_t id = 0;
    for (uint32_t sector = WordAt(bytes, kFirstDirectorySectorAt);
         sector != kEndOfChain && SectorOffset(sector) + kSectorSize <= bytes.size();
         sector = WordAt(bytes, TableEntry(bytes, sector)))
        for (size_t entry = 0; entry < kSectorSize; entry += kEntrySize, ++id)
            if (visit(SectorOffset(sector) + entry, id))
                return;
}

} // namespace

size_t EntryNamed(const std::vector<uint8_t>& bytes, const std::wstring& name)
{
    size_t found = 0;
    ForEachEntry(bytes, [&](size_t at, uint32_t) {
        const bool same =
            std::memcmp(bytes.data() + at, name.c_str(), (name.size() + 1) * sizeof(wchar_t)) == 0;
        if (same)
            found = at;
        return same;
    });
    return found;
}

uint32_t IdOf(const std::vector<uint8_t>& bytes, size_t entry)
{
    uint32_t found = kNoEntry;
    ForEachEntry(bytes, [&](size_t at, uint32_t id) {
        if (at == entry)
            found = id;
        return at == entry;
    });
    return found;
}

bool LoopEntry(const std::filesystem::path& path, const std::wstring& name)
{
    std::vector<uint8_t> bytes;
    {
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    const size_t entry = EntryNamed(bytes, name);
    if (entry == 0)
        return false;
    PutWord(bytes, entry + kRightAt, IdOf(bytes, entry));
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return true;
}

} // namespace compound_layout
