#pragma once

// A thin consumer of OLE DB providers: data source, session, command and row set. Operations answer the
// provider's HRESULT, success codes included, and throw nothing; a caller that wants an exception passes the
// answer to ThrowIfFailed.

#include "platform/com_ptr.h"
#include "platform/oledb_row_buffer.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace oledb {

/// A provider's initialized data source.
class DataSource
{
public:
    /// Opens the data source that an initialisation string ("Provider=...;Data Source=...") describes,
    /// through the service components and without prompting, and initializes it. Closes what was open first.
    /// When the provider's object was made but refused to initialize, it is kept until Close or the next
    /// Open.
    HRESULT Open(const std::wstring& initString);
    /// Lets go of the provider's object without uninitializing it: sessions that were opened keep it alive.
    void Close() noexcept { m_initialize = nullptr; }

    IDBInitialize* Get() const { return m_initialize.Get(); }

private:
    ComPtr<IDBInitialize> m_initialize;
};

/// A session on a data source, and its local transaction.
class Session
{
public:
    HRESULT Open(const DataSource& source);
    /// Takes a session that someone else opened.
    void Attach(ComPtr<IOpenRowset> session) { m_session = std::move(session); }
    void Close() noexcept { m_session = nullptr; }

    /// ITransactionLocal::StartTransaction; E_NOINTERFACE where the provider has no local transactions.
    HRESULT StartTransaction(ISOLEVEL level, ULONG flags = 0, ITransactionOptions* options = nullptr,
                             ULONG* transactionLevel = nullptr);
    /// ITransaction::Commit and ITransaction::Abort.
    HRESULT Commit(BOOL retaining, DWORD commitFlags = XACTTC_SYNC, DWORD resourceManagerFlags = 0);
    HRESULT Abort(BOID* reason = nullptr, BOOL retaining = FALSE, BOOL async = FALSE);

    IOpenRowset* Get() const { return m_session.Get(); }

private:
    ComPtr<IOpenRowset> m_session;
};

/// The properties of one property set that a command requires.
class PropertySet
{
public:
    explicit PropertySet(const GUID& set) : m_set(set) {}

    PropertySet& Require(DBPROPID id, bool value);
    PropertySet& Require(DBPROPID id, LONG value);

    /// Valid while this object lives and gains no property.
    DBPROPSET* Get();

private:
    PropertySet& Add(DBPROPID id, VARIANT value);

    GUID m_set;
    std::vector<DBPROP> m_properties;
    DBPROPSET m_view{};
};

/// A forward row set, one row at a time, read through one accessor into a RowBuffer.
class Rowset
{
public:
    Rowset() = default;
    Rowset(const Rowset&) = delete;
    Rowset& operator=(const Rowset&) = delete;
    ~Rowset() { Close(); }

    /// Takes over a row set; nothing is bound yet.
    void Attach(ComPtr<IRowset> rowset);
    /// Binds every column with the provider's own type. Bytes, and texts that are long or of no fixed size,
    /// are bound by reference.
    HRESULT BindAllColumns();
    /// Binds the given columns, and learns their names and sizes from the provider.
    HRESULT Bind(std::span<const ColumnBinding> columns);

    /// Goes back before the first row, then reads the first: S_OK, DB_S_ENDOFROWSET or a failure.
    HRESULT MoveFirst();
    /// Skips `skip` rows (back for a negative count, where the provider can) and reads the next. A move
    /// that reads no row leaves the buffer empty.
    HRESULT MoveNext(DBROWOFFSET skip = 0);
    /// Inserts the values of the buffer as a new row, through IRowsetChange. Every bound column must have
    /// been given a value or NULL.
    HRESULT Insert();
    /// Releases the row, the accessor, the values and the row set.
    void Close() noexcept;

    IRowset* Get() const { return m_rowset.Get(); }
    const RowBuffer& Buffer() const { return m_buffer; }
    RowBuffer& Buffer() { return m_buffer; }

private:
    HRESULT CreateAccessor(std::vector<BoundColumn> columns);
    void ReleaseRow() noexcept;
    void ReleaseAccessor() noexcept;

    ComPtr<IRowset> m_rowset;
    ComPtr<IAccessor> m_accessor;
    HACCESSOR m_handle = DB_NULL_HACCESSOR;
    HROW m_row = DB_NULL_HROW;
    RowBuffer m_buffer;
};

/// What a command asks its execution for.
enum class RowsetRequest
{
    /// No row set at all (IID_NULL).
    None,
    /// A row set, not bound: the caller binds it.
    Unbound,
    /// A row set with every column bound by Rowset::BindAllColumns.
    AllColumns,
};

/// A command text executed on a session, with the row set it produced.
class Command
{
public:
    Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;
    ~Command() { Close(); }

    /// Creates the command, sets its text and properties and executes it. A statement that produces no rows
    /// leaves the row set empty.
    HRESULT Open(IOpenRowset* session, const std::wstring& text, PropertySet* properties = nullptr,
                 DBROWCOUNT* rowsAffected = nullptr, const GUID& dialect = kDefaultDialect,
                 RowsetRequest request = RowsetRequest::AllColumns);
    void Close() noexcept;

    Rowset& Rows() { return m_rows; }
    const Rowset& Rows() const { return m_rows; }

private:
    ComPtr<ICommandText> m_command;
    Rowset m_rows;
};

} // namespace oledb
