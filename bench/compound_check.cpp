// The check of a compound file's structure that the host's side and the module make before the platform's
// storage opens a file, on the saved estimates of a thousand and of ten thousand rates, each file written
// outside the clock. The platform's storage under Wine writes the file of ten thousand rates, some 230,000
// elements, far too slowly: more than four minutes for its first 65 MB on disk, and on an ILockBytes in
// memory it had not written the file after six minutes either. So the bench writes both files itself
// (`WriteCompoundFile`), in under a second each, and proves its writer on the estimates of a hundred and of a
// thousand rates first: the check passes the file, every directory entry gives its name's length as the
// layout has it (which neither the check nor the platform's storage reads), and the platform's storage opens
// the file and finds every element by its name, each stream with the bytes of the host's storages. On a
// machine shared with other work the line gave 8.3 ms for the thousand rates' file of 29 MB and 97.1 ms for
// the ten thousand's of 298 MB (growth 11.6); a later run gave 7.6 and 93.2 ms (12.2) with a work growth
// of 10.1. Each step of the check, the allocation table, the directory, the table of small sectors and the
// tree, grows some 10 to 12 times: none walks another's data, and what a run touches grows from 5.3 MB, which
// the last cache holds, to 51.5 MB, which it does not. The line has no floor: the platform opens a file and
// its two storages reading only the directory entries on its way, some 3.2 ms for the thousand rates' file as
// it wrote it (31 MB), while the check reads the whole allocation table and directory, which the platform
// reads too as the table loads.

#include "bench/bench_host.h"
#include "bench/compound_writer.h"
#include "bench/measurement.h"
#include "bench/table_line.h"

#include "common/compound_file_check.h"
#include "common/compound_file_layout.h"
#include "devhost/firebird_files.h"
#include "platform/com_error.h"
#include "platform/task_memory.h"

