#include "damage/file_damage.h"

#include "common/compound_file_layout.h"

#include "devhost/storage/compound_file.h"
#include "devhost/storage/memory_storage.h"
#include "platform/com_error.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <future>
#include <memory>
#include <random>
#include <thread>

namespace damage {

namespace {

using namespace compound_file;

/// The fields of the header, by offset and width: the signature's first word, the versions, byte order and
/// sector sizes, the reserved bytes, the counts and first sectors of the directory, the table, the table of
/// small sectors and the index sectors, the transaction, the size below which streams take small sectors, and
/// the header's first entry of the table's sectors.
constexpr std::pair<size_t, int> kHeaderFields[] = {
    {0x00, 4}, {0x08, 4}, {0x18, 2}, {0x1A, 2}, {0x1C, 2}, {0x1E, 2}, {0x20, 2},
    {0x22, 2}, {0x24, 4}, {0x28, 4}, {0x2C, 4}, {0x30, 4}, {0x34, 4}, {0x38, 4},
    {0x3C, 4}, {0x40, 4}, {0x44, 4}, {0x48, 4}, {0x4C, 4},
};
constexpr uint32_t kHeaderValues[] = {0, 1, 0xFFFFFFFF, 0x7FFFFFFF, 0xFFFFFFFE, 0x41414141};
constexpr uint32_t kGarbledId = 0x41414141;
/// The bytes of noise laid over the directory from its first sector.
constexpr int kDirectoryNoise = 4096;

uint32_t WordAt(const devhost::Bytes& image, size_t offset)
{
    uint32_t value = 0;
    if (offset + sizeof value <= image.size())
        std::memcpy(&value, image.data() + offset, sizeof value);
    return value;
}

/// Where the structures of a sound image lie.
class Layout
{
public:
    explicit Layout(const devhost::Bytes& image) : m_image(image)
    {
        m_sectorSize = size_t{1} << (WordAt(image, kSectorShiftAt) & 0xFFFF);
        m_perSector = m_sectorSize / sizeof(uint32_t);
        const uint32_t tableSectors = WordAt(image, kTableSectorCountAt);
        for (size_t i = 0; i < std::min<size_t>(tableSectors, kHeaderIndexEntries); ++i)
            m_tableSectors.push_back(WordAt(image, kHeaderIndexAt + i * sizeof(uint32_t)));
        uint32_t index = WordAt(image, kFirstIndexSectorAt);
        for (uint32_t i = 0; i < WordAt(image, kIndexSectorCountAt); ++i) {
            m_indexSectors.push_back(index);
            for (size_t e = 0; e + 1 < m_perSector && m_tableSectors.size() < tableSectors; ++e)
                m_tableSectors.push_back(WordAt(image, Offset(index) + e * sizeof(uint32_t)));
            index = WordAt(image, Offset(index) + (m_perSector - 1) * sizeof(uint32_t));
        }
        m_directorySectors = Chain(WordAt(image, kFirstDirectorySectorAt));
        m_smallTableSectors = Chain(WordAt(image, kFirstSmallTableSectorAt));
        for (const uint32_t sector : m_directorySectors)
            for (size_t e = 0; e < m_sectorSize / kEntrySize; ++e)
                m_entries.push_back(Offset(sector) + e * kEntrySize);
    }

    size_t SectorSize() const { return m_sectorSize; }
    size_t Offset(uint32_t sector) const { return (size_t{sector} + 1) * m_sectorSize; }
    /// Where the table's entry for the sector lies.
    size_t TableEntry(uint32_t sector) const
    {
        return Offset(m_tableSectors.at(sector / m_perSector)) + sector % m_perSector * sizeof(uint32_t);
    }
    /// Where the entry for the small sector lies in the table of small sectors.
    size_t SmallTableEntry(uint32_t sector) const
    {
        return Offset(m_smallTableSectors.at(sector / m_perSector)) + sector % m_perSector * sizeof(uint32_t);
    }
    std::vector<uint32_t> Chain(uint32_t first) const
    {
        return Follow(first, [&](uint32_t sector) { return TableEntry(sector); });
    }
    std::vector<uint32_t> SmallChain(uint32_t first) const
    {
        return Follow(first, [&](uint32_t sector) { return SmallTableEntry(sector); });
    }

