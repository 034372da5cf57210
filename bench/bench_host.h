#pragma once

// The host in which the bench drives Corvant.dll: the stand-in host and reference server, a rate base of as
// many rates as the largest table needs, each with ten resources, and an engine that computes nothing for
// measuring the module's own share of a recalculation.

#include "damage/estimate_session.h"
#include "devhost/host/host.h"
#include "devhost/module_dll.h"
#include "devhost/reference/reference_server.h"
#include "devhost/storage/memory_storage.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace bench {

struct TableFamily;

/// The sizes of the two tables that every operation is measured on.
inline constexpr int kSmallRates = 1000;
inline constexpr int kLargeRates = 10000;
/// Each rate of the base comes with this many resources.
inline constexpr int kResourcesPerRate = 10;
/// Under the instruction counter, an operation that reloads every rate runs on tables this many times
/// smaller; the bench prepares a saved table of that small size too.
inline constexpr int kCountedFewer = 10;
/// The sizes of the saved tables that the bench prepares.
inline constexpr int kPreparedSizes[] = {kSmallRates / kCountedFewer, kSmallRates, kLargeRates};

/// The code of the n-th rate of the generated base.
std::wstring RateCode(int index);

/// A table saved by the host into map-backed storages.
struct SavedTable
{
    devhost::MemoryStorage own;
    devhost::MemoryStorage table;
};

class BenchHost
{
public:
    /// Made on first use; lives until the process ends.
    static BenchHost& Get();

    devhost::ReferenceServer& Server() { return *m_server; }
    devhost::Host& Host() { return *m_host; }

    /// While true, the module's recalculations run on an engine that computes nothing.
    void UseIdleEngine(bool idle);

    /// Inserts `rates` rates by code into a new table, with its recalculation suspended; leaves it so.
    void InsertRates(damage::EstimateSession& session, int rates);
    /// The table of that size, built once and saved by the host: the registered table, or one of `family`.
    const SavedTable& Saved(int rates, const TableFamily* family = nullptr);
    /// A session with the saved table of that size opened as the host opens it.
    std::unique_ptr<damage::EstimateSession> Open(int rates);
    /// The exchange document that the saved table of that size exports, as text.
    std::wstring ExportedXml(int rates);

    /// Builds the tables of the prepared sizes, the registered table's with their exchange documents and
    /// those of every family of `TableFamilies` of both sizes, and writes them into the directory, for the
    /// processes that measure to read. The building frees whole tables, whose free blocks would slow whatever
    /// a process measured after it; so it runs in a process of its own.
    void WritePrepared(const std::wstring& directory);
    /// From now on, the tables and their documents of this process are read from what `WritePrepared` wrote
    /// there. Called before the host is made.
    static void ReadPrepared(std::wstring directory);
    /// Removes what `WritePrepared` wrote, and the directory.
    static void RemovePrepared(const std::wstring& directory);

private:
    BenchHost();
    ~BenchHost();

    std::unique_ptr<devhost::Host> m_host;
    std::unique_ptr<devhost::ModuleDll> m_module;
    std::unique_ptr<devhost::ReferenceServer> m_server;
    struct SavedOfSize
    {
        const TableFamily* family;
        int rates;
        SavedTable saved;
    };
    std::vector<SavedOfSize> m_saved;
};

/// The bytes that the heaps of the process hand out at this moment.
size_t HeapBytesInUse();

/// The bytes of the records that the lines of a table hold: each line's record with its resource records or
/// its blocks, and its coefficients.
size_t RecordBytes(CQVKMaster& table);

} // namespace bench
