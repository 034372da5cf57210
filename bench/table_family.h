#pragma once

// The cost tables of the master classes that no registered class creates: each family of norms is linked into
// the bench from the objects of the module, as its tests link it, and put on a form of its own as the host
// puts a table. The bench measures the same operations of each family; a family is one more row of
// `TableFamilies`.

#include "bench/bench_host.h"
#include "devhost/host/estimate_document.h"
#include "devhost/storage/memory_storage.h"
#include "host/master_protocol.h"
#include "platform/com_ptr.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace bench {

struct TableFamily
{
    /// The prefix of the names of its measurements: "mtsn" gives "mtsn_recalculate".
    const char* name;
    /// Its line types are its line kinds counted from here.
    int32_t lineTypeBase;
    /// A new master object of the family, not yet on a form.
    ComPtr<IUnknown> (*newMaster)();
};

/// The families that the bench measures.
const std::vector<TableFamily>& TableFamilies();

/// A table of a family on the form of an estimate document of its own.
class FamilyTable
{
public:
    /// A document whose form has no table yet: `New` or `Open` puts one there.
    explicit FamilyTable(const TableFamily& family);

    /// A new, empty table, prepared with InitNew.
    void New();
    /// The table opened from its own storage and the storage of its table, as the host opens one.
    void Open(IStorage* own, IStorage* table);

    CQVKMaster& Table() const { return *m_table; }
    devhost::Form& Form() const { return m_document->Form(); }
    size_t LineCount() const;

    /// Inserts `rates` rates, each picked by its code from the bench's rate base as the user picks it, with
    /// the recalculation suspended, and lets it recalculate again.
    void InsertRates(int rates);
    /// Saves the table as the host saves it, into new map-backed storages.
    std::pair<devhost::MemoryStorage, devhost::MemoryStorage> Save() const;

private:
    const TableFamily& m_family;
    std::unique_ptr<devhost::EstimateDocument> m_document = std::make_unique<devhost::EstimateDocument>();
    CQVKMaster* m_table = nullptr;
};

/// Throws unless a table of `rates` rates of the family has more lines than twice as many: each rate brings
/// its rows.
void RequireRows(const TableFamily& family, const FamilyTable& table, int rates);

/// A new table of the family with `rates` rates, saved by the host and opened again to see that it comes back
/// whole; the table itself is gone when this returns.
SavedTable SaveFamilyTable(const TableFamily& family, int rates);

/// The saved table of the family of that size, which another process built, opened as the host opens it.
std::unique_ptr<FamilyTable> OpenFamilyTable(const TableFamily& family, int rates);

} // namespace bench