#include <objbase.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace bench {
namespace {

constexpr wchar_t kOwnStorage[] = L"CostTable";
constexpr wchar_t kTableStorage[] = L"CostTableLines";

/// The two storages of a saved table as the file of an estimate holds them, by name.
std::vector<std::pair<std::wstring, const devhost::MemoryStorage*>> Parts(const SavedTable& saved)
{
    return {{kOwnStorage, &saved.own}, {kTableStorage, &saved.table}};
}

/// The saved table of that size in a compound file in the folder, its two storages side by side, as a host
/// keeps an estimate.
std::filesystem::path WriteEstimateFile(const TemporaryFolder& folder, int rates)
{
    const std::filesystem::path path = folder.File("estimate" + std::to_string(rates) + ".stg");
    std::vector<std::pair<std::wstring, IStorage*>> storages;
    for (const auto& [name, storage] : Parts(BenchHost::Get().Saved(rates)))
        storages.emplace_back(name, storage->Get());
    WriteCompoundFile(path, storages);
    return path;
}

void Check(const std::filesystem::path& path)
{
    if (!CompoundFileIsSound(path.wstring()))
        throw std::runtime_error("the check refused a sound file");
}

/// Throws unless every element of `expected`, at every depth, opens by its name in `file`, each stream with
/// the same bytes: the platform finds an element by the order of its siblings' tree.
void FindEach(IStorage* expected, IStorage* file)
{
    constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;
    ComPtr<IEnumSTATSTG> elements;
    ThrowIfFailed(expected->EnumElements(0, nullptr, 0, elements.Put()));
    for (CStatStg element; ThrowIfFailed(elements->Next(1, element.Reset(), nullptr)) == S_OK;) {
        const wchar_t* name = element->pwcsName;
        if (element->type == STGTY_STORAGE) {
            ComPtr<IStorage> mine;
            ComPtr<IStorage> found;
            ThrowIfFailed(expected->OpenStorage(name, nullptr, kRead, nullptr, 0, mine.Put()));
            ThrowIfFailed(file->OpenStorage(name, nullptr, kRead, nullptr, 0, found.Put()));
            FindEach(mine.Get(), found.Get());
            continue;
        }
        ComPtr<IStream> mine;
        ComPtr<IStream> found;
        ThrowIfFailed(expected->OpenStream(name, nullptr, kRead, 0, mine.Put()));
        ThrowIfFailed(file->OpenStream(name, nullptr, kRead, 0, found.Put()));
        if (devhost::ContentOf(mine.Get()) != devhost::ContentOf(found.Get()))
            throw std::runtime_error("the platform reads other bytes from the bench's compound file");
    }
}

std::runtime_error WrongName()
{
    return std::runtime_error("the bench's compound file gives a name a wrong length");
}

/// The value at the offset of the file's bytes; throws when the file does not hold it all.
template <class Value = uint32_t>
Value ValueAt(const std::string& file, uint64_t offset)
{
    Value value;
    if (offset > file.size() || sizeof value > file.size() - offset)
        throw WrongName();
    std::memcpy(&value, file.data() + offset, sizeof value);
    return value;
}

/// Throws unless each entry in use in the file's directory gives the length of its name as the layout has it:
/// its bytes with the terminator. Neither the check nor the platform's storage reads that field, so this
/// reads the directory itself, along its chain through the allocation table that the header and the index
/// sectors list.
void ProveNameLengths(const std::filesystem::path& path)
{
    using namespace compound_file;
    std::ifstream stream(path, std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(stream), {}};
    const uint64_t sectorSize = uint64_t{1} << ValueAt<uint16_t>(file, kSectorShiftAt);
    const uint64_t perSector = sectorSize / sizeof(uint32_t);
    const auto sectorAt = [&](uint32_t sector) { return (uint64_t{sector} + 1) * sectorSize; };

    const uint32_t tableSectorCount = ValueAt(file, kTableSectorCountAt);
    std::vector<uint32_t> tableSectors;
    for (size_t i = 0; i < std::min<size_t>(tableSectorCount, kHeaderIndexEntries); ++i)
        tableSectors.push_back(ValueAt(file, kHeaderIndexAt + i * sizeof(uint32_t)));
    // Each index sector adds at least one, and one outside the file throws.
    for (uint32_t index = ValueAt(file, kFirstIndexSectorAt); tableSectors.size() < tableSectorCount;
         index = ValueAt(file, sectorAt(index) + (perSector - 1) * sizeof(uint32_t)))
        for (uint64_t i = 0; i + 1 < perSector && tableSectors.size() < tableSectorCount; ++i)
            tableSectors.push_back(ValueAt(file, sectorAt(index) + i * sizeof(uint32_t)));
    const auto next = [&](uint32_t sector) {
        if (sector / perSector >= tableSectors.size())
            throw WrongName();
        return ValueAt(file,
                       sectorAt(tableSectors[sector / perSector]) + sector % perSector * sizeof(uint32_t));
    };

    uint64_t sectors = 0;
    for (uint32_t sector = ValueAt(file, kFirstDirectorySectorAt); sector != kEndOfChain;
         sector = next(sector)) {
        if (++sectors > file.size() / sectorSize)
            throw WrongName();
        for (uint64_t at = sectorAt(sector); at < sectorAt(sector) + sectorSize; at += kEntrySize) {
            if (ValueAt<uint8_t>(file, at + kTypeAt) == 0)
                continue;
            size_t characters = 0;
            while (characters < kMostNameLength / sizeof(uint16_t) &&
                   ValueAt<uint16_t>(file, at + characters * sizeof(uint16_t)) != 0)
                ++characters;
            if (ValueAt<uint16_t>(file, at + kNameLengthAt) != (characters + 1) * sizeof(uint16_t))
                throw WrongName();
        }
    }
}

/// Throws unless the check passes the file and the platform's storage reads from it every stream of the saved
/// table of that size, by the same path and with the same bytes.
void ProveWritten(const std::filesystem::path& path, int rates)
{
    Check(path);
    ProveNameLengths(path);
    ComPtr<IStorage> file;
    ThrowIfFailed(
        StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, file.Put()));
    for (const auto& [name, storage] : Parts(BenchHost::Get().Saved(rates))) {
        ComPtr<IStorage> part;
        ThrowIfFailed(file->OpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                        part.Put()));
        FindEach(storage->Get(), part.Get());
        // Nor does the file hold more than that.
        if (devhost::MemoryStorage::CopyOf(part.Get()).Streams().size() != storage->Streams().size())
            throw std::runtime_error("the platform reads other streams from the bench's compound file");
    }
}

Figures MeasureCompoundCheck()
{
    // The files go with the folder, whether the round ends or fails.
    const TemporaryFolder folder;
    // The writer is proved on the smaller tables before its file of the large one is measured; a round that
    // counts the work of the check leaves that to the timed rounds.
    if (!CountingWork())
        ProveWritten(WriteEstimateFile(folder, kSmallRates / kCountedFewer), kSmallRates / kCountedFewer);
    const std::filesystem::path small = WriteEstimateFile(folder, kSmallRates);
    if (!CountingWork())
        ProveWritten(small, kSmallRates);
    const std::filesystem::path large = WriteEstimateFile(folder, kLargeRates);
    // The names of the figures that the line of a table's operation reads.
    Figures figures;
    figures.times["small"] = BestMilliseconds([&] { Check(small); });
    figures.times["large"] = BestMilliseconds([&] { Check(large); });
    figures.others["small_file_mb"] = static_cast<double>(std::filesystem::file_size(small) >> 20);
    figures.others["large_file_mb"] = static_cast<double>(std::filesystem::file_size(large) >> 20);
    return figures;
}

const Measurement kCompoundCheck("compound_check", &MeasureCompoundCheck, &TableLine, kRounds, true);

} // namespace
} // namespace bench
