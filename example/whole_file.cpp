#include "example/whole_file.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace example {

namespace {

/// The fields of the header of a compound file that locate its allocation table.
constexpr uint8_t kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr size_t kHeaderSize = 512;
constexpr size_t kSectorShiftAt = 0x1E;
constexpr size_t kTableSectorCountAt = 0x2C;
constexpr size_t kFirstIndexSectorAt = 0x44;
constexpr size_t kIndexSectorCountAt = 0x48;
/// The header lists the first sectors of the allocation table itself; index sectors list the rest.
constexpr size_t kHeaderIndexAt = 0x4C;
constexpr size_t kHeaderIndexEntries = 109;
constexpr uint16_t kSmallSectorShift = 9;
constexpr uint16_t kLargeSectorShift = 12;
/// An entry of the allocation table that marks a sector nobody uses.
constexpr uint32_t kFreeSector = 0xFFFFFFFF;

class FileSectors
{
public:
    FileSectors(const std::wstring& path, uint16_t shift, uint64_t fileSize)
        : m_file(std::filesystem::path(path), std::ios::binary), m_size(size_t{1} << shift),
          m_count(fileSize / m_size - 1)
    {
    }

    size_t Size() const { return m_size; }
    /// The sectors that the file holds in full, after its header.
    uint64_t Count() const { return m_count; }

    /// The 32-bit entries of a sector; empty when the file does not hold it.
    std::vector<uint32_t> Entries(uint32_t sector)
    {
        if (sector >= m_count)
            return {};
        std::vector<uint32_t> entries(m_size / sizeof(uint32_t));
        m_file.seekg(static_cast<std::streamoff>((uint64_t{sector} + 1) * m_size));
        if (!m_file.read(reinterpret_cast<char*>(entries.data()), static_cast<std::streamsize>(m_size)))
            return {};
        return entries;
    }

private:
    std::ifstream m_file;
    size_t m_size;
    uint64_t m_count;
};

template <class Value>
Value At(const std::array<uint8_t, kHeaderSize>& header, size_t offset)
{
    Value value;
    std::memcpy(&value, header.data() + offset, sizeof value);
    return value;
}

} // namespace

bool CompoundFileIsWhole(const std::wstring& path)
{
    std::array<uint8_t, kHeaderSize> header{};
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    {
        std::ifstream file(std::filesystem::path(path), std::ios::binary);
        file.read(reinterpret_cast<char*>(header.data()), kHeaderSize);
        const auto read = static_cast<size_t>(file.gcount());
        if (read < kHeaderSize)
            // Cut within its header, the file begins as one does: as much of the signature as it holds.
            return read == 0 ||
                   std::memcmp(header.data(), kSignature, std::min(read, sizeof kSignature)) != 0;
        if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes))
            return true;
    }
    if (std::memcmp(header.data(), kSignature, sizeof kSignature) != 0)
        return true;
    const auto shift = At<uint16_t>(header, kSectorShiftAt);
    if (shift != kSmallSectorShift && shift != kLargeSectorShift)
        return true;
    const uint64_t fileSize = (uint64_t{attributes.nFileSizeHigh} << 32) | attributes.nFileSizeLow;
    if (fileSize < (size_t{1} << shift))
        return false;
    FileSectors sectors(path, shift, fileSize);

    // The sectors of the allocation table: first those the header lists, then those of the index sectors.
    const auto tableSectors = At<uint32_t>(header, kTableSectorCountAt);
    if (tableSectors > sectors.Count())
        return false;
    std::vector<uint32_t> table;
    for (size_t i = 0; i < kHeaderIndexEntries && table.size() < tableSectors; ++i)
        table.push_back(At<uint32_t>(header, kHeaderIndexAt + i * sizeof(uint32_t)));
    uint32_t indexSector = At<uint32_t>(header, kFirstIndexSectorAt);
    for (uint32_t i = 0; i < At<uint32_t>(header, kIndexSectorCountAt) && table.size() < tableSectors; ++i) {
        const std::vector<uint32_t> entries = sectors.Entries(indexSector);
        if (entries.empty())
            return false;
        // The last entry of an index sector names the next one.
        for (size_t e = 0; e + 1 < entries.size() && table.size() < tableSectors; ++e)
            table.push_back(entries[e]);
        indexSector = entries.back();
    }
    if (table.size() < tableSectors)
        return false;

    // Every sector in use must be in the file.
    const size_t perSector = sectors.Size() / sizeof(uint32_t);
    for (size_t t = 0; t < table.size(); ++t) {
        const std::vector<uint32_t> entries = sectors.Entries(table[t]);
        if (entries.empty())
            return false;
        for (size_t e = 0; e < entries.size(); ++e)
            if (entries[e] != kFreeSector && t * perSector + e >= sectors.Count())
                return false;
    }
    return true;
}

} // namespace example