    const std::vector<uint32_t>& TableSectors() const { return m_tableSectors; }
    const std::vector<uint32_t>& IndexSectors() const { return m_indexSectors; }
    const std::vector<uint32_t>& DirectorySectors() const { return m_directorySectors; }
    const std::vector<uint32_t>& SmallTableSectors() const { return m_smallTableSectors; }
    /// Where each directory entry lies, by id.
    const std::vector<size_t>& Entries() const { return m_entries; }

private:
    /// The sectors of a chain, each next one read where `entryOf` says its entry lies.
    template <class EntryOf>
    std::vector<uint32_t> Follow(uint32_t first, EntryOf entryOf) const
    {
        std::vector<uint32_t> chain;
        for (uint32_t sector = first; sector <= kLastRegularSector && chain.size() < m_image.size();
             sector = WordAt(m_image, entryOf(sector)))
            chain.push_back(sector);
        return chain;
    }

    const devhost::Bytes& m_image;
    size_t m_sectorSize = 0;
    size_t m_perSector = 0;
    std::vector<uint32_t> m_tableSectors;
    std::vector<uint32_t> m_indexSectors;
    std::vector<uint32_t> m_directorySectors;
    std::vector<uint32_t> m_smallTableSectors;
    std::vector<size_t> m_entries;
};

} // namespace

void ListFileCases(std::vector<DamageCase>& cases, Place place, const devhost::Bytes& image)
{
    // The header, the sectors of the tables and the directory, the directory's entries, the loops, the cuts.
    int part = 0;
    const auto add = [&](Damage damage, size_t at, uint32_t value = 0, int width = 0) {
        cases.push_back({.number = static_cast<int>(cases.size()),
                         .damage = damage,
                         .place = place,
                         .at = at,
                         .value = value,
                         .variant = width,
                         .part = part});
    };
    const auto overwrite = [&](size_t at, uint32_t value, int width = sizeof(uint32_t)) {
        add(Damage::OverwriteFile, at, value, width);
    };
    const Layout layout(image);
    const int sector = static_cast<int>(layout.SectorSize());

    for (const auto& [offset, width] : kHeaderFields)
        for (const uint32_t value : kHeaderValues)
            overwrite(offset, value, width);
    // The header's first entry of the table's sectors that is not in use.
    if (layout.TableSectors().size() < kHeaderIndexEntries)
        overwrite(kHeaderIndexAt + layout.TableSectors().size() * sizeof(uint32_t), 0);

    ++part;
    // Every sector of the table, of the index sectors, of the directory and of the table of small sectors:
    // noise, every entry freed, and every entry naming the first sector.
    for (const auto* sectors : {&layout.TableSectors(), &layout.IndexSectors(), &layout.DirectorySectors(),
                                &layout.SmallTableSectors()})
        for (const uint32_t one : *sectors) {
            add(Damage::FileNoise, layout.Offset(one), 0, sector);
            overwrite(layout.Offset(one), kFreeSector, sector);
            overwrite(layout.Offset(one), 0, sector);
        }
    if (!layout.DirectorySectors().empty())
        add(Damage::FileNoise, layout.Offset(layout.DirectorySectors().front()), 0, kDirectoryNoise);

    ++part;
    // Every directory entry in use: its ids, its first sector and its size.
    const auto& entries = layout.Entries();
    const auto entryCount = static_cast<uint32_t>(entries.size());
    for (uint32_t id = 0; id < entryCount; ++id) {
        const size_t entry = entries[id];
        if (image[entry + kTypeAt] == 0)
            continue;
        for (const size_t field : {kLeftAt, kRightAt, kChildAt})
            for (const uint32_t value : {id, kGarbledId, kNoEntry, uint32_t{0}, entryCount})
                overwrite(entry + field, value);
        overwrite(entry + kLeftAt, kGarbledId, 3 * sizeof(uint32_t));
        const uint32_t start = WordAt(image, entry + kStartAt);
        const uint32_t size = WordAt(image, entry + kSizeAt);
        for (const uint32_t value : {kGarbledId, kEndOfChain, kFreeSector, uint32_t{0}, start + 1})
            overwrite(entry + kStartAt, value);
        for (const uint32_t value :
             {uint32_t{0}, uint32_t{0xFFFFFFFF}, size + 1, size + kSmallCutoff, size / 2})
            overwrite(entry + kSizeAt, value);
        overwrite(entry + kSizeAt + sizeof(uint32_t), 1);
    }

    ++part;
    // Loops: the last sector of each chain names its first, and its first names itself.
    std::vector<std::vector<uint32_t>> chains{layout.DirectorySectors(), layout.SmallTableSectors()};
    std::vector<std::vector<uint32_t>> smallChains;
    for (const size_t entry : entries) {
        const uint8_t type = image[entry + kTypeAt];
        const uint32_t start = WordAt(image, entry + kStartAt);
        if (type == kRootEntry || (type == kStreamEntry && WordAt(image, entry + kSizeAt) >= kSmallCutoff))
            chains.push_back(layout.Chain(start));
        else if (type == kStreamEntry && WordAt(image, entry + kSizeAt) > 0)
            smallChains.push_back(layout.SmallChain(start));
    }
    for (const auto& chain : chains)
        if (!chain.empty()) {
            overwrite(layout.TableEntry(chain.back()), chain.front());
            overwrite(layout.TableEntry(chain.front()), chain.front());
        }
    for (const auto& chain : smallChains)
        if (!chain.empty())
            overwrite(layout.SmallTableEntry(chain.back()), chain.front());

    ++part;
    // The file cut at every sector, and within its header.
    add(Damage::CutFile, 0);
    add(Damage::CutFile, kHeaderIndexAt);
    for (size_t length = layout.SectorSize(); length < image.size(); length += layout.SectorSize())
        add(Damage::CutFile, length);
}

devhost::Bytes DamagedImage(const devhost::Bytes& image, const DamageCase& damage)
{
    devhost::Bytes damaged = image;
    const size_t width = static_cast<size_t>(damage.variant);
    switch (damage.damage) {
    case Damage::OverwriteFile:
        for (size_t i = 0; i < width && damage.at + i < damaged.size(); ++i)
            damaged[damage.at + i] = static_cast<uint8_t>(damage.value >> (8 * (i % sizeof(uint32_t))));
        break;
    case Damage::FileNoise: {
        std::mt19937 random(static_cast<uint32_t>(damage.number));
        std::uniform_int_distribution<int> value(0, 255);
        for (size_t i = 0; i < width && damage.at + i < damaged.size(); ++i)
            damaged[damage.at + i] = static_cast<uint8_t>(value(random));
        break;
    }
    case Damage::CutFile:
        damaged.resize(std::min(damage.at, damaged.size()));
        break;
    default:
        break;
    }
    return damaged;
}

namespace {

/// Opens the stream at the path, storage by storage, and lets it go; whether that succeeds is no matter.
void LookUp(IStorage* root, const std::wstring& path)
{
    ComPtr<IStorage> storage(root);
    size_t start = 0;
    for (size_t slash = path.find(L'/'); slash != std::wstring::npos; slash = path.find(L'/', start)) {
        ComPtr<IStorage> child;
        if (FAILED(storage->OpenStorage(path.substr(start, slash - start).c_str(), nullptr,
                                        STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, child.Put())))
            return;
        storage = std::move(child);
        start = slash + 1;
    }
    ComPtr<IStream> stream;
    storage->OpenStream(path.substr(start).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                        stream.Put());
}

} // namespace

std::optional<PlatformReading> ReadThroughPlatform(const std::filesystem::path& path, const Streams& sound)
{
    std::vector<std::wstring> names;
    for (const auto& [name, bytes] : sound)
        names.push_back(name);
    auto result = std::make_shared<std::promise<PlatformReading>>();
    std::future<PlatformReading> reading = result->get_future();
    std::thread([result, path, names = std::move(names)] {
        PlatformReading read;
        ComPtr<IStorage> root;
        read.code =
            StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.Put());
        if (SUCCEEDED(read.code)) {
            try {
                read.streams = devhost::MemoryStorage::CopyOf(root.Get()).Streams();
            } catch (const ECOMError& error) {
                read.code = error.Code();
            }
            for (const std::wstring& name : names)
                LookUp(root.Get(), name);
        }
        result->set_value(std::move(read));
    }).detach();
    if (reading.wait_for(kOpenLimit) != std::future_status::ready)
        return std::nullopt;
    return reading.get();
}

devhost::Bytes ImageOf(const Streams& streams)
{
    // Written as a file on disk: the platform lays a file in memory out a little differently from process to
    // process, and a case must find the same image again when it is replayed alone.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        (L"corvant_damage_image_" + std::to_wstring(GetCurrentProcessId()) + L".stg");
    {
        devhost::MemoryStorage storage;
        for (const auto& [name, bytes] : streams)
            storage.Put(name, bytes);
        ComPtr<IStorage> file;
        ThrowIfFailed(StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                       file.Put()));
        ThrowIfFailed(storage.Get()->CopyTo(0, nullptr, nullptr, file.Get()));
        ThrowIfFailed(file->Commit(STGC_DEFAULT));
    }
    std::ifstream stream(path, std::ios::binary);
    devhost::Bytes image{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    stream.close();
    std::filesystem::remove(path);
    return image;
}

} // namespace damage
