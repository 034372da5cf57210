// The check of a compound file's structure that the host's side and the module make before the platform's
// storage opens a file, on the saved estimates of a hundred and of a thousand rates, each file written
// outside the clock, in one round. The platform's storage under Wine writes a file of some hundred thousand
// elements far too slowly for the estimate of ten thousand rates: more than four minutes for its first 65 MB
// on disk, and on an ILockBytes in memory it had not written the file after six minutes either.
// The line has no floor: the platform opens a file and its two storages reading only the directory entries on
// its way, some 3.2 ms for the thousand rates' file of 31 MB, while the check reads the whole allocation
// table and directory, which the platform reads too as the table loads.

#include "bench/bench_host.h"
#include "bench/measurement.h"
#include "bench/table_line.h"

#include "common/compound_file_check.h"
#include "platform/com_error.h"

#include <objbase.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace bench {
namespace {

constexpr wchar_t kOwnStorage[] = L"CostTable";
constexpr wchar_t kTableStorage[] = L"CostTableLines";
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

/// The saved table of that size in a compound file on disk, its two storages side by side, as a host keeps an
/// estimate.
std::filesystem::path WriteEstimateFile(int rates)
{
    const SavedTable& saved = BenchHost::Get().Saved(rates);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / (L"corvant_bench_estimate_" + std::to_wstring(rates) + L"_" +
                                                  std::to_wstring(GetCurrentProcessId()) + L".stg");
    ComPtr<IStorage> file;
    ThrowIfFailed(StgCreateDocfile(path.c_str(), kCreate, 0, file.Put()));
    for (const auto& [name, storage] :
         {std::pair{kOwnStorage, &saved.own}, std::pair{kTableStorage, &saved.table}}) {
        ComPtr<IStorage> child;
        ThrowIfFailed(file->CreateStorage(name, kCreate, 0, 0, child.Put()));
        ThrowIfFailed(storage->Get()->CopyTo(0, nullptr, nullptr, child.Get()));
    }
    ThrowIfFailed(file->Commit(STGC_DEFAULT));
    return path;
}

void Check(const std::filesystem::path& path)
{
    if (!CompoundFileIsSound(path.wstring()))
        throw std::runtime_error("the check refused a sound file");
}

Figures MeasureCompoundCheck()
{
    const std::filesystem::path small = WriteEstimateFile(kSmallRates / kCountedFewer);
    const std::filesystem::path large = WriteEstimateFile(kSmallRates);
    // The names of the figures that the line of a table's operation reads.
    Figures figures;
    figures.times["small"] = BestMilliseconds([&] { Check(small); });
    figures.times["large"] = BestMilliseconds([&] { Check(large); });
    std::filesystem::remove(small);
    std::filesystem::remove(large);
    return figures;
}

const Measurement kCompoundCheck("compound_check", &MeasureCompoundCheck, &TableLine, 1);

} // namespace
} // namespace bench
