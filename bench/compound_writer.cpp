#include "bench/compound_writer.h"

#include "common/compound_file_layout.h"
#include "devhost/storage/bytes.h"
#include "devhost/storage/memory_storage.h"
#include "devhost/storage/storage_tree.h"
#include "platform/com_error.h"
#include "platform/task_memory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace bench {
namespace {

using namespace compound_file;

// Fields that the check of a file does not read, written as the layout has them.
constexpr size_t kMinorVersionAt = 0x18;
constexpr uint16_t kMinorVersion = 0x3E;
constexpr size_t kColourAt = 0x43;
constexpr uint8_t kBlack = 1;
constexpr size_t kClassAt = 0x50;
constexpr size_t kStateBitsAt = 0x60;

constexpr size_t kSectorSize = size_t{1} << kVersion3Shift;
constexpr size_t kWordsPerSector = kSectorSize / sizeof(uint32_t);
constexpr size_t kEntriesPerSector = kSectorSize / kEntrySize;
/// The largest name of an element, in characters, before its terminator.
constexpr size_t kMostNameCharacters = kMostNameLength / sizeof(wchar_t) - 1;

/// One entry of the directory, with what it holds.
struct Entry
{
    std::wstring name;
    uint8_t type = kStorageEntry;
    CLSID classId{};
    DWORD stateBits = 0;
    devhost::Bytes content;
    /// A storage's elements, by their entries' ids.
    std::vector<uint32_t> elements;
    uint32_t left = kNoEntry;
    uint32_t right = kNoEntry;
    uint32_t child = kNoEntry;
    uint32_t start = kEndOfChain;
    /// The root's: the bytes of the stream of small sectors.
    uint64_t size = 0;
};

/// Sectors that lie one after the other.
struct Run
{
    uint32_t first = kEndOfChain;
    uint32_t count = 0;
};

template <class Value>
void Put(devhost::Bytes& bytes, size_t offset, Value value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

size_t SectorsFor(uint64_t bytes, size_t sectorSize)
{
    return static_cast<size_t>((bytes + sectorSize - 1) / sectorSize);
}

/// The entries of the whole tree, the root's first.
class Directory
{
public:
    explicit Directory(const std::vector<std::pair<std::wstring, IStorage*>>& storages)
    {
        m_entries.push_back({.name = L"Root Entry", .type = kRootEntry});
        for (const auto& [name, storage] : storages) {
            const uint32_t id = Add(0, name, kStorageEntry);
            CStatStg status;
            ThrowIfFailed(storage->Stat(status.Reset(), STATFLAG_NONAME));
            m_entries[id].classId = status->clsid;
            m_entries[id].stateBits = status->grfStateBits;
            Collect(storage, id);
        }
        for (Entry& entry : m_entries)
            if (!entry.elements.empty())
                entry.child = Tree(entry.elements);
    }

    std::vector<Entry>& Entries() { return m_entries; }

private:
    uint32_t Add(uint32_t parent, const std::wstring& name, uint8_t type)
    {
        const auto id = static_cast<uint32_t>(m_entries.size());
        if (name.size() > kMostNameCharacters)
            throw std::runtime_error("an element's name is too long for a compound file");
        m_entries.push_back({.name = name, .type = type});
        m_entries[parent].elements.push_back(id);
        return id;
    }

    /// Every element of the storage, at every depth, under the entry `id`.
    void Collect(IStorage* storage, uint32_t id)
    {
        ComPtr<IEnumSTATSTG> elements;
        ThrowIfFailed(storage->EnumElements(0, nullptr, 0, elements.Put()));
        constexpr DWORD kOpen = STGM_READ | STGM_SHARE_EXCLUSIVE;
        for (CStatStg element; ThrowIfFailed(elements->Next(1, element.Reset(), nullptr)) == S_OK;) {
            if (element->type == STGTY_STREAM) {
                const uint32_t stream = Add(id, element->pwcsName, kStreamEntry);
                ComPtr<IStream> opened;
                ThrowIfFailed(storage->OpenStream(element->pwcsName, nullptr, kOpen, 0, opened.Put()));
                m_entries[stream].content = devhost::ContentOf(opened.Get());
            } else if (element->type == STGTY_STORAGE) {
                const uint32_t child = Add(id, element->pwcsName, kStorageEntry);
                m_entries[child].classId = element->clsid;
                m_entries[child].stateBits = element->grfStateBits;
                ComPtr<IStorage> opened;
                ThrowIfFailed(
                    storage->OpenStorage(element->pwcsName, nullptr, kOpen, nullptr, 0, opened.Put()));
                Collect(opened.Get(), child);
            } else {
                throw std::runtime_error("a storage holds an element that a compound file cannot");
            }
        }
    }

    /// Lays the elements of one storage into a tree of siblings in the order in which the file compares
    /// names, and answers its top. Every node is black, which the layout allows; the middle of each part of
    /// the order at its top keeps the tree as shallow as it can be.
    uint32_t Tree(std::vector<uint32_t>& ids)
    {
        const devhost::ElementNameLess less;
        std::sort(ids.begin(), ids.end(),
                  [&](uint32_t a, uint32_t b) { return less(m_entries[a].name, m_entries[b].name); });
        return Subtree(ids, 0, ids.size());
    }

    uint32_t Subtree(const std::vector<uint32_t>& ids, size_t first, size_t end)
    {
        if (first == end)
            return kNoEntry;
        const size_t middle = first + (end - first) / 2;
        Entry& top = m_entries[ids[middle]];
        top.left = Subtree(ids, first, middle);
        top.right = Subtree(ids, middle + 1, end);
        return ids[middle];
    }

    std::vector<Entry> m_entries;
};

devhost::Bytes DirectoryBytes(const std::vector<Entry>& entries)
{
    devhost::Bytes bytes(SectorsFor(entries.size(), kEntriesPerSector) * kSectorSize, 0);
    for (size_t id = 0; id < bytes.size() / kEntrySize; ++id) {
        const size_t at = id * kEntrySize;
        if (id >= entries.size()) {
            for (const size_t field : {kLeftAt, kRightAt, kChildAt})
                Put(bytes, at + field, kNoEntry);
            continue;
        }
        const Entry& entry = entries[id];
        std::memcpy(bytes.data() + at, entry.name.data(), entry.name.size() * sizeof(wchar_t));
        Put(bytes, at + kNameLengthAt, static_cast<uint16_t>((entry.name.size() + 1) * sizeof(wchar_t)));
        Put(bytes, at + kTypeAt, entry.type);
        Put(bytes, at + kColourAt, kBlack);
        Put(bytes, at + kLeftAt, entry.left);
        Put(bytes, at + kRightAt, entry.right);
        Put(bytes, at + kChildAt, entry.child);
        Put(bytes, at + kClassAt, entry.classId);
        Put(bytes, at + kStateBitsAt, static_cast<uint32_t>(entry.stateBits));
        Put(bytes, at + kStartAt, entry.type == kStorageEntry ? uint32_t{0} : entry.start);
        Put(bytes, at + kSizeAt, entry.type == kStreamEntry ? uint64_t{entry.content.size()} : entry.size);
    }
    return bytes;
}

/// Each run a chain of the table, one sector naming the next.
void Chain(std::vector<uint32_t>& table, const Run& run)
{
    for (uint32_t i = 0; i < run.count; ++i)
        table[run.first + i] = i + 1 < run.count ? run.first + i + 1 : kEndOfChain;
}

devhost::Bytes WordBytes(const std::vector<uint32_t>& words)
{
    devhost::Bytes bytes(words.size() * sizeof(uint32_t));
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

class File
{
public:
    explicit File(const std::filesystem::path& path) : m_file(_wfopen(path.c_str(), L"wb"))
    {
        if (!m_file)
            throw std::runtime_error("the bench could not write its compound file");
    }
    ~File()
    {
        if (m_file)
            std::fclose(m_file);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    /// Writes the bytes and fills their last sector with zeros.
    void Write(const devhost::Bytes& bytes)
    {
        static const devhost::Bytes zeros(kSectorSize, 0);
        const size_t filled = bytes.size() % kSectorSize == 0 ? 0 : kSectorSize - bytes.size() % kSectorSize;
        m_written = m_written && (bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, m_file) == 1) &&
                    (filled == 0 || std::fwrite(zeros.data(), filled, 1, m_file) == 1);
    }

    void Close()
    {
        const bool closed = std::fclose(std::exchange(m_file, nullptr)) == 0;
        if (!closed || !m_written)
            throw std::runtime_error("the bench could not write its compound file");
    }

private:
    FILE* m_file;
    bool m_written = true;
};

} // namespace

void WriteCompoundFile(const std::filesystem::path& path,
                       const std::vector<std::pair<std::wstring, IStorage*>>& storages)
{
    Directory directory(storages);
    std::vector<Entry>& entries = directory.Entries();

    // Streams below the cutoff lie in small sectors, one after the other, inside the root's stream; the
    // table of small sectors chains each.
    std::vector<uint32_t> smallTable;
    devhost::Bytes smallStream;
    for (Entry& entry : entries) {
        if (entry.type != kStreamEntry || entry.content.empty() || entry.content.size() >= kSmallCutoff)
            continue;
        const Run run{static_cast<uint32_t>(smallTable.size()),
                      static_cast<uint32_t>(SectorsFor(entry.content.size(), kSmallSectorSize))};
        entry.start = run.first;
        smallTable.resize(run.first + run.count);
        Chain(smallTable, run);
        devhost::Append(smallStream, entry.content);
        smallStream.resize(smallTable.size() * kSmallSectorSize, 0);
    }
    entries[0].size = smallStream.size();
    smallTable.resize(SectorsFor(smallTable.size(), kWordsPerSector) * kWordsPerSector, kFreeSector);

    // The sectors: the directory, the table of small sectors, the root's stream, each larger stream, and
    // after them the allocation table and its index sectors, whose number depends on all the others.
    uint64_t next = 0;
    const auto take = [&](uint64_t bytes) {
        const Run run{static_cast<uint32_t>(next), static_cast<uint32_t>(SectorsFor(bytes, kSectorSize))};
        next += run.count;
        return run.count == 0 ? Run{} : run;
    };
    std::vector<Run> chains;
    const Run directoryRun = chains.emplace_back(take(entries.size() * kEntrySize));
    const Run smallTableRun = chains.emplace_back(take(smallTable.size() * sizeof(uint32_t)));
    const Run smallStreamRun = chains.emplace_back(take(smallStream.size()));
    entries[0].start = smallStreamRun.first;
    std::vector<const Entry*> large;
    for (Entry& entry : entries)
        if (entry.type == kStreamEntry && entry.content.size() >= kSmallCutoff) {
            entry.start = chains.emplace_back(take(entry.content.size())).first;
            large.push_back(&entry);
        }

    if (next > kLastRegularSector)
        throw std::runtime_error("the storages are too large for a compound file");
    const auto dataSectors = static_cast<uint32_t>(next);
    // The allocation table marks its own sectors and the index sectors too: as many as hold them all.
    const auto indexSectorsFor = [](uint32_t tableSectors) {
        return tableSectors > kHeaderIndexEntries
                   ? static_cast<uint32_t>(
                         SectorsFor(tableSectors - kHeaderIndexEntries, kWordsPerSector - 1))
                   : 0;
    };
    uint32_t tableSectors = 1;
    while (uint64_t{tableSectors} * kWordsPerSector <
           uint64_t{dataSectors} + tableSectors + indexSectorsFor(tableSectors))
        ++tableSectors;
    const uint32_t indexSectors = indexSectorsFor(tableSectors);
    if (uint64_t{dataSectors} + tableSectors + indexSectors > kLastRegularSector)
        throw std::runtime_error("the storages are too large for a compound file");
    std::vector<uint32_t> table(size_t{tableSectors} * kWordsPerSector, kFreeSector);
    for (const Run& run : chains)
        Chain(table, run);
    std::fill_n(table.begin() + dataSectors, tableSectors, kTableSector);
    std::fill_n(table.begin() + dataSectors + tableSectors, indexSectors, kIndexSector);

    // The header lists the table's first sectors and the index sectors the rest, the last word of each index
    // sector naming the next.
    devhost::Bytes header(kHeaderSize, 0);
    std::memcpy(header.data(), kSignature, sizeof kSignature);
    Put(header, kMinorVersionAt, kMinorVersion);
    Put(header, kMajorVersionAt, kVersion3);
    Put(header, kByteOrderAt, kByteOrder);
    Put(header, kSectorShiftAt, kVersion3Shift);
    Put(header, kSmallShiftAt, kSmallShift);
    Put(header, kTableSectorCountAt, tableSectors);
    Put(header, kFirstDirectorySectorAt, directoryRun.first);
    Put(header, kSmallCutoffAt, kSmallCutoff);
    Put(header, kFirstSmallTableSectorAt, smallTableRun.first);
    Put(header, kSmallTableSectorCountAt, smallTableRun.count);
    Put(header, kFirstIndexSectorAt, indexSectors == 0 ? kEndOfChain : dataSectors + tableSectors);
    Put(header, kIndexSectorCountAt, indexSectors);
    std::vector<uint32_t> index(size_t{indexSectors} * kWordsPerSector, kFreeSector);
    for (uint32_t i = 0; i < tableSectors; ++i) {
        const uint32_t sector = dataSectors + i;
        if (i < kHeaderIndexEntries) {
            Put(header, kHeaderIndexAt + i * sizeof(uint32_t), sector);
            continue;
        }
        const size_t beyond = i - kHeaderIndexEntries;
        index[beyond / (kWordsPerSector - 1) * kWordsPerSector + beyond % (kWordsPerSector - 1)] = sector;
    }
    for (size_t i = tableSectors; i < kHeaderIndexEntries; ++i)
        Put(header, kHeaderIndexAt + i * sizeof(uint32_t), kFreeSector);
    for (uint32_t i = 0; i < indexSectors; ++i)
        index[(i + 1) * kWordsPerSector - 1] =
            i + 1 < indexSectors ? dataSectors + tableSectors + i + 1 : kEndOfChain;

    File file(path);
    file.Write(header);
    file.Write(DirectoryBytes(entries));
    file.Write(WordBytes(smallTable));
    file.Write(smallStream);
    for (const Entry* entry : large)
        file.Write(entry->content);
    file.Write(WordBytes(table));
    file.Write(WordBytes(index));
    file.Close();
}

} // namespace bench
