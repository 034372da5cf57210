#pragma once

// A small OLE DB provider over tables in memory, for the module's OLE DB consumers and its table output.
//
// It understands the few statements they write: SELECT * FROM t, INSERT INTO t(columns) VALUES(literals),
// UPDATE t SET c = literal, ... [WHERE c = literal], DELETE FROM t [WHERE c = literal], and
// select * from SP_GET_COUNT_BY_SQLSTRING('statement') when the database has that procedure. Row sets are
// forward-only snapshots taken when the statement runs; inserting through a row set raises the row-set
// notifications. A session's local transaction undoes the changes made under it when it is aborted.

#include "devhost/oledb/test_database.h"
#include "platform/com_ptr.h"

#include <memory>
#include <string>

namespace devhost {

class OleDbTestProvider
{
public:
    /// The name under which the service components find the provider.
    static constexpr wchar_t kProgId[] = L"Corvant.TestProvider";

    /// Makes the provider creatable in this process, and known by kProgId, for the life of the object. Throws
    /// ECOMError.
    OleDbTestProvider();
    ~OleDbTestProvider();
    OleDbTestProvider(const OleDbTestProvider&) = delete;
    OleDbTestProvider& operator=(const OleDbTestProvider&) = delete;

    OleDbDatabase& Database() { return *m_database; }

    /// "Provider=...;Data Source=<the database's name>".
    std::wstring InitString() const;
    /// A session on a new, initialized data source, as a host hands one over. Throws ECOMError.
    ComPtr<IOpenRowset> OpenSession();

private:
    std::shared_ptr<OleDbDatabase> m_database;
    DWORD m_registration = 0;
};

} // namespace devhost
