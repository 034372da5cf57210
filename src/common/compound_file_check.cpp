#include "common/compound_file_check.h"

#include "common/compound_file_layout.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

using namespace compound_file;

template <class Value>
Value At(const uint8_t* bytes, size_t offset)
{
    Value value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

/// Whether some chain of the table comes back on itself, whether a stream reaches it or not: an entry below
/// the table's size names the next sector of its chain, any other ends it. Each entry is walked once.
bool HasLoop(const std::vector<uint32_t>& table)
{
    enum : uint8_t
    {
        kUnseen,
        kOnWalk,
        kDone
    };
    std::vector<uint8_t> state(table.size(), kUnseen);
    std::vector<uint32_t> walk;
    for (size_t first = 0; first < table.size(); ++first) {
        walk.clear();
        size_t sector = first;
        while (sector < table.size() && state[sector] == kUnseen) {
            state[sector] = kOnWalk;
            walk.push_back(static_cast<uint32_t>(sector));
            sector = table[sector];
        }
        if (sector < table.size() && state[sector] == kOnWalk)
            return true;
        for (const uint32_t walked : walk)
            state[walked] = kDone;
    }
    return false;
}

/// Where the bytes of the file come from.
class Source
{
public:
    virtual ~Source() = default;
    virtual uint64_t Size() const = 0;
    /// Reads `size` bytes at `offset`; false when the file does not hold them all.
    virtual bool Read(uint64_t offset, void* buffer, size_t size) = 0;
};

class FileSource : public Source
{
public:
    explicit FileSource(const std::wstring& path)
        : m_file(CreateFileW(path.c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr))
    {
        LARGE_INTEGER size{};
        if (m_file != INVALID_HANDLE_VALUE && GetFileSizeEx(m_file, &size))
            m_size = static_cast<uint64_t>(size.QuadPart);
    }
    ~FileSource() override
    {
        if (m_file != INVALID_HANDLE_VALUE)
            CloseHandle(m_file);
    }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    bool IsOpen() const { return m_file != INVALID_HANDLE_VALUE; }
    uint64_t Size() const override { return m_size; }

    bool Read(uint64_t offset, void* buffer, size_t size) override
    {
        auto* target = static_cast<uint8_t*>(buffer);
        LARGE_INTEGER position{};
        position.QuadPart = static_cast<LONGLONG>(offset);
        if (!SetFilePointerEx(m_file, position, nullptr, FILE_BEGIN))
            return false;
        while (size > 0) {
            const DWORD asked = static_cast<DWORD>(std::min<size_t>(size, size_t{1} << 30));
            DWORD read = 0;
            if (!ReadFile(m_file, target, asked, &read, nullptr) || read == 0)
                return false;
            target += read;
            size -= read;
        }
        return true;
    }

private:
    HANDLE m_file;
    uint64_t m_size = 0;
};

class MemorySource : public Source
{
public:
    MemorySource(const uint8_t* bytes, size_t size) : m_bytes(bytes), m_size(size) {}
    uint64_t Size() const override { return m_size; }
    bool Read(uint64_t offset, void* buffer, size_t size) override
    {
        if (offset > m_size || size > m_size - offset)
            return false;
        std::memcpy(buffer, m_bytes + offset, size);
        return true;
    }

private:
    const uint8_t* m_bytes;
    size_t m_size;
};

/// The check of one file, step by step; each step answers false at the first fault it finds.
class Check
{
public:
    Check(Source& source, const std::array<uint8_t, kHeaderSize>& header) : m_source(source), m_header(header)
    {
    }

    bool Run() { return ReadHeader() && ReadTable() && ReadDirectory() && ReadSmallTable() && WalkTree(); }

private:
    uint32_t HeaderWord(size_t offset) const { return At<uint32_t>(m_header.data(), offset); }

    bool ReadHeader()
    {
        const auto version = At<uint16_t>(m_header.data(), kMajorVersionAt);
        const auto shift = At<uint16_t>(m_header.data(), kSectorShiftAt);
        if (At<uint16_t>(m_header.data(), kByteOrderAt) != kByteOrder ||
            At<uint16_t>(m_header.data(), kSmallShiftAt) != kSmallShift ||
            HeaderWord(kSmallCutoffAt) != kSmallCutoff)
            return false;
        if (!(version == kVersion3 && shift == kVersion3Shift) &&
            !(version == kVersion4 && shift == kVersion4Shift))
            return false;
        // Only the larger sectors count those of the directory.
        if (version == kVersion3 && HeaderWord(kDirectorySectorCountAt) != 0)
            return false;
        m_sectorSize = size_t{1} << shift;
        m_perSector = m_sectorSize / sizeof(uint32_t);
        // The header takes the place of the first sector; only the sectors that the file holds in full count.
        const uint64_t sectors = m_source.Size() / m_sectorSize;
        if (sectors < 1)
            return false;
        m_sectorCount = std::min<uint64_t>(sectors - 1, kLastRegularSector + uint64_t{1});
        m_claimed.assign(static_cast<size_t>(m_sectorCount), false);
        return true;
    }

    /// Takes the sector for one use; false when it lies outside the file or another use has it.
    bool Claim(uint32_t sector)
    {
        if (sector >= m_sectorCount || m_claimed[sector])
            return false;
        m_claimed[sector] = true;
        return true;
    }

    bool ReadSectors(const std::vector<uint32_t>& sectors, std::vector<uint8_t>& bytes)
    {
        bytes.resize(sectors.size() * m_sectorSize);
        // Runs of adjacent sectors are read at once.
        for (size_t first = 0; first < sectors.size();) {
            size_t end = first + 1;
            while (end < sectors.size() && sectors[end] == sectors[end - 1] + 1)
                ++end;
            if (!m_source.Read((uint64_t{sectors[first]} + 1) * m_sectorSize,
                               bytes.data() + first * m_sectorSize, (end - first) * m_sectorSize))
                return false;
            first = end;
        }
        return true;
    }

    /// The sectors of the allocation table, first those the header lists and then those of the index sectors,
    /// and the table they hold.
    bool ReadTable()
    {
        const uint32_t tableSectors = HeaderWord(kTableSectorCountAt);
        const uint32_t indexSectors = HeaderWord(kIndexSectorCountAt);
        if (tableSectors == 0 || tableSectors > m_sectorCount)
            return false;
        const uint64_t beyondHeader =
            tableSectors > kHeaderIndexEntries ? tableSectors - kHeaderIndexEntries : 0;
        const uint64_t perIndexSector = m_perSector - 1;
        if (indexSectors != (beyondHeader + perIndexSector - 1) / perIndexSector)
            return false;
        std::vector<uint32_t> table;
        table.reserve(tableSectors);
        for (size_t i = 0; i < kHeaderIndexEntries; ++i) {
            const uint32_t sector = HeaderWord(kHeaderIndexAt + i * sizeof(uint32_t));
            if (i < tableSectors)
                table.push_back(sector);
            else if (sector != kFreeSector)
                return false;
        }
        std::vector<uint32_t> index;
        std::vector<uint8_t> indexBytes;
        uint32_t next = indexSectors == 0 ? kEndOfChain : HeaderWord(kFirstIndexSectorAt);
        for (uint32_t i = 0; i < indexSectors; ++i) {
            if (!Claim(next) || !ReadSectors({next}, indexBytes))
                return false;
            index.push_back(next);
            // The last entry of an index sector names the next one.
            for (size_t e = 0; e < perIndexSector && table.size() < tableSectors; ++e)
                table.push_back(At<uint32_t>(indexBytes.data(), e * sizeof(uint32_t)));
            next = At<uint32_t>(indexBytes.data(), perIndexSector * sizeof(uint32_t));
        }
        if (next != kEndOfChain && next != kFreeSector)
            return false;
        for (const uint32_t sector : table)
            if (!Claim(sector))
                return false;
        std::vector<uint8_t> bytes;
        if (!ReadSectors(table, bytes))
            return false;
        m_table.resize(table.size() * m_perSector);
        std::memcpy(m_table.data(), bytes.data(), bytes.size());
        for (size_t s = 0; s < m_table.size(); ++s) {
            const uint32_t entry = m_table[s];
            if (s >= m_sectorCount) {
                if (entry != kFreeSector)
                    return false;
            } else if (entry < kLastRegularSector + uint64_t{1}
                           ? entry >= m_sectorCount
                           : entry != kEndOfChain && entry != kFreeSector && entry != kTableSector &&
                                 entry != kIndexSector) {
                return false;
            }
        }
        // The table marks its own sectors and the index sectors so, and nothing else.
        for (size_t s = 0; s < std::min<size_t>(m_table.size(), m_claimed.size()); ++s)
            if ((m_table[s] == kTableSector || m_table[s] == kIndexSector) != m_claimed[s])
                return false;
        for (const uint32_t sector : table)
            if (m_table.size() <= sector || m_table[sector] != kTableSector)
                return false;
        for (const uint32_t sector : index)
            if (m_table.size() <= sector || m_table[sector] != kIndexSector)
                return false;
        return !HasLoop(m_table);
    }

    /// The sectors of the chain that starts at `first`, each claimed; false when the chain leaves the file,
    /// comes back on itself, meets a sector that another chain has, or ends in anything but its end.
    bool Chain(uint32_t first, std::vector<uint32_t>& sectors)
    {
        sectors.clear();
        for (uint32_t sector = first; sector != kEndOfChain; sector = m_table[sector]) {
            if (sector >= m_table.size() || !Claim(sector))
                return false;
            sectors.push_back(sector);
        }
        return true;
    }

    bool ReadDirectory()
    {
        std::vector<uint32_t> sectors;
        if (!Chain(HeaderWord(kFirstDirectorySectorAt), sectors) || sectors.empty())
            return false;
        const uint32_t counted = HeaderWord(kDirectorySectorCountAt);
        if (m_sectorSize != (size_t{1} << kVersion3Shift) && counted != sectors.size())
            return false;
        if (!ReadSectors(sectors, m_directory))
            return false;
        m_entryCount = m_directory.size() / kEntrySize;
        return true;
    }

    const uint8_t* Entry(uint32_t id) const { return m_directory.data() + size_t{id} * kEntrySize; }

    /// The size that an entry gives its stream. Files of the smaller sectors hold less than 4 GB, and some
    /// writers left the upper half of the field as it happened to be: there it is not read.
    uint64_t StreamSize(const uint8_t* entry) const
    {
        return m_sectorSize == (size_t{1} << kVersion3Shift) ? At<uint32_t>(entry, kSizeAt)
                                                             : At<uint64_t>(entry, kSizeAt);
    }

    /// The table of small sectors, and the root's stream that holds them.
    bool ReadSmallTable()
    {
        const uint8_t* root = Entry(0);
        if (At<uint8_t>(root, kTypeAt) != kRootEntry || At<uint32_t>(root, kLeftAt) != kNoEntry ||
            At<uint32_t>(root, kRightAt) != kNoEntry)
            return false;
        const uint64_t smallStreamSize = StreamSize(root);
        std::vector<uint32_t> sectors;
        if (smallStreamSize > m_source.Size() || !Covers(At<uint32_t>(root, kStartAt), smallStreamSize))
            return false;
        m_smallSectorCount = static_cast<size_t>((smallStreamSize + kSmallSectorSize - 1) / kSmallSectorSize);

        const uint32_t counted = HeaderWord(kSmallTableSectorCountAt);
        const uint32_t first = HeaderWord(kFirstSmallTableSectorAt);
        if (counted == 0)
            return first == kEndOfChain || first == kFreeSector;
        std::vector<uint8_t> bytes;
        if (!Chain(first, sectors) || sectors.size() != counted || !ReadSectors(sectors, bytes))
            return false;
        m_smallTable.resize(bytes.size() / sizeof(uint32_t));
        std::memcpy(m_smallTable.data(), bytes.data(), bytes.size());
        m_smallClaimed.assign(std::min(m_smallTable.size(), m_smallSectorCount), false);
        return !HasLoop(m_smallTable);
    }

    /// Whether the chain from `first` is long enough for `size` bytes; a stream of no bytes has none.
    bool Covers(uint32_t first, uint64_t size)
    {
        if (size == 0)
            return true;
        std::vector<uint32_t> sectors;
        return Chain(first, sectors) && sectors.size() >= (size + m_sectorSize - 1) / m_sectorSize;
    }

    bool CoversSmall(uint32_t first, uint64_t size)
    {
        if (size == 0)
            return true;
        uint64_t count = 0;
        for (uint32_t sector = first; sector != kEndOfChain; sector = m_smallTable[sector]) {
            if (sector >= m_smallClaimed.size() || m_smallClaimed[sector])
                return false;
            m_smallClaimed[sector] = true;
            ++count;
        }
        return count >= (size + kSmallSectorSize - 1) / kSmallSectorSize;
    }

    /// Every entry below the root, each reached once, each of a kind that may stand there, each stream's
    /// bytes inside the file.
    bool WalkTree()
    {
        std::vector<bool> reached(m_entryCount, false);
        reached[0] = true;
        std::vector<uint32_t> pending{At<uint32_t>(Entry(0), kChildAt)};
        while (!pending.empty()) {
            const uint32_t id = pending.back();
            pending.pop_back();
            if (id == kNoEntry)
                continue;
            if (id >= m_entryCount || reached[id])
                return false;
            reached[id] = true;
            const uint8_t* entry = Entry(id);
            const auto type = At<uint8_t>(entry, kTypeAt);
            if ((type != kStorageEntry && type != kStreamEntry) ||
                At<uint16_t>(entry, kNameLengthAt) > kMostNameLength)
                return false;
            pending.push_back(At<uint32_t>(entry, kLeftAt));
            pending.push_back(At<uint32_t>(entry, kRightAt));
            if (type == kStorageEntry) {
                pending.push_back(At<uint32_t>(entry, kChildAt));
                continue;
            }
            const uint64_t size = StreamSize(entry);
            const uint32_t start = At<uint32_t>(entry, kStartAt);
            if (At<uint32_t>(entry, kChildAt) != kNoEntry || size > m_source.Size())
                return false;
            if (!(size < kSmallCutoff ? CoversSmall(start, size) : Covers(start, size)))
                return false;
        }
        // Entries that the tree does not reach are left alone: the platform writes only the entries in use,
        // and the rest of a directory sector may hold whatever the file held there before.
        return true;
    }

    Source& m_source;
    const std::array<uint8_t, kHeaderSize>& m_header;
    size_t m_sectorSize = 0;
    size_t m_perSector = 0;
    uint64_t m_sectorCount = 0;
    /// Which sectors a use has taken: the table's own, the index sectors, and those of every chain.
    std::vector<bool> m_claimed;
    std::vector<uint32_t> m_table;
    std::vector<uint8_t> m_directory;
    uint32_t m_entryCount = 0;
    size_t m_smallSectorCount = 0;
    std::vector<uint32_t> m_smallTable;
    std::vector<bool> m_smallClaimed;
};

bool IsSound(Source& source)
{
    std::array<uint8_t, kHeaderSize> header{};
    const size_t held = static_cast<size_t>(std::min<uint64_t>(source.Size(), kHeaderSize));
    if (!source.Read(0, header.data(), held))
        return true;
    if (held < kHeaderSize)
        // Cut within its header, the file begins as one does: as much of the signature as it holds.
        return held == 0 || std::memcmp(header.data(), kSignature, std::min(held, sizeof kSignature)) != 0;
    if (std::memcmp(header.data(), kSignature, sizeof kSignature) != 0)
        return true;
    return Check(source, header).Run();
}

} // namespace

bool CompoundFileIsSound(const std::wstring& path)
{
    FileSource source(path);
    return !source.IsOpen() || IsSound(source);
}

bool CompoundImageIsSound(const uint8_t* bytes, size_t size)
{
    MemorySource source(bytes, size);
    return IsSound(source);
}
